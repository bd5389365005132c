// The body reader of the tiled bitmaps meets arbitrary bytes. A body it
// takes is read whole (packed records decoded on first use may still refuse),
// written at the same version and read again to the same samples on the
// depth's own scale.
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/core/BuffArc.h"
#include "tests/tiles/FuzzUtil.h"

#include <memory>
#include <vector>

using namespace QZ;

namespace {

using Pt = TmpPoint<int>;

std::vector<uint16_t> rowsOf(FBitmap &b)
{
    std::vector<uint16_t> all(static_cast<size_t>(b.width) * static_cast<size_t>(b.height));
    for (int y = 0; y < b.height; ++y) {
        uint16_t *row[1] = {all.data() + static_cast<size_t>(y) * static_cast<size_t>(b.width)};
        b.readSpanImpl(Pt(0, y), b.width, row);
    }
    return all;
}

// What survives a round trip: the bit of a 1-bit sample, the high byte of
// an 8-bit one (and of a 16-bit one recorded as 8 bits), all of a 16-bit one.
uint16_t kept(uint16_t v, int bits) { return bits == 1 ? (v & 0x8000) : bits == 8 ? (v >> 8) : v; }

template <class B>
void run(const uint8_t *p, size_t size, int w, int h, int version)
{
    BuffArc in;
    in.version = version;
    in.write(p, static_cast<int>(size));
    in.seek(0);
    auto b = std::make_unique<B>(w, h, 0);
    std::vector<uint16_t> before;
    BuffArc out;
    out.version = version;
    const bool ok = QZFuzz::readOrRefuse([&] {
        b->readBody(in, nullptr);
        before = rowsOf(*b);
        b->saveBody(out, nullptr, nullptr);
    });
    if (!ok)
        return;
    out.seek(0);
    const bool narrowed = B::kBits == 16 && version <= 0;
    std::unique_ptr<FBitmap> again;
    if (narrowed) {
        auto n = std::make_unique<FBitmap8Bit>(w, h, 0);
        n->readBody(out, nullptr);
        again = std::move(n);
    } else {
        auto n = std::make_unique<B>(w, h, 0);
        n->readBody(out, nullptr);
        again = std::move(n);
    }
    if (out.tell() != out.size())
        QZFuzz::mismatch("body length");
    const std::vector<uint16_t> after = rowsOf(*again);
    const int bits = narrowed ? 8 : B::kBits;
    for (size_t i = 0; i < before.size(); ++i)
        if (kept(before[i], bits) != kept(after[i], bits))
            QZFuzz::mismatch("samples");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const int depth = data[0] % 3;
    const int version = (data[0] >> 2) & 3;
    // Up to 3 x 3 super-blocks.
    const int w = 1 + (data[1] * 3) % 700, h = 1 + (data[2] * 5) % 700;
    data += 3;
    size -= 3;
    if (depth == 0)
        run<FBitmap1Bit>(data, size, w, h, version);
    else if (depth == 1)
        run<FBitmap8Bit>(data, size, w, h, version);
    else
        run<FBitmap16Bit>(data, size, w, h, version);
    return 0;
}
