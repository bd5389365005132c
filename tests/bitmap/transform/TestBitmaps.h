#pragma once
// Small bitmaps and a cancelling progress object for the transform tests.
#include "framework/bitmap/base/FBitmap.h"
#include "framework/core/Err.h"
#include "framework/core/Progress.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace transformtest {

using QZ::FBitmap;
using Pt = FBitmap::Point;

inline std::unique_ptr<FBitmap> plane16(int w, int h)
{
    return std::unique_ptr<FBitmap>(FBitmap::newPlane(w, h, 0, 16, nullptr));
}

// A row of 16-bit samples as a w x 1 plane.
inline std::unique_ptr<FBitmap> row16(const std::vector<int> &v)
{
    auto b = plane16(static_cast<int>(v.size()), 1);
    for (size_t i = 0; i < v.size(); ++i)
        b->setSample(Pt(static_cast<int>(i), 0), v[i], false);
    return b;
}

inline std::vector<int> readRow(FBitmap &b, int y = 0)
{
    std::vector<int> out;
    for (int x = 0; x < b.width; ++x)
        out.push_back(b.getSample(Pt(x, y)));
    return out;
}

// Throws the cancel failure on the advance that passes `limit` steps.
class CancelAfter : public QZ::Progress {
public:
    explicit CancelAfter(int limit) : limit_(limit) {}
    void advance(int steps) override
    {
        done_ += steps;
        if (done_ > limit_)
            throw QZ::ErrCancelled;
    }
    int beginStage(int, const char *) override { return ++depth; }
    void endStage() override { --depth; }
    int depth = 0;

private:
    int limit_;
    int done_ = 0;
};

// Deterministic pseudo-random samples.
inline uint32_t nextRandom(uint32_t &state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

} // namespace transformtest
