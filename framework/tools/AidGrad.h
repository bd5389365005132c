#pragma once
// The gradient aid: started by a paint that gathered the coverage of a
// gradient source, it lets the user drag the gradient over that coverage.
#include "framework/tools/Pinsel.h"

namespace QZ {

class Pinsel::AidGrad : public Pinsel::Aid {
public:
    // sharedCompose: the paint was the host's shared ComposeBitmap.
    AidGrad(void *view, bool sharedCompose) : Aid(view), sharedCompose(sharedCompose) {}
    const char *displayName() const override;

    bool sharedCompose;
};

} // namespace QZ
