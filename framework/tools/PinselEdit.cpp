// The raster edit commands of the tool host and its painting entries.
#include "framework/tools/Compose.h"
#include "framework/tools/Pinsel.h"

namespace QZ {

namespace {
Pinsel::BlurHook blurHook = nullptr;
} // namespace

bool Pinsel::editCopy(void *, void *) { return false; }
void Pinsel::editCut(void *, void *) {}
void Pinsel::editClear(void *, bool) {}
void Pinsel::editPaste(void *, const PointF *, void *, bool, FBitmap *, const IntRect *) {}
void Pinsel::editDuplicate(void *) {}
FBitmap::UndoAry *Pinsel::selectionToNewLayer(bool, bool) { return nullptr; }
bool Pinsel::clipboardBitmapInfo(void *, int *, int *, int *, int *, int *) { return false; }
FBitmap *Pinsel::convertToTarget(FBitmap *bitmap, const ColorModel &, bool) { return bitmap; }
void Pinsel::eraseArea(void *, FBitmap *) {}

void Pinsel::setBlurHook(BlurHook hook) { blurHook = hook; }

bool Pinsel::blurBitmap(void *view, FBitmap *bitmap, int width)
{
    return blurHook ? blurHook(*this, view, bitmap, width) : false;
}

Pinsel::ComposeBitmap *Pinsel::sharedComposeBitmap()
{
    static ComposeBitmap *shared = new ComposeBitmap;
    return shared;
}

Pinsel::ComposeErase *Pinsel::sharedComposeErase()
{
    static ComposeErase *shared = new ComposeErase;
    return shared;
}

} // namespace QZ
