#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/colour/ColorModel.h"
#include "framework/core/colour/FColorsView.h"
#include "framework/core/colour/Palette.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace QZ;

namespace {

std::string bytesOf(const BuffArc &a) { return std::string(reinterpret_cast<const char *>(a.data()), a.size()); }

// A memory archive positioned at the start of the given bytes.
struct InArc final : BuffArc {
    explicit InArc(const std::string &bytes) : BuffArc(0, 256)
    {
        write(bytes.data(), static_cast<int>(bytes.size()));
        seek(0);
    }
};

std::unique_ptr<InArc> arcOf(const std::string &bytes) { return std::unique_ptr<InArc>(new InArc(bytes)); }

// A palette that dies with its last model: always made on the heap.
Palette *newPalette(uint8_t seed)
{
    Palette *p = new Palette;
    for (int i = 0; i < 4; ++i) {
        const uint8_t rgb[3] = {static_cast<uint8_t>(seed + i), static_cast<uint8_t>(2 * i), 7};
        p->setEntryRaw(i, rgb);
    }
    return p;
}

// Counts the notifications a view hears.
class CountingView : public FColorsView {
public:
    explicit CountingView(ColorModel *m) : FColorsView(m) {}
    void markChanged(int index) override
    {
        ++single;
        lastIndex = index;
        FColorsView::markChanged(index);
    }
    int markAllChanged() override
    {
        ++all;
        return FColorsView::markAllChanged();
    }
    int single = 0, all = 0, lastIndex = -1;
};

// ---- Kinds, palettes and views --------------------------------------------

TEST(ColorModelSet, PaletteSharingAndRelease)
{
    Palette *p = newPalette(1);
    ColorModel a(11, p);
    EXPECT_EQ(a.palette, p);
    EXPECT_EQ(p->users.count, 1);
    {
        ColorModel b(11, p);
        EXPECT_EQ(p->users.count, 2);
        EXPECT_EQ(p->users[1], &b);
    }
    EXPECT_EQ(p->users.count, 1); // b left; the palette lives on with a

    // The same palette with another kind: the palette is kept.
    a.set(2, p, true);
    EXPECT_EQ(a.kind, 2);
    EXPECT_EQ(a.palette, p);
    // A palette is taken only for kind 11.
    ColorModel rgb(2, p);
    EXPECT_EQ(rgb.palette, nullptr);
    EXPECT_EQ(p->users.count, 1);
    // Setting none releases the palette; being its last user, a deletes it
    // (the sanitizers see any leak or second delete).
    a.set(11, nullptr, true);
    EXPECT_EQ(a.palette, nullptr);
    EXPECT_EQ(a.kind, 11);

    // Holding the palette again does not list the model twice.
    Palette *q = newPalette(2);
    ColorModel c(11, q);
    c.set(11, q, true);
    EXPECT_EQ(q->users.count, 1);
}

TEST(ColorModelSet, NotificationsFollowKindChanges)
{
    ColorModel m(1);
    CountingView v(&m);
    EXPECT_EQ(m.views.count, 1);
    m.attachView(&v);
    EXPECT_EQ(m.views.count, 1); // at most once
    struct Step {
        int kind;
        bool notify;
        bool changed;
    } steps[] = {{1, true, false}, {2, false, false}, {3, true, true}, {3, true, false}, {1, true, true}};
    int expectAll = 0;
    for (const Step &s : steps) {
        EXPECT_EQ(m.set(s.kind, nullptr, s.notify), s.changed) << s.kind;
        expectAll += s.changed;
        EXPECT_EQ(v.all, expectAll) << s.kind;
    }
    EXPECT_EQ(m.notifyAllChanged(), 1);
    m.notifyChanged(9);
    EXPECT_EQ(v.lastIndex, 9);
    // markChanged(9) sets bit 0x40 of byte 1.
    v.clearAll();
    v.FColorsView::markChanged(9);
    EXPECT_EQ(v.changed[1], 0x40);
    EXPECT_TRUE(v.isChanged(9));
    EXPECT_FALSE(v.isChanged(8));
}

TEST(ColorModelSet, ViewsAndModelsOutliveEachOther)
{
    std::unique_ptr<CountingView> v1, v2;
    {
        ColorModel m(2);
        v1.reset(new CountingView(&m));
        v2.reset(new CountingView(&m));
        EXPECT_EQ(m.views.count, 2);
        // A new view starts with every entry changed.
        for (int i = 0; i < 32; ++i)
            EXPECT_EQ(v1->changed[i], 0xFF);
        v1.reset();
        EXPECT_EQ(m.views.count, 1);
        EXPECT_EQ(m.views[0], v2.get());
        m.detachView(v2.get());
        m.detachView(v2.get()); // absent: nothing
        m.attachView(v2.get());
    }
    EXPECT_EQ(v2->model, nullptr); // the model died first
    v2.reset();                    // and the view does not touch it
    FColorsView lonely(nullptr);
    EXPECT_EQ(lonely.markAllChanged(), -1);
    lonely.markChanged(300); // out of range: ignored
    lonely.clearChanged(-1);
}

TEST(ColorModelSet, AssignmentAndEquality)
{
    ColorModel multi(4);
    multi.colors.add(FColor());
    ColorModel target(1);
    target.colors.add(FColor());
    target = multi;
    EXPECT_EQ(target.kind, 4);
    EXPECT_EQ(target.colors.count, 0); // plane colours are not copied
    EXPECT_TRUE(target == multi);

    Palette *p = newPalette(5), *q = newPalette(5), *r = newPalette(6);
    ColorModel a(11, p), b(11, q), c(11, r), none(11);
    EXPECT_TRUE(a == b); // distinct but equal palettes
    EXPECT_FALSE(a == c);
    EXPECT_FALSE(a == none);
    EXPECT_FALSE(none == a);
    EXPECT_TRUE(none == ColorModel(11));
    ColorModel a2(11);
    a2 = a;
    EXPECT_EQ(a2.palette, p);
    EXPECT_EQ(p->users.count, 2);
    EXPECT_FALSE(ColorModel(1) == ColorModel(2));
    EXPECT_TRUE(ColorModel(2) != ColorModel(3));
}

// ---- The record -------------------------------------------------------------

TEST(ColorModelRecord, Layout1StoredBytes)
{
    ColorModel m(2);
    BuffArc a;
    a.version = 3;
    m.write(a, false, nullptr);
    const unsigned char expect[] = {
        0x00, 0x01, 0x00, 0x00, // layout mark
        0x02, 0x00, 0x00, 0x00, // kind
        0x00, 0x00, 0x00, 0x00, // no inline palette
        0x08, 0x00, 0x00, 0x00, // block: no palette, empty extension
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, // no colours
        0x10, 0x00, 0x00, 0x00, // growth step 16
        0x00, 0x00, 0x00, 0x00, // extension
    };
    EXPECT_EQ(bytesOf(a), std::string(reinterpret_cast<const char *>(expect), sizeof expect));
}

TEST(ColorModelRecord, Layout0StoredBytes)
{
    ColorModel m(2);
    BuffArc a;
    a.version = 2;
    m.write(a, true, nullptr);
    const std::string bytes = bytesOf(a);
    ASSERT_EQ(bytes.size(), 4u + 3 * 48 + 12);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x03\x00\x00\x00", 4));
    // Red, then green, then blue: kind 2, extra 0xFFFF, gray 0, inks 0.
    const unsigned char red[48] = {0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 2, 0, 0, 0, 0, 0, 0, 0,
                                   0,    0,    0, 0, 0, 0, 0xFF, 0xFF};
    EXPECT_EQ(bytes.substr(4, 48), std::string(reinterpret_cast<const char *>(red), 48));
    EXPECT_EQ(bytes.substr(4 + 48 + 2, 2), std::string("\xff\xff", 2)); // green
    EXPECT_EQ(bytes.substr(4 + 96 + 4, 2), std::string("\xff\xff", 2));  // blue
    EXPECT_EQ(bytes.substr(4 + 144), std::string("\x00\x00\x00\x00\xff\xff\xff\xff\x01\x00\x00\x00", 12));

    ColorModel gray(1);
    BuffArc g;
    gray.write(g, false, nullptr);
    const std::string gb = bytesOf(g);
    const unsigned char white[24] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0,
                                     0xFF, 0xFF, 0,    0,    0,    0,    0,    0,    0, 0, 0xFF, 0xFF};
    EXPECT_EQ(gb.substr(0, 4), std::string("\x01\x00\x00\x00", 4));
    EXPECT_EQ(gb.substr(4, 24), std::string(reinterpret_cast<const char *>(white), 24));
    EXPECT_EQ(gb.substr(4 + 48 + 8, 4), std::string("\x00\x00\x00\x00", 4));

    ColorModel cmyk(3);
    BuffArc c;
    cmyk.write(c, false, nullptr);
    const std::string cb = bytesOf(c);
    ASSERT_EQ(cb.size(), 4u + 4 * 48 + 12);
    FColor black = FColor::fromImage(reinterpret_cast<const uint8_t *>(cb.data()) + 4 + 3 * 48);
    EXPECT_EQ(black.kind, 3);
    EXPECT_EQ(black.cmyk.black, 0xFFFF);
    EXPECT_EQ(black.cmyk.cyan, 0);
    EXPECT_EQ(black.cmyk.extra, 0xFFFF);
    const WRGBColor rgb(black.cmyk);
    EXPECT_EQ(black.red, rgb.red);
}

TEST(ColorModelRecord, KindsRoundTripAtBothVersions)
{
    struct Case {
        int kind, version, readKind;
    } cases[] = {
        {0, 2, 0}, {1, 2, 1}, {2, 2, 2}, {3, 2, 3}, {4, 2, 0}, {11, 2, 0},
        {0, 3, 0}, {1, 3, 1}, {2, 3, 2}, {3, 3, 3}, {4, 3, 4}, {11, 3, 11},
    };
    for (const Case &c : cases) {
        ColorModel m(c.kind);
        BuffArc a;
        a.version = c.version;
        m.write(a, false, nullptr);
        a.seek(0);
        ColorModel back(1);
        back.read(a, nullptr);
        EXPECT_EQ(back.kind, c.readKind) << c.kind << " v" << c.version;
        EXPECT_EQ(a.tell(), a.size()) << c.kind << " v" << c.version;
        EXPECT_EQ(back.palette, nullptr);
    }
}

TEST(ColorModelRecord, PlaneColoursRoundTrip)
{
    ColorModel m(4);
    for (int i = 0; i < 5; ++i) {
        FColor c;
        c.kind = 2;
        c.red = static_cast<uint16_t>(i * 1000);
        c.aux1.y = i;
        m.colors.add(c);
    }
    BuffArc a;
    a.version = 3;
    m.write(a, false, nullptr);
    a.seek(0);
    ColorModel back(1);
    back.colors.add(FColor());
    back.read(a, nullptr);
    ASSERT_EQ(back.colors.count, 5);
    EXPECT_GE(back.colors.capacity, 5 + 16);
    EXPECT_EQ(back.colors[3].red, 3000);
    EXPECT_EQ(back.colors[4].aux1.y, 4);
    BuffArc again;
    again.version = 3;
    back.write(again, false, nullptr);
    EXPECT_EQ(bytesOf(again), bytesOf(a));

    // clone: kind and plane colours through a memory archive.
    std::unique_ptr<ColorModel> copy(m.clone());
    EXPECT_EQ(copy->kind, 4);
    ASSERT_EQ(copy->colors.count, 5);
    EXPECT_EQ(copy->colors[2].red, 2000);
}

TEST(ColorModelRecord, PalettesGoThroughTheTables)
{
    Palette *p = newPalette(9);
    p->transparentIndex = 3;
    ColorModel first(11, p), second(11, p);
    ColorModel plain(2);
    PaletteWriteTable wt;
    BuffArc a;
    a.version = 3;
    first.write(a, true, &wt);
    second.write(a, true, &wt);
    plain.write(a, true, &wt);
    EXPECT_EQ(wt.count, 1);
    // The first record carries the palette (mode 2), the second refers to it
    // (mode 1, position 0).
    const std::string bytes = bytesOf(a);
    EXPECT_EQ(bytes[16 + 4], 2);
    const size_t secondAt = 12 + 4 + 4 + (1 + 4 + Palette::kImageSize + 8) + 4 + 4 + 4 + 4 + 4;
    EXPECT_EQ(bytes.substr(secondAt, 4), std::string("\x00\x01\x00\x00", 4));
    EXPECT_EQ(bytes.substr(secondAt + 16, 10), std::string("\x01\x00\x00\x00\x01\x00\x00\x00\x00\x00", 10));

    a.seek(0);
    PaletteReadTable rt;
    ColorModel r1(1), r2(1), r3(1);
    r1.read(a, &rt);
    r2.read(a, &rt);
    r3.read(a, &rt);
    EXPECT_EQ(a.tell(), a.size());
    ASSERT_NE(r1.palette, nullptr);
    EXPECT_NE(r1.palette, p);
    EXPECT_EQ(r2.palette, r1.palette); // one object for both
    EXPECT_EQ(r1.palette->users.count, 2);
    EXPECT_TRUE(*r1.palette == *p);
    EXPECT_EQ(r1.palette->transparentIndex, 3);
    EXPECT_TRUE(r1 == first);
    EXPECT_EQ(r3.kind, 2);
    EXPECT_EQ(r3.palette, nullptr);

    // A cloned indexed model has kind 11 and no palette.
    std::unique_ptr<ColorModel> c(first.clone());
    EXPECT_EQ(c->kind, 11);
    EXPECT_EQ(c->palette, nullptr);
}

// Layout 1 with a given kind, inline palette and block.
std::string layout1(int kind, bool inlinePalette, const std::string &block, int colours = 0)
{
    BuffArc a;
    a.write("\x00\x01\x00\x00", 4);
    a.writeInt32(kind);
    a.writeInt32(inlinePalette ? 1 : 0);
    if (inlinePalette) {
        Palette p;
        const uint8_t rgb[3] = {1, 2, 3};
        p.setEntryRaw(0, rgb);
        p.writeRecord(a);
    }
    a.writeInt32(static_cast<int32_t>(block.size()));
    a.write(block.data(), static_cast<int>(block.size()));
    a.writeInt32(colours);
    a.writeInt32(16);
    for (int i = 0; i < colours && i < 4; ++i)
        FColor().write(a);
    a.writeInt32(0);
    return bytesOf(a);
}

std::string paletteBlock(uint8_t seed)
{
    Palette *p = newPalette(seed);
    PaletteWriteTable t;
    BuffArc b;
    b.writeInt32(1);
    t.writeRef(b, p);
    b.writeInt32(0);
    delete p;
    return bytesOf(b);
}

TEST(ColorModelRecord, InlineAndUntakenPalettes)
{
    {
        // An inline palette serves when the block brings none.
        auto a = arcOf(layout1(11, true, std::string(8, '\0')));
        ColorModel m(1);
        m.read(*a, nullptr);
        ASSERT_NE(m.palette, nullptr);
        EXPECT_EQ(m.palette->entries[0][2], 3);
        EXPECT_EQ(m.palette->users.count, 1);
    }
    {
        // The block's palette wins; the inline one is freed.
        auto a = arcOf(layout1(11, true, paletteBlock(40)));
        PaletteReadTable t;
        ColorModel m(1);
        m.read(*a, &t);
        ASSERT_NE(m.palette, nullptr);
        EXPECT_EQ(m.palette->entries[0][0], 40);
    }
    {
        // A palette brought by a model that is not indexed has no owner: it
        // is freed and its table entry cleared.
        auto a = arcOf(layout1(2, true, paletteBlock(50)));
        PaletteReadTable t;
        ColorModel m(1);
        m.read(*a, &t);
        EXPECT_EQ(m.kind, 2);
        EXPECT_EQ(m.palette, nullptr);
        ASSERT_EQ(t.count, 1);
        EXPECT_EQ(t[0].palette, nullptr);
    }
    {
        // The block length 0 reads no block at all.
        auto a = arcOf(layout1(11, false, std::string()));
        ColorModel m(1);
        m.read(*a, nullptr);
        EXPECT_EQ(m.kind, 11);
    }
}

TEST(ColorModelRecord, BadRecordsAreRejected)
{
    auto withListCount = [](int32_t n, int32_t step) {
        BuffArc a;
        a.write("\x00\x01\x00\x00", 4);
        a.writeInt32(4);
        a.writeInt32(0);
        a.writeInt32(0);
        a.writeInt32(n);
        a.writeInt32(step);
        return bytesOf(a);
    };
    const std::string good = layout1(11, false, paletteBlock(1));
    struct Case {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"palette reference without a table", good},
        {"negative block length", layout1(2, false, std::string()).replace(12, 4, "\xff\xff\xff\xff", 4)},
        {"colour count beyond the limit", withListCount(kMaxColorListCount + 1, 16)},
        {"negative growth step", withListCount(1, -1)},
        {"growth step beyond the limit", withListCount(1, kMaxColorListStep + 1)},
        {"negative layout-0 count", std::string("\xff\x00\x00\x00", 4) + std::string(12, '\0')},
        {"colours cut short", layout1(4, false, std::string(8, '\0'), 3).substr(0, 40)},
        {"palette record cut short", good.substr(0, 100)},
        {"bad palette extension", good.substr(0, 16 + 4 + 4 + 1 + 4 + Palette::kImageSize) + "\xff\xff\xff\xff"},
        {"bad block extension", layout1(2, false, std::string("\0\0\0\0\xff\xff\xff\xff", 8))},
    };
    for (const Case &c : cases) {
        auto a = arcOf(c.bytes);
        PaletteReadTable t;
        PaletteReadTable *table = std::strcmp(c.what, "palette reference without a table") ? &t : nullptr;
        ColorModel m(1);
        try {
            m.read(*a, table);
            ADD_FAILURE() << c.what;
        } catch (Err e) {
            EXPECT_EQ(e, ErrBadData) << c.what;
        }
    }
    // A list count of 0 or less reads as an empty list, whatever the step.
    for (int32_t n : {0, -5}) {
        auto a = arcOf(withListCount(n, -7) + std::string(4, '\0'));
        ColorModel m(1);
        m.colors.add(FColor());
        m.read(*a, nullptr);
        EXPECT_EQ(m.colors.count, 0);
        EXPECT_EQ(m.kind, 4);
    }
}

TEST(ColorModelRecord, PaletteDeletedUnderItsModels)
{
    // A palette destroyed while models still use it leaves them without
    // palette, colour lists empty, kind kept.
    Palette *p = newPalette(3);
    ColorModel a(11, p), b(11, p);
    CountingView v(&a);
    const int before = v.all;
    delete p;
    EXPECT_EQ(a.palette, nullptr);
    EXPECT_EQ(b.palette, nullptr);
    EXPECT_EQ(a.kind, 11);
    EXPECT_EQ(v.all, before);
}

} // namespace
