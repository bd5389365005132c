#pragma once
// The mail document file (.ftx) as the document window saves and opens it: a
// frame of 32 bytes (skip blocks and reserved words, then the mode of the
// window's button group 301), the editing view's block with its preview,
// the subject, the decorated text document and the window's rectangle.
#include "framework/core/AlignedBuf.h"
#include "framework/core/Rect.h"
#include "framework/core/String.h"
#include "mail/editor/FHText.h"
#include "mail/editor/FHTextView.h"

#include <memory>

namespace QZ {
class ARCBase;
}

// What a file holds, read whole before anything of the window changes.
struct MailDocument {
    int mode = 1;
    // The view block read into a view of its own (no layout thread, bound to
    // no document); the window takes its state over.
    std::unique_ptr<FHText> document;
    std::unique_ptr<FHText::View> view;
    QZ::String subject;
    QZ::IntRect rect;
};

// Writes the whole file: the frame with the mode, the view's block (with a
// preview of its page when it has one), the subject, the document and the
// rectangle. Fails as the archive does.
void writeMailDocument(QZ::ARCBase &archive, int mode, FHText::View &view, const char *subject, const FHText &document,
                       const QZ::IntRect &rect);
// Reads a whole file into out, the view block taking the page size given
// (when above 0). False, with out unchanged, for a file that is short or
// damaged (a stored mode of 0 reads as 1).
bool readMailDocument(QZ::ARCBase &archive, int pageWidth, int pageHeight, MailDocument &out);
// The frame, the view block's preview (its JPEG bytes; empty without one)
// and the subject. False for a short or damaged head.
bool readDocumentHeader(QZ::ARCBase &archive, QZ::AlignedBuf &preview, QZ::String &subject);

// The same on files (Windows tree, win32/MailDocumentFile.cpp).

// Writes the file as "<path>.~tmp" and moves it over the old one; false,
// with the old file as it was and no temporary left, when it cannot be.
bool saveMailDocument(const char *path, int mode, FHText::View &view, const char *subject, const FHText &document,
                      const QZ::IntRect &rect);
bool openMailDocument(const char *path, int pageWidth, int pageHeight, MailDocument &out);
bool readDocumentHeader(const char *path, QZ::AlignedBuf &preview, QZ::String &subject);
// The preview as a screen bitmap with its size; none without one.
void *readDocumentPreview(const char *path, int *width, int *height);
