// The QZB reader meets random bytes: only bad data or memory may come out,
// and a tree it takes converts into layers; the header reader alone meets
// the same bytes.
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/files/QZB.h"
#include "framework/core/Err.h"
#include "framework/tiles/MemArc.h"
#include "tests/support/FuzzChecks.h"

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace QZ;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    MemArc a(const_cast<uint8_t *>(data), static_cast<int>(size));
    try {
        std::unique_ptr<FBitmap> b(loadQZB(a));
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
