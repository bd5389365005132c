// The blur of a feathered paint: the tool host's blur hook, a Gaussian blur
// run through the neighbourhood driver on the shape's copy.
#include "framework/core/Err.h"
#include "framework/filters/MatrixFilters.h"
#include "framework/tools/Compose.h"

#include <new>

namespace QZ {

namespace {

// False when the run did not complete (a failure or the cancellation), so
// that the paint is abandoned rather than made with a half-blurred shape.
bool blurBitmap(Pinsel &host, void *view, FBitmap *bitmap, int width)
{
    Pinsel::FilterOutFocus3 blur(0, 0);
    blur.shape = 2;
    blur.kernelFilterMode = 1;
    blur.radius = static_cast<float>(width);
    try {
        blur.buildKernel();
    } catch (Err) {
        return false;
    } catch (const std::bad_alloc &) {
        return false;
    }
    Pinsel::ComposeFilter compose(&blur);
    blur.radiusX = blur.radiusY = width / 10;
    blur.gridSampling = 1;

    Pinsel::Compose *oldCompose = host.paintCompose;
    const int32_t oldState = host.paintState;
    FBitmap *oldTarget = host.target;
    host.paintCompose = &compose;
    host.paintState = 0;
    host.target = bitmap;
    bool done = false;
    try {
        blur.start(host);
        (void)view;
        IntRect clip;
        bitmap->opaqueBounds(clip, 0);
        if (clip.isValid())
            clip.offsetEdges(-width, -width, width, width);
        MaskList all;
        done = blur.apply(host, all, &clip, nullptr);
    } catch (Err) {
        done = false;
    } catch (const std::bad_alloc &) {
        done = false;
    }
    host.paintCompose = oldCompose;
    host.paintState = oldState;
    host.target = oldTarget;
    return done;
}

} // namespace

} // namespace QZ

extern "C" {
// Taken in by every program that links this library.
extern const int qz_filters_blur_brush;
const int qz_filters_blur_brush = (QZ::Pinsel::setBlurHook(QZ::blurBitmap), 1);
}
