// The JPEG plane decoder and the serializer record meet random bytes: only
// a refusal may come out. The first byte picks the call; each decode runs
// with the SSE switch off and on (the decoder's band road and its tile road),
// and the two must refuse alike or make the same samples.
#include "framework/bitmap/jpeg/JpegPlanes.h"
#include "framework/bitmap/jpeg/Serializer.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/tiles/MemArc.h"
#include "framework/core/Progress.h"
#include "tests/support/FuzzChecks.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

using namespace QZ;

namespace {

// A stream may claim a picture of 32768 rows and end after its header: the
// rows are then made up by the library. Stop after a bounded number.
class RowBudget : public Progress {
public:
    void advance(int) override
    {
        if (++rows_ > 2048) {
            cancelled = true;
            throw ErrCancelled;
        }
    }
    int beginStage(int, const char *) override { return 1; }
    void endStage() override {}

    // The roads report progress in steps of their own: a decode cut short
    // is not compared.
    bool cancelled = false;

private:
    int rows_ = 0;
};

// Every sample of every channel, row by row.
std::vector<uint16_t> samples(FBitmap &b)
{
    const int n = b.channelCount();
    std::vector<std::vector<uint16_t>> rows(n, std::vector<uint16_t>(static_cast<size_t>(b.width)));
    std::vector<uint16_t *> at;
    for (auto &r : rows)
        at.push_back(r.data());
    std::vector<uint16_t> out;
    for (int y = 0; y < b.height; ++y) {
        b.readSpan(FBitmap::Point(0, y), b.width, at.data());
        for (auto &r : rows)
            out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

struct Decoded {
    bool made = false, cancelled = false;
    std::vector<uint16_t> samples;
};

Decoded decode(const uint8_t *data, size_t size, int call, bool sse)
{
    MemArc a(const_cast<uint8_t *>(data), static_cast<int>(size));
    RowBudget budget;
    const int keep = theGlobal.useSSE;
    theGlobal.useSSE = sse ? 1 : 0;
    Decoded d;
    if (call == 1) {
        FBitmapRGB target(16, 16, 1, 8, true);
        d.made = decodeJpegPlanes(a, &budget, &target, static_cast<int>(size)) != nullptr;
        if (d.made)
            d.samples = samples(target);
    } else {
        std::unique_ptr<FBitmap> b(
            decodeJpegPlanes(a, &budget, nullptr, static_cast<int>(call == 2 ? size / 2 : size)));
        d.made = b != nullptr;
        if (b)
            d.samples = samples(*b);
    }
    theGlobal.useSSE = keep;
    d.cancelled = budget.cancelled;
    return d;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int call = data[0] % 4;
    if (call != 3 && QZFuzz::claimsLargeJpegFrame(data + 1, size - 1))
        return 0;
    if (call == 3) {
        MemArc a(const_cast<uint8_t *>(data + 1), static_cast<int>(size - 1));
        try {
            std::unique_ptr<Serializer> s(Serializer::create(a));
        } catch (Err e) {
            QZFuzz::expectRefusal(e);
        }
        return 0;
    }
    const Decoded plain = decode(data + 1, size - 1, call, false), fast = decode(data + 1, size - 1, call, true);
    if (plain.cancelled || fast.cancelled)
        return 0;
    if (plain.made != fast.made)
        QZFuzz::fail("one road decodes a stream the other refuses");
    if (plain.samples != fast.samples)
        QZFuzz::fail("the two roads decode to other samples");
    return 0;
}
