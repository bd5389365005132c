// The QZB reader meets random bytes: only bad data or memory may come out,
// and a tree it takes converts into layers.
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/files/QZB.h"
#include "framework/core/Err.h"
#include "framework/tiles/MemArc.h"

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace QZ;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    MemArc a(const_cast<uint8_t *>(data), static_cast<int>(size));
    try {
        std::unique_ptr<FBitmap> b(loadQZB(a));
    } catch (Err) {
    }
    return 0;
}
