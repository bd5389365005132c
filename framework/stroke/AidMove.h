#pragma once
#include "framework/core/Point.h"
#include "framework/stroke/Aid.h"

namespace QZ {
namespace FStroke {

// The arrow-key nudge of a document's selected units or points by an offset.
// It reports done; the move itself is the drafter's document edit.
class AidMove : public Aid {
public:
    AidMove(void *view, const TmpPoint<float> &offset) : Aid(view), offset(offset) {}
    void run(Drafter &drafter) override;

    TmpPoint<float> offset;
};

} // namespace FStroke
} // namespace QZ
