// Plane records: arbitrary bytes are read or refused, and a plane that
// reads is written and read again to the same samples. Read as samples, the
// input must survive a plane record of a size taken from its first bytes.
#include "framework/core/BuffArc.h"
#include "framework/tiles/Plane8.h"
#include "tests/tiles/FuzzUtil.h"

using namespace QZ;

namespace {

void rewrite(const Plane8 &p)
{
    BuffArc out;
    p.write(out, nullptr);
    out.seek(0);
    Plane8 back(out, nullptr);
    if (out.tell() != out.size())
        QZFuzz::mismatch("record length");
    if (back.width != p.width || back.height != p.height || back.constant != p.constant ||
        (back.data == nullptr) != (p.data == nullptr))
        QZFuzz::mismatch("plane fields");
    if (p.data && std::memcmp(back.data, p.data, static_cast<size_t>(p.width) * p.height) != 0)
        QZFuzz::mismatch("samples");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    if (!(data[0] & 1)) {
        BuffArc in;
        in.write(data + 1, static_cast<int>(size - 1));
        in.seek(0);
        Plane8 p;
        if (QZFuzz::readOrRefuse([&] { p.read(in, nullptr); }))
            rewrite(p);
        return 0;
    }
    // Up to 3 x 3 blocks of 64: inner, edge and corner blocks of every
    // partial size, and no more coding than that per input.
    const int w = 1 + data[1] % 130, h = 1 + data[2] % 130;
    Plane8 p(w, h, data[0]);
    p.allocate(false);
    for (int i = 0; i < w * h; ++i)
        p.data[i] = data[3 + static_cast<size_t>(i) % (size - 3)];
    rewrite(p);
    return 0;
}
