// Quarter turns and the size change of a bitmap with planes, row by row over
// the span operations, so that every kind with planes is served alike.
#include "framework/bitmap/base/FBitmap.h"
#include "framework/core/Err.h"
#include "framework/tools/base/Progress.h"

#include <vector>

namespace QZ {

namespace {

// Rows of 16-bit samples, one per plane, and one for alpha.
struct SpanRows {
    // One buffer holds the plane rows one after another and the alpha row last. The pointers refer
    // into data, so data must keep its size, and a copied SpanRows would still point at the buffer
    // of the object it was copied from.
    SpanRows(int planes, int length) : data(static_cast<size_t>(planes + 1) * static_cast<size_t>(length))
    {
        for (int i = 0; i < planes; ++i)
            rows.push_back(data.data() + static_cast<size_t>(i) * static_cast<size_t>(length));
        alpha = data.data() + static_cast<size_t>(planes) * static_cast<size_t>(length);
    }
    std::vector<uint16_t> data;
    std::vector<uint16_t *> rows;
    uint16_t *alpha;
};

int planeCount(FBitmap *b) { return b->isMLT() ? b->childCount() : 1; }

} // namespace

// Turns clockwise and returns a new bitmap that the caller owns, or null for a kind not served
// here or when no target can be made.
FBitmap *FBitmap::rotate90(int turns, bool withMask)
{
    if (!isNBit() && !isMLT())
        return nullptr;
    // Brings any count into 0..3, negatives included: -1 gives (-1 + 4) % 4 = 3, and 5 gives 1.
    const int t = ((turns % 4) + 4) % 4;
    const int w = width, h = height;
    const int nw = (t & 1) ? h : w, nh = (t & 1) ? w : h;
    FBitmap *out = createSameKind(nw, nh, createFlags, withMask);
    if (!out)
        return nullptr;
    try {
        const bool mask = withMask && alphaMask && out->alphaMask;
        const int planes = planeCount(this);
        SpanRows src(planes, w > 0 ? w : 1);
        std::vector<uint16_t> one(static_cast<size_t>(planes) + 1);
        std::vector<uint16_t *> onePtr(static_cast<size_t>(planes));
        for (int i = 0; i < planes; ++i)
            onePtr[static_cast<size_t>(i)] = &one[static_cast<size_t>(i)];
        for (int y = 0; y < h; ++y) {
            readSpan(Point(0, y), w, src.rows.data());
            if (mask) {
                uint16_t *const a[1] = {src.alpha};
                alphaMask->readSpan(Point(0, y), w, a);
            }
            // An odd turn makes a source row a target column, so pixels are written singly, with
            // one sample per plane.
            for (int x = 0; x < w; ++x) {
                Point d;
                // With w = 3 and h = 2, pixel (0, 0) goes to (1, 0) for one turn and to (0, 2) for
                // three, both inside the 2 x 3 target.
                switch (t) {
                case 0: d = Point(x, y); break;
                case 1: d = Point(h - 1 - y, x); break;
                case 2: d = Point(w - 1 - x, h - 1 - y); break;
                default: d = Point(y, w - 1 - x); break;
                }
                for (int i = 0; i < planes; ++i)
                    one[static_cast<size_t>(i)] = src.rows[static_cast<size_t>(i)][x];
                out->writeSpan(d, 1, onePtr.data(), false);
                if (mask)
                    out->writeAlphaSpan(d, 1, src.alpha + x, false);
            }
        }
        out->optimizeTree();
    } catch (...) {
        // out is a plain pointer, so a throw from a span call would leak it without this.
        delete out;
        throw;
    }
    return out;
}

// Takes one source pixel for each target pixel, without blending; the unnamed int plays no part.
// The caller owns the result.
FBitmap *FBitmap::resample(int newWidth, int newHeight, bool withMask, int, Progress *progress)
{
    if (!isNBit() && !isMLT())
        return nullptr;
    if (newWidth == width && newHeight == height)
        return duplicate(withMask);
    FBitmap *out = createSameKind(newWidth, newHeight, createFlags, withMask);
    if (!out)
        return nullptr;
    // A stage is opened only for a positive height, and the same flag guards its closing on the
    // normal and the throwing path.
    const bool staged = progress && newHeight > 0;
    if (staged)
        progress->beginStage(newHeight, nullptr);
    try {
        const bool mask = withMask && alphaMask && out->alphaMask;
        const int planes = planeCount(this);
        SpanRows src(planes, width > 0 ? width : 1);
        SpanRows dst(planes, newWidth > 0 ? newWidth : 1);
        for (int j = 0; j < newHeight && height > 0 && width > 0; ++j) {
            // The product is taken in 64 bits so that it cannot overflow. As j stays below
            // newHeight, sy stays below height: 100 rows to 40 puts j = 39 at 3900 / 40 = 97.
            const int sy = static_cast<int>(static_cast<int64_t>(j) * height / newHeight);
            readSpan(Point(0, sy), width, src.rows.data());
            if (mask) {
                uint16_t *const a[1] = {src.alpha};
                alphaMask->readSpan(Point(0, sy), width, a);
            }
            for (int i = 0; i < newWidth; ++i) {
                const int sx = static_cast<int>(static_cast<int64_t>(i) * width / newWidth);
                for (int p = 0; p < planes; ++p)
                    dst.rows[static_cast<size_t>(p)][i] = src.rows[static_cast<size_t>(p)][sx];
                dst.alpha[i] = src.alpha[sx];
            }
            out->writeSpan(Point(0, j), newWidth, dst.rows.data(), false);
            if (mask)
                out->writeAlphaSpan(Point(0, j), newWidth, dst.alpha, false);
            if (staged)
                progress->advance(1);
        }
        out->optimizeTree();
    } catch (...) {
        if (staged)
            progress->endStage();
        delete out;
        throw;
    }
    if (staged)
        progress->endStage();
    return out;
}

} // namespace QZ
