// The glyph outline cache (keys, buckets, least-recently-used eviction under
// its size limit), the conversion of native outlines and the bold smear.
#include "framework/core/GlyphCache.h"
#include "framework/core/LittleEndian.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace QZ;

namespace {

GlyphFontKey key(const char *face, int height, int mode, int tolerance, bool italic = false)
{
    GlyphFontKey k;
    k.face = String(face);
    k.height = height;
    k.mode = static_cast<uint8_t>(mode);
    k.tolerance = tolerance;
    k.italic = italic;
    k.computeHash();
    return k;
}

TmpPolyPolygon<float> outline(int points)
{
    TmpPolyPolygon<float> p;
    TmpPolygon<float> &pg = p.addPolygon();
    for (int i = 0; i < points; ++i)
        pg.append(TmpPoint<float>(static_cast<float>(i), 0));
    return p;
}

TEST(GlyphCache, KeysSeparateToleranceModeAndFaceButNotCase)
{
    GlyphCache cache;
    const GlyphFontKey k0 = key("Face", 40, 0, 0), k3 = key("Face", 40, 0, 3);
    EXPECT_NE(k0.hash, k3.hash);
    GlyphCacheEntry *e = cache.insert(k0, 'A', 10, 100);
    EXPECT_EQ(cache.find(k0, 'A'), e);
    // Faces compare without case, but the face's bytes are part of the hash:
    // "FACE" lands in another bucket and misses.
    EXPECT_EQ(cache.find(key("FACE", 40, 0, 0), 'A'), nullptr);
    GlyphFontKey sameHash = k0;
    sameHash.face = String("fACE"); // hash unchanged on purpose: only the face test remains
    EXPECT_EQ(cache.find(sameHash, 'A'), e);
    EXPECT_EQ(cache.find(k3, 'A'), nullptr);
    EXPECT_EQ(cache.find(key("Face", 40, 1, 0), 'A'), nullptr);
    EXPECT_EQ(cache.find(key("Face", 40, 0, 0, true), 'A'), nullptr);
    EXPECT_EQ(cache.find(key("Other", 40, 0, 0), 'A'), nullptr);
    // The hash: face bytes as signed values, plus the fields.
    const GlyphFontKey hk = key("\x81" "A", 300, 1, 2, true);
    EXPECT_EQ(hk.hash, static_cast<uint8_t>((-127 + 65) + (300 >> 8) + 2 + 300 + 1 + 1));
}

TEST(GlyphCache, CodesSharingABucketAreToldApart)
{
    GlyphCache cache;
    const GlyphFontKey k = key("F", 20, 0, 3);
    // 0x0102 and 0x0201 both sum to 3.
    EXPECT_EQ(GlyphCache::bucketOf(0x0102, k.hash), GlyphCache::bucketOf(0x0201, k.hash));
    GlyphCacheEntry *a = cache.insert(k, 0x0102, 1, 0);
    GlyphCacheEntry *b = cache.insert(k, 0x0201, 2, 0);
    EXPECT_EQ(cache.bucket(a->bucket).count, 2);
    EXPECT_EQ(cache.find(k, 0x0102), a);
    EXPECT_EQ(cache.find(k, 0x0201), b);
}

TEST(GlyphCache, EvictionKeepsTheLimitAndTheRecencyOrder)
{
    GlyphCache cache;
    const GlyphFontKey k = key("F", 20, 0, 3);
    std::mt19937 rng(5);
    std::vector<unsigned> order; // most recent first, as the cache should hold it
    for (unsigned code = 1; code < 3000; ++code) {
        // Touch an older glyph now and then: it moves to the head.
        if (!order.empty() && rng() % 4 == 0) {
            const unsigned c = order[rng() % order.size()];
            ASSERT_NE(cache.find(k, c), nullptr);
            order.erase(std::find(order.begin(), order.end(), c));
            order.insert(order.begin(), c);
        }
        GlyphCacheEntry *e = cache.insert(k, code, 1, 0);
        ASSERT_LE(cache.totalSize(), GlyphCache::kLimit + 8 * 700) << code; // before this entry's points
        cache.storePolygons(e, outline(50 + static_cast<int>(rng() % 600)));
        order.insert(order.begin(), code);
        // The list from head to tail is the recency order of what is left.
        std::vector<unsigned> listed;
        int sum = 0;
        for (GlyphCacheEntry *p = cache.head(); p; p = p->next) {
            listed.push_back(p->code);
            sum += p->size;
        }
        order.resize(listed.size());
        ASSERT_EQ(listed, order) << code;
        ASSERT_EQ(sum, cache.totalSize());
    }
    // After every insertion the total, less the new entry's points, was at
    // most the limit; check the invariant as stated directly too.
    GlyphCacheEntry *last = cache.insert(k, 9999, 1, 0);
    EXPECT_LE(cache.totalSize(), GlyphCache::kLimit);
    EXPECT_EQ(cache.head(), last);
    // Evicted entries are gone from their buckets.
    EXPECT_EQ(cache.find(k, 1), nullptr);
}

// A native outline built by hand: one contour from (0, 0) with a line to
// (4, 0) and a quadratic spline of three points.
std::string contour(const std::vector<std::pair<uint16_t, std::vector<std::pair<int, int>>>> &records, int sx,
                    int sy)
{
    auto fx = [](int v) {
        std::string s(4, '\0');
        LE::put32(reinterpret_cast<uint8_t *>(&s[0]), static_cast<uint32_t>(v * 65536));
        return s;
    };
    std::string body;
    for (const auto &r : records) {
        std::string h(4, '\0');
        LE::put16(reinterpret_cast<uint8_t *>(&h[0]), r.first);
        LE::put16(reinterpret_cast<uint8_t *>(&h[2]), static_cast<uint16_t>(r.second.size()));
        body += h;
        for (auto p : r.second)
            body += fx(p.first) + fx(p.second);
    }
    std::string head(8, '\0');
    LE::put32(reinterpret_cast<uint8_t *>(&head[0]), static_cast<uint32_t>(16 + body.size()));
    LE::put32(reinterpret_cast<uint8_t *>(&head[4]), 24);
    return head + fx(sx) + fx(sy) + body;
}

TEST(GlyphCache, NativeOutlineModes)
{
    const std::string c = contour({{1, {{4, 0}}}, {2, {{4, 4}, {8, 4}, {8, 8}}}}, 0, 0);
    const auto *d = reinterpret_cast<const uint8_t *>(c.data());
    TmpPolyPolygon<float> chain;
    ASSERT_TRUE(convertNativeOutline(d, c.size(), 1, 3, chain));
    ASSERT_EQ(chain.count, 1);
    // Start, a straight cubic (3 points) and two spline pieces (3 each).
    EXPECT_EQ(chain.items[0].count, 1 + 3 + 3 + 3);
    EXPECT_EQ((chain.items[0].count - 1) % 3, 0);
    EXPECT_FALSE(chain.items[0].closed);
    EXPECT_EQ(chain.items[0].items[3].x, 4);
    EXPECT_EQ(chain.items[0].items[9].y, -8); // y points down
    // First spline piece: P = (4, 0), B = (4, 4), E = midpoint (6, 4).
    EXPECT_FLOAT_EQ(chain.items[0].items[6].x, 6);
    EXPECT_FLOAT_EQ(chain.items[0].items[4].x, (4 + 8) * 0.33333334f);

    // Mode 0: both pieces have |B - P| + |E - B| = 6: 2 points each at
    // tolerance 3, 12 each at tolerance 0.5.
    const struct {
        float tolerance;
        int points;
    } cases[] = {{3, 1 + 1 + 2 + 2}, {0.5f, 1 + 1 + 12 + 12}};
    for (const auto &k : cases) {
        TmpPolyPolygon<float> flat;
        ASSERT_TRUE(convertNativeOutline(d, c.size(), 0, k.tolerance, flat));
        EXPECT_EQ(flat.items[0].count, k.points) << k.tolerance;
        EXPECT_FLOAT_EQ(flat.items[0].items[flat.items[0].count - 1].x, 8);
        EXPECT_FLOAT_EQ(flat.items[0].items[flat.items[0].count - 1].y, -8);
    }

    // A segment of 30 units gets 10 points at tolerance 3.
    const std::string c30 = contour({{2, {{15, 0}, {30, 0}}}}, 0, 0);
    TmpPolyPolygon<float> flat30;
    ASSERT_TRUE(convertNativeOutline(reinterpret_cast<const uint8_t *>(c30.data()), c30.size(), 0, 3, flat30));
    EXPECT_EQ(flat30.items[0].count, 1 + 10);

    // Records that claim more than the block: refused, nothing read past it.
    for (size_t cut = 1; cut < c.size(); ++cut) {
        std::vector<uint8_t> part(c.begin(), c.begin() + static_cast<long>(cut));
        TmpPolyPolygon<float> out;
        EXPECT_FALSE(convertNativeOutline(part.data(), part.size(), 1, 3, out)) << cut;
    }
}

TEST(GlyphCache, BoldSmear)
{
    uint8_t rows[2][4] = {{0x80, 0x01, 0, 0}, {0x01, 0x80, 0, 0x01}};
    smearBold(&rows[0][0], 4, 2);
    EXPECT_EQ(rows[0][0], 0xC0);
    EXPECT_EQ(rows[0][1], 0x01);
    EXPECT_EQ(rows[1][0], 0x01);
    EXPECT_EQ(rows[1][1], 0xC0); // the carry enters the next byte of the row
    EXPECT_EQ(rows[1][3], 0x01); // nothing crosses the row end
}

} // namespace
