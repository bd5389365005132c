#pragma once
// What the tool layer asks of an image filter. The filters are a library
// above the tool layer; its filter compose mode holds a filter through this
// face and calls nothing else of it, so the tool layer links without them.
#include "framework/bitmap/base/MaskList.h"
#include "framework/core/Rect.h"
#include "framework/tools/Pinsel.h"
#include "framework/tools/PinselObj.h"

#include <cstdint>

namespace QZ {

class Pinsel::FilterFace : public Pinsel::Obj {
public:
    // Runs the filter on the target of the host's compose mode inside the
    // masks. The user's cancellation (ErrCancelled) ends the run quietly;
    // any other framework error passes on. True when the run went to its
    // end.
    virtual bool apply(Pinsel &host, const MaskList &masks, const IntRect *clip, const FBitmap::Point *offset) = 0;
    // The filter only changes a layer that has some transparency.
    virtual bool needsTransparentLayer(Pinsel &host) = 0;
    // 0: a plain tile record undoes a run; 1 or 2: a whole-bitmap record may
    // (flag set for 1).
    virtual int undoKind(Pinsel &host) = 0;
    // The filter runs on a copy of the target reduced by this factor when
    // it is 2 or more.
    virtual int reductionFactor() const = 0;
};

} // namespace QZ
