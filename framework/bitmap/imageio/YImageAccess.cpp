/*
 * Drives the image-IO library for loads, saves, thumbnails, the open dialog and folder scans. A
 * load runs the library into an ImageTarget, lets the adapter finish its rows and then takes the
 * tree out; a save hands its bitmap to the target and runs the other way. Library errors (iXERR)
 * are caught here and become a null or false answer, or a report at start-up. initImageLibrary has
 * to run first, since it fills the shared option sets and knownExtensions: while that list is
 * empty, loadThumbnail answers null and collectImageFiles adds nothing.
 */
#include "framework/bitmap/imageio/YImageAccess.h"

#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/imageio/DocIO.h"
#include "framework/bitmap/imageio/FIO.h"
#include "framework/bitmap/imageio/ImageTarget.h"
#include "framework/bitmap/imageio/ThumbnailImage.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/Err.h"
#include "framework/core/OwnPtr.h"
#include "framework/core/QZGlobal.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/win32/AfxWin.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

using QZ::FBitmap;
using QZ::ImageTarget;

ImageLIB::FileDLGOPT YImageAccess::openOptions;
ImageLIB::FileDLGOPT YImageAccess::saveOptions;
CStringArray YImageAccess::knownExtensions;

YImageAccess::~YImageAccess() = default;

namespace {

// The plug-in list of one call over its image target.
void addPlugIns(ImageLIB::FileIO &list, ImageTarget &target, bool withQZB)
{
    // The plug-ins are given the target's address, so a caller declares the target before the
    // list; it is then destroyed after the list.
    list.add(new FIO_QZF(&target));
    if (withQZB)
        list.add(new FIO_QZB(&target));
}

// The extension with its dot, or "" when the name has none.
CString extensionOf(const char *path)
{
    if (!path)
        return CString();
    const char *name = path;
    for (const char *p = path; *p; ++p) {
        // In a double-byte code page the second byte of a character can equal a backslash, so both
        // bytes are skipped together. The test of p[1] keeps a lone lead byte at the end from
        // carrying the scan past the terminator.
        if (IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1]) {
            ++p;
            continue;
        }
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    }
    // The search starts at the last name part, so a dot in a folder does not count: "C:\a.b\pic"
    // gives "".
    const char *dot = std::strrchr(name, '.');
    return dot ? CString(dot) : CString();
}

bool isQZFExtension(const CString &e) { return e.CompareNoCase(".qzf") == 0; }

void collect(const CString &folder, CStringArray &out, bool recurse, int depth)
{
    CString base = folder;
    // The empty test comes first, because the index of the last character would be -1 for an empty
    // folder.
    if (base.IsEmpty() || base[base.GetLength() - 1] != '\\')
        base += "\\";
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA(base + "*.*", &data);
    // A folder that is missing or cannot be listed adds nothing, and the scan goes on with its
    // siblings.
    if (h == INVALID_HANDLE_VALUE)
        return;
    do {
        const CString name(data.cFileName);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (name == "." || name == "..")
                continue;
            // The folder first asked for has depth 0, so files are still collected at depth 64 but
            // nothing below it is entered.
            if (recurse && depth < YImageAccess::kMaxFolderDepth &&
                !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                collect(base + name, out, true, depth + 1);
            continue;
        }
        if (YImageAccess::isImageFile(name, -1))
            out.Add(base + name);
    } while (FindNextFileA(h, &data));
    FindClose(h);
}

} // namespace

bool YImageAccess::initImageLibrary(const char *settingsPath)
{
    QZW32LIB::CFG_t cfg;
    cfg.exclude = "-EPS";
    cfg.flags = (cfg.flags & 0xFFE9EF08u) | 0x4008u | 0x400000u;
    // On a refusal the option sets and the extension list stay as they were.
    if (!QZW32LIB::Init(cfg, "Quillmere", "Quillmere Ver.1.00", 1089))
        return false;
    ImageLIB library;
    ImageTarget target;
    ImageLIB::FileIO list;
    addPlugIns(list, target, true);
    // A set whose file cannot be read keeps its defaults (the types are
    // filled before the file is read); the file's error goes to the
    // library's diagnostic output.
    const char *path = settingsPath ? settingsPath : "";
    // Each pair of sets is read in its own try, so an error in the first read does not keep the
    // second from running.
    auto read = [&](ImageLIB::FileDLGOPT &open, ImageLIB::FileDLGOPT &save) {
        try {
            ImageLIB::readFileDLGOPT(list, path, open, save);
        } catch (iXERR &error) {
            error.report();
        }
    };
    try {
        ImageLIB::initFileDLGOPT(list, true);
    } catch (iXERR &error) {
        error.report();
    }
    read(ImageLIB::defaultOpenFileDLGOPT, ImageLIB::defaultSaveFileDLGOPT);
    read(openOptions, saveOptions);
    // Rebuilt, so that a second start-up does not list everything twice.
    knownExtensions.RemoveAll();
    for (int i = 0; i < openOptions.typeNum(); ++i) {
        const char *ext = openOptions.fextName(i);
        // Stored with the dot, as extensionOf returns it, so that the two can be compared
        // directly.
        if (ext && *ext)
            knownExtensions.Add(CString(".") + ext);
    }
    knownExtensions.Add(".TIFF");
    knownExtensions.Add(".JPEG");
    return true;
}

FBitmap *YImageAccess::loadImage(const char *path, bool flatten, int maxSide)
{
    ImageLIB library;
    ImageTarget target;
    ImageLIB::FileIO list;
    addPlugIns(list, target, true);
    FileIO adapter(&target);
    adapter.maxSide = maxSide;
    try {
        if (!library.load(path, &adapter, list, true, nullptr, false, true)) {
            target.clear();
            return nullptr;
        }
        // Inside the try, so that an iXERR from the last rows also counts as a failed load.
        adapter.finishRows();
    } catch (iXERR &) {
        target.clear();
        return nullptr;
    }
    // take must come before clear, which deletes whatever the target still holds and would delete
    // the picture too.
    QZ::OwnPtr<FBitmap> tree(target.take());
    target.clear();
    if (!tree.get() || !flatten)
        return tree.release();
    try {
        // The flat bitmap has the tree's size. Both are held by OwnPtr, so the tree is deleted
        // after composing, and an Err from the composing frees the two of them.
        QZ::OwnPtr<FBitmap> flat(new QZ::FBitmapRGB(tree->width, tree->height, 1, 8, true));
        QZ::Array<FBitmap *> masks;
        flat->composeFrom(QZ::BlitParam(1, -1, 0, nullptr, 0, 0), tree.get(), masks, false, false, nullptr,
                          nullptr);
        return flat.release();
    } catch (QZ::Err) {
        return nullptr;
    }
}

bool YImageAccess::saveImage(const char *path, FBitmap *bitmap)
{
    ImageTarget target;
    // From here the target holds the bitmap, and the clear at the end deletes it whether the save
    // worked or not.
    target.target = bitmap;
    if (!bitmap)
        return false;
    target.width = bitmap->width;
    target.height = bitmap->height;
    ImageLIB library;
    ImageLIB::FileIO list;
    addPlugIns(list, target, false);
    FileIO adapter(&target);
    bool ok = false;
    try {
        ok = library.save(path, &adapter, list, true, &saveOptions, false) != nullptr;
        adapter.finishRows();
    } catch (iXERR &e) {
        QZ::QZGlobal::showMessage(e.text());
        // The save itself may already have set ok before finishRows failed, so it is reset here.
        ok = false;
    }
    target.clear();
    return ok;
}

FBitmap *YImageAccess::loadImageFromMemory(const void *buffer, uint32_t length, const ImageProgress *progress)
{
    ImageLIB library;
    ImageTarget target;
    ImageLIB::FileIO list;
    // The list stays empty: without the plug-ins just the library's own formats can be read.
    FileIO adapter(&target, progress);
    ImageLIB::LOADIMAGE_t image;
    image.name = "";
    image.data = buffer;
    image.size = length;
    image.width = 0;
    image.height = 0;
    image.page = -1;
    image.reserved = 0;
    // Clears the load-mode bits alone; the other flags keep the values LOADIMAGE_t starts with.
    image.flags &= ~static_cast<uint32_t>(ImageLIB::LoadModeMask);
    try {
        if (!library.load(image, &adapter, list)) {
            target.clear();
            return nullptr;
        }
        adapter.finishRows();
    } catch (iXERR &) {
        target.clear();
        return nullptr;
    }
    FBitmap *picture = target.take();
    target.clear();
    return picture;
}

bool YImageAccess::openFileDialog(CStringArray &paths, CWnd *parent, const char *title, const char *folder,
                                  const char *name, uint32_t flags)
{
    // There may be no main window either; the dialog then gets a null owner handle.
    if (!parent)
        parent = AfxGetMainWnd();
    ImageLIB library;
    ImageTarget target;
    ImageLIB::FileIO list;
    addPlugIns(list, target, false);
    ImageLIB::FileDlg dialog;
    dialog.flags = flags;
    dialog.title = title ? title : "ﾌｧｲﾙを開く";
    dialog.folder = folder;
    dialog.name = name;
    dialog.dlg = iIMGIO::DLGINFO(14, 0);
    ImageLIB::FileBuf files(260);
    int chosen = 0;
    try {
        chosen = library.openDlg(parent ? parent->m_hWnd : nullptr, dialog, files, list, true, nullptr);
    } catch (iXERR &) {
        // A library error looks the same to the caller as a cancelled dialog: false, with paths
        // unchanged.
        return false;
    }
    if (chosen <= 0)
        return false;
    for (int i = 0; i < files.num(); ++i)
        paths.Add(files[i]);
    return files.num() > 0;
}

QZ::ThumbnailImage *YImageAccess::loadThumbnail(const char *path, int width, int height, int32_t size[3], bool fit)
{
    const CString ext = extensionOf(path);
    bool known = false;
    // The name is checked before any library object is made, so a file of an unknown type is never
    // opened. A path without an extension is not known.
    for (INT_PTR i = 0; i < knownExtensions.GetSize() && !known; ++i)
        known = !ext.IsEmpty() && ext.CompareNoCase(knownExtensions[i]) == 0;
    if (!known)
        return nullptr;
    ImageLIB library;
    ImageTarget target;
    ImageLIB::FileIO list;
    addPlugIns(list, target, true);
    ImageLIB::CATALOG_t catalog;
    catalog.background = 0xFFFFFFFF;
    catalog.width = width;
    catalog.height = height;
    // The hint is half the wanted size, rounded down: 160 gives 80, 75 gives 37.
    catalog.hintWidth = width * 50 / 100;
    catalog.hintHeight = height * 50 / 100;
    catalog.flags &= ~0xFu;
    if (fit)
        catalog.flags |= ImageLIB::CatalogFit;
    ImgFileInfo_t info;
    DIBmp dib;
    IMGRECT_t rect;
    try {
        if (!library.load(path, info, dib, rect, catalog, list))
            return nullptr;
    } catch (iXERR &) {
        return nullptr;
    }
    // The part of the bitmap the library names, kept inside it.
    const int left = std::max(0, rect.left), top = std::max(0, rect.top);
    // For a bitmap 160 wide and a rectangle from -2 to 200, the part kept runs from 0 to 160. A
    // rectangle wholly outside leaves right <= left or bottom <= top, and the answer is null.
    const int right = std::min(dib.width, rect.right), bottom = std::min(dib.height, rect.bottom);
    if (!dib.pixels || right <= left || bottom <= top)
        return nullptr;
    QZ::OwnPtr<QZ::ThumbnailImage> thumb(new QZ::ThumbnailImage);
    if (!thumb->create(right - left, bottom - top, 24))
        return nullptr;
    // Bitmap row top becomes thumbnail row 0. The bitmap has 4 bytes a pixel, hence left * 4, and
    // setRow drops the fourth.
    for (int y = top; y < bottom; ++y)
        thumb->setRow(0, y - top, right - left, dib.row(y) + static_cast<size_t>(left) * 4);
    // Written on success only; size may be null when the caller does not need it.
    if (size) {
        size[0] = info.width;
        size[1] = info.height;
        size[2] = info.channels;
    }
    return thumb.release();
}

void YImageAccess::listExtensions(CStringArray &out, int flags)
{
    // out is emptied first, so it must not be knownExtensions itself.
    out.RemoveAll();
    // Tested before the bits, because -1 has every bit set and would otherwise pass both tests
    // below.
    if (flags == -1) {
        for (INT_PTR i = 0; i < knownExtensions.GetSize(); ++i)
            out.Add(knownExtensions[i]);
        return;
    }
    if (flags & 1) {
        out.Add(".qzf");
        out.Add(".QZF");
    }
    if (flags & 0x10000) {
        // The QZF entries are left out here in any case of letters, so flags 0x10001 do not list
        // them a second time.
        for (INT_PTR i = 0; i < knownExtensions.GetSize(); ++i)
            if (!isQZFExtension(knownExtensions[i]))
                out.Add(knownExtensions[i]);
    }
}

bool YImageAccess::isImageFile(const char *path, int flags)
{
    // Only the name is looked at, not the file's contents. A null path gives an empty extension
    // and so false.
    const CString ext = extensionOf(path);
    if (ext.IsEmpty())
        return false;
    CStringArray list;
    listExtensions(list, flags);
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (ext.CompareNoCase(list[i]) == 0)
            return true;
    return false;
}

void YImageAccess::collectImageFiles(const char *folder, CStringArray &out, bool recurse)
{
    // A null folder leaves out as it was; an empty one becomes "\" in collect, the root of the
    // current drive.
    if (folder)
        collect(CString(folder), out, recurse, 0);
}
