// The plane decoder's two roads (processor switch on: rows straight into the
// tiles; off: through a band of plane rows) must leave every plane in the
// same state: superblock flags and fill, packed entries, and each tile's
// value, modified flag and all 4096 samples, for made and given targets.
#include "framework/bitmap/jpeg/JpegPlanes.h"
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/tiles/MemArc.h"
#include "framework/tiles/Plane8.h"
#include "framework/core/Progress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace QZ;

namespace {

using Pt = FBitmap::Point;

// Sets theGlobal.useSSE for one scope and puts the old value back in the destructor, so an early
// return from an ASSERT or a thrown exception cannot leave the switch changed for the tests that
// follow.
class SwitchSSE {
public:
    explicit SwitchSSE(bool on) : keep_(theGlobal.useSSE) { theGlobal.useSSE = on ? 1 : 0; }
    ~SwitchSSE() { theGlobal.useSSE = keep_; }

private:
    int keep_;
};

FBitmap *newBitmap(int planes, int w, int h)
{
    if (planes == 1)
        return FBitmap::newPlane(w, h, 1, 8, nullptr);
    if (planes == 4)
        return new FBitmapCMYK(w, h, 1, 8, true);
    return new FBitmapRGB(w, h, 1, 8, true);
}

FBitmap *planeOf(FBitmap &b, int planes, int c) { return planes == 1 ? &b : b.childAt(c); }

enum class Content { Smooth, Noise, Flat };

// Pictures that take JPEG's cheap and its expensive paths, and one that
// decodes to equal samples (uniform tiles on the way in).
std::unique_ptr<FBitmap> picture(int planes, int w, int h, Content what, uint32_t seed)
{
    std::unique_ptr<FBitmap> b(newBitmap(planes, w, h));
    for (int c = 0; c < planes; ++c) {
        Plane8 p(w, h);
        p.allocate(false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The generator steps for every sample, whatever the content, and unsigned
                // arithmetic wraps it modulo 2^32, so the same seed gives the same picture on each
                // run. Noise takes the top byte, because the low bits of such a generator repeat
                // after short periods.
                seed = seed * 1664525u + 1013904223u;
                uint8_t v = 128;
                // A ramp that falls back every 200 steps: at x = 28, y = 1, c = 0 it is 20 + 199 =
                // 219, and one row lower 22. The largest value, 20 + 199 + 27 = 246 in the fourth
                // plane, still fits a byte.
                if (what == Content::Smooth)
                    v = static_cast<uint8_t>(20 + (x * 7 + y * 3) % 200 + c * 9);
                else if (what == Content::Noise)
                    v = static_cast<uint8_t>(seed >> 24);
                p.data[static_cast<size_t>(y) * w + x] = v;
            }
        planeOf(*b, planes, c)->writeRect8(Pt(0, 0), Pt(0, 0), w, h, p, false);
    }
    return b;
}

// Encodes with a null serializer, on whichever road the switch selects at the time. The string is
// built with an explicit length because the stream can hold zero bytes. EXPECT does not stop the
// helper, so a failed encode still returns what was written.
std::string encode(FBitmap &b)
{
    BuffArc out;
    EXPECT_TRUE(encodeJpegPlanes(b, out, nullptr, nullptr));
    return std::string(reinterpret_cast<const char *>(out.data()), out.size());
}

// What a given target holds before the decode: fresh planes (uniform), or
// planes with samples in places, a uniform value elsewhere, tiles collapsed
// and packed.
std::unique_ptr<FBitmap> target(int planes, int w, int h, bool used)
{
    std::unique_ptr<FBitmap> b(newBitmap(planes, w, h));
    if (!used)
        return b;
    for (int c = 0; c < planes; ++c) {
        FBitmap *p = planeOf(*b, planes, c);
        Plane8 flat(w, h);
        flat.allocate(false);
        std::memset(flat.data, 40 + c, static_cast<size_t>(w) * h);
        p->writeRect8(Pt(0, 0), Pt(0, 0), w, h, flat, false);
        // For 130 x 200 this is a patch of 66 x 67 samples at (43, 100), so it crosses the tile
        // edges at x = 64 and y = 128 and leaves the flat value around it. For 1 x 1 both sides
        // come out as 1, so the patch is not empty.
        const int rw = w / 2 + 1, rh = h / 3 + 1;
        Plane8 some(rw, rh);
        some.allocate(false);
        for (int i = 0; i < rw * rh; ++i)
            some.data[i] = static_cast<uint8_t>(i * 31 + c);
        p->writeRect8(Pt(w / 3, h / 2), Pt(0, 0), rw, rh, some, false);
        // Both writes come first, as a later write could put samples back into tiles already
        // collapsed or packed.
        p->optimizeTiles();
        p->compressIdleTiles();
    }
    return b;
}

// The whole state of an 8-bit plane, as text, so that a difference names
// its place.
std::string state(FBitmap *plane)
{
    auto *p = dynamic_cast<FBitmapNBit8 *>(plane);
    if (!p)
        return "not an 8-bit plane";
    std::ostringstream s;
    for (int r = 0; r < p->rows; ++r)
        for (int c = 0; c < p->columns; ++c) {
            FBitmapNBit8::SuperBlk &sb = p->superBlock(c, r);
            s << "sb " << c << "," << r << " flags " << int(sb.flags) << " fill " << sb.fill << "\n";
            // Flags and fill, already written, stand for a uniform superblock, so its tiles are
            // left out; what they hold does not count as state.
            if (sb.isUniform())
                continue;
            for (int k = 0; k < 16; ++k) {
                s << " tile " << k;
                if (sb.isPacked(k)) {
                    s << " packed " << std::string(reinterpret_cast<const char *>(sb.packed[k].bytes),
                                                   static_cast<size_t>(sb.packed[k].count))
                      << "\n";
                    continue;
                }
                const PixBlk8<64, 64> &t = sb.tiles[k];
                s << " value " << t.value << " modified " << int(t.modified);
                // A tile without a sample block has only its value. With one, all 64 * 64 = 4096
                // samples are written, including those beyond the picture's edge in border tiles,
                // so stray bytes there show up as a difference too.
                if (const uint8_t *d = t.data())
                    s << " samples " << std::string(reinterpret_cast<const char *>(d), 4096);
                s << "\n";
            }
        }
    return s.str();
}

std::vector<std::string> states(FBitmap &b, int planes)
{
    std::vector<std::string> out;
    for (int c = 0; c < planes; ++c)
        out.push_back(state(planeOf(b, planes, c)));
    return out;
}

// Holds the switch for the whole decode, then returns a bitmap only if the decoder made one. A
// given target belongs to the caller, so wrapping it here would free it twice; null is returned
// instead. Null therefore means failure only when into is null.
std::unique_ptr<FBitmap> decodeWith(bool fast, const std::string &stream, int limit, FBitmap *into,
                                    Progress *progress = nullptr)
{
    SwitchSSE on(fast);
    MemArc a(const_cast<char *>(stream.data()), static_cast<int>(stream.size()));
    FBitmap *got = decodeJpegPlanes(a, progress, into, limit);
    return std::unique_ptr<FBitmap>(got == into ? nullptr : got);
}

class CancelAfter : public Progress {
public:
    explicit CancelAfter(int n) : left_(n) {}
    void advance(int) override
    {
        // CancelAfter(74) lets 74 calls pass, bringing left_ to 0, and throws on the 75th.
        if (--left_ < 0)
            throw ErrCancelled;
    }

private:
    int left_;
};

// Tiles freed with this pattern in their blocks, so that a fresh block a
// decoder takes from the pool holds it unless written.
void leaveStaleBlocks()
{
    std::unique_ptr<FBitmap> junk(FBitmap::newPlane(1024, 1024, 1, 8, nullptr));
    Plane8 p(1024, 1024);
    p.allocate(false);
    std::memset(p.data, 0xA5, static_cast<size_t>(1024) * 1024);
    junk->writeRect8(Pt(0, 0), Pt(0, 0), 1024, 1024, p, false);
    for (int i = 0; i < 1024 * 1024; i += 4096)
        p.data[i] = 0x5A; // not uniform, so the blocks are kept
    junk->writeRect8(Pt(0, 0), Pt(0, 0), 1024, 1024, p, false);
}

} // namespace

TEST(JpegRoads, BothRoadsLeaveThePlanesInTheSameState)
{
    // The sizes sit around the edges of the 64-sample tiles: 63, 64 and 65 surround the first
    // edge, 257 is four tiles and one row, 517 is eight tiles and 5 columns. With 3 plane counts,
    // 7 sizes, 3 contents and 2 limits the loops go through 126 cases.
    struct Size {
        int w, h;
    } sizes[] = {{1, 1}, {63, 65}, {64, 64}, {65, 128}, {130, 200}, {300, 257}, {517, 130}};
    const Content contents[] = {Content::Smooth, Content::Noise, Content::Flat};
    uint32_t seed = 7;
    for (int planes : {1, 3, 4})
        for (const Size &z : sizes)
            for (Content what : contents) {
                auto src = picture(planes, z.w, z.h, what, ++seed);
                const std::string stream = encode(*src);
                // The whole stream, and one cut short (the library makes up
                // the missing rows).
                for (int limit : {static_cast<int>(stream.size()), static_cast<int>(stream.size()) / 2}) {
                    const std::string at = "planes " + std::to_string(planes) + " " + std::to_string(z.w) + "x" +
                                           std::to_string(z.h) + " content " + std::to_string(int(what)) +
                                           " limit " + std::to_string(limit);
                    auto plain = decodeWith(false, stream, limit, nullptr);
                    auto fast = decodeWith(true, stream, limit, nullptr);
                    // A cut through the header fails on both roads.
                    ASSERT_EQ(!plain, !fast) << at;
                    if (!plain)
                        continue;
                    EXPECT_EQ(states(*fast, planes), states(*plain, planes)) << at << " made";
                    for (bool used : {false, true}) {
                        // Two targets built by the same calls start out in the same state, so a
                        // difference afterwards comes from the road. Each decode needs its own
                        // because it writes into it; the results of decodeWith are dropped, since
                        // for a given target it returns null either way.
                        auto a = target(planes, z.w, z.h, used), b = target(planes, z.w, z.h, used);
                        decodeWith(false, stream, limit, a.get());
                        decodeWith(true, stream, limit, b.get());
                        EXPECT_EQ(states(*b, planes), states(*a, planes)) << at << (used ? " used" : " fresh");
                    }
                }
            }
}

TEST(JpegRoads, PlanesTheFastRoadCannotTakeGoTheBandRoad)
{
    // A 16-bit plane among the targets: both roads give the same samples.
    auto src = picture(3, 100, 90, Content::Smooth, 3);
    const std::string stream = encode(*src);
    std::vector<std::vector<uint16_t>> got[2];
    for (bool fast : {false, true}) {
        std::unique_ptr<FBitmap> t(new FBitmapRGB(100, 90, 1, 8, true));
        // old frees the replaced plane at the end of the pass, so the container must not free it
        // too. Only the middle plane becomes 16 bits deep, which leaves a target with planes of
        // both depths side by side.
        std::unique_ptr<FBitmap> old(t->childAt(1));
        t->setChildAt(1, FBitmap::newPlane(100, 90, 1, 16, nullptr), false);
        decodeWith(fast, stream, static_cast<int>(stream.size()), t.get());
        for (int c = 0; c < 3; ++c) {
            std::vector<uint16_t> s;
            for (int y = 0; y < 90; ++y)
                for (int x = 0; x < 100; ++x)
                    s.push_back(t->childAt(c)->getSample(Pt(x, y)));
            got[fast].push_back(s);
        }
    }
    EXPECT_EQ(got[1], got[0]);
}

TEST(JpegRoads, AnUnfinishedBandKeepsItsRowsAndTheTargetsValueBelowThem)
{
    // Noise makes it unlikely that a whole decoded row reads as the 77 written below. 160 rows are
    // two full bands of 64 and one of 32, and the cancel falls in the second.
    auto src = picture(3, 128, 160, Content::Noise, 11);
    const std::string stream = encode(*src);
    auto whole = decodeWith(false, stream, static_cast<int>(stream.size()), nullptr);
    ASSERT_TRUE(whole);
    // Cancelled by the step after row 74: the second band has 11 rows.
    for (bool fast : {false, true}) {
        // Run before each target is made, so that rows a road leaves unwritten in a fresh block
        // would show the old pattern and not happen to be right.
        leaveStaleBlocks();
        std::unique_ptr<FBitmap> t(new FBitmapRGB(128, 160, 1, 8, true));
        Plane8 flat(128, 160);
        flat.allocate(false);
        std::memset(flat.data, 77, static_cast<size_t>(128) * 160);
        for (int c = 0; c < 3; ++c) {
            t->childAt(c)->writeRect8(Pt(0, 0), Pt(0, 0), 128, 160, flat, false);
            t->childAt(c)->optimizeTiles();
        }
        CancelAfter cancel(74);
        decodeWith(fast, stream, static_cast<int>(stream.size()), t.get(), &cancel);
        for (int c = 0; c < 3; ++c)
            for (int y = 0; y < 160; ++y)
                for (int x = 0; x < 128; ++x) {
                    const unsigned got = t->childAt(c)->getSample(Pt(x, y));
                    // The plain road stores whole bands; the fast one the
                    // rows it was given.
                    const bool decoded = y < 64 || (fast && y <= 74);
                    // getSample widens 8 bits to 16 by repeating the byte: 77 * 257 = 19789, or
                    // 0x4D4D. On the fast road rows 64 to 74, 11 in all, must match the whole
                    // decode; on the band road row 64 already has the target's value.
                    const unsigned want = decoded ? whole->childAt(c)->getSample(Pt(x, y)) : 77 * 257;
                    ASSERT_EQ(got, want) << "fast " << fast << " plane " << c << " at " << x << "," << y;
                }
    }
}

TEST(JpegRoads, BothEncodingRoadsGiveTheSameStreamAndLeaveTheSamePlanes)
{
    struct Size {
        int w, h;
    } sizes[] = {{1, 1}, {63, 65}, {64, 64}, {130, 200}, {300, 257}, {517, 130}};
    uint32_t seed = 21;
    for (int planes : {1, 3, 4})
        for (const Size &z : sizes)
            for (int form = 0; form < 3; ++form) {
                // Samples everywhere; planes partly uniform, collapsed and
                // packed; a picture that never had samples.
                auto make = [&](uint32_t s) {
                    if (form == 0)
                        return picture(planes, z.w, z.h, Content::Noise, s);
                    return target(planes, z.w, z.h, form == 1);
                };
                const uint32_t s = ++seed;
                auto a = make(s), b = make(s);
                std::string streams[2];
                {
                    SwitchSSE off(false);
                    streams[0] = encode(*a);
                }
                {
                    SwitchSSE on(true);
                    streams[1] = encode(*b);
                }
                const std::string at = "planes " + std::to_string(planes) + " " + std::to_string(z.w) + "x" +
                                       std::to_string(z.h) + " form " + std::to_string(form);
                EXPECT_EQ(streams[1], streams[0]) << at;
                // Identical streams are not enough: a road that unpacked or filled tiles the other
                // left alone would show here.
                EXPECT_EQ(states(*b, planes), states(*a, planes)) << at;
            }
}

TEST(JpegRoads, AMissingPlaneEncodesAsZerosOnBothRoads)
{
    std::string streams[2];
    for (bool fast : {false, true}) {
        auto b = picture(3, 90, 70, Content::Smooth, 5);
        std::unique_ptr<FBitmap> gone(b->childAt(2));
        b->setChildAt(2, nullptr, false);
        SwitchSSE on(fast);
        streams[fast] = encode(*b);
    }
    EXPECT_EQ(streams[1], streams[0]);
    auto zeros = picture(3, 90, 70, Content::Smooth, 5);
    Plane8 z(90, 70);
    z.allocate(true);
    std::memset(z.data, 0, 90 * 70);
    zeros->childAt(2)->writeRect8(Pt(0, 0), Pt(0, 0), 90, 70, z, false);
    // The switch is back at its outside value here; as both roads are held to equal streams above,
    // either may do this encode.
    EXPECT_EQ(encode(*zeros), streams[0]);
}

// A band of 64 rows that reads as all 0 or all 255 once came out of the
// band read as a plane without samples, which the row join then read
// through a null pointer.
TEST(JpegRoads, BlankPlanesEncodeOnBothRoads)
{
    for (int planes : {1, 3, 4})
        for (int value : {0, 255})
            for (bool fast : {false, true}) {
                std::unique_ptr<FBitmap> b(newBitmap(planes, 100, 130));
                Plane8 flat(100, 130);
                flat.allocate(false);
                std::memset(flat.data, value, 100 * 130);
                for (int c = 0; c < planes; ++c) {
                    planeOf(*b, planes, c)->writeRect8(Pt(0, 0), Pt(0, 0), 100, 130, flat, false);
                    planeOf(*b, planes, c)->optimizeTiles();
                }
                std::string stream;
                {
                    SwitchSSE on(fast);
                    stream = encode(*b);
                }
                auto got = decodeWith(false, stream, static_cast<int>(stream.size()), nullptr);
                ASSERT_TRUE(got) << planes << " " << value << " " << fast;
                for (int c = 0; c < planes; ++c)
                    for (int y = 0; y < 130; y += 7)
                        for (int x = 0; x < 100; x += 3) {
                            // The upper byte undoes the widening: 255 * 257 = 65535, and 65535 >>
                            // 8 is 255. One step of error is allowed since JPEG rounds on the way.
                            const int s = planeOf(*got, planes, c)->getSample(Pt(x, y)) >> 8;
                            ASSERT_LE(std::abs(s - value), 1) << planes << " " << value << " " << fast;
                        }
            }
}
