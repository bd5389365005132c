// The filter record: golden bytes per archive version, the factory's name
// matching, unknown classes skipped, bad markers and lying lengths refused,
// and every class written again to the bytes it was read from.
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/filters/ColorFilters.h"
#include "framework/filters/ToneFilters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace QZ;

namespace {

using Bytes = std::vector<uint8_t>;

// Appends v low byte first. The cast to unsigned comes before the shift so a negative value has
// one defined byte pattern: -7 becomes F9 FF FF FF.
void put32(Bytes &b, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}
// The stored length counts the terminating NUL, so "FilterMono" is written as 11 and then 11
// bytes. An empty string still gives length 1 and one NUL, which is not the same as a stored
// length of 0.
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
// Frames a body as name, 32-bit body length, then the body itself. The length covers the common
// part, its marker and the class part, but not the name or the length field.
Bytes record(const char *name, const Bytes &body)
{
    Bytes b;
    putName(b, name);
    put32(b, static_cast<int32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// Serializes f at the given archive version. The bytes are copied out because the archive holding
// them ends with this call.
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
        // The version is set before anything is read, since the record's layout depends on it.
        arc.version = version;
        // An empty vector may hand out a null data pointer, so the write is left out and the
        // archive stays empty.
        if (!b.empty())
            arc.write(b.data(), static_cast<int>(b.size()));
        arc.seek(0);
    }
    BuffArc arc{0x1000, 0x1000};
};

// Reads one record and takes ownership of the result, which is null when the class name is
// unknown. If the read throws, *used is left untouched, so it means something only after a normal
// return.
std::unique_ptr<Pinsel::Filter> readBack(const Bytes &b, int version, int *used = nullptr)
{
    Reader r(b, version);
    std::unique_ptr<Pinsel::Filter> f(Pinsel::Filter::readFilter(r.arc));
    if (used)
        *used = r.arc.tell();
    return f;
}

// Turns a thrown Err into a value that EXPECT_EQ can compare. A record that reads without
// complaint gives 0, whether or not a filter came back; exceptions of other types pass through to
// the test.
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
    // Version 0 is the plainest form: marker, the one parameter, end marker.
    put32(v0, 99999999);
    put32(v0, -7);
    put32(v0, 99999999);
    put32(v1, 99999999);
    put32(v1, -7);
    // At version 1 the class part closes with 99999998 and a zero word instead of the single
    // 99999999 of versions 0 and 2.
    put32(v1, 99999998);
    put32(v1, 0);
    put32(v2, 99999997);
    put32(v2, 8); // S = L + 8 with L = 0
    put32(v2, 0);
    put32(v2, 0);
    put32(v2, -7);
    put32(v2, 99999999);
    // Version 3 is paired with the version 2 bytes, so a newer archive version must not change the
    // record.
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
    // The sub-block length counts the blob's own length word, its bytes and the closing zero word:
    // 4 + 3 + 4 = 11.
    put32(body, 11);
    put32(body, 3);
    body.insert(body.end(), {'a', 'b', 'c'});
    put32(body, 0);
    EXPECT_EQ(written(n, 2), record("FilterNega", body));
    // The same filter, blob still attached, at version 1: the blob is left out and the plain
    // marker is written. Nothing follows it, since this class writes no part of its own, not even
    // an end marker.
    Bytes plain;
    putCommon(plain);
    put32(plain, 99999999);
    EXPECT_EQ(written(n, 1), record("FilterNega", plain));

    std::unique_ptr<Pinsel::Filter> back = readBack(record("FilterNega", body), 2);
    ASSERT_TRUE(dynamic_cast<Pinsel::FilterNega *>(back.get()));
    // ASSERT rather than EXPECT, so that a short blob stops the test before memcmp reads three
    // bytes from it.
    ASSERT_EQ(back->storedBlob.count, 3);
    EXPECT_EQ(std::memcmp(back->storedBlob.bytes(), "abc", 3), 0);

    // A class without parameters can still write a class part: here the second 99999999 is the end
    // marker, which FilterNega does not have.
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
    // This marker is read from a version 0 archive, so the reader must go by the marker found and
    // not by the archive's version.
    put32(body, 99999998);
    put32(body, 0); // F: no blob
    // Length of the extension, then its two bytes. Were they not skipped, brightness would be
    // taken from the wrong offset.
    put32(body, 2);
    body.insert(body.end(), {9, 9});
    put32(body, 40); // brightness
    put32(body, 99999999);
    Bytes rec = record("FilterBright", body);
    // Four bytes after the record. The final check on used shows that the reader stopped just
    // before them.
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
    // The tints are 16-bit words, low byte first, so the four of them take 8 bytes and not 16.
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
        // putName would store length 1 and a NUL for the empty name, so the record is rebuilt with
        // a length of 0 and no name bytes at all.
        if (!*name) {
            rec.clear();
            put32(rec, 0);
            put32(rec, static_cast<int32_t>(body.size()));
            rec.insert(rec.end(), body.begin(), body.end());
        }
        // A following word, so that used tells a body skipped by its stored length from one left
        // unread or overrun.
        put32(rec, 77);
        int used = 0;
        EXPECT_FALSE(readBack(rec, 0, &used)) << name;
        EXPECT_EQ(used, static_cast<int>(rec.size()) - 4) << name;
    }
}

TEST(FilterRecord, BadMarkersAndLyingLengthsAreBadData)
{
    // Offsets in this body: common part 0 to 8, its marker 9 to 12, the parameter 13 to 16, the
    // end marker 17 to 20. The edits below rely on them.
    Bytes good;
    putCommon(good);
    put32(good, 99999999);
    put32(good, 5);
    put32(good, 99999999);

    Bytes badCommon = good;
    // Lowest byte of the marker. 99999999 ends in FF, 99999998 in FE and 99999997 in FD, so 0x11
    // matches none of the three known markers.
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
    // The name takes 4 + 12 bytes, so index 16 is the low byte of the body length. It goes from 21
    // to 255 while 21 bytes follow.
    beyond[4 + 12] = 0xFF; // B far beyond the data
    Bytes noNul = record("FilterDigit", good);
    // Index 15 is the NUL that the stored name length of 12 promises.
    noNul[4 + 11] = 'x';
    Bytes negativeB;
    putName(negativeB, "Stranger");
    // The class is unknown, yet the record must be refused rather than skipped: a skip by -1 would
    // move backwards.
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
    // The index is tied to the order of the table: a row inserted above the last one must move it
    // too. Offset 4 + 9 is the length word after "Stranger" and its NUL.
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
    // The class part ends at byte 21 of a 24-byte body. The reader must still land on the body's
    // end, at 44 in the archive, or the next record would start inside the extra bytes.
    Bytes rec = record("FilterDigit", body);
    put32(rec, 5);
    int used = 0;
    std::unique_ptr<Pinsel::Filter> f = readBack(rec, 0, &used);
    auto *d = dynamic_cast<Pinsel::FilterDigit *>(f.get());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->levels, 4);
    EXPECT_EQ(used, static_cast<int>(rec.size()) - 4);
}

// The mosaic filters are built only from records.
Pinsel::Filter *mosaicRecord(const char *name, std::initializer_list<int32_t> params)
{
    // Builds a version 0 record with the given words as its class part and reads it back. The
    // caller owns the returned filter.
    Bytes body;
    putCommon(body);
    put32(body, 99999999);
    for (int32_t v : params)
        put32(body, v);
    put32(body, 99999999);
    return readBack(record(name, body), 0).release();
}

// Gives fresh filters on each call, so a test may change them freely. Values are mostly negative,
// large or otherwise unlike one another, so that a swapped or narrowed field shows up in the
// bytes.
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
    // This entry also sets the fields of the common part, including a negative work type that has
    // only one byte in the record.
    b->reduction = 3;
    b->workColorType = -2;
    b->intervalEnabled = 0;
    b->interval = 123;
    out.emplace_back(b);
    auto *bc = new Pinsel::FilterBrightContrast;
    bc->brightness = -5;
    bc->contrast = 300;
    // Only the version 2 pass carries these bytes through the record; the lower versions drop them
    // on the first write.
    bc->storedBlob.allocBytes(5);
    std::memcpy(bc->storedBlob.bytes(), "12345", 5);
    out.emplace_back(bc);
    out.emplace_back(new Pinsel::FilterWhiteToTrns);
    auto *cb = new Pinsel::FilterColorBrance;
    cb->tone = -3;
    cb->saturation = 40;
    cb->brightness = -256;
    out.emplace_back(cb);
    auto *c3 = new Pinsel::FilterColorBrance3;
    c3->toneRange = 2;
    c3->amounts.step = 5;
    for (int32_t v : {256, -17, 3})
        c3->amounts.add(v);
    out.emplace_back(c3);
    auto *h = new Pinsel::FilterHLS;
    h->hue = -100;
    h->lightness = 300;
    h->saturation = 0x12345;
    h->method = 1;
    out.emplace_back(h);
    // One curve: layout A keeps only the first (and its channel's low byte).
    auto *tc = new Pinsel::FilterToneCurve;
    // Reading layout A sets the work type to 2, as ToneCurveLayoutsByVersion expects. Starting
    // from another value would make the second writing differ in the common part.
    tc->workColorType = 2;
    tc->curves[0].channel = 1;
    int32_t controls[256];
    // A falling ramp over the full range: 65535 at k = 0, 65278 at k = 1 and 0 at k = 255, because
    // 257 * 255 = 65535.
    for (int k = 0; k < 256; ++k)
        controls[k] = 65535 - 257 * k;
    tc->curves[0].setControls(controls);
    out.emplace_back(tc);
    out.emplace_back(mosaicRecord("FilterMozaic2", {48}));
    out.emplace_back(mosaicRecord("FilterMozaic3", {3, 100}));
    return out;
}

TEST(FilterRecord, EveryClassRoundTripsByteEqual)
{
    // Compares bytes instead of fields, so whatever an older version cannot store is already gone
    // from the first writing and does not count as a difference.
    for (int version : {0, 1, 2}) {
        for (auto &f : everyClass()) {
            const Bytes first = written(*f, version);
            int used = 0;
            std::unique_ptr<Pinsel::Filter> back = readBack(first, version, &used);
            ASSERT_TRUE(back) << f->className();
            EXPECT_STREQ(back->className(), f->className());
            // The reader must use up the whole record, neither stopping early nor running on.
            EXPECT_EQ(used, static_cast<int>(first.size()));
            if (version < 2)
                back->storedBlob.release(); // not stored below version 2
            EXPECT_EQ(written(*back, version), first) << f->className() << " version " << version;
        }
    }
}

// The class part of a version-0 record after the common part.
Bytes classPart(Pinsel::Filter &f, int version)
{
    const Bytes all = written(f, version);
    // Length word, name with NUL, body length, the 9 common bytes, then the marker. From version 2
    // the marker brings three more words, making 16, which holds only for an empty blob. FilterHLS
    // at version 0 gives 4 + 10 + 4 + 9 + 4 = 31.
    const size_t head = 4 + std::strlen(f.className()) + 1 + 4 + 9 + (version >= 2 ? 16 : 4);
    return Bytes(all.begin() + static_cast<long>(head), all.end());
}

TEST(FilterRecord, ColourClassPartsAsStored)
{
    std::vector<std::unique_ptr<Pinsel::Filter>> all = everyClass();
    Bytes cb, c3, h, mz2, mz3;
    for (int32_t v : {-3, 40, -256, 99999999})
        put32(cb, v);
    // Tone range, number of amounts, step, then the three amounts: the count is stored ahead of
    // the step.
    for (int32_t v : {2, 3, 5, 256, -17, 3, 99999999})
        put32(c3, v);
    for (int32_t v : {-100, 300, 0x12345, 1, 99999999})
        put32(h, v);
    for (int32_t v : {48, 99999999})
        put32(mz2, v);
    for (int32_t v : {3, 100, 99999999})
        put32(mz3, v);
    // Layout A is the channel, 256 control values and the end marker. The table is not stored.
    Bytes tcA;
    put32(tcA, 1);
    for (int k = 0; k < 256; ++k)
        put32(tcA, 65535 - 257 * k);
    put32(tcA, 99999999);
    const std::pair<const char *, Bytes> expected[] = {
        {"FilterColorBrance", cb}, {"FilterColorBrance3", c3}, {"FilterHLS", h},
        {"FilterToneCurve", tcA},  {"FilterMozaic2", mz2},     {"FilterMozaic3", mz3},
    };
    for (const auto &e : expected) {
        // Without this flag, a class dropped from everyClass would pass unnoticed, as no
        // comparison would run for it.
        bool found = false;
        for (auto &f : all)
            if (!std::strcmp(f->className(), e.first)) {
                EXPECT_EQ(classPart(*f, 0), e.second) << e.first;
                found = true;
            }
        EXPECT_TRUE(found) << e.first;
    }
}

TEST(FilterRecord, ToneCurveLayoutsByVersion)
{
    Pinsel::FilterToneCurve f;
    // Each curve differs from the others in some field, so that curves written in the wrong order
    // or with a shared value would be caught.
    f.curves.resize(3);
    f.curves[0].channel = -1;
    f.curves[1].channel = 2;
    f.curves[1].colorType = 3;
    f.curves[1].enabled = 0;
    f.curves[1].extra = {7, 8, 9};
    f.curves[2].table[5] = -44; // a stored table is kept as read
    f.curveStep = 4;

    // Layout B: flag byte, extension, count, step, the curves, extension, end.
    Bytes b{0, 1, 0, 0};
    put32(b, 0);
    put32(b, 3);
    put32(b, 4);
    for (const auto &c : f.curves) {
        put32(b, c.colorType);
        put32(b, c.channel);
        for (int32_t v : c.controls)
            put32(b, v);
        for (int32_t v : c.table)
            put32(b, v);
        // The enabled flag is a single byte, so the words after it are no longer aligned to four
        // bytes.
        b.push_back(c.enabled);
        put32(b, static_cast<int32_t>(c.extra.size()));
        b.insert(b.end(), c.extra.begin(), c.extra.end());
    }
    put32(b, 0);
    put32(b, 99999999);
    EXPECT_EQ(classPart(f, 2), b);
    const Bytes v2 = written(f, 2);
    std::unique_ptr<Pinsel::Filter> back = readBack(v2, 2);
    auto *t = dynamic_cast<Pinsel::FilterToneCurve *>(back.get());
    ASSERT_TRUE(t);
    ASSERT_EQ(t->curves.size(), 3u);
    EXPECT_EQ(t->curves[1].extra, (std::vector<uint8_t>{7, 8, 9}));
    EXPECT_EQ(t->curves[2].table[5], -44);
    // Layout B leaves the work type as stored; the layout A read further down changes it to 2.
    EXPECT_EQ(t->workColorType, 0);

    // Version 1 keeps only the first curve; reading it gives one RGB curve.
    // Only the low byte is read back, sign-extended (the second byte 0 marks
    // the older layout).
    f.curves[0].channel = 0x7F0000FF;
    const Bytes v1 = written(f, 1);
    back = readBack(v1, 1);
    t = dynamic_cast<Pinsel::FilterToneCurve *>(back.get());
    ASSERT_TRUE(t);
    // The source still has three curves; the older layout has room for one.
    ASSERT_EQ(t->curves.size(), 1u);
    EXPECT_EQ(t->curves[0].channel, -1);
    EXPECT_EQ(t->workColorType, 2);
    // The table is rebuilt from the controls. The factor is 255/256, exact in binary, and the cast
    // truncates: i = 1 gives 255.99, so 255, and i = 255 gives 65279.004, so 65279. Entry 256 does
    // not follow this formula and is checked separately.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(t->curves[0].table[i], static_cast<int32_t>(257 * i * 0.99609375)) << i;
    EXPECT_EQ(t->curves[0].table[1], 255);
    EXPECT_EQ(t->curves[0].table[255], 65279);
    EXPECT_EQ(t->curves[0].table[256], 65535);
}

TEST(FilterRecord, ColourCountsBeyondTheBodyAreRefused)
{
    // Builds a body whose markers and common part are good, so the refusal must come from the
    // class part. lead goes in front of the words, for class parts that start with single bytes.
    auto body = [](std::initializer_list<int32_t> words, const Bytes &lead = Bytes()) {
        Bytes b;
        putCommon(b);
        put32(b, 99999999);
        b.insert(b.end(), lead.begin(), lead.end());
        for (int32_t v : words)
            put32(b, v);
        return b;
    };
    // The second byte, 1, tells layout B from layout A, where it is 0.
    Bytes curveHead{0, 1, 0, 0};
    // One curve whose extra claims far more than is there.
    Bytes oneCurve = curveHead;
    for (int32_t v : {0, 1, 16, 2, -1})
        put32(oneCurve, v);
    for (int i = 0; i < 514; ++i)
        put32(oneCurve, 0);
    oneCurve.push_back(1);
    put32(oneCurve, 0x7FFFFFF0);
    const std::pair<const char *, Bytes> cases[] = {
        {"amount count beyond the body", record("FilterColorBrance3", body({0, 0x10000000, 16, 1, 99999999}))},
        {"negative amount count", record("FilterColorBrance3", body({0, -1, 16, 99999999}))},
        {"curve count beyond the body", record("FilterToneCurve", body({0, 0x7FFFFFFF, 16}, curveHead))},
        {"negative curve count", record("FilterToneCurve", body({0, -5, 16, 0, 99999999}, curveHead))},
        {"extra beyond the body", record("FilterToneCurve", oneCurve)},
        {"negative extension", record("FilterToneCurve", body({-4, 0, 16, 0, 99999999}, curveHead))},
        {"tone curve end marker", record("FilterToneCurve", body({0, 0, 16, 0, 12345}, curveHead))},
    };
    for (const auto &k : cases)
        EXPECT_EQ(errorOf(k.second, 0), ErrBadData) << k.first;
}

} // namespace
