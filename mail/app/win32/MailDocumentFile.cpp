// Mail document files through the class library's file archive.
#include "mail/app/MailDocumentFile.h"

#include "framework/core/Err.h"
#include "framework/core/win32/WARC.h"
#include "mail/editor/FHTextView.h"

#include "platform/mfc/Afx.h"

#include <windows.h>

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
    const bool done = onFile(path, "cw", [&](QZ::ARCBase &a) {
        writeMailDocument(a, mode, view, subject, document, rect);
        return true;
    });
    if (!done)
        ::DeleteFileA(path);
    return done;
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
