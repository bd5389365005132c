// Tile records of 8 and 16 bits: arbitrary bytes are read or refused, and a
// record that reads is written and read again to the same samples. Read as
// samples, the input must survive writing and reading at every version and
// level.
#include "framework/core/BuffArc.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileAliases.h"
#include "tests/tiles/FuzzUtil.h"

using namespace QZ;

namespace {

template <class Tile>
bool sameSamples(const Tile &a, const Tile &b)
{
    if (!a.block || !b.block)
        return !a.block && !b.block && a.value == b.value;
    return std::memcmp(a.data(), b.data(), Tile::kBlockBytes) == 0;
}

template <class Tile>
void rewrite(const Tile &t, int version, int level)
{
    Tile copy(t);
    BuffArc out;
    out.version = version;
    copy.write(out, level);
    out.seek(0);
    Tile back;
    back.read(out);
    if (out.tell() != out.size())
        QZFuzz::mismatch("record length");
    if (!sameSamples(copy, back))
        QZFuzz::mismatch("samples");
}

template <class Tile>
void readAny(const uint8_t *p, size_t size, int version, int level)
{
    BuffArc in;
    in.write(p, static_cast<int>(size));
    in.seek(0);
    Tile t;
    if (QZFuzz::readOrRefuse([&] { t.read(in); }))
        rewrite(t, version, level);
}

template <class Tile>
void fromSamples(const uint8_t *p, size_t size, int version, int level)
{
    using S = typename Tile::Sample;
    Tile t;
    S *d = t.writableData(false);
    // The input repeated: short inputs still give busy tiles.
    for (int i = 0; i < Tile::kSamples; ++i) {
        const size_t at = (static_cast<size_t>(i) * sizeof(S)) % size;
        unsigned v = p[at];
        if (sizeof(S) == 2)
            v |= static_cast<unsigned>(p[(at + 1) % size]) << 8;
        d[i] = static_cast<S>(v);
    }
    rewrite(t, version, level);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const bool wide = data[0] & 1;
    const bool fromBytesAsSamples = data[0] & 2;
    const int version = (data[0] >> 2) & 3;
    const int level = (data[0] >> 4) & 3;
    if (fromBytesAsSamples) {
        if (wide)
            fromSamples<Tile16>(data + 1, size - 1, version, level);
        else
            fromSamples<Tile8>(data + 1, size - 1, version, level);
    } else if (wide) {
        readAny<Tile16>(data + 1, size - 1, version, level);
    } else {
        readAny<Tile8>(data + 1, size - 1, version, level);
    }
    return 0;
}
