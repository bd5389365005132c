// The filter record: golden bytes per archive version, the factory's name
// matching, unknown classes skipped, bad markers and lying lengths refused,
// and every class written again to the bytes it was read from.
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/filters/ToneFilters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace QZ;

namespace {

using Bytes = std::vector<uint8_t>;

void put32(Bytes &b, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}
void putName(Bytes &b, const char *name)
{
    put32(b, static_cast<int32_t>(std::strlen(name)) + 1);
    b.insert(b.end(), name, name + std::strlen(name) + 1);
}
// reduction 1, work type 0, two reserved, interval enabled, 500 ms.
void putCommon(Bytes &b)
{
    for (uint8_t v : {1, 0, 0, 0, 1})
        b.push_back(v);
    put32(b, 500);
}
Bytes record(const char *name, const Bytes &body)
{
    Bytes b;
    putName(b, name);
    put32(b, static_cast<int32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

Bytes written(Pinsel::Filter &f, int version)
{
    BuffArc a(0x1000, 0x1000);
    a.version = version;
    f.writeObject(a);
    return Bytes(a.data(), a.data() + a.size());
}

// An archive over bytes, positioned at 0.
struct Reader {
    Reader(const Bytes &b, int version)
    {
        arc.version = version;
        if (!b.empty())
            arc.write(b.data(), static_cast<int>(b.size()));
        arc.seek(0);
    }
    BuffArc arc{0x1000, 0x1000};
};

std::unique_ptr<Pinsel::Filter> readBack(const Bytes &b, int version, int *used = nullptr)
{
    Reader r(b, version);
    std::unique_ptr<Pinsel::Filter> f(Pinsel::Filter::readFilter(r.arc));
    if (used)
        *used = r.arc.tell();
    return f;
}

int32_t errorOf(const Bytes &b, int version)
{
    try {
        readBack(b, version);
    } catch (Err e) {
        return e;
    }
    return 0;
}

TEST(FilterRecord, GoldenBytesOfEachVersion)
{
    Pinsel::FilterContrast c;
    c.contrast = -7;
    struct Case {
        int version;
        Bytes tail; // after the common part
    };
    Bytes v0, v1, v2;
    put32(v0, 99999999);
    put32(v0, -7);
    put32(v0, 99999999);
    put32(v1, 99999999);
    put32(v1, -7);
    put32(v1, 99999998);
    put32(v1, 0);
    put32(v2, 99999997);
    put32(v2, 8); // S = L + 8 with L = 0
    put32(v2, 0);
    put32(v2, 0);
    put32(v2, -7);
    put32(v2, 99999999);
    for (const Case &k : {Case{0, v0}, Case{1, v1}, Case{2, v2}, Case{3, v2}}) {
        Bytes body;
        putCommon(body);
        body.insert(body.end(), k.tail.begin(), k.tail.end());
        EXPECT_EQ(written(c, k.version), record("FilterContrast", body)) << "version " << k.version;
    }
}

TEST(FilterRecord, BlobAtVersion2AndNegaEndsAfterTheCommonPart)
{
    Pinsel::FilterNega n;
    n.storedBlob.allocBytes(3);
    std::memcpy(n.storedBlob.bytes(), "abc", 3);
    Bytes body;
    putCommon(body);
    put32(body, 99999997);
    put32(body, 11);
    put32(body, 3);
    body.insert(body.end(), {'a', 'b', 'c'});
    put32(body, 0);
    EXPECT_EQ(written(n, 2), record("FilterNega", body));
    Bytes plain;
    putCommon(plain);
    put32(plain, 99999999);
    EXPECT_EQ(written(n, 1), record("FilterNega", plain));

    std::unique_ptr<Pinsel::Filter> back = readBack(record("FilterNega", body), 2);
    ASSERT_TRUE(dynamic_cast<Pinsel::FilterNega *>(back.get()));
    ASSERT_EQ(back->storedBlob.count, 3);
    EXPECT_EQ(std::memcmp(back->storedBlob.bytes(), "abc", 3), 0);

    Pinsel::FilterWhiteToTrns w;
    Bytes wb;
    putCommon(wb);
    put32(wb, 99999999);
    put32(wb, 99999999);
    EXPECT_EQ(written(w, 0), record("FilterWhiteToTrns", wb));
}

TEST(FilterRecord, OldMarkerWithoutBlobSkipsTheExtension)
{
    Bytes body;
    putCommon(body);
    put32(body, 99999998);
    put32(body, 0); // F: no blob
    put32(body, 2);
    body.insert(body.end(), {9, 9});
    put32(body, 40); // brightness
    put32(body, 99999999);
    Bytes rec = record("FilterBright", body);
    put32(rec, 0x12345678);
    int used = 0;
    std::unique_ptr<Pinsel::Filter> f = readBack(rec, 0, &used);
    auto *b = dynamic_cast<Pinsel::FilterBright *>(f.get());
    ASSERT_TRUE(b);
    EXPECT_EQ(b->brightness, 40);
    EXPECT_EQ(b->storedBlob.count, 0);
    EXPECT_EQ(used, static_cast<int>(rec.size()) - 4);
}

TEST(FilterRecord, NamesMatchWithoutCaseAndUnknownOnesAreSkipped)
{
    Bytes body;
    putCommon(body);
    put32(body, 99999999);
    for (uint16_t w : {1, 2, 3, 4})
        body.insert(body.end(), {static_cast<uint8_t>(w), 0});
    put32(body, 99999999);
    std::unique_ptr<Pinsel::Filter> f = readBack(record("filtermono", body), 0);
    auto *m = dynamic_cast<Pinsel::FilterMono *>(f.get());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->tint[0], 1);
    EXPECT_EQ(m->tint[3], 4);

    // Other classes of the family, strangers, an empty name and a name
    // longer than any known one: none, and the archive after the body.
    for (const char *name : {"FilterPixBlk", "FilterOutFocus3", "Somebody", "", "FilterBrightContrastXYZ"}) {
        Bytes rec = record(name, body);
        if (!*name) {
            rec.clear();
            put32(rec, 0);
            put32(rec, static_cast<int32_t>(body.size()));
            rec.insert(rec.end(), body.begin(), body.end());
        }
        put32(rec, 77);
        int used = 0;
        EXPECT_FALSE(readBack(rec, 0, &used)) << name;
        EXPECT_EQ(used, static_cast<int>(rec.size()) - 4) << name;
    }
}

TEST(FilterRecord, BadMarkersAndLyingLengthsAreBadData)
{
    Bytes good;
    putCommon(good);
    put32(good, 99999999);
    put32(good, 5);
    put32(good, 99999999);

    Bytes badCommon = good;
    badCommon[9] = 0x11;
    Bytes badEnd = good;
    badEnd[17] = 0x11;
    Bytes shortBody(good.begin(), good.end() - 4); // the class part reads past B
    Bytes hugeBlob;
    putCommon(hugeBlob);
    put32(hugeBlob, 99999997);
    put32(hugeBlob, 12);
    put32(hugeBlob, 0x7FFFFFF0); // L beyond the sub-block
    put32(hugeBlob, 0);
    Bytes oldHugeBlob;
    putCommon(oldHugeBlob);
    put32(oldHugeBlob, 99999998);
    put32(oldHugeBlob, 1);
    put32(oldHugeBlob, 0x7FFFFFF0);

    Bytes beyond = record("FilterDigit", good);
    beyond[4 + 12] = 0xFF; // B far beyond the data
    Bytes noNul = record("FilterDigit", good);
    noNul[4 + 11] = 'x';
    Bytes negativeB;
    putName(negativeB, "Stranger");
    put32(negativeB, -1);

    struct Case {
        const char *what;
        Bytes bytes;
    } cases[] = {
        {"marker of the common part", record("FilterDigit", badCommon)},
        {"class end marker", record("FilterDigit", badEnd)},
        {"class part past its body", record("FilterDigit", shortBody)},
        {"blob beyond its sub-block", record("FilterDigit", hugeBlob)},
        {"old blob beyond the body", record("FilterDigit", oldHugeBlob)},
        {"body beyond the data", beyond},
        {"name without its NUL", noNul},
        {"negative body length", negativeB},
        {"unknown body beyond the data", record("Stranger", Bytes())},
    };
    cases[8].bytes[4 + 9] = 0x40; // B of the stranger: 64 bytes, none there
    for (const Case &k : cases)
        EXPECT_EQ(errorOf(k.bytes, 0), ErrBadData) << k.what;
}

TEST(FilterRecord, ClassPartsReadingLessSkipToTheBodysEnd)
{
    Bytes body;
    putCommon(body);
    put32(body, 99999999);
    put32(body, 4);
    put32(body, 99999999);
    body.insert(body.end(), {1, 2, 3}); // a later form's extra bytes
    Bytes rec = record("FilterDigit", body);
    put32(rec, 5);
    int used = 0;
    std::unique_ptr<Pinsel::Filter> f = readBack(rec, 0, &used);
    auto *d = dynamic_cast<Pinsel::FilterDigit *>(f.get());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->levels, 4);
    EXPECT_EQ(used, static_cast<int>(rec.size()) - 4);
}

std::vector<std::unique_ptr<Pinsel::Filter>> everyClass()
{
    std::vector<std::unique_ptr<Pinsel::Filter>> out;
    out.emplace_back(new Pinsel::FilterNega);
    auto *m = new Pinsel::FilterMono;
    m->tint[0] = 65535;
    m->tint[1] = 32768;
    m->tint[2] = 1;
    m->tint[3] = 0x1234;
    out.emplace_back(m);
    auto *d = new Pinsel::FilterDigit;
    d->levels = 4;
    out.emplace_back(d);
    auto *c = new Pinsel::FilterContrast;
    c->contrast = -100;
    out.emplace_back(c);
    auto *b = new Pinsel::FilterBright;
    b->brightness = 77;
    b->reduction = 3;
    b->workColorType = -2;
    b->intervalEnabled = 0;
    b->interval = 123;
    out.emplace_back(b);
    auto *bc = new Pinsel::FilterBrightContrast;
    bc->brightness = -5;
    bc->contrast = 300;
    bc->storedBlob.allocBytes(5);
    std::memcpy(bc->storedBlob.bytes(), "12345", 5);
    out.emplace_back(bc);
    out.emplace_back(new Pinsel::FilterWhiteToTrns);
    return out;
}

TEST(FilterRecord, EveryClassRoundTripsByteEqual)
{
    for (int version : {0, 1, 2}) {
        for (auto &f : everyClass()) {
            const Bytes first = written(*f, version);
            int used = 0;
            std::unique_ptr<Pinsel::Filter> back = readBack(first, version, &used);
            ASSERT_TRUE(back) << f->className();
            EXPECT_STREQ(back->className(), f->className());
            EXPECT_EQ(used, static_cast<int>(first.size()));
            if (version < 2)
                back->storedBlob.release(); // not stored below version 2
            EXPECT_EQ(written(*back, version), first) << f->className() << " version " << version;
        }
    }
}

} // namespace
