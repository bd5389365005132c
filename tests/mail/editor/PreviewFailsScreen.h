#pragma once
// The screen's own services, except that coding the page preview fails: a
// mail document's save is cut off part way, after its frame and the view's
// fields are written.
#include "framework/core/Err.h"
#include "mail/editor/EditorScreen.h"

class PreviewFails : public EditorScreen {
public:
    void *bitmapFromPlanes(const QZ::SkinPlaneSet &p) override { return own->bitmapFromPlanes(p); }
    void *tileBitmap(void *b, int w, int h, int nx, int ny) override { return own->tileBitmap(b, w, h, nx, ny); }
    void *loadPictographStrip() override { return own->loadPictographStrip(); }
    void deleteBitmap(void *b) override { own->deleteBitmap(b); }
    bool encodeBitmap(void *, int, int, QZ::AlignedBuf &) override { throw QZ::ErrNoMemory; }
    void *bitmapFromJpeg(const void *bytes, int size, int *w, int *h) override
    {
        return own->bitmapFromJpeg(bytes, size, w, h);
    }
    EditorScreen *own = defaultEditorScreen();
};
