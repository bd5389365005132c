#pragma once
// Helpers of the undo tests: whole-tree snapshots of sizes, offsets and
// samples, small trees and a progress that cancels on request.
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/undo/Undo.h"
#include "framework/core/Err.h"
#include "framework/core/Progress.h"

#include <cstdint>
#include <random>
#include <vector>

namespace QZTest {

using QZ::FBitmap;
using Pt = QZ::TmpPoint<int>;

// Every sample of every plane, then of the alpha mask.
inline std::vector<uint16_t> samplesOf(FBitmap *b)
{
    std::vector<uint16_t> out;
    if (!b->isNBit() && !b->isMLT())
        return out;
    const int planes = b->isMLT() ? b->childCount() : 1;
    std::vector<uint16_t> data(static_cast<size_t>(planes) * static_cast<size_t>(b->width + 1));
    std::vector<uint16_t *> rows;
    for (int i = 0; i < planes; ++i)
        rows.push_back(data.data() + static_cast<size_t>(i) * static_cast<size_t>(b->width + 1));
    for (int y = 0; y < b->height; ++y) {
        b->readSpan(Pt(0, y), b->width, rows.data());
        for (int i = 0; i < planes; ++i)
            out.insert(out.end(), rows[static_cast<size_t>(i)], rows[static_cast<size_t>(i)] + b->width);
    }
    if (FBitmap *a = b->alphaMask) {
        out.push_back(0xABCD); // a separator: a mask that vanished shows
        out.push_back(static_cast<uint16_t>(a->width));
        out.push_back(static_cast<uint16_t>(a->height));
        std::vector<uint16_t> row(static_cast<size_t>(a->width + 1));
        uint16_t *one[1] = {row.data()};
        for (int y = 0; y < a->height; ++y) {
            a->readSpan(Pt(0, y), a->width, one);
            out.insert(out.end(), row.begin(), row.begin() + a->width);
        }
    }
    return out;
}

struct BitmapState {
    FBitmap *bitmap;
    int width, height, x, y;
    std::vector<uint16_t> samples;
    bool operator==(const BitmapState &o) const
    {
        return bitmap == o.bitmap && width == o.width && height == o.height && x == o.x && y == o.y &&
               samples == o.samples;
    }
};

inline std::vector<BitmapState> treeState(FBitmap *top)
{
    QZ::TreeList list;
    QZ::collectTree(top, list, true, true, true, true);
    std::vector<BitmapState> out;
    for (const QZ::TreeEntry &e : list)
        out.push_back({e.bitmap, e.bitmap->width, e.bitmap->height, e.bitmap->offset.x, e.bitmap->offset.y,
                       samplesOf(e.bitmap)});
    return out;
}

// Random content with flat areas, so that uniform and mixed tiles meet.
inline void paintRandom(FBitmap *b, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint16_t> row(static_cast<size_t>(b->width + 1));
    const uint16_t *one[1] = {row.data()};
    for (int y = 0; y < b->height; ++y) {
        for (int x = 0; x < b->width; ++x)
            row[static_cast<size_t>(x)] = (x / 4 + y / 4) % 3 == 0 ? 0 : static_cast<uint16_t>(rng());
        b->writeSpan(Pt(0, y), b->width, one, false);
    }
}

// A root of 200 x 100 with an 8-bit layer (with an alpha mask) at (10, 30),
// a group holding a 16-bit layer, and a clip mask on the first layer; a
// divisor shrinks every size and offset (the allocation sweeps use 5).
struct SmallTree {
    explicit SmallTree(int d = 1)
    {
        root = new QZ::FBitmapRoot(200 / d, 100 / d, 0);
        auto *a = new QZ::FBitmap8Bit(50 / d, 20 / d, 0);
        a->createAlphaMask(0, 8);
        paintRandom(a, 1);
        paintRandom(a->alphaMask, 2);
        a->setOffset(Pt(10 / d, 30 / d), false);
        auto *clip = new QZ::FBitmap8Bit(50 / d, 20 / d, 0);
        paintRandom(clip, 3);
        a->setClipMask(clip, false);
        root->addLayer(a, false);
        group = new QZ::FBitmapGroup(120 / d, 70 / d, 0);
        group->setOffset(Pt(70 / d, 20 / d), false);
        auto *b = new QZ::FBitmap16Bit(70 / d, 65 / d, 0);
        paintRandom(b, 4);
        b->setOffset(Pt(5 / d, 3 / d), false);
        group->addLayer(b, false);
        root->addLayer(group, false);
        layerA = a;
        layerB = b;
    }
    ~SmallTree() { delete root; }
    QZ::FBitmapRoot *root;
    FBitmap *layerA, *layerB, *group;
};

// Counts advances; cancels at the n-th one (0: never).
class CancelAt : public QZ::Progress {
public:
    explicit CancelAt(int n) : at(n) {}
    void advance(int) override
    {
        ++advances;
        if (at > 0 && advances == at)
            throw QZ::ErrCancelled;
    }
    int beginStage(int, const char *) override { return ++depth; }
    void endStage() override
    {
        if (depth > 0)
            --depth;
    }
    int at;
    int advances = 0;
    int depth = 0;
};

} // namespace QZTest
