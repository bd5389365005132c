#pragma once
// What one call of the image-IO front end shares between its pixel adapter
// and its plug-ins: the preview and the picture loaded (or the picture being
// saved), the row band over it and the sizes a plug-in's probe found.
namespace QZ {

class FBitmap;
class FBitmapRowBuf;

struct ImageTarget {
    ImageTarget() = default;
    ~ImageTarget() { clear(); }
    ImageTarget(const ImageTarget &) = delete;
    ImageTarget &operator=(const ImageTarget &) = delete;

    // Deletes the band, the preview and the target bitmap. A caller that
    // returns the bitmap takes it out first.
    void clear();
    // The target, no longer owned here.
    FBitmap *take()
    {
        FBitmap *b = target;
        target = nullptr;
        return b;
    }

    FBitmap *preview = nullptr;
    FBitmap *target = nullptr;
    FBitmapRowBuf *band = nullptr; // made on demand over the target
    int width = 0, height = 0;
    int thumbWidth = 0, thumbHeight = 0;
};

} // namespace QZ
