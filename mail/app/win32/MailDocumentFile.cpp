// Mail document files through the class library's file archive.
#include "mail/app/MailDocumentFile.h"

#include "framework/core/Err.h"
#include "framework/core/win32/WARC.h"
#include "mail/editor/FHTextView.h"

#include "platform/mfc/Afx.h"

#include <windows.h>

#include <string>

namespace {

// Runs f on the file opened in the mode; false when the file cannot be
// opened, read or written (the class library's file errors caught here).
template <typename F>
bool onFile(const char *path, const char *mode, F f)
{
    try {
        QZ::TmpWArc file(path, mode);
        const bool done = f(static_cast<QZ::ARCBase &>(file));
        file.close();
        return done;
    } catch (CException *e) {
        e->Delete();
        return false;
    } catch (QZ::Err) {
        return false;
    }
}

} // namespace

bool saveMailDocument(const char *path, int mode, FHText::View &view, const char *subject, const FHText &document,
                      const QZ::IntRect &rect)
{
    // The file is written whole beside the old one and moved over it in one
    // step: a write that fails or is cut short leaves the previous document.
    // A read-only document stays as it is, as an overwrite in place would
    // leave it (the move alone would replace it).
    const DWORD attributes = ::GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return false;
    const std::string temp = std::string(path) + ".~tmp";
    const bool written = onFile(temp.c_str(), "cw", [&](QZ::ARCBase &a) {
        writeMailDocument(a, mode, view, subject, document, rect);
        return true;
    });
    if (written && ::MoveFileExA(temp.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    ::DeleteFileA(temp.c_str());
    return false;
}

bool openMailDocument(const char *path, int pageWidth, int pageHeight, MailDocument &out)
{
    return onFile(path, "r", [&](QZ::ARCBase &a) { return readMailDocument(a, pageWidth, pageHeight, out); });
}

bool readDocumentHeader(const char *path, QZ::AlignedBuf &preview, QZ::String &subject)
{
    return onFile(path, "r", [&](QZ::ARCBase &a) { return readDocumentHeader(a, preview, subject); });
}

void *readDocumentPreview(const char *path, int *width, int *height)
{
    void *bitmap = nullptr;
    onFile(path, "r", [&](QZ::ARCBase &a) {
        // The frame's 32 bytes, then the view block.
        for (int i = 0; i < 4; ++i)
            a.skipBlock();
        for (int i = 0; i < 4; ++i)
            a.readInt32();
        bitmap = FHText::readPreview(a, width, height);
        return true;
    });
    return bitmap;
}
