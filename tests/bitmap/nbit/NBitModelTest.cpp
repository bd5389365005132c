// One property test for the access paths of the tiled bitmaps: random
// sequences of tile, rectangle, span and sample operations at unaligned and
// negative positions, through the layer object's front ends, must agree
// with a flat array of the values each depth stores (16-bit w kept as the
// bit w >= 0x8000, as (w >> 8) * 257, or as w). Packing, collapsing and a
// trip through the body format in between must change nothing.
#include "framework/core/PlaneValues.h"
#include "framework/tiles/Plane16.h"
#include "framework/tiles/Plane8.h"
#include "framework/tiles/TileSet.h"
#include "tests/bitmap/nbit/NBitTestKit.h"

#include <gtest/gtest.h>

#include <random>

using namespace QZ;
using namespace QZTest;

namespace {

// A bitmap and the flat array it must match.
template <class B>
struct Modelled {
    // Bitmap and model both start as w by h samples of 0, so they agree before the first
    // operation. The cast to size_t makes the product be computed in that type rather than in int.
    Modelled(int w, int h) : bitmap(std::make_unique<B>(w, h, 0)), model(size_t(w) * h, 0), w(w), h(h) {}
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    // Row-major lookup with no range check. Test inside() first, or pick positions that must lie
    // in the bitmap; a negative x would otherwise land in the row above or before the array.
    uint16_t &at(int x, int y) { return model[size_t(y) * w + x]; }
    std::unique_ptr<B> bitmap;
    std::vector<uint16_t> model;
    int w, h;
};

template <class B>
class AccessModel : public testing::Test {};
using Depths = testing::Types<FBitmap1Bit, FBitmap8Bit, FBitmap16Bit>;
// The test body is instantiated once per depth, so whatever it does must hold for 1, 8 and 16
// bits; depth differences go through storedAs and B::kBits.
TYPED_TEST_SUITE(AccessModel, Depths);

// Samples of a random source: uniform, smooth (packable) or noisy.
uint16_t sourceSample(int kind, uint16_t base, int i, std::mt19937 &rng)
{
    // Kind 1 is a ramp over a tile 64 samples wide: 97 per column and 13 per row, at most 6930
    // above base. The cast wraps it, so base 0xFFFF at column 1 gives 96. Only the default kind
    // draws from rng, once per sample.
    switch (kind) {
    case 0:
        return base;
    case 1:
        return static_cast<uint16_t>(base + (i % 64) * 97 + (i / 64) * 13);
    default:
        return static_cast<uint16_t>(rng());
    }
}

// Each writing operation goes to the bitmap and, in its stored form, to the flat array; each
// reading one is checked against that array. A new case must therefore update the model itself, or
// later checks will report a mismatch far from its cause. ASSERT_EQ in this body ends the whole
// test for that depth.
TYPED_TEST(AccessModel, RandomSequencesAgreeWithAFlatArray)
{
    using B = TypeParam;
    const int bits = B::kBits;
    // The seed is fixed for each depth, so a failing run can be repeated with the same standard
    // library. The engine's output is standardised, but the distribution's is not, so another
    // library may give another sequence.
    std::mt19937 rng(20240 + bits);
    // Both bounds are included. Each call advances the shared engine, so adding, removing or
    // reordering a draw changes every step that follows.
    auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Two super-block columns and rows, and ragged edges.
    Modelled<B> a(300, 270), b(300, 270);

    // Reads all 81000 samples through getSample and stops at the first difference, which keeps one
    // fault from flooding the log. ADD_FAILURE does not end the test; the return leaves only this
    // lambda.
    auto compareAll = [&](Modelled<B> &m, const char *after) {
        for (int y = 0; y < m.h; ++y)
            for (int x = 0; x < m.w; ++x)
                if (m.bitmap->getSample(Pt(x, y)) != m.at(x, y)) {
                    ADD_FAILURE() << "after " << after << " at " << x << "," << y << ": "
                                  << m.bitmap->getSample(Pt(x, y)) << " != " << m.at(x, y);
                    return;
                }
    };
    // Reaches further out on the low side than on the high side: margin 80 gives x from -80 to 320
    // at width 300. A tile at x = -64 or less misses the bitmap completely, one at -63 covers just
    // column 0. Both bitmaps have a's size, so this serves either.
    auto randomPoint = [&](int margin) { return Pt(rnd(-margin, a.w + margin / 4), rnd(-margin, a.h + margin / 4)); };
    // 0x7FFF and 0x8000 sit on the two sides of the 1-bit threshold. 0x1234 has unequal bytes, so
    // 8 bits keep it as 0x1212 and 16 bits keep it whole.
    const uint16_t bases[] = {0, 0xFFFF, 0x8000, 0x7FFF, 0x1234};
    auto randomBase = [&]() { return bases[rnd(0, 4)]; };

    for (int step = 0; step < 1500; ++step) {
        // Three steps in four work on a; b gets the rest and so builds up different content for
        // the copies and swaps.
        Modelled<B> &m = rnd(0, 3) ? a : b;
        const int op = rnd(0, 13);
        const char *name = "";
        switch (op) {
        case 0: { // putTile of a 16-bit tile
            name = "putTile";
            const Pt at = randomPoint(80);
            const int kind = rnd(0, 2);
            const uint16_t base = randomBase();
            // With kind 0 the tile stays a bare value without a block, so putTile is tried on both
            // forms. Otherwise all 4096 samples are written, and nothing depends on what
            // writableData(false) leaves there.
            Tile16 s(base);
            if (kind) {
                uint16_t *d = s.writableData(false);
                for (int i = 0; i < 4096; ++i)
                    d[i] = sourceSample(kind, base, i, rng);
            }
            m.bitmap->putTile(s, at, false);
            for (int j = 0; j < 64; ++j)
                for (int i = 0; i < 64; ++i)
                    if (m.inside(at.x + i, at.y + j))
                        m.at(at.x + i, at.y + j) = storedAs(bits, s.block ? s.data()[j * 64 + i] : s.value);
            break;
        }
        case 1:
        case 2: { // getTile / copyTile: inside samples from the model, the rest kept
            name = "getTile";
            const Pt at = randomPoint(80);
            // The fill patterns differ from each other and mark samples the read did not touch.
            // Both tiles get a block first, so there are real samples to preserve.
            Tile16 out16(0x5A5A);
            out16.writableData(true);
            Tile8 out8(0xA5A5);
            out8.writableData(true);
            if (op == 1)
                m.bitmap->getTile(out16, at);
            else
                m.bitmap->getTile8(out8, at);
            // True when at least one sample of the 64 by 64 tile falls in the bitmap. If it does,
            // samples beyond the right or bottom edge meet neither check below: at x = 290,
            // columns 300 to 353 may hold anything.
            const bool overlaps = at.x + 63 >= 0 && at.x < m.w && at.y + 63 >= 0 && at.y < m.h;
            for (int j = 0; j < 64; ++j)
                for (int i = 0; i < 64; ++i) {
                    const int x = at.x + i, y = at.y + j;
                    const int k = j * 64 + i;
                    const uint16_t got16 = out16.block ? out16.data()[k] : out16.value;
                    // A read may leave the tile with or without a block, so both forms are
                    // accepted. An 8-bit tile without one holds its sample in the high byte of
                    // value.
                    const uint8_t got8 = static_cast<uint8_t>((out8.block ? out8.data()[k] : out8.value >> 8));
                    const uint16_t got = op == 1 ? got16 : got8;
                    if (m.inside(x, y)) {
                        ASSERT_EQ(got, op == 1 ? m.at(x, y) : m.at(x, y) >> 8)
                            << (op == 1 ? "getTile" : "copyTile") << " at " << at.x << "," << at.y;
                    } else if (!overlaps || x < 0 || y < 0) {
                        // Outside every super-block: untouched.
                        ASSERT_EQ(got, op == 1 ? 0x5A5A : 0xA5);
                    }
                }
            break;
        }
        case 3: { // copyTileFrom between the two bitmaps
            name = "copyTileFrom";
            Modelled<B> &src = &m == &a ? b : a;
            const int dc = rnd(0, 4), dr = rnd(0, 4);
            // A source tile fully inside, or the same position.
            const bool same = rnd(0, 1);
            // Tile 4 is ragged in both directions: it starts at 256, while the bitmap ends at 300
            // by 270. Sources at other positions stop at tile 3, which ends at 255, so src.at
            // stays in range. At the same position the inside() test on the target covers the
            // source too.
            const int sc = same ? dc : rnd(0, 3), sr = same ? dr : rnd(0, 3);
            m.bitmap->copyTileFrom(dc, dr, sc, sr, src.bitmap.get(), false);
            for (int j = 0; j < 64; ++j)
                for (int i = 0; i < 64; ++i)
                    if (m.inside(dc * 64 + i, dr * 64 + j))
                        m.at(dc * 64 + i, dr * 64 + j) = src.at(sc * 64 + i, sr * 64 + j);
            break;
        }
        case 4: { // swapTileWith
            name = "swapTileWith";
            const int c = rnd(0, 4), r = rnd(0, 4);
            // Uses a and b whichever bitmap was drawn, since a swap changes both models alike.
            a.bitmap->swapTileWith(c, r, b.bitmap.get(), false);
            for (int j = 0; j < 64; ++j)
                for (int i = 0; i < 64; ++i)
                    if (a.inside(c * 64 + i, r * 64 + j))
                        std::swap(a.at(c * 64 + i, r * 64 + j), b.at(c * 64 + i, r * 64 + j));
            break;
        }
        case 5:
        case 6: { // writeRect16 / writeRect8 from a plane (samples or a constant)
            name = "writeRect";
            // The rectangle may start outside the bitmap, outside the plane or both, and may be
            // larger than the plane. Only pairs with both ends in range are copied: with at.x =
            // -10 and from.x = 5, the first column written is bitmap 0 from plane 15.
            const Pt at = randomPoint(40), from(rnd(-8, 20), rnd(-8, 20));
            const int w = rnd(1, 150), h = rnd(1, 150);
            const int pw = rnd(1, 160), ph = rnd(1, 160);
            const bool constant = rnd(0, 2) == 0;
            const uint16_t base = randomBase();
            auto source = [&](int px, int py) {
                return constant ? base : static_cast<uint16_t>(base + px * 331 + py * 7 + (px * py) % 5);
            };
            if (op == 5) {
                Plane16 p(pw, ph, base);
                if (!constant) {
                    p.allocData(false);
                    for (int y = 0; y < ph; ++y)
                        for (int x = 0; x < pw; ++x)
                            p.data[y * pw + x] = source(x, y);
                }
                m.bitmap->writeRect16(at, from, w, h, p, false);
            } else {
                Plane8 p(pw, ph, static_cast<uint8_t>(base >> 8));
                if (!constant) {
                    p.allocate(false);
                    for (int y = 0; y < ph; ++y)
                        for (int x = 0; x < pw; ++x)
                            p.data[y * pw + x] = static_cast<uint8_t>(source(x, y) >> 8);
                }
                m.bitmap->writeRect8(at, from, w, h, p, false);
            }
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int bx = at.x + x, by = at.y + y, px = from.x + x, py = from.y + y;
                    if (!m.inside(bx, by) || px < 0 || py < 0 || px >= pw || py >= ph)
                        continue;
                    const uint16_t v = source(px, py);
                    // An 8-bit plane carries just the high byte, and multiplying by 257 repeats it
                    // in both bytes. A source of 0x1234 thus reaches even a 16-bit bitmap as
                    // 0x1212.
                    m.at(bx, by) = storedAs(bits, op == 5 ? v : (v >> 8) * 257);
                }
            break;
        }
        case 7:
        case 8: { // readRect16 / readRect8 into a plane holding other samples
            name = "readRect";
            const Pt at = randomPoint(40), from(rnd(-8, 20), rnd(-8, 20));
            const int w = rnd(1, 150), h = rnd(1, 150);
            const int pw = rnd(1, 160), ph = rnd(1, 160);
            // One read in four covers the whole plane from its origin. In that case plane samples
            // that fall outside the bitmap are not checked.
            const bool whole = rnd(0, 3) == 0;
            const Pt f = whole ? Pt(0, 0) : from;
            const int rw = whole ? pw : w, rh = whole ? ph : h;
            Plane16 p16(pw, ph, 0x3C3C);
            Plane8 p8(pw, ph, 0x3C);
            if (rnd(0, 1)) {
                p16.allocData(false);
                p8.allocate(false);
                for (int i = 0; i < pw * ph; ++i) {
                    p16.data[i] = static_cast<uint16_t>(i * 3);
                    p8.data[i] = static_cast<uint8_t>(i * 5);
                }
            }
            // These look at data when called, so they give the old content only before the read,
            // which may switch a plane between samples and a constant.
            auto before16 = [&](int i) { return p16.data ? static_cast<uint16_t>(i * 3) : uint16_t(0x3C3C); };
            auto before8 = [&](int i) { return p8.data ? static_cast<uint8_t>(i * 5) : uint8_t(0x3C); };
            // Remember what the planes held before the read.
            std::vector<uint16_t> old16(size_t(pw) * ph), old8(size_t(pw) * ph);
            for (int i = 0; i < pw * ph; ++i) {
                old16[i] = before16(i);
                old8[i] = before8(i);
            }
            if (op == 7)
                m.bitmap->readRect16(at, f, rw, rh, p16);
            else
                m.bitmap->readRect8(at, f, rw, rh, p8);
            for (int py = 0; py < ph; ++py)
                for (int px = 0; px < pw; ++px) {
                    const int i = py * pw + px;
                    // The mapping of the write case turned round, from plane to bitmap: with at.x
                    // = -10 and f.x = 5, plane column 15 is bitmap column 0.
                    const int bx = at.x + px - f.x, by = at.y + py - f.y;
                    const bool inRect = px >= f.x && py >= f.y && px < f.x + rw && py < f.y + rh && m.inside(bx, by);
                    const uint16_t got = op == 7 ? (p16.data ? p16.data[i] : p16.constant)
                                                 : (p8.data ? p8.data[i] : p8.constant);
                    if (inRect) {
                        ASSERT_EQ(got, op == 7 ? m.at(bx, by) : m.at(bx, by) >> 8)
                            << "readRect at " << at.x << "," << at.y << " plane " << px << "," << py;
                    } else if (!whole) {
                        ASSERT_EQ(got, op == 7 ? old16[i] : old8[i]) << "readRect changed the plane outside";
                    }
                }
            break;
        }
        case 9: { // writeSpan / fillSpan / readSpan with negative starts
            name = "span";
            // Covers rows just above and below the bitmap, spans that run past both sides (x = -40
            // with n = 400 ends at 359) and empty ones. The buffers have n + 1 entries so that
            // row[0] exists when n is 0.
            const int y = rnd(-2, m.h + 1), x = rnd(-40, m.w), n = rnd(0, 400);
            std::vector<uint16_t> row(size_t(n) + 1);
            for (int i = 0; i < n; ++i)
                row[i] = rnd(0, 3) ? randomBase() : static_cast<uint16_t>(rng());
            const int kind = rnd(0, 2);
            if (kind == 0) {
                const uint16_t *rows[1] = {row.data()};
                m.bitmap->writeSpan(Pt(x, y), n, rows, false);
            } else if (kind == 1) {
                m.bitmap->fillSpan(Pt(x, y), n, row[0], false);
            }
            std::vector<uint16_t> back(size_t(n) + 1, 0x1111);
            uint16_t *rows[1] = {back.data()};
            m.bitmap->readSpan(Pt(x, y), n, rows);
            for (int i = 0; i < n; ++i) {
                if (!m.inside(x + i, y)) {
                    ASSERT_EQ(back[i], 0x1111);
                    continue;
                }
                // The model is updated in the same pass that checks the read, so a write is
                // verified at once. Kind 2 writes nothing and compares with earlier content.
                if (kind < 2)
                    m.at(x + i, y) = storedAs(bits, kind == 0 ? row[i] : row[0]);
                ASSERT_EQ(back[i], m.at(x + i, y)) << "span at " << x << "," << y << " + " << i;
            }
            break;
        }
        case 10: { // samples and neighbourhoods
            name = "sample";
            const Pt p = randomPoint(3);
            const uint16_t v = rnd(0, 1) ? randomBase() : static_cast<uint16_t>(rng());
            m.bitmap->setSample(p, v, false);
            if (m.inside(p.x, p.y))
                m.at(p.x, p.y) = storedAs(bits, v);
            // Stops one short of the last column and row, so all four neighbours are inside.
            // read2x2 returns high bytes, left to right and then down.
            const Pt q(rnd(0, m.w - 2), rnd(0, m.h - 2));
            uint8_t four[4];
            m.bitmap->read2x2(q, four);
            const Pt around[4] = {q, Pt(q.x + 1, q.y), Pt(q.x, q.y + 1), Pt(q.x + 1, q.y + 1)};
            for (int k = 0; k < 4; ++k)
                ASSERT_EQ(four[k], m.at(around[k].x, around[k].y) >> 8) << "read2x2 at " << q.x << "," << q.y;
            // Offsets up to 60 keep the 4 by 4 block inside one tile, as 60 + 3 is 63. Tile 4 can
            // still put it past the edge, such as x = 297, so the next test drops those.
            const Pt t(rnd(0, (m.w - 4) / 64) * 64 + rnd(0, 60), rnd(0, (m.h - 4) / 64) * 64 + rnd(0, 60));
            if (t.x + 3 < m.w && t.y + 3 < m.h && t.x % 64 <= 60 && t.y % 64 <= 60) {
                uint16_t sixteen[16];
                m.bitmap->read4x4WideImpl(t, sixteen);
                for (int k = 0; k < 16; ++k)
                    ASSERT_EQ(sixteen[k], m.at(t.x + k % 4, t.y + k / 4)) << "read4x4 at " << t.x << "," << t.y;
            }
            break;
        }
        case 11: { // the tile-granular uniformity never claims too much
            name = "tileUniformity";
            const Pt at = randomPoint(80);
            // Only 0 and 0xFFFF are taken as a claim that the tile is uniform. Any other result
            // passes, even for a tile that is in fact uniform.
            const uint16_t u = m.bitmap->tileUniformity(at);
            if (u == 0 || u == 0xFFFF)
                for (int j = 0; j < 64; ++j)
                    for (int i = 0; i < 64; ++i)
                        if (m.inside(at.x + i, at.y + j)) {
                            ASSERT_EQ(m.at(at.x + i, at.y + j), u) << "tileUniformity at " << at.x << "," << at.y;
                        }
            break;
        }
        case 12: { // tidying: collapse, pack, or a trip through the body
            name = "tidy";
            const int kind = rnd(0, 3);
            if (kind == 0) {
                m.bitmap->optimizeTiles();
            } else if (kind == 1) {
                m.bitmap->compressIdleTiles();
            } else {
                // The model stays as it is, and later steps continue on the loaded bitmap. Version
                // 0 cannot be used here, because it brings back only the high bytes of a 16-bit
                // bitmap.
                const int version = kind == 2 ? 3 : 1;
                const std::string body = bodyOf(*m.bitmap, version);
                m.bitmap = readBodyAs<B>(body, m.w, m.h, version);
            }
            break;
        }
        default: { // planes of one set
            name = "plane sets";
            Plane16Set set;
            set.width = 64;
            set.height = 64;
            // A count other than 1 makes the result visible: it must become 1 after a read that
            // meets the bitmap and stay 3 after one that is clipped away.
            set.count = 3;
            const Pt at = randomPoint(40);
            m.bitmap->readRect16Planes(at, Pt(0, 0), 64, 64, set);
            if (at.x + 63 < 0 || at.y + 63 < 0 || at.x >= m.w || at.y >= m.h) {
                ASSERT_EQ(set.count, 3); // clipped away: untouched
                // Leaves the switch, not the step loop, so the periodic comparison below still
                // runs.
                break;
            }
            ASSERT_EQ(set.count, 1);
            for (int j = 0; j < 64; ++j)
                for (int i = 0; i < 64; ++i)
                    if (m.inside(at.x + i, at.y + j)) {
                        ASSERT_EQ(set.planes[0].data ? set.planes[0].data[j * 64 + i] : set.planes[0].constant,
                                  m.at(at.x + i, at.y + j));
                    }
            break;
        }
        }
        // The name passed on is just the latest operation. A mismatch found here may come from any
        // of the last 100 steps, on either bitmap.
        if (step % 100 == 99) {
            compareAll(a, name);
            compareAll(b, name);
        }
    }
    compareAll(a, "the end");
    compareAll(b, "the end");
}

} // namespace
