#pragma once
// Scope guards shared by the tool host's source files.
#include "framework/bitmap/base/FBitmap.h"

namespace QZ {
namespace pinsel {

// Sets the host's dispatch mark for a scope and puts the old value back, so
// that a nested dispatch (an aid's slot starting another aid) does not end
// the outer one's mark early.
class DispatchMark {
public:
    explicit DispatchMark(bool &flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~DispatchMark() { flag_ = old_; }
    DispatchMark(const DispatchMark &) = delete;
    DispatchMark &operator=(const DispatchMark &) = delete;

private:
    bool &flag_;
    bool old_;
};

// An entry reached from inside another one (a tool's modal loop) has its own
// swap; the outer entry's is put back when the inner one ends, so that the
// outer one still restores its target.
class SwapFrame {
public:
    explicit SwapFrame(FBitmap *&swapped) : swapped_(swapped), outer_(swapped) {}
    ~SwapFrame() { swapped_ = outer_; }
    SwapFrame(const SwapFrame &) = delete;
    SwapFrame &operator=(const SwapFrame &) = delete;

private:
    FBitmap *&swapped_;
    FBitmap *outer_;
};

} // namespace pinsel
} // namespace QZ
