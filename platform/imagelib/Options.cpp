// Dialog option sets: the file types of the library and the plug-ins, the
// name test, and the option file.
#include "platform/imagelib/Codec.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

// Builds the lists of file types that the dialogs offer, tests file names against them, and keeps
// the settings in a small text file. fillTypes rebuilds the two default sets under g_defaults.
// readFileDLGOPT copies their type lists out, filling them first when the open list is empty, then
// lays the stored settings over the caller's sets through applySetting. The types have to be in
// place before the settings, because a stored selection is checked against the list.
// writeFileDLGOPT stores the settings but not the types.
ImageLIB::FileDLGOPT ImageLIB::defaultOpenFileDLGOPT;
ImageLIB::FileDLGOPT ImageLIB::defaultSaveFileDLGOPT;

namespace qzimg {

// Answers a pointer into path itself, so it lives as long as that string. "a.tar.gz" gives "gz",
// "name." gives an empty string, and a name without a dot gives null.
const char *extensionOf(const char *path)
{
    if (!path)
        return nullptr;
    const char *dot = nullptr;
    for (const char *p = path; *p; ++p) {
        // Plain char may be signed, and then no byte would ever compare as 0x81 or more. The p[1]
        // test keeps a lone lead byte at the end from stepping over the terminator.
        const unsigned char c = static_cast<unsigned char>(*p);
        // A code-page-932 lead byte takes the next byte with it: a trail byte
        // may be 0x5C, which is not a separator there.
        if (((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && p[1]) {
            ++p;
            continue;
        }
        // A dot in a folder name does not count: in "C:\v1.2\readme" the last backslash clears it
        // and the answer is null.
        if (c == '\\' || c == '/' || c == ':')
            dot = nullptr;
        else if (c == '.')
            dot = p;
    }
    return dot ? dot + 1 : nullptr;
}

// Folds only ASCII letters, so the result does not depend on the locale. Null matches nothing, not
// even another null.
bool sameExt(const char *a, const char *b)
{
    if (!a || !b)
        return false;
    const size_t n = std::strlen(a);
    if (n != std::strlen(b))
        return false;
    for (size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace qzimg

using qzimg::extensionOf;
using qzimg::sameExt;

// The pointer belongs to the type's string and holds only until the list is changed.
const char *ImageLIB::DLGOPT::fextName(int i) const
{
    return i >= 0 && i < typeNum() ? types[static_cast<size_t>(i)].ext.c_str() : "";
}

// "photo.JPE" passes through the alias "jpe" of the JPEG type. A name with no extension or an
// empty one fails before any type is looked at.
bool ImageLIB::DLGOPT::verifyName(const char *path, bool loadable) const
{
    const char *ext = extensionOf(path);
    if (!ext || !*ext)
        return false;
    for (const FileType &t : types) {
        if (loadable && !(t.caps & CapLoad))
            continue;
        if (sameExt(ext, t.ext.c_str()))
            return true;
        for (const std::string &a : t.aliases)
            if (sameExt(ext, a.c_str()))
                return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
namespace {

std::mutex g_defaults;

ImageLIB::FileType builtinType(const char *id, const char *ext, const char *desc, std::vector<std::string> aliases)
{
    ImageLIB::FileType t;
    t.id = id;
    t.ext = ext;
    t.description = desc;
    t.aliases = std::move(aliases);
    t.caps = ImageLIB::CapLoad | ImageLIB::CapSave | ImageLIB::CapProbe | ImageLIB::CapPreview;
    return t;
}

// Copies the descriptor's texts, with null becoming empty, so the type keeps no pointer into the
// plug-in. The plug-in fills t.dlg through the reference it is given.
ImageLIB::FileType pluginType(iIMGIO *p, const iIMGIO::IODESC_t &d, bool save)
{
    ImageLIB::FileType t;
    t.id = d.id ? d.id : "";
    t.ext = d.ext ? d.ext : "";
    t.description = d.description ? d.description : "";
    t.caps = d.caps;
    if (save)
        p->saveDialogInfo(t.dlg);
    else
        p->loadDialogInfo(t.dlg);
    return t;
}

// Plug-in types come before the library's own. A plug-in may enter one set and not the other, so
// an index into open.types need not mean the same type in save.types.
void fillTypes(const ImageLIB::FileIO &list, bool withPlugIns, ImageLIB::FileDLGOPT &open, ImageLIB::FileDLGOPT &save)
{
    open.types.clear();
    save.types.clear();
    if (withPlugIns) {
        for (iIMGIO *p : list.slot) {
            if (!p)
                continue;
            const iIMGIO::IODESC_t *l = p->loadDescriptor();
            if (l && l->ext && *l->ext && (l->caps & ImageLIB::CapLoad))
                open.types.push_back(pluginType(p, *l, false));
            const iIMGIO::IODESC_t *s = p->saveDescriptor();
            if (s && s->ext && *s->ext && (s->caps & ImageLIB::CapSave))
                save.types.push_back(pluginType(p, *s, true));
        }
    }
    const ImageLIB::FileType own[] = {
        builtinType("BMP", "bmp", "Windows ビットマップ", {"dib"}),
        builtinType("JPEG", "jpg", "JPEG", {"jpeg", "jpe", "jfif"}),
        builtinType("PNG", "png", "PNG", {}),
        builtinType("TIFF", "tif", "TIFF", {"tiff"}),
    };
    for (const ImageLIB::FileType &t : own) {
        if (qzimg::excluded(t.id.c_str()))
            continue;
        open.types.push_back(t);
        save.types.push_back(t);
    }
    // The rebuilt list may be shorter: with 4 types left, a selection of 4 or more goes back to 0.
    if (open.selected >= open.typeNum())
        open.selected = 0;
    if (save.selected >= save.typeNum())
        save.selected = 0;
}

// One "key=value" setting of the option file; unknown keys and values out
// of range are ignored.
void applySetting(ImageLIB::FileDLGOPT &o, const std::string &key, const std::string &value)
{
    char *end = nullptr;
    const long v = std::strtol(value.c_str(), &end, 10);
    // The whole value must be a number: "90" leaves end at the terminator, while "90x" stops at
    // the x and is refused. Values too big for a long are clamped by strtol and then fail the
    // range tests below.
    const bool number = !value.empty() && end && *end == '\0';
    // Tested before the number check because a folder is free text. Up to 259 bytes are taken; a
    // longer value leaves the folder as it was.
    if (key == "folder") {
        if (value.size() < 260)
            o.folder = value;
    } else if (!number) {
        return;
    } else if (key == "selected") {
        if (v >= 0 && v < o.typeNum())
            o.selected = int(v);
    } else if (key == "jpegQuality") {
        if (v >= 1 && v <= 100)
            o.jpegQuality = int(v);
    } else if (key == "jpegProgressive") {
        if (v == 0 || v == 1)
            o.jpegProgressive = v == 1;
    } else if (key == "pngLevel") {
        if (v >= 0 && v <= 9)
            o.pngLevel = int(v);
    } else if (key == "pngInterlace") {
        if (v == 0 || v == 1)
            o.pngInterlace = v == 1;
    } else if (key == "tiffCompression") {
        if (v == 1 || v == 5 || v == 8)
            o.tiffCompression = int(v);
    }
}

// The keys must stay the same as those applySetting compares, and the switches are written as 0 or
// 1 because it accepts nothing else.
void writeSet(std::FILE *f, const char *name, const ImageLIB::FileDLGOPT &o)
{
    std::fprintf(f,
                 "[%s]\nselected=%d\nfolder=%s\njpegQuality=%d\njpegProgressive=%d\npngLevel=%d\n"
                 "pngInterlace=%d\ntiffCompression=%d\n",
                 name, o.selected, o.folder.c_str(), o.jpegQuality, o.jpegProgressive ? 1 : 0, o.pngLevel,
                 o.pngInterlace ? 1 : 0, o.tiffCompression);
}

} // namespace

void ImageLIB::initFileDLGOPT(const FileIO &list, bool withPlugIns)
{
    std::lock_guard<std::mutex> lock(g_defaults);
    fillTypes(list, withPlugIns, defaultOpenFileDLGOPT, defaultSaveFileDLGOPT);
}

bool ImageLIB::readFileDLGOPT(const FileIO &list, const char *path, FileDLGOPT &open, FileDLGOPT &save)
{
    {
        std::lock_guard<std::mutex> lock(g_defaults);
        if (defaultOpenFileDLGOPT.types.empty())
            fillTypes(list, true, defaultOpenFileDLGOPT, defaultSaveFileDLGOPT);
        // The caller may pass a default set itself, which already holds the types. Otherwise only
        // the types are replaced here; the caller's other settings stay until the file overrides
        // them.
        if (&open != &defaultOpenFileDLGOPT)
            open.types = defaultOpenFileDLGOPT.types;
        if (&save != &defaultSaveFileDLGOPT)
            save.types = defaultSaveFileDLGOPT.types;
    }
    if (!path || !*path)
        return false;
    // Only a file that is not there leaves the defaults quietly; a folder or
    // a file that cannot be opened or read is the file's error.
    struct stat info;
    // On some systems fopen succeeds on a folder and only the reading fails, so folders are caught
    // here. When stat itself fails, the errno of fopen below decides.
    if (::stat(path, &info) == 0 && (info.st_mode & S_IFMT) == S_IFDIR)
        throw Err(ErrOpen);
    std::FILE *f = std::fopen(path, "rb");
    if (!f) {
        if (errno == ENOENT)
            return false;
        throw Err(ErrOpen);
    }
    // "[open]" and "[save]" sections of "key=value" lines; the file is small,
    // and anything past 64 KiB or in a line longer than 1 KiB is not ours.
    FileDLGOPT *cur = nullptr;
    std::string line;
    bool ok = true;
    long total = 0;
    // Passing a limit ends the loop and makes the answer false, but settings already applied stay.
    // Byte 65537 of the file, or byte 1025 of a line, is the first one too many.
    for (int c; ok && (c = std::fgetc(f)) != EOF;) {
        if (++total > 65536)
            ok = false;
        if (c != '\n') {
            if (line.size() >= 1024)
                ok = false;
            else
                line.push_back(char(c));
            continue;
        }
        // The file is opened in binary mode, so the carriage return of a CRLF line end arrives
        // here and would otherwise spoil the section names and numbers.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == "[open]")
            cur = &open;
        else if (line == "[save]")
            cur = &save;
        else if (cur) {
            // Splits at the first equals sign, so "folder=C:\a=b" keeps "C:\a=b" whole as its
            // value.
            const size_t eq = line.find('=');
            if (eq != std::string::npos)
                applySetting(*cur, line.substr(0, eq), line.substr(eq + 1));
        }
        line.clear();
    }
    // fgetc answers EOF for a read error as well as for the end, and the stream can be asked which
    // it was only before fclose.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
        throw Err(ErrOpen);
    return ok;
}

bool ImageLIB::writeFileDLGOPT(const char *path, const FileDLGOPT &open, const FileDLGOPT &save)
{
    std::FILE *f = path ? std::fopen(path, "wb") : nullptr;
    if (!f)
        return false;
    writeSet(f, "open", open);
    writeSet(f, "save", save);
    // Buffered text may reach the disk only on closing, so a full disk can first show in the
    // result of fclose.
    return std::fclose(f) == 0;
}
