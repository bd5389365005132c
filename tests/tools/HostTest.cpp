// The tool host as an object: its messages, what its destruction frees and
// leaves, and the parameter blocks of its tool objects.
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/stroke/GStroke.h"
#include "framework/tools/Pinsel.h"

#include "framework/tools/PinselAids.h"
#include "framework/tools/PinselCommands.h"
#include "framework/tools/PinselObj.h"
#include "tests/tools/FeedbackHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace QZ;

namespace {

// FeedbackHost::message only notes the text and passes it on to the base, so the clearing seen
// here comes from that forwarded call. The keys are set to a non-zero value before each of the
// three calls, so no call can pass on a zero left by the one before it.
TEST(PinselHost, MessagesClearTheModifierKeys)
{
    FeedbackHost host;
    host.modifierKeys = 7;
    host.message("x");
    EXPECT_EQ(host.modifierKeys, 0);
    host.modifierKeys = 3;
    host.messageEmptySelection();
    EXPECT_EQ(host.modifierKeys, 0);
    host.modifierKeys = 4;
    host.messageJapaneseFont();
    EXPECT_EQ(host.modifierKeys, 0);
    EXPECT_EQ(host.messages, (std::vector<std::string>{"x", "選択範囲に何もありません。",
                                                       "指定文字列に日本語があったので、日本語フォントに変更しました。"}));
}

// Writes "f" when finished and "~" when destroyed, so the order of the letters shows the order of
// the events. The string is held by reference and must outlive the aid.
class LogAid : public Pinsel::Aid {
public:
    explicit LogAid(std::string &log) : log(log) {}
    ~LogAid() override { log += "~"; }
    void finish(Pinsel *) override { log += "f"; }
    std::string &log;
};

// The log is declared before the root and so dies after it, because the root keeps the aid once
// the host is gone.
TEST(PinselHost, DestructionFreesItsOwnAndLeavesTheRest)
{
    std::string log;
    FBitmapRoot root(64, 64);
    Pinsel::Observer observer;
    Pinsel::Cmd cmd;
    {
        // The inner scope ends the host's life while the root, the observer and the command live
        // on, so what it leaves behind can be looked at afterwards.
        Pinsel host(&root, &cmd);
        // The link is set in both directions by hand. The host's destructor has to clear the
        // observer's side, or the observer would keep a pointer to a dead host.
        observer.host = &host;
        host.observer = &observer;
        host.clipboardBitmaps.append(new FBitmap8Bit(8, 8, 0)); // freed with the host
        host.clipboardSources.append(&root);                    // not
        host.startAid(new LogAid(log), 0);
        host.beginUndo(nullptr);
        host.addUndo(new FBitmap::UndoOffset(nullptr, TmpPoint<int>(1, 1))); // an open step dies too
    }
    EXPECT_EQ(observer.host, nullptr);
    EXPECT_EQ(log, "");
    // The aid hangs on the root's list, not on the host: it is still there, and the empty log
    // shows that it was neither finished nor deleted with the host.
    EXPECT_EQ(root.aids.count, 1);
    // Works without a host: the aid is finished first and then deleted, which gives "f~".
    EXPECT_TRUE(root.finishAids(nullptr));
    EXPECT_EQ(log, "f~");
}

TEST(PinselHost, DefaultsOfTheHostSlots)
{
    FeedbackHost host;
    EXPECT_EQ(host.dragOutside(nullptr, Pinsel::PointF(1, 2)), 0);
    host.takeDroppedBitmap(nullptr, Pinsel::PointF(1, 2), new FBitmap8Bit(4, 4, 0)); // deleted
    EXPECT_FALSE(host.strokeHookA(1));
    EXPECT_FALSE(host.editNewString(nullptr, 0));
    FStroke::ObjectList none;
    EXPECT_EQ(host.editStrings(none), 0);
    EXPECT_EQ(host.strokeHookB(0), 0);
    EXPECT_EQ(host.drawColor.kind, 1);
    // The AND is 0xFFFF only if each of the four parts has all of its low 16 bits set, so one
    // comparison checks them all.
    EXPECT_EQ(host.drawColor.red & host.drawColor.green & host.drawColor.blue & host.drawColor.extra, 0xFFFF);

    // invalidateAll goes through invalidate.
    struct Redraw : Pinsel {
        Redraw() : Pinsel(nullptr, nullptr) {}
        void invalidate(void *, Pinsel *, Compose *, const FloatRect &r) override { rects.push_back(r); }
        std::vector<FloatRect> rects;
    } redraw;
    // The rectangle is given as left, top, right, bottom, so the right edge is the third number,
    // 3.
    redraw.invalidateAll(nullptr, &redraw, nullptr, FloatRect(1, 2, 3, 4));
    ASSERT_EQ(redraw.rects.size(), 1u);
    EXPECT_EQ(redraw.rects[0].right, 3.0f);
}

// A tool object with an eight-byte parameter block.
class Params : public Pinsel::Obj {
public:
    // Hands out the object's own storage, not a copy, so readParams fills `block` in place.
    void *paramBlock(int32_t *size) override
    {
        *size = sizeof block;
        return block;
    }
    void paramsChanged() override { ++changes; }
    uint8_t block[8] = {};
    int changes = 0;
};

// Writing puts out the raw bytes of the block with no length or tag before them, so the archive
// holds 8 bytes for a block of 8.
TEST(PinselObj, ParameterBlocksRoundTripAndShortDataFails)
{
    Params out;
    std::memcpy(out.block, "\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    BuffArc arc;
    out.writeParams(arc);
    ASSERT_EQ(arc.size(), 8);
    EXPECT_EQ(std::memcmp(arc.data(), out.block, 8), 0);

    // Back to the start, so that the read begins with the first byte written.
    arc.seek(0);
    Params in;
    in.readParams(arc);
    EXPECT_EQ(std::memcmp(in.block, out.block, 8), 0);
    EXPECT_EQ(in.changes, 1);

    BuffArc shortArc;
    // Three bytes for a block of eight: the read throws before paramsChanged is reached, so the
    // count of changes stays 0. What the block holds after the failure is not checked.
    shortArc.write("\x09\x09\x09", 3);
    shortArc.seek(0);
    Params cut;
    EXPECT_THROW(cut.readParams(shortArc), Err);
    EXPECT_EQ(cut.changes, 0);

    // Without a block nothing is read or written.
    Pinsel::Obj plain;
    BuffArc empty;
    plain.writeParams(empty);
    plain.readParams(empty);
    EXPECT_EQ(empty.size(), 0);
}

} // namespace

TEST(PinselHost, CentreMarkerGoesOnOutlineListZeroOfTheBitmap)
{
    Pinsel none(nullptr, nullptr);
    none.showCentreMarker(Pinsel::PointF(5, 6), 4); // no bitmap: nothing

    FBitmap8Bit page(64, 64, 0);
    Pinsel host(&page, nullptr);
    // The 4 ends up as the shape id of the oval, while the two lines carry -1.
    host.showCentreMarker(Pinsel::PointF(30, 40), 4);
    FBitmap::ShapeList *list = page.outlineList(0);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count, 3);
    const auto *oval = dynamic_cast<const GStrokeOval *>((*list)[0]);
    ASSERT_TRUE(oval);
    EXPECT_EQ(oval->shapeId, 4);
    EXPECT_EQ(oval->styleFlag, 0);
    // The shapes are built around zero, from -10 to 10, and the point itself is kept apart in
    // their anchors, which the loop at the end checks.
    EXPECT_FLOAT_EQ(oval->rect.left, -10);
    EXPECT_FLOAT_EQ(oval->rect.bottom, 10);
    // The order in the list is fixed: the oval, then the horizontal line, then the vertical one.
    const auto *h = dynamic_cast<const GStrokeLine *>((*list)[1]);
    const auto *v = dynamic_cast<const GStrokeLine *>((*list)[2]);
    ASSERT_TRUE(h && v);
    EXPECT_EQ(h->shapeId, -1);
    EXPECT_EQ(v->shapeId, -1);
    EXPECT_FLOAT_EQ(h->p0.x, -10);
    EXPECT_FLOAT_EQ(h->p1.x, 10);
    EXPECT_FLOAT_EQ(v->p0.y, -10);
    EXPECT_FLOAT_EQ(v->p1.y, 10);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE((*list)[i]->anchored);
        EXPECT_FLOAT_EQ((*list)[i]->anchor.x, 30);
        EXPECT_FLOAT_EQ((*list)[i]->anchor.y, 40);
    }
}
