// The JPEG plane decoder and the serializer record meet random bytes: only
// a refusal may come out. The first byte picks the road, and its bit 2
// the processor switch (the decoder's tile road or its band road).
#include "framework/bitmap/jpeg/JpegPlanes.h"
#include "framework/bitmap/jpeg/Serializer.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/tiles/MemArc.h"
#include "framework/core/Progress.h"

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace QZ;

namespace {

// A stream may claim a picture of 32768 rows and end after its header: the
// rows are then made up by the library. Stop after a bounded number.
class RowBudget : public Progress {
public:
    void advance(int) override
    {
        if (++rows_ > 2048)
            throw ErrCancelled;
    }
    int beginStage(int, const char *) override { return 1; }
    void endStage() override {}

private:
    int rows_ = 0;
};

// A few bytes may claim a picture of 65535 x 65535, every row of which is
// then made up and stored in tiles: the roads are the same for a small one.
// Streams whose frame headers (any SOFn marker, wherever it stands) claim
// more pixels than this are not passed on, so that each input stays quick.
constexpr long kMaxPixels = 1L << 16;

bool claimsLargeFrame(const uint8_t *p, size_t n)
{
    for (size_t i = 0; i + 8 < n; ++i) {
        if (p[i] != 0xFF || p[i + 1] < 0xC0 || p[i + 1] > 0xCF || p[i + 1] == 0xC4 || p[i + 1] == 0xC8 ||
            p[i + 1] == 0xCC)
            continue;
        // FF Cn, length (2), precision (1), height (2), width (2).
        const long height = p[i + 5] << 8 | p[i + 6], width = p[i + 7] << 8 | p[i + 8];
        if (width * height > kMaxPixels)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    MemArc a(const_cast<uint8_t *>(data + 1), static_cast<int>(size - 1));
    RowBudget budget;
    theGlobal.useSSE = (data[0] & 4) != 0;
    if (data[0] % 4 != 3 && claimsLargeFrame(data + 1, size - 1))
        return 0;
    switch (data[0] % 4) {
    case 0: {
        std::unique_ptr<FBitmap> b(decodeJpegPlanes(a, &budget, nullptr, static_cast<int>(size - 1)));
        break;
    }
    case 1: {
        FBitmapRGB target(16, 16, 1, 8, true);
        decodeJpegPlanes(a, &budget, &target, static_cast<int>(size - 1));
        break;
    }
    case 2: {
        std::unique_ptr<FBitmap> b(decodeJpegPlanes(a, &budget, nullptr, static_cast<int>(size - 1) / 2));
        break;
    }
    default:
        try {
            std::unique_ptr<Serializer> s(Serializer::create(a));
        } catch (Err) {
        }
        break;
    }
    return 0;
}
