// The document record: golden bytes of the writers, a document written by
// an independent writer (tests/data/stroke/make_fixtures.py) read and saved
// again to the byte, and damaged records refused as bad data.
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/stroke/AttrColor.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/UnitBez.h"
#include "tests/stroke/StrokeTestKit.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

using namespace QZ;
using namespace QZ::FStroke;
using StrokeTest::Bytes;

namespace {

// Runs the object's own writer into a memory archive and returns the raw bytes, so one comparison
// covers the whole record, field order included.
std::string saved(Base &o)
{
    BuffArc a;
    o.save(a);
    return StrokeTest::bytesOf(a);
}

// The document is built straight from the archive by its reading constructor. Damaged bytes come
// out of here as a thrown Err, and the damage tests catch exactly that.
std::unique_ptr<Basis> read(const std::string &bytes)
{
    BuffArc a;
    StrokeTest::load(a, bytes);
    return std::make_unique<Basis>(a, nullptr);
}

// The common record of an unnamed object without links or lists.
Bytes &plainCommon(Bytes &b) { return b.i32(0).i32(0).i32(-1).i32(-1).i32(0).i32(0).i32(99999998).i32(0); }

// Walks from the oldest object towards the newest until the walk yields null. Tests index the
// result, so an index is the object's place in creation order among the objects that survived
// reading.
std::vector<Base *> creationOrder(const Basis &doc)
{
    std::vector<Base *> v;
    for (Base *o = doc.oldest(); o; o = doc.newerThan(o))
        v.push_back(o);
    return v;
}

} // namespace

TEST(StrokeRecord, EmptyDocumentGoldenBytes)
{
    Basis doc;
    Bytes want;
    // The common part is eight words. Of the two that follow, the second is the length of the
    // header block: 2 flag bytes, 24 bytes of centre and frame, 4 single bytes, two 4-byte values
    // and the 12 bytes of the extension make 50.
    plainCommon(want).i32(0).i32(50);
    // centre valid, spare flag, centre, frame rectangle, resolution,
    // reserved, extension (road counter, skip length).
    want.u8(0).u8(0).f32(0).f32(0).f32(0).f32(0).f32(0).f32(0).u8(0).u8(0).u8(0).u8(0).f32(0).i32(0);
    // The extension starts with its own length: 8 for the two words after it.
    want.i32(8).i32(0).i32(0);
    // The body of an empty document: opening marker, no object records, no selection ids, a zero
    // word and the closing marker.
    want.i32(99999999).i32(0).i32(0).i32(0).i32(99999999);
    EXPECT_EQ(saved(doc), want.s);
}

TEST(StrokeRecord, NameAndAttributeGoldenBytes)
{
    Pt p(1.5f, -2.0f);
    p.setName("abc");
    Bytes named;
    // The name length counts the terminating zero, so "abc" is written as 4 followed by four
    // bytes. An unnamed object writes 0 and no bytes, as in plainCommon.
    named.i32(0).i32(4).u8('a').u8('b').u8('c').u8(0).i32(-1).i32(-1).i32(0).i32(0).i32(99999998).i32(0);
    named.f32(1.5f).f32(-2.0f).i32(0);
    EXPECT_EQ(saved(p), named.s);

    StrokeTest::TestAttr attr;
    Bytes plain;
    // The attribute block is 8 bytes long here: the user size word, which is 0, and the extension
    // word. User bytes would add to that length, as the 11 in smallDoc shows.
    plainCommon(plain).i32(99999998).i32(8).i32(0).i32(0);
    EXPECT_EQ(saved(attr), plain.s);
}

// The comparison file is a second fixture because reading drops unused and unknown records. A save
// therefore cannot equal the file that was read, but it has to equal the expected resaved form.
TEST(StrokeRecord, IndependentWriterReadsAndSavesBack)
{
    const std::string file = QZTest::readFileBytes(QZTest::fixturePath("stroke/two_paths.fstroke"));
    const std::string again = QZTest::readFileBytes(QZTest::fixturePath("stroke/two_paths_resaved.fstroke"));
    ASSERT_FALSE(file.empty());
    std::unique_ptr<Basis> doc = read(file);

    EXPECT_STREQ(doc->getName(), "page");
    EXPECT_EQ(doc->contentMode, 0);
    EXPECT_EQ(doc->centreValid, 1);
    EXPECT_EQ(doc->centre, TmpPoint<float>(12.5f, -3.0f));
    EXPECT_TRUE(doc->frameRect.isValid());
    EXPECT_EQ(doc->frameRect.right, 100.0f);
    EXPECT_EQ(doc->frameRect.bottom, 50.0f);
    EXPECT_EQ(doc->resolution, 300.0f);
    EXPECT_EQ(doc->roadCounter, 7);

    // Creation order kept; the unused attribute, the unused point and the
    // record of unknown kind are gone.
    const std::vector<Base *> objs = creationOrder(*doc);
    std::string kinds;
    for (Base *o : objs)
        kinds += std::to_string(o->kind()) + " ";
    // One attribute, seven points, two units, four points, one unit. Two joined segments need
    // seven points and not eight because they share the joint. The casts below take indices 0, 8,
    // 9 and 14 from this order.
    EXPECT_EQ(kinds, "513 2 2 2 2 2 2 2 257 257 2 2 2 2 257 ");
    auto *shared = static_cast<AttrColor *>(objs[0]);
    auto *u1 = static_cast<UnitBez *>(objs[8]);
    auto *u2 = static_cast<UnitBez *>(objs[9]);
    auto *u3 = static_cast<UnitBez *>(objs[14]);
    EXPECT_STREQ(shared->getName(), "red");
    EXPECT_STREQ(u3->getName(), "second");
    // The three units must hold the same attribute object, not equal copies of it; the dependent
    // count of 3 confirms this from the attribute's side.
    for (UnitBez *u : {u1, u2, u3})
        EXPECT_EQ(u->attrs[0], shared);
    EXPECT_EQ(shared->dependentCount(), 3);
    EXPECT_EQ(u1->pathNextObject(), u2);
    EXPECT_EQ(u2->pathPrevObject(), u1);
    EXPECT_EQ(u2->pathHead(), u1);
    // The joint is one point object held by both units, so moving it moves both segments. Its
    // referrer count is 2 for the same reason.
    EXPECT_EQ(u1->points[3], u2->points[0]);
    EXPECT_EQ(u1->points[3]->referrerCount(), 2);
    EXPECT_EQ(u2->points[1]->position, TmpPoint<float>(40, 10));
    EXPECT_EQ(u3->flags, 5);
    EXPECT_EQ(u2->option1, 1);
    EXPECT_EQ(u2->option2, 0);
    EXPECT_EQ(u2->textLayout, 2);
    // Stops here on a wrong size, because the next line reads the fifth user byte.
    ASSERT_EQ(shared->userSize, 5);
    EXPECT_EQ(shared->userData[4], 5);
    ASSERT_NE(shared->lineCat, nullptr);
    EXPECT_EQ(shared->lineCat->kind(), 1);
    EXPECT_EQ(static_cast<CatColor *>(shared->lineCat)->red, 0xFFFF);
    EXPECT_EQ(shared->fillCat, nullptr);
    EXPECT_EQ(shared->penStyle2, 4);
    EXPECT_EQ(shared->endArrowStyle, 2);
    // The selection id of the skipped record selects nothing.
    ASSERT_EQ(doc->selection.count, 2);
    EXPECT_EQ(doc->selection[0], u3);
    EXPECT_EQ(doc->selection[1], u2->points[1]);

    // Checked before the copy is made, so a failure in the copy alone points at duplicate and not
    // at the reader.
    EXPECT_EQ(saved(*doc), again);
    // The copy through memory saves the same bytes.
    std::unique_ptr<Basis> copy(doc->duplicate());
    EXPECT_EQ(copy->owner, nullptr);
    EXPECT_EQ(saved(*copy), again);
}

// Builds the document through the editing calls instead of a file, then requires save, read and
// save to give identical bytes.
TEST(StrokeRecord, DocumentBuiltInMemoryRoundTrips)
{
    Basis doc;
    auto *shared = new AttrColor(new CatColor, nullptr, 0.5f);
    doc.link(shared);
    Pt *p[7];
    for (int i = 0; i < 7; ++i) {
        p[i] = new Pt(static_cast<float>(i * 10), static_cast<float>(i % 2));
        doc.link(p[i]);
    }
    auto *a = new UnitBez(p[0], p[1], p[2], p[3]);
    // Shares p[3] with the first segment, so the two units use seven points and not eight.
    auto *b = new UnitBez(p[3], p[4], p[5], p[6]);
    doc.link(a);
    doc.link(b);
    // The argument becomes the next unit: b follows a on the path, as the check on ra further down
    // shows.
    a->linkAfter(b);
    a->setAttr(shared, 0);
    b->setAttr(shared, 0);
    b->setName("tail");
    // The order of the two calls matters: the unit must come back as selection 0 and the point as
    // selection 1.
    doc.select(b, false, true);
    doc.select(p[1], false, true);
    const std::string first = saved(doc);

    std::unique_ptr<Basis> back = read(first);
    EXPECT_EQ(saved(*back), first);
    const std::vector<Base *> objs = creationOrder(*back);
    // One attribute, seven points and two units. The test stops on another count because the units
    // are taken from indices 8 and 9.
    ASSERT_EQ(objs.size(), 10u);
    auto *ra = static_cast<UnitBez *>(objs[8]);
    auto *rb = static_cast<UnitBez *>(objs[9]);
    EXPECT_EQ(ra->pathNextObject(), rb);
    EXPECT_STREQ(rb->getName(), "tail");
    EXPECT_EQ(ra->attrs[0], rb->attrs[0]);
    EXPECT_EQ(back->selection[0], rb);
    EXPECT_EQ(back->selection[1], ra->points[1]);
}

// A header length of 0 means the marker follows at once. The reader must then take no header bytes
// and leave the header fields at their defaults.
TEST(StrokeRecord, HeaderLengthZeroKeepsDefaults)
{
    Bytes b;
    plainCommon(b).i32(0).i32(0).i32(99999999).i32(0).i32(0).i32(0).i32(99999999);
    std::unique_ptr<Basis> doc = read(b.s);
    EXPECT_EQ(doc->centreValid, 0);
    EXPECT_EQ(doc->resolution, 0.0f);
    EXPECT_EQ(doc->roadCounter, 0);
    EXPECT_FALSE(doc->frameRect.isValid());
}

TEST(StrokeRecord, RelinkListDropsNonesAndRepeats)
{
    // A table position is the id used in the file. Position 5 holds null, which stands for a
    // record that was read but not kept.
    RelinkTable table(6);
    Pt objects[6];
    for (int i = 0; i < 6; ++i)
        table.append(i == 5 ? nullptr : &objects[i]);
    Array<int32_t> ids;
    // Of these four ids one entry remains: -1 means none, the second 3 is a repeat, and 5 leads to
    // a null table entry.
    for (int id : {3, -1, 3, 5})
        ids.append(id);
    ObjectList *list = relinkList(ids, table);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 1);
    EXPECT_EQ((*list)[0], &objects[3]);
    // The list belongs to the caller; the objects in it stay with the test.
    delete list;

    ids.removeAll();
    // The table has ids 0 to 5, so 6 is the first one out of range. That is bad data and not a
    // silent drop like the null at 5.
    ids.append(6);
    EXPECT_THROW(relinkList(ids, table), Err);
}

// ---- damaged records ---------------------------------------------------------

namespace {

// A document of one colour attribute, four points and one segment, with
// any field replaced by an override.
std::string smallDoc(const std::map<std::string, int32_t> &o = {})
{
    // Returns the override for a field if the map has one, otherwise the default that makes the
    // document readable.
    auto get = [&o](const char *k, int32_t d) {
        auto it = o.find(k);
        return it == o.end() ? d : it->second;
    };
    // Writes kind, length and record. The delta changes the length word alone, so the bytes that
    // follow stay as they are. Callers without an override pass "none", a key the tests do not
    // set.
    auto framed = [&](Bytes &doc, int32_t kind, const Bytes &rec, const char *delta) {
        doc.i32(kind).i32(static_cast<int32_t>(rec.s.size()) + get(delta, 0)).raw(rec.s);
    };
    // "second": a second segment (6) after the first on the path, sharing
    // its points and attribute, and a point (7) no unit uses.
    const bool second = o.count("second") != 0;
    Bytes doc;
    // Ids follow the order of writing: attribute 0, points 1 to 4, unit 5. With "second" the extra
    // unit is 6 and the loose point 7, which makes eight records.
    plainCommon(doc).i32(0).i32(0).i32(get("marker", 99999999)).i32(get("count", second ? 8 : 6));

    Bytes attr;
    attr.i32(0).i32(0).i32(-1).i32(-1);
    // An override of "dep2" alone also gives a list of two, with the valid unit 5 first, so the
    // bad id is met at the second entry.
    if (o.count("dep2") || second)
        attr.i32(2).i32(5).i32(get("dep2", 6));
    else
        attr.i32(get("depCount", 1)).i32(get("dep", 5));
    attr.i32(0).i32(99999998).i32(0);
    // The block length 11 is 4 for the user size word, 3 user bytes and 4 for the extension word.
    attr.i32(99999998).i32(get("blockLen", 11)).i32(get("userSize", 3)).u8(1).u8(2).u8(3).i32(0);
    attr.f32(1).f32(1).u8(0).u8(0).f32(1).i32(0).i32(0).i32(0).i32(get("marks", 28));
    attr.f32(40).f32(40).f32(5).f32(5).i32(0).i32(0).i32(0);
    framed(doc, 513, attr, "attrLenDelta");

    for (int i = 0; i < 4; ++i) {
        Bytes pt;
        pt.i32(0).i32(i == 0 ? get("nameLen", 0) : 0).i32(-1).i32(-1).i32(0);
        // Both units use all four points, so each point names both as dependents.
        if (second)
            pt.i32(2).i32(5).i32(6);
        else
            pt.i32(1).i32(5);
        pt.i32(99999998).i32(0);
        pt.f32(static_cast<float>(i)).f32(0).i32(0);
        framed(doc, 2, pt, i == 0 ? "ptLenDelta" : "none");
    }

    Bytes unit;
    unit.i32(get("skip", 0)).i32(0).i32(get("pathPrev", -1)).i32(get("pathNext", -1)).i32(0).i32(0);
    unit.i32(99999998).i32(0);
    unit.i32(get("anchor", -1)).i32(get("attrSlot", 0)).i32(16).i32(3).i32(-1).i32(-1).i32(8).i32(0).i32(0);
    unit.i32(get("point0", 1)).i32(2).i32(3).i32(4).u8(1).u8(1).i32(10).u8(0).u8(1).i32(0).i32(0);
    framed(doc, 257, unit, "unitLenDelta");
    if (second) {
        Bytes next;
        // Names unit 5 as its previous neighbour. The link agrees from both sides when "pathNext"
        // is 6.
        next.i32(0).i32(0).i32(5).i32(-1).i32(0).i32(0);
        next.i32(99999998).i32(0);
        next.i32(-1).i32(0).i32(16).i32(3).i32(-1).i32(-1).i32(8).i32(0).i32(0);
        next.i32(1).i32(2).i32(3).i32(4).u8(1).u8(1).i32(10).u8(0).u8(1).i32(0).i32(0);
        framed(doc, 257, next, "none");
        Bytes loose;
        // Has no dependents and no unit names it in a point slot, so reading drops it.
        loose.i32(0).i32(0).i32(-1).i32(-1).i32(0).i32(0).i32(99999998).i32(0).f32(9).f32(9).i32(0);
        framed(doc, 2, loose, "none");
    }

    doc.i32(get("selCount", 1)).i32(get("sel", 5)).i32(0).i32(get("end", 99999999));
    return doc.s;
}

} // namespace

TEST(StrokeRecord, SmallDocumentReads)
{
    std::unique_ptr<Basis> doc = read(smallDoc());
    EXPECT_EQ(doc->objectCount(), 6);
    EXPECT_EQ(doc->selection.count, 1);
}

// A known kind reads its own record: its length word, shorter or longer
// than the data, is not compared, and the next record is read from where
// the kind's reader ended.
TEST(StrokeRecord, KnownKindsReadPastTheirLengthWords)
{
    // A point record is 48 bytes long, so its length word becomes 44, 1048 or -952: too short,
    // past the end of the data, and negative.
    for (const char *field : {"attrLenDelta", "ptLenDelta", "unitLenDelta"})
        for (const int32_t delta : {-4, 1000, -1000}) {
            SCOPED_TRACE(std::string(field) + " " + std::to_string(delta));
            std::unique_ptr<Basis> doc = read(smallDoc({{field, delta}}));
            EXPECT_EQ(doc->objectCount(), 6);
            EXPECT_EQ(doc->selection.count, 1);
        }
}

// A link to a point that is dropped on loading (no unit uses it) becomes
// none; the segment that named the linking one as its neighbour no longer
// has it pointing back, and that link is cut at both ends.
TEST(StrokeRecord, ALinkToADroppedPointIsCutAtBothEnds)
{
    try {
        // The control case: with the link closed on both sides, eight records give seven objects.
        std::unique_ptr<Basis> whole = read(smallDoc({{"second", 1}, {"pathNext", 6}}));
        EXPECT_EQ(whole->objectCount(), 7) << "the loose point is dropped";
    } catch (Err e) {
        FAIL() << "the whole document: " << e;
    }
    std::unique_ptr<Basis> doc = read(smallDoc({{"second", 1}, {"pathNext", 7}}));
    EXPECT_EQ(doc->objectCount(), 7);
    int units = 0;
    // The ring runs through the document itself, so the walk ends there and not at null.
    for (Base *o = doc->ringNextObject(); o != doc.get(); o = o->ringNextObject()) {
        if (!o->isUnit())
            continue;
        ++units;
        EXPECT_EQ(o->pathPrevObject(), nullptr);
        EXPECT_EQ(o->pathNextObject(), nullptr);
    }
    // Without this count the checks in the loop would pass on a document that had lost its units.
    EXPECT_EQ(units, 2);
}

TEST(StrokeRecord, DamagedRecordsAreBadData)
{
    // Each row breaks one rule of a document that otherwise reads. Valid ids are 0 to 5, so 6 is
    // the nearest bad one. A user size of 9 needs a block of 17 bytes, not 11; a block of 7 leaves
    // no room for the extension word. 0x7FFFFFF0 is 16 below the end of the int32 range, so a
    // bound check that adds to it can overflow.
    const struct {
        const char *what;
        std::map<std::string, int32_t> fields;
    } cases[] = {
        {"header marker", {{"marker", 12345}}},
        {"end marker", {{"end", 0}}},
        {"negative object count", {{"count", -1}}},
        {"count beyond the records", {{"count", 7}}},
        {"attribute block beyond the record", {{"blockLen", 1000}}},
        {"user size beyond its block", {{"userSize", 9}}},
        {"attribute block without its extension word", {{"blockLen", 7}}},
        {"negative user size", {{"userSize", -1}}},
        {"huge user size", {{"userSize", 0x7FFFFFF0}}},
        {"name length beyond the record", {{"nameLen", 0x7FFFFFF0}}},
        {"negative name length", {{"nameLen", -2}}},
        {"negative skip length", {{"skip", -1}}},
        {"list count beyond the record", {{"depCount", 0x10000000}}},
        {"path id past the last record", {{"pathNext", 6}}},
        {"path id below -1", {{"pathPrev", -7}}},
        {"path link to a point", {{"pathNext", 1}}},
        {"one-sided path link", {{"pathNext", 5}, {"pathPrev", -1}}},
        {"attribute id past the last record", {{"attrSlot", 6}}},
        {"attribute slot naming a point", {{"attrSlot", 2}}},
        {"point slot naming the attribute", {{"point0", 0}}},
        {"point id past the last record", {{"point0", 60}}},
        {"anchor id past the last record", {{"anchor", 6}}},
        {"dependent id out of range", {{"dep", 1000}}},
        {"second dependent id out of range", {{"dep2", 1000}}},
        {"dependent that is no unit", {{"dep", 2}}},
        {"selection id out of range", {{"sel", 6}}},
        {"selection id below -1", {{"sel", -2}}},
        {"negative selection count", {{"selCount", -1}}},
        {"selection count beyond the data", {{"selCount", 1000}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            read(smallDoc(c.fields));
            // Reached when nothing was thrown. It records a failure without ending the loop, so
            // the remaining rows still run.
            ADD_FAILURE() << "read";
        } catch (Err e) {
            EXPECT_EQ(e, ErrBadData);
        }
    }
}

TEST(StrokeRecord, EveryTruncationIsBadData)
{
    const std::string full = QZTest::readFileBytes(QZTest::fixturePath("stroke/two_paths.fstroke"));
    // Runs from no bytes at all up to one byte short of the full file. The full length is left out
    // because that one reads.
    for (size_t n = 0; n < full.size(); ++n) {
        try {
            read(full.substr(0, n));
            ADD_FAILURE() << "read " << n << " bytes";
        } catch (Err e) {
            ASSERT_EQ(e, ErrBadData) << n;
        }
    }
}
