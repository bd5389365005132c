// Stroke objects: paths, handles, point moves, the unit part of the record,
// and the attribute's user data and content size.
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/UnitBez.h"
#include "tests/stroke/StrokeTestKit.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace QZ;
using namespace QZ::FStroke;
using StrokeTest::Bytes;

// Three segments form a triangle: segment i runs from p[i] to p[i + 1], and the last one ends at
// p[0] again.
TEST(StrokeObject, ClosedPathHeadAndWalk)
{
    Basis doc;
    Pt *p[3];
    for (int i = 0; i < 3; ++i) {
        p[i] = new Pt(static_cast<float>(i), 0);
        doc.link(p[i]);
    }
    UnitBez *s[3];
    for (int i = 0; i < 3; ++i) {
        // The start point fills slots 0 and 1 and the end point slots 2 and 3, so each point is
        // node and handle at once.
        s[i] = new UnitBez(p[i], p[i], p[(i + 1) % 3], p[(i + 1) % 3]);
        doc.link(s[i]);
    }
    s[0]->linkAfter(s[1]);
    s[1]->linkAfter(s[2]);
    EXPECT_EQ(s[2]->pathHead(), s[0]);
    // Closes the path.
    s[2]->pathNext = s[0];
    s[0]->pathPrev = s[2];
    // A ring has no first segment, so the walk back must stop at the segment it was asked of,
    // which is then the head.
    EXPECT_EQ(s[1]->pathHead(), s[1]);
    ObjectList visited;
    s[1]->addPathTo(visited, false);
    EXPECT_EQ(visited.count, 3);
    // With true the same walk takes the path's units out of the list again.
    s[1]->addPathTo(visited, true);
    EXPECT_EQ(visited.count, 0);
    EXPECT_TRUE(s[0]->inSamePath(s[2]));
    // Both handles and ends: p[0] is point 0 of s[0] and point 3 of s[2],
    // and point 1 of s[0] (a handle).
    EXPECT_TRUE(p[0]->isHandle());
    ObjectList nodes;
    // p[0] sits in a handle slot of two segments, slot 1 of s[0] and slot 2 of s[2], and two
    // entries come back.
    p[0]->nodesOfHandle(nodes);
    EXPECT_EQ(nodes.count, 2);
}

TEST(StrokeObject, WorkOnlyMoveLeavesUnitBounds)
{
    Basis doc;
    Pt *p[4];
    for (int i = 0; i < 4; ++i) {
        p[i] = new Pt(static_cast<float>(i * 10), 0);
        doc.link(p[i]);
    }
    auto *u = new UnitBez(p[0], p[1], p[2], p[3]);
    doc.link(u);
    FloatRect b;
    // Computed before any move, so that a dirty flag seen later can only come from setPosition.
    u->bounds(b);
    EXPECT_FALSE(p[0]->isHandle());
    EXPECT_TRUE(p[1]->isHandle());
    // With the first flag true the document position stays at (30, 0), and the unit's bounds stay
    // valid.
    p[3]->setPosition(TmpPoint<float>(99, 99), true, true);
    EXPECT_FALSE(u->isBoundsDirty());
    EXPECT_EQ(p[3]->position, TmpPoint<float>(30, 0));
    p[3]->setPosition(TmpPoint<float>(99, 99), false, true);
    EXPECT_TRUE(u->isBoundsDirty());
    u->bounds(b);
    EXPECT_EQ(b.right, 99.0f);
    TmpPoint<float> c;
    u->centroid(c, false, false, 0.5f, 0.5f);
    // The centroid is the mean of all four points, handles included: (32.25, 24.75).
    EXPECT_EQ(c, TmpPoint<float>((0 + 10 + 20 + 99) / 4.0f, 99 / 4.0f));
}

TEST(StrokeObject, UnitPartForms)
{
    // Attribute block size 0: no slots beyond 0 and no flag word are read;
    // count 1 reads slot 0 only; a count above 3 reads two further ids.
    const struct {
        // The reader does not take the size as the block's exact length: the third case writes 24
        // bytes (count, two ids, three words) under a size of 16 and is still read to its end.
        int32_t size, count;
        int extraIds;
        bool flagBlock;
        int32_t want1;
        int32_t wantFlags;
    } cases[] = {
        {0, 0, 0, false, -1, 0},
        {16, 1, 0, true, -1, 6},
        {16, 9, 2, true, 1, 6},
    };
    for (const auto &c : cases) {
        Bytes b;
        // The second word is the length of the name and the eighth that of the extension, both 0
        // here.
        b.i32(0).i32(0).i32(-1).i32(-1).i32(0).i32(0).i32(99999998).i32(0);
        b.i32(-1).i32(0).i32(c.size);
        if (c.size > 0) {
            b.i32(c.count);
            // Gives the ids 1 and -1; the first of them is what slot 1 reports in the third case.
            for (int i = 0; i < c.extraIds; ++i)
                b.i32(1 - i * 2);
            // The middle word, 6, comes back as the unit's flags; without the block they stay 0.
            b.i32(8).i32(6).i32(0);
        }
        b.i32(-1).i32(-1).i32(-1).i32(-1).u8(1).u8(1).i32(0);
        BuffArc a;
        StrokeTest::load(a, b.s);
        UnitBez u(a, nullptr);
        EXPECT_EQ(a.tell(), a.size());
        EXPECT_EQ(u.storedAttrId(0), 0);
        EXPECT_EQ(u.storedAttrId(1), c.want1);
        EXPECT_EQ(u.flags, c.wantFlags);
        EXPECT_EQ(u.textLayout, 1);
    }
}

TEST(StrokeObject, CommonRecordSkipsExtension)
{
    Bytes b;
    // The name is stored as three bytes with a zero in the middle: all three are consumed, but as
    // a C string it ends after the x.
    b.i32(0).i32(3).u8('x').u8(0).u8('y').i32(-1).i32(-1).i32(0).i32(0);
    b.i32(99999998).i32(5).raw("12345").f32(1).f32(2).i32(0);
    BuffArc a;
    StrokeTest::load(a, b.s);
    Pt p(a, nullptr);
    EXPECT_STREQ(p.getName(), "x");
    EXPECT_EQ(p.workPosition, TmpPoint<float>(1, 2));
    EXPECT_EQ(a.tell(), a.size());
}

TEST(StrokeAttr, UserDataAlignedAndReused)
{
    StrokeTest::TestAttr a;
    const uint8_t data[100] = {7};
    // The sizes lie on both sides of the 32-byte alignment step.
    for (int size : {1, 31, 32, 33, 100}) {
        a.setUserData(data, size);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(a.userData) % 32, 0u);
        EXPECT_EQ(a.userSize, size);
        EXPECT_EQ(a.userData[0], 7);
    }
    void *block = a.userBlock;
    a.setUserData(data, 100);
    EXPECT_EQ(a.userBlock, block);
    a.setUserData(nullptr, 0);
    // Size 0 empties the data but still leaves an aligned block behind.
    EXPECT_EQ(a.userSize, 0);
    EXPECT_NE(a.userBlock, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a.userData) % 32, 0u);
}

TEST(StrokeAttr, ContentSizeComputedOnce)
{
    StrokeTest::TestAttr a;
    float w = 0, h = 0;
    EXPECT_TRUE(a.contentSize(w, h));
    // The second call must answer from the stored size, or the count below would be 2.
    EXPECT_TRUE(a.contentSize(w, h));
    EXPECT_EQ(a.computed, 1);
    EXPECT_EQ(w, 3.0f);
    EXPECT_EQ(h, 4.0f);
}

TEST(StrokeAttr, RecordBlockForms)
{
    // Returns the user data size after checking that the whole record was consumed; a record that
    // throws does so in the constructor, before that check.
    auto readAttr = [](const Bytes &tail) {
        Bytes b;
        b.i32(0).i32(0).i32(-1).i32(-1).i32(0).i32(0).i32(99999998).i32(0).raw(tail.s);
        BuffArc a;
        StrokeTest::load(a, b.s);
        StrokeTest::TestAttr attr(a, nullptr);
        EXPECT_EQ(a.tell(), a.size());
        return attr.userSize;
    };
    EXPECT_EQ(readAttr(Bytes().i32(99999998).i32(0)), 0);
    // The block size of 14 is 4 for the user size, 2 bytes of data, 4 for the next length and 4
    // for its text.
    EXPECT_EQ(readAttr(Bytes().i32(99999998).i32(14).i32(2).u8(1).u8(2).i32(4).raw("abcd")), 2);
    EXPECT_THROW(readAttr(Bytes().i32(99999999).i32(0)), Err);
    // A block of 8 bytes has 4 left after the user size, too few for the 5 it claims.
    EXPECT_THROW(readAttr(Bytes().i32(99999998).i32(8).i32(5).i32(0)), Err);
}
