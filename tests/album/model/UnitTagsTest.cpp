#include "album/model/UnitTags.h"

#include "album/model/AlbumHelpers.h"
#include "framework/stroke/Attr.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/UnitBez.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace QZ::FStroke;

namespace {

// An attribute of any kind code, for the category table.
class KindAttr : public Attr {
public:
    explicit KindAttr(int32_t k) : code(k) {}
    int32_t kind() const override { return code; }
    Attr *cloneAttr() const override { return new KindAttr(code); }
    int32_t code;
};

void tag(Attr &attr, const char *kind, uint32_t id, int payload = 0)
{
    uint8_t block[32] = {};
    std::memcpy(block, kind, 4);
    block[4] = static_cast<uint8_t>(id >> 24); // big-endian id
    block[5] = static_cast<uint8_t>(id >> 16);
    block[6] = static_cast<uint8_t>(id >> 8);
    block[7] = static_cast<uint8_t>(id);
    block[8] = static_cast<uint8_t>(payload);
    for (int i = 0; i < payload; ++i)
        block[12 + i] = static_cast<uint8_t>(0xA0 + i);
    attr.setUserData(block, 12 + payload);
}

TEST(UnitTags, CategoryTable)
{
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
            tag(attr, c.tagKind, 9);
        Pt a(0.0f, 0.0f), b(1.0f, 1.0f), h1(0.0f, 1.0f), h2(1.0f, 0.0f);
        UnitBez unit(&a, &h1, &h2, &b);
        unit.setAttr(&attr, 0);
        EXPECT_EQ(getUnitCategory(&unit), c.category) << c.attrKind << " " << (c.tagKind ? c.tagKind : "-");
        unit.setAttr(nullptr, 0);
    }
    EXPECT_EQ(getUnitCategory(nullptr), 0u);
}

TEST(UnitTags, IdsAndPayloads)
{
    KindAttr attr(KindAttrBitmap);
    tag(attr, "BP  ", 258, 3);
    Pt a(0.0f, 0.0f), b(1.0f, 1.0f), h1(0.0f, 1.0f), h2(1.0f, 0.0f);
    UnitBez unit(&a, &h1, &h2, &b);
    EXPECT_EQ(getUnitTagId(&unit), 0u); // no attribute yet
    unit.setAttr(&attr, 0);
    EXPECT_EQ(getUnitTagId(&unit), 258u);
    QZ::Array<uint8_t> payload;
    ASSERT_TRUE(getUnitTagPayload(&unit, payload));
    ASSERT_EQ(payload.count, 3);
    EXPECT_EQ(payload[2], 0xA2);
    tag(attr, "BP  ", 258, 0);
    EXPECT_FALSE(getUnitTagPayload(&unit, payload));
    unit.setAttr(nullptr, 0);
}

} // namespace
