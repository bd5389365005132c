/*
 * Checks how a tag in an attribute's user data gives a unit its category, id and payload, and how
 * the aid that writes such a tag behaves. The first two tests build attributes and units on the
 * stack and call the readers directly. The later ones use a page fixture whose document holds one
 * unit and whose host runs the aids and keeps what undoes them. The aid test is one sequence: each
 * step replaces the tag left by the step before, so reordering them changes the expected bytes and
 * undo counts.
 */
#include "album/model/UnitTags.h"

#include "album/model/AlbumHelpers.h"
#include "framework/stroke/Attr.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/UnitBez.h"

#include "framework/tools/PinselAids.h"
#include "tests/album/model/TaggedUnits.h"
#include "tests/tools/KeepingHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QZ::FStroke;
using AlbumTest::KindAttr;
using AlbumTest::tagAttr;

namespace {

TEST(UnitTags, CategoryTable)
{
    // The same tag reads differently by attribute kind: "BP  " makes a bitmap a photo but is
    // foreign on a colour or a string. Without a tag the attribute's kind decides alone.
    struct Case {
        int32_t attrKind;
        const char *tagKind; // none: no user data; "": 4 bytes of a foreign tag
        uint32_t category;
    } cases[] = {
        {KindAttrColor, nullptr, kCategoryColour},   {KindAttrColor, "BP  ", kCategoryForeign},
        {KindAttrString, nullptr, kCategoryShapeText}, {KindAttrString, "SP  ", kCategoryTextObject},
        {KindAttrString, "BP  ", kCategoryForeign},   {KindAttrBitmap, nullptr, kCategoryPicture},
        {KindAttrBitmap, "BI  ", kCategoryImage},    {KindAttrBitmap, "BP  ", kCategoryPhoto},
        {KindAttrBitmap, "BL  ", kCategoryLogo},     {KindAttrBitmap, "BC  ", kCategoryEmptyCell},
        {KindAttrBitmap, "ZZZZ", kCategoryForeign},  {KindAttrBitmapFrame, nullptr, kCategoryFrame},
        {KindAttrBitmapFrame, "BC  ", kCategoryForeign}, {KindAttrRoad, nullptr, kCategoryForeign},
    };
    for (const Case &c : cases) {
        KindAttr attr(c.attrKind);
        if (c.tagKind)
            tagAttr(attr, c.tagKind, 9);
        Pt a(0.0f, 0.0f), b(1.0f, 1.0f), h1(0.0f, 1.0f), h2(1.0f, 0.0f);
        UnitBez unit(&a, &h1, &h2, &b);
        unit.setAttr(&attr, 0);
        EXPECT_EQ(getUnitCategory(&unit), c.category) << c.attrKind << " " << (c.tagKind ? c.tagKind : "-");
        // Both objects live on the stack, so the unit lets go of the attribute before either is
        // destroyed.
        unit.setAttr(nullptr, 0);
    }
    EXPECT_EQ(getUnitCategory(nullptr), 0u);
}

TEST(UnitTags, IdsAndPayloads)
{
    KindAttr attr(KindAttrBitmap);
    tagAttr(attr, "BP  ", 258, 3);
    Pt a(0.0f, 0.0f), b(1.0f, 1.0f), h1(0.0f, 1.0f), h2(1.0f, 0.0f);
    UnitBez unit(&a, &h1, &h2, &b);
    EXPECT_EQ(getUnitTagId(&unit), 0u); // no attribute yet
    unit.setAttr(&attr, 0);
    EXPECT_EQ(getUnitTagId(&unit), 258u);
    QZ::Array<uint8_t> payload;
    ASSERT_TRUE(getUnitTagPayload(&unit, payload));
    ASSERT_EQ(payload.count, 3);
    EXPECT_EQ(payload[2], 0xA2);
    // Same tag and id without payload bytes: the reader answers false instead of returning an
    // empty payload.
    tagAttr(attr, "BP  ", 258, 0);
    EXPECT_FALSE(getUnitTagPayload(&unit, payload));
    unit.setAttr(nullptr, 0);
}

} // namespace

namespace {

// Takes the size explicitly because the user data holds zero bytes, where a plain C string would
// end.
std::string bytesOf(const Attr &a) { return std::string(reinterpret_cast<const char *>(a.userData), a.userSize); }

// A picture unit of a document, under a host's drafter.
struct TaggedPage {
    TaggedPage()
    {
        Pt *p[4];
        // Start, two handles and end. As a cubic its middle is (3*10 + 10) / 8 = 5 in both x and
        // y, the point the hit test probes.
        const float xy[4][2] = {{0, 0}, {0, 10}, {10, 0}, {10, 10}};
        for (int i = 0; i < 4; ++i) {
            p[i] = new Pt(xy[i][0], xy[i][1]);
            doc.link(p[i]);
        }
        unit = new UnitBez(p[0], p[1], p[2], p[3]);
        doc.link(unit);
        attr = new KindAttr(KindAttrBitmap);
        doc.link(attr);
        unit->setAttr(attr, 0);
        host.drafter.setBasis(&doc);
    }
    ~TaggedPage() { host.drafter.setBasis(nullptr); }
    // Declared before the host, so the document outlives it: members are destroyed in reverse
    // order.
    Basis doc;
    UnitBez *unit;
    Attr *attr;
    KeepingHost host;
    // Serves by its address alone, as the source the host records for an aid.
    int page = 0;
};

TEST(UnitTags, MakeUnitTagAidSetsAndRemovesTheTag)
{
    TaggedPage t;
    // Length 5 with null data gives no payload; the stored length is 0.
    QZ::Pinsel::AidPathUnitChgUsrBuff *aid = makeUnitTagAid(&t.page, t.unit, kTagPhoto, 258, nullptr, 5);
    ASSERT_NE(aid, nullptr);
    t.host.startAid(aid, 0);
    // Four tag bytes, the id with its high byte first (258 is 00 00 01 02), then the payload
    // length.
    EXPECT_EQ(bytesOf(*t.attr), std::string("\x42\x50\x20\x20\x00\x00\x01\x02\x00\x00\x00\x00", 12));
    ASSERT_EQ(t.host.taken.size(), 1u);
    EXPECT_EQ(t.host.sources[0], &t.page); // the page's undo controller gets it
    EXPECT_EQ(getUnitCategory(t.unit), kCategoryPhoto);
    EXPECT_EQ(getUnitTagId(t.unit), 258u);

    // A logo with its payload.
    const uint8_t data[3] = {7, 8, 9};
    t.host.startAid(makeUnitTagAid(&t.page, t.unit, kTagLogo, 0x01020304, data, 3), 0);
    // The length is stored low byte first, unlike the id; 12 header bytes and 3 of payload make
    // 15.
    EXPECT_EQ(bytesOf(*t.attr), std::string("BL  \x01\x02\x03\x04\x03\x00\x00\x00\x07\x08\x09", 15));
    t.host.startAid(makeUnitTagAid(&t.page, t.unit, kTagText, 1, data, 0), 0); // length 0: no payload
    EXPECT_EQ(bytesOf(*t.attr), std::string("SP  \x00\x00\x00\x01\x00\x00\x00\x00", 12));

    // Kind 1 removes the user data; undo brings the tag back.
    t.host.startAid(makeUnitTagAid(&t.page, t.unit, kTagRemove, 0, nullptr, 0), 0);
    EXPECT_EQ(t.attr->userSize, 0);
    EXPECT_EQ(getUnitCategory(t.unit), kCategoryPicture);
    ASSERT_EQ(t.host.taken.size(), 4u);
    // Index 3 is the removal, after photo, logo and text.
    t.host.taken[3]->toggle(true);
    EXPECT_EQ(bytesOf(*t.attr), std::string("SP  \x00\x00\x00\x01\x00\x00\x00\x00", 12));
    EXPECT_EQ(getUnitCategory(t.unit), kCategoryForeign); // a text tag on a picture

    // None: another kind, no unit, a unit without a first attribute.
    EXPECT_EQ(makeUnitTagAid(&t.page, t.unit, 3, 1, nullptr, 0), nullptr);
    EXPECT_EQ(makeUnitTagAid(&t.page, t.unit, kTagForeign, 1, nullptr, 0), nullptr);
    EXPECT_EQ(makeUnitTagAid(&t.page, nullptr, kTagPhoto, 1, nullptr, 0), nullptr);
    t.unit->setAttr(nullptr, 0);
    EXPECT_EQ(makeUnitTagAid(&t.page, t.unit, kTagPhoto, 1, nullptr, 0), nullptr);
    t.unit->setAttr(t.attr, 0);
}

TEST(UnitTags, GetUnitAt)
{
    TaggedPage t;
    EXPECT_EQ(getUnitAt(nullptr, QZ::TmpPoint<float>(5, 5)), nullptr);
    EXPECT_EQ(getUnitAt(&t.doc, QZ::TmpPoint<float>(5, 5)), t.unit);
    // The same point now misses: a locked unit is passed over.
    t.unit->flags |= Unit::kLocked;
    EXPECT_EQ(getUnitAt(&t.doc, QZ::TmpPoint<float>(5, 5)), nullptr);
}

} // namespace
