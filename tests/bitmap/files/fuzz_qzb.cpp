// The QZB reader meets random bytes: only bad data or memory may come out,
// and a tree it takes converts into layers as loadQZB converts it; the
// header reader alone meets the same bytes.
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/files/QZB.h"
#include "framework/core/Err.h"
#include "framework/tiles/MemArc.h"
#include "framework/tiles/Plane8.h"
#include "tests/support/FuzzChecks.h"

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace QZ;

namespace {

// A few bytes may give a plane of millions of samples, each of which the
// conversion then writes into a layer: the roads are the same for a small
// one. A tree whose planes hold more samples than this is read, not
// converted, so that each input stays quick (large layers without planes
// are converted).
constexpr long long kMaxPlaneSamples = 1LL << 20;

long long planeSamples(const QZB &node)
{
    long long n = 0;
    for (const Plane8 *p : {node.planes[0], node.planes[1], node.planes[2], node.planes[3], node.alphaMask,
                            node.clipMask})
        if (p)
            n += static_cast<long long>(p->width) * p->height;
    for (int i = 0; i < node.size(); ++i)
        n += planeSamples(*node[i]);
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    MemArc a(const_cast<uint8_t *>(data), static_cast<int>(size));
    try {
        QZB node(a);
        if (planeSamples(node) <= kMaxPlaneSamples)
            std::unique_ptr<FBitmap> b(node.toBitmap());
    } catch (Err e) {
        QZFuzz::expectRefusal(e);
    }
    // The header alone, as the image-IO plug-ins probe a file.
    MemArc h(const_cast<uint8_t *>(data), static_cast<int>(size));
    try {
        QZB node;
        QZB::readHeaderOnly(h, node);
    } catch (Err e) {
        QZFuzz::expectRefusal(e);
    }
    return 0;
}
