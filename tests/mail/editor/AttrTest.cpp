// Character attributes and their pool: sizes, equality, intersection, the
// hash, the font rule; interning and releasing; the pictograph table.
#include "mail/editor/FHTextAttr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Attr = FHText::Attr;
using Pool = FHText::AttrPool;

std::unique_ptr<Attr> attr(int32_t mask)
{
    std::unique_ptr<Attr> a(new Attr);
    a->mask = mask;
    return a;
}

TEST(Attr, PixelHeights)
{
    struct Case {
        int absolute, size, pixels;
    } cases[] = {{0, -2, 10}, {0, -1, 12}, {0, 0, 16}, {0, 1, 18},  {0, 2, 22},
                 {0, 3, 28},  {0, 4, 44},  {0, 7, 12}, {0, -9, 12}, {1, 30, 30}};
    for (const Case &c : cases) {
        Attr a;
        a.sizeIsAbsolute = c.absolute;
        a.size = c.size;
        EXPECT_EQ(a.pixelHeight(), c.pixels) << c.absolute << " " << c.size;
    }
}

TEST(Attr, EqualityIgnoresCaseAndUnsetProperties)
{
    // Faces, links and mail-to addresses differing only in case are equal,
    // hash alike and intern to one object.
    auto a = attr(Attr::Face | Attr::Link | Attr::MailTo);
    a->face = "Arial";
    a->link = "http://Example.com/A";
    a->mailto = "Someone@Example.com";
    auto b = attr(Attr::Face | Attr::Link | Attr::MailTo);
    b->face = "ARIAL";
    b->link = "HTTP://example.com/a";
    b->mailto = "someone@example.COM";
    EXPECT_TRUE(a->equals(*b));
    EXPECT_EQ(a->hash(), b->hash());
    Pool &pool = Pool::pool();
    Attr *pa = pool.intern(a.get());
    Pool::retain(pa);
    EXPECT_EQ(pool.intern(b.get()), pa);
    pool.release(pa);
    // An absent string equals only an absent one.
    auto c = attr(Attr::Link);
    auto d = attr(Attr::Link);
    d->link = "x";
    EXPECT_FALSE(c->equals(*d));
    // Without the colour bit the colour bytes do not count; with it 0,0,0 is black.
    auto red = attr(Attr::Bold);
    red->bold = 1;
    red->red = 255;
    auto plain = attr(Attr::Bold);
    plain->bold = 1;
    EXPECT_TRUE(red->equals(*plain));
    red->mask |= Attr::Colour;
    plain->mask |= Attr::Colour;
    EXPECT_FALSE(red->equals(*plain));
    // Masks that differ make attributes differ.
    EXPECT_FALSE(attr(Attr::Bold)->equals(*attr(Attr::Bold | Attr::Italic)));
}

TEST(Attr, OverlayIntersectAndCombine)
{
    // Bold with size step 2, intersected with no attribute (the full
    // default): neither survives.
    auto a = attr(Attr::Bold | Attr::Size);
    a->bold = 1;
    a->size = 2;
    std::unique_ptr<Attr> c(Attr::combine(a.get(), nullptr, false));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->mask, 0);
    EXPECT_EQ(Attr::combine(nullptr, nullptr, true), nullptr);
    // Overlay: the other's bits and their properties.
    auto face = attr(Attr::Face);
    face->face = "ＭＳ 明朝";
    std::unique_ptr<Attr> o(Attr::combine(a.get(), face.get(), true));
    EXPECT_EQ(o->mask, Attr::Bold | Attr::Size | Attr::Face);
    EXPECT_STREQ(o->face.c_str(), "ＭＳ 明朝");
    EXPECT_EQ(o->size, 2);
    // Over no attribute: the full default overlaid.
    std::unique_ptr<Attr> f(Attr::combine(nullptr, face.get(), true));
    EXPECT_EQ(f->mask, Attr::All);
    // Intersecting keeps the equal properties only.
    auto x = attr(Attr::Bold | Attr::Italic | Attr::Colour);
    x->bold = 1;
    x->italic = 1;
    x->red = 9;
    auto y = attr(Attr::Bold | Attr::Italic | Attr::Colour);
    y->bold = 1;
    y->red = 9;
    x->intersect(*y);
    EXPECT_EQ(x->mask, Attr::Bold | Attr::Colour);
}

TEST(Attr, HashAndTheFontRule)
{
    // { bold, relative step 2, colour 255, 0, 0, mask 0x04A }: 5 + 255 + 2 +
    // 13 * 0x4A = 1224, 200 modulo 256.
    auto a = attr(0x04A);
    a->bold = 1;
    a->size = 2;
    a->red = 255;
    EXPECT_EQ(a->hash(), 200);
    // The cache goes with an overlay.
    auto more = attr(Attr::Italic);
    more->italic = 1;
    a->overlay(*more);
    EXPECT_EQ(a->hash(), static_cast<uint8_t>(200 + 3 + 13 * 4));

    const Attr::FontSpec bold = a->font();
    EXPECT_EQ(bold.height, 22);
    EXPECT_EQ(bold.weight, 700);
    EXPECT_TRUE(bold.italic);
    EXPECT_EQ(bold.charSet, 1);
    EXPECT_EQ(bold.quality, 2);
    EXPECT_EQ(bold.outPrecision, 0);
    EXPECT_EQ(bold.clipPrecision, 0);
    EXPECT_EQ(bold.pitchAndFamily, 0);
    EXPECT_STREQ(bold.face, "ＭＳ ゴシック");
    Attr none;
    EXPECT_EQ(none.font().weight, 400);
    EXPECT_EQ(none.font().height, 16);
    auto faced = attr(Attr::Face);
    faced->face = "ＭＳ Ｐ明朝";
    EXPECT_STREQ(faced->font().face, "ＭＳ Ｐ明朝");
}

TEST(AttrPool, InternCountsNothingAndReleaseFrees)
{
    Pool &pool = Pool::pool();
    const int before = pool.count();
    auto a = attr(Attr::Underline);
    a->underline = 1;
    Attr *p = pool.intern(a.get());
    ASSERT_NE(p, a.get());
    EXPECT_EQ(p->refCount, 0);
    EXPECT_EQ(pool.intern(a.get()), p);
    EXPECT_EQ(p->refCount, 0);
    EXPECT_EQ(pool.count(), before + 1);
    EXPECT_EQ(pool.lastHit(), p);
    Pool::retain(p, 2);
    pool.release(p);
    EXPECT_EQ(pool.count(), before + 1);
    // The last reference of the last hit: the hit is cleared, and the next
    // equal intern makes a new pooled copy.
    pool.release(p);
    EXPECT_EQ(pool.count(), before);
    EXPECT_EQ(pool.lastHit(), nullptr);
    Attr *q = pool.intern(a.get());
    EXPECT_EQ(q->refCount, 0);
    EXPECT_EQ(pool.count(), before + 1);
    Pool::retain(q);
    // A free copy overlaid has no stale hash: it finds its equal.
    std::unique_ptr<Attr> copy(Attr::clone(q));
    copy->underline = 0;
    copy->hash();
    auto back = attr(Attr::Underline);
    back->underline = 1;
    copy->overlay(*back);
    EXPECT_EQ(pool.intern(copy.get()), q);
    pool.release(q);
    EXPECT_EQ(pool.count(), before);
    EXPECT_EQ(pool.intern(nullptr), nullptr);
    pool.release(nullptr);
}

TEST(IModePict, TheTable)
{
    const FHText::IModePict *t = FHText::iModePicts();
    for (int i = 0; i < FHText::kIModePictCount; ++i)
        ASSERT_EQ(t[i].index, i);
    struct Case {
        unsigned code;
        int index;
    } cases[] = {{0xF89F, 0},  {0xF8FF, 96}, {0xF940, 97}, {0xF9B0, 209},
                 {0xF900, 94}, {0x0041, 94}, {0x1F89F, 0}, {0xF8FD, 94}};
    for (const Case &c : cases)
        EXPECT_EQ(FHText::findIModePict(c.code), c.index) << std::hex << c.code;
    EXPECT_STREQ(t[209].name, "決定");
    EXPECT_STREQ(t[0].name, "晴れ");
    EXPECT_STREQ(t[94].name, "");
    EXPECT_STREQ(t[201].name, "exclamation&amp;question");
}

} // namespace
