// Input routing through the tool host's entries: who receives each event,
// the target during a painting command, rounding per receiver, the modifier
// bits, arrow-key nudges and re-entry while an aid's slot runs.
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Cmd.h"
#include "framework/stroke/Pt.h"
#include "framework/tools/Pinsel.h"

#include "framework/tools/PinselAids.h"
#include "framework/tools/PinselCommands.h"
#include "framework/tools/PinselReadouts.h"
#include "tests/tools/KeepingHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace QZ;

namespace {

using Pt = TmpPoint<int>;
using PointF = Pinsel::PointF;
using Log = std::vector<std::string>;

std::string pt(const PointF &p)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g,%g", static_cast<double>(p.x), static_cast<double>(p.y));
    return text;
}

// A command that logs its events (with the host's target) and can fail.
class RecCmd : public Pinsel::Cmd {
public:
    explicit RecCmd(Log &log) : log(log) {}
    void buttonDown(void *, Pinsel &h, const PointF &p, int, uint32_t, int) override
    {
        log.push_back("cmd down " + pt(p));
        seen.push_back(h.target);
        if (reenter)
            h.mouseMove(nullptr, p, 0xFFFF, 0, 0); // as a modal loop inside the slot would
        if (failWith) {
            h.beginUndo(nullptr);
            h.addUndo(new FBitmap::UndoOffset(nullptr, Pt(0, 0)));
            throw ErrNoMemory;
        }
    }
    void buttonUp(void *, Pinsel &, const PointF &p, int, uint32_t, int) override { log.push_back("cmd up " + pt(p)); }
    void mouseMove(void *, Pinsel &, const PointF &p, int, uint32_t, int) override { log.push_back("cmd move " + pt(p)); }
    void keyDown(void *, Pinsel &, int key, int) override { log.push_back("cmd key " + std::to_string(key)); }
    void keyUp(void *, Pinsel &, int key, int) override { log.push_back("cmd keyup " + std::to_string(key)); }
    void idle(void *, Pinsel &) override { log.push_back("cmd idle"); }
    bool paintsBitmaps() override { return paints; }
    bool roundsToNearest() const override { return nearest; }
    FStroke::Cmd *pathCommand() override { return path; }
    bool consents(Pinsel &) override { return consent; }

    Log &log;
    std::vector<FBitmap *> seen;
    bool paints = false, nearest = true, consent = false, failWith = false, reenter = false;
    FStroke::Cmd *path = nullptr;
};

// The stroke command behind the drafter.
class RecStrokeCmd : public FStroke::Cmd {
public:
    explicit RecStrokeCmd(Log &log) : log(log) {}
    void buttonDown(void *, FStroke::Drafter &, const PointF &p) override { log.push_back("draft down " + pt(p)); }
    void mouseMove(void *, FStroke::Drafter &, const PointF &p) override { log.push_back("draft move " + pt(p)); }
    void keyDown(void *, FStroke::Drafter &, int key, int) override { log.push_back("draft key " + std::to_string(key)); }
    Log &log;
};

// An engaged aid that logs its events and can send the host another event
// from inside its slot.
class RecAid : public Pinsel::Aid {
public:
    explicit RecAid(Log &log) : log(log) {}
    bool wantsInput() const override { return true; }
    bool roundsToNearest() const override { return nearest; }
    void buttonDown(void *view, Pinsel &h, const PointF &p, int, uint32_t, int) override
    {
        log.push_back("aid down " + pt(p));
        if (reenter)
            h.mouseMove(view, p, 0xFFFF, 0, 0);
    }
    void mouseMove(void *, Pinsel &, const PointF &p, int, uint32_t, int) override { log.push_back("aid move " + pt(p)); }
    void keyDown(void *, Pinsel &, int key, int) override { log.push_back("aid key " + std::to_string(key)); }
    Log &log;
    bool nearest = true, reenter = false;
};

// A page with one layer that can be made active, visible or not.
struct Page {
    Page() : root(128, 128)
    {
        layer = new FBitmap8Bit(64, 64, 0);
        root.addLayer(layer, false);
    }
    FBitmapRoot root;
    FBitmap8Bit *layer;
};

TEST(PinselRouting, APaintingCommandWorksOnTheActiveLayerOnlyForTheEvent)
{
    Log log;
    Page page;
    page.root.toggleActive(page.layer, false);
    KeepingHost host(&page.root);
    RecCmd cmd(log);
    cmd.paints = true;
    host.setCommand(&cmd, 0);
    host.buttonDown(nullptr, PointF(1, 1), 0xFFFF, 0, 0);
    ASSERT_EQ(cmd.seen.size(), 1u);
    EXPECT_EQ(cmd.seen[0], page.layer);
    EXPECT_EQ(host.target, &page.root);

    // Also when it fails: the part it recorded reaches the host.
    cmd.failWith = true;
    host.buttonDown(nullptr, PointF(1, 1), 0xFFFF, 0, 0);
    ASSERT_EQ(cmd.seen.size(), 2u);
    EXPECT_EQ(cmd.seen[1], page.layer);
    EXPECT_EQ(host.target, &page.root);
    ASSERT_EQ(host.taken.size(), 1u);
    EXPECT_EQ(host.taken[0]->count, 1);
    EXPECT_EQ(host.undoDepth(), 0);

    // An event that arrives inside the command's slot leaves the outer
    // event's swap to be undone by the outer event.
    cmd.failWith = false;
    cmd.reenter = true;
    host.buttonDown(nullptr, PointF(1, 1), 0xFFFF, 0, 0);
    EXPECT_EQ(cmd.seen.back(), page.layer);
    EXPECT_EQ(host.target, &page.root);
    EXPECT_EQ(host.swappedTarget, nullptr);
    cmd.reenter = false;

    // A command that does not paint keeps the page.
    cmd.paints = false;
    host.buttonDown(nullptr, PointF(1, 1), 0xFFFF, 0, 0);
    EXPECT_EQ(cmd.seen.back(), &page.root);
}

TEST(PinselRouting, StrokeDocumentsAndHiddenTargets)
{
    Log log;
    Page page;
    KeepingHost host(&page.root);
    RecCmd cmd(log);
    RecStrokeCmd stroke(log);
    FStroke::Basis doc;
    host.drafter.setBasis(&doc);
    host.setCommand(&cmd, 0);
    host.drafter.setCommand(&stroke);

    // A target carrying a stroke document, and no path command: nobody.
    page.root.pathDocument.reset(new FStroke::Basis, [](FStroke::Basis *d) { delete d; });
    host.buttonDown(nullptr, PointF(2, 2), 0xFFFF, 0, 0);
    host.keyDown(nullptr, 65, 0);
    EXPECT_TRUE(log.empty());
    page.root.pathDocument.reset();

    // Without a document the command and then the drafter get it.
    host.buttonDown(nullptr, PointF(2, 2), 0xFFFF, 0, 0);
    EXPECT_EQ(log, (Log{"cmd down 2,2", "draft down 2,2"}));

    // A hidden target: the command only.
    log.clear();
    page.root.visible = 0;
    host.buttonDown(nullptr, PointF(2, 2), 0xFFFF, 0, 0);
    host.keyDown(nullptr, 65, 0);
    EXPECT_EQ(log, (Log{"cmd down 2,2", "cmd key 65"}));
    page.root.visible = 1;
    host.drafter.setCommand(nullptr);
    host.drafter.setBasis(nullptr);
}

TEST(PinselRouting, EachReceiverGetsThePointRoundedItsOwnWay)
{
    struct Case {
        bool nearest;
        const char *expected;
    };
    for (const Case &c : {Case{true, "4,0"}, Case{false, "3,-1"}}) {
        SCOPED_TRACE(c.nearest);
        Log log;
        Page page;
        KeepingHost host(&page.root);
        RecCmd cmd(log);
        cmd.nearest = c.nearest;
        RecStrokeCmd stroke(log);
        FStroke::Basis doc;
        host.drafter.setBasis(&doc);
        host.setCommand(&cmd, 0);
        host.drafter.setCommand(&stroke);
        host.buttonDown(nullptr, PointF(3.5f, -0.5f), 0xFFFF, 0, 0);
        EXPECT_EQ(log, (Log{std::string("cmd down ") + c.expected, std::string("draft down ") + c.expected}));

        log.clear();
        auto *aid = new RecAid(log);
        aid->nearest = c.nearest;
        host.startAid(aid, 0);
        host.buttonDown(nullptr, PointF(3.5f, -0.5f), 0xFFFF, 0, 0);
        EXPECT_EQ(log, (Log{std::string("aid down ") + c.expected})); // nothing for the command
        host.retireAllAids();
        host.drafter.setCommand(nullptr);
        host.drafter.setBasis(nullptr);
    }
    EXPECT_EQ(Pinsel::roundPoint(PointF(-2.5f, 2.49f), true), PointF(-2, 2));
}

TEST(PinselRouting, ModifierBitsFollowTheKeys)
{
    Page page;
    KeepingHost host(&page.root);
    host.keyDown(nullptr, 9, 0);
    host.keyDown(nullptr, 2000, 0);
    host.keyDown(nullptr, 2001, 0);
    EXPECT_EQ(host.modifierKeys, 7);
    host.keyUp(nullptr, 9, 0); // no tool engaged: still cleared
    EXPECT_EQ(host.modifierKeys, 3);
    host.keyUp(nullptr, 2000, 0);
    EXPECT_EQ(host.modifierKeys, 2);
    host.messageEmptySelection();
    EXPECT_EQ(host.modifierKeys, 0);
}

TEST(PinselRouting, EventsDuringTheAidsSlotAreDroppedAndPointersNeedAPage)
{
    Log log;
    Page page;
    KeepingHost host(&page.root);
    RecCmd cmd(log);
    host.setCommand(&cmd, 0);
    auto *aid = new RecAid(log);
    aid->reenter = true;
    host.startAid(aid, 0);
    host.buttonDown(nullptr, PointF(1, 1), 0xFFFF, 0, 0);
    EXPECT_EQ(log, (Log{"aid down 1,1"})); // the move sent from inside is dropped
    EXPECT_FALSE(host.inDispatch);

    // Without base no pointer event reaches anyone; a key still reaches the
    // engaged aid, but not the command.
    log.clear();
    host.base = nullptr;
    host.buttonDown(nullptr, PointF(1, 1), 0xFFFF, 0, 0);
    host.mouseMove(nullptr, PointF(1, 1), 0xFFFF, 0, 0);
    EXPECT_TRUE(log.empty());
    host.keyDown(nullptr, 65, 0);
    EXPECT_EQ(log, (Log{"aid key 65"}));
    host.retireAllAids();
    log.clear();
    host.keyDown(nullptr, 65, 0);
    host.onIdle(nullptr);
    EXPECT_TRUE(log.empty());
    host.base = &page.root;
    host.onIdle(nullptr);
    EXPECT_EQ(log, (Log{"cmd idle"}));
}

TEST(PinselRouting, ArrowKeysNudgeByTheStepUnderTheModifiers)
{
    struct Case {
        uint8_t modifiers;
        int key;
        PointF offset;
    };
    const Case cases[] = {
        {0, 2003, PointF(-1, 0)}, {0, 2004, PointF(1, 0)},  {0, 2005, PointF(0, -1)},
        {0, 2006, PointF(0, 1)},  {1, 2003, PointF(-10, 0)}, {2, 2006, PointF(0, 5)},
        {3, 2003, PointF(-50, 0)}, {3, 2007, PointF(0, 0)},  {3, 2008, PointF(0, 0)},
    };
    KeepingHost host;
    for (const Case &c : cases) {
        host.modifierKeys = c.modifiers;
        EXPECT_EQ(host.nudgeOffset(c.key), c.offset) << int(c.modifiers) << " " << c.key;
    }
}

// Caps Lock as the environment reports it.
class CapsEnv : public QZGlobal::Env {
public:
    bool isCapsLock() override { return caps; }
    bool caps = false;
};

TEST(PinselRouting, ArrowKeysStartTheLayerOrSelectionNudge)
{
    CapsEnv env;
    QZGlobal::Env *saved = QZGlobal::env;
    QZGlobal::env = &env;
    struct Case {
        const char *name;
        bool caps, active;
        int key;
        int32_t stamp; // -1: nothing started
    };
    const Case cases[] = {
        {"layers", false, true, 2003, 6},
        {"selection with Caps Lock", true, true, 2003, 5},
        {"nothing to move", false, false, 2003, -1},
        {"Page Up", false, true, 2007, -1},
        {"Page Down", true, true, 2008, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Page page;
        if (c.active)
            page.root.toggleActive(page.layer, false);
        KeepingHost host(&page.root);
        env.caps = c.caps;
        host.stamp = -1;
        host.keyDown(nullptr, 2000, 0);
        host.keyDown(nullptr, 2001, 0);
        host.keyDown(nullptr, c.key, 0);
        EXPECT_EQ(host.stamp, c.stamp);
        EXPECT_EQ(host.activeAid(), nullptr); // the nudges are done at once
    }
    // The inverted test swaps the two.
    Page page;
    page.root.toggleActive(page.layer, false);
    KeepingHost host(&page.root);
    env.caps = false;
    host.invertCapsLock = true;
    host.keyDown(nullptr, 2004, 0);
    EXPECT_EQ(host.stamp, 5);
    QZGlobal::env = saved;
}

// Under a path command the arrows nudge the stroke selection, never the
// layers, and the key itself still reaches the command and the drafter.
TEST(PinselRouting, ArrowKeysUnderAPathCommand)
{
    Log log;
    Page page;
    page.root.toggleActive(page.layer, false);
    KeepingHost host(&page.root);
    RecCmd cmd(log);
    RecStrokeCmd stroke(log);
    cmd.path = &stroke;
    FStroke::Basis doc;
    host.drafter.setBasis(&doc);
    host.setCommand(&cmd, 0);
    EXPECT_FALSE(host.canMoveLayer());
    EXPECT_FALSE(host.canMoveSelection());
    auto *p = new FStroke::Pt(1, 1);
    doc.link(p);
    for (bool selected : {false, true}) {
        SCOPED_TRACE(selected);
        if (selected)
            doc.selection.append(p);
        log.clear();
        host.keyDown(nullptr, 2003, 0);
        EXPECT_EQ(log, (Log{"cmd key 2003", "draft key 2003", "draft move 0,0"}));
        EXPECT_EQ(page.layer->offset, Pt(0, 0));
    }
    host.drafter.setCommand(nullptr);
    host.drafter.setBasis(nullptr);
    doc.selection.removeAll();
}

TEST(PinselRouting, MovesWithoutACommandShowTheSizeReadouts)
{
    Page page;
    page.root.toggleActive(page.layer, false);
    KeepingHost host(&page.root);
    host.setInfo(new Pinsel::InfoDegree(3));
    host.mouseMove(nullptr, PointF(10.7f, 12.2f), 0xFFFF, 0, 0);
    ASSERT_EQ(host.readouts.items[1]->kind(), 4);
    auto *at = static_cast<Pinsel::InfoPoint *>(host.readouts.items[1]);
    EXPECT_EQ(at->x, 10.0f);
    EXPECT_EQ(at->y, 12.0f);
    EXPECT_EQ(host.readouts.items[2]->kind(), 8);

    // A consenting command shows the move cursor over an active layer.
    Log log;
    RecCmd cmd(log);
    cmd.consent = true;
    host.setCommand(&cmd, 0);
    host.setCursorSlot(0, 0);
    host.mouseMove(nullptr, PointF(10, 10), 0xFFFF, 0, 0);
    EXPECT_EQ(host.cursorSlots[0], 5);
    EXPECT_EQ(host.cursorKind(), 5);
    host.mouseMove(nullptr, PointF(100, 100), 0xFFFF, 0, 0);
    EXPECT_EQ(host.cursorSlots[0], 0);

    // And a press on it starts the layer drag.
    host.stamp = -1;
    host.buttonDown(nullptr, PointF(10, 10), 0xFFFF, 0, 0);
    EXPECT_EQ(host.stamp, 3);
}

} // namespace
