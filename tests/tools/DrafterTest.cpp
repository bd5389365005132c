// The drafter between the tool host and a stroke document: events reaching
// the stroke command, key constraints, command switches, tolerances, the
// hooks forwarded to the host and stroke steps arriving as raster steps.
#include "framework/core/BuffArc.h"
#include "framework/stroke/Aid.h"
#include "framework/stroke/Attr.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Cmd.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/UnitBez.h"
#include "framework/tools/Pinsel.h"

#include "framework/tools/PinselAids.h"
#include "framework/tools/PinselCommands.h"
#include "framework/tools/PinselReadouts.h"
#include "tests/tools/KeepingHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QZ;

namespace {

using PointF = TmpPoint<float>;

// Drops the fraction, so the logged text is exact only for whole coordinates such as those used
// here.
std::string pt(const PointF &p) { return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)); }

// Logs what the drafter calls on it.
class LogCmd : public FStroke::Cmd {
public:
    // The log is held by reference, so several commands can write to one list and show their order
    // relative to each other; the name prefix tells them apart. The list must outlive the
    // commands.
    explicit LogCmd(std::vector<std::string> &log, const char *name = "") : log(log), name(name) {}
    void buttonDown(void *, FStroke::Drafter &, const PointF &p) override { log.push_back(name + "down " + pt(p)); }
    void buttonUp(void *, FStroke::Drafter &, const PointF &p) override { log.push_back(name + "up " + pt(p)); }
    void mouseMove(void *, FStroke::Drafter &d, const PointF &p) override
    {
        // Notes the state of key bit 1 at the time of the call, which lets a test tell a
        // constrained move from a plain one at the same point.
        log.push_back(name + "move " + pt(p) + (d.modifierKeys & 1 ? " shift" : ""));
    }
    void rightButtonDown(void *, FStroke::Drafter &, const PointF &p) override { log.push_back(name + "rdown " + pt(p)); }
    void rightButtonUp(void *, FStroke::Drafter &, const PointF &p) override { log.push_back(name + "rup " + pt(p)); }
    void onIdle(void *, FStroke::Drafter &) override { log.push_back(name + "idle"); }
    void keyDown(void *, FStroke::Drafter &, int key, int) override { log.push_back(name + "key " + std::to_string(key)); }
    void keyUp(void *, FStroke::Drafter &, int key) override { log.push_back(name + "keyup " + std::to_string(key)); }
    void reset() override { log.push_back(name + "reset"); }
    void attach(FStroke::Drafter &) override { log.push_back(name + "attach"); }
    void deactivate() override { log.push_back(name + "deactivate"); }
    void detach(FStroke::Drafter &) override { log.push_back(name + "detach"); }
    std::vector<std::string> &log;
    std::string name;
};

class PlainAttr : public FStroke::Attr {
public:
    int32_t kind() const override { return 515; }
    Attr *cloneAttr() const override { return new PlainAttr; }
};

// A document of one bezier unit with an attribute.
struct Doc {
    // Builds points (0, 0) to (3, 0) and links them ahead of the unit that uses them. Everything
    // is handed to the document by link, and nothing is deleted here.
    Doc()
    {
        FStroke::Pt *p[4];
        for (int i = 0; i < 4; ++i) {
            p[i] = new FStroke::Pt(static_cast<float>(i), 0);
            doc.link(p[i]);
        }
        unit = new FStroke::UnitBez(p[0], p[1], p[2], p[3]);
        doc.link(unit);
        attr = new PlainAttr;
        doc.link(attr);
        unit->setAttr(attr, 0);
    }
    // The saved bytes of the whole document, held as a string so that two states can be compared
    // with one operator.
    std::string record()
    {
        BuffArc arc;
        doc.save(arc);
        return std::string(reinterpret_cast<const char *>(arc.data()), static_cast<size_t>(arc.size()));
    }
    FStroke::Basis doc;
    FStroke::UnitBez *unit;
    PlainAttr *attr;
};

class Overlay : public FStroke::ViewOverlay {
public:
    explicit Overlay(float z) : z(z) {}
    float zoom() const override { return z; }
    float z;
};

TEST(PinselDrafter, EventsReachTheCommandOnlyOnAnEditableDocument)
{
    std::vector<std::string> log;
    LogCmd cmd(log);
    Doc d;
    FStroke::Drafter drafter;
    drafter.setCommand(&cmd);
    // Setting the command already logged its reset and attach; only events should count from here.
    log.clear();
    int view = 0;
    // Sends each kind of event once, so the same sequence can be repeated under different document
    // states.
    auto everything = [&]() {
        drafter.buttonDown(&view, PointF(1, 2));
        drafter.mouseMove(&view, PointF(3, 4));
        drafter.buttonUp(&view, PointF(5, 6));
        drafter.rightButtonDown(&view, PointF(7, 8));
        drafter.rightButtonUp(&view, PointF(9, 9));
        drafter.keyDown(&view, 2000, 1);
        drafter.keyUp(&view, 2000);
        drafter.idle(nullptr);
    };
    everything(); // no document
    d.doc.editable = 0;
    drafter.setBasis(&d.doc);
    everything(); // an inactive one
    // Key 2001 sets modifier bit 2 on an editable document, as the end of the test shows. Here it
    // must leave no trace in modifierKeys.
    drafter.keyDown(&view, 2001, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(drafter.modifierKeys, 0);
    EXPECT_EQ(drafter.lastPoint, PointF(0, 0));

    d.doc.editable = 1;
    // Eight calls give ten entries, because key 2000 going down and coming up each add a move. The
    // repeated point is (3, 4) from the mouse move, not the later button positions such as (9, 9).
    everything();
    // Shift re-sends the last point, constrained at once.
    EXPECT_EQ(log, (std::vector<std::string>{"down 1,2", "move 3,4", "up 5,6", "rdown 7,8", "rup 9,9", "key 2000",
                                             "move 3,4 shift", "keyup 2000", "move 3,4", "idle"}));
    EXPECT_EQ(drafter.modifierKeys, 0);
    drafter.keyDown(&view, 2001, 1);
    EXPECT_EQ(drafter.modifierKeys, 2);
    drafter.setBasis(nullptr);
}

TEST(PinselDrafter, SwitchingCommands)
{
    std::vector<std::string> log;
    LogCmd a(log, "a "), b(log, "b ");
    KeepingHost host;
    host.drafter.setCommand(&a);
    // A marker value: it survives setting the current command again and is replaced by 0 only on a
    // real switch.
    host.setCursorSlot(1030, 1);
    host.drafter.setCommand(&a); // current: nothing
    EXPECT_EQ(host.cursorSlots[1], 1030);
    host.drafter.setCommand(&b);
    // The old command is deactivated and detached before the new one is reset and attached. The
    // repeated setCommand for the first command added no entries.
    EXPECT_EQ(log, (std::vector<std::string>{"a reset", "a attach", "a deactivate", "a detach", "b reset", "b attach"}));
    EXPECT_EQ(host.cursorSlots[1], 0); // setCursorKind(1)
    host.drafter.setCommand(nullptr);
    EXPECT_EQ(host.drafter.command, nullptr);

    // The host hands its command's stroke command on.
    struct PathCmd : Pinsel::Cmd {
        FStroke::Cmd *pathCommand() override { return inner; }
        FStroke::Cmd *inner = nullptr;
    } path;
    path.inner = &a;
    host.setCommand(&path, 0);
    EXPECT_EQ(host.drafter.command, &a);
    EXPECT_TRUE(host.isPathCommand());
    // The local path command is destroyed before the host, so the host has to let go of it here.
    // Clearing it also clears the drafter's stroke command.
    host.setCommand(nullptr, 0);
    EXPECT_EQ(host.drafter.command, nullptr);
}

TEST(PinselDrafter, TolerancesFollowTheOverlaysZoom)
{
    struct Case {
        float zoom; // 0: no overlay
        float point, unit;
    };
    // The figures fit 4 / zoom for points and 3 / zoom for units, with a floor of 1. Zoom 2 gives
    // 2 and 1.5, while zoom 8 would give 0.5 and 0.375 and is raised to 1 for both. Without an
    // overlay the result is that of zoom 1.
    const Case cases[] = {{8.0f, 1.0f, 1.0f}, {0.5f, 8.0f, 6.0f}, {2.0f, 2.0f, 1.5f}, {0.0f, 4.0f, 3.0f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zoom);
        FStroke::Drafter drafter;
        Overlay overlay(c.zoom);
        if (c.zoom > 0)
            drafter.viewOverlay = &overlay;
        EXPECT_FLOAT_EQ(drafter.pointTolerance(), c.point);
        EXPECT_FLOAT_EQ(drafter.unitTolerance(), c.unit);
    }
}

TEST(PinselDrafter, HooksReachTheHost)
{
    struct Host : KeepingHost {
        // The comma operator logs first and then yields the return value, so each hook shows both
        // that it was reached and that its answer comes back.
        bool strokeHookA(int32_t v) override { return log.push_back("A" + std::to_string(v)), true; }
        bool editNewString(FStroke::Unit *, int32_t f) override { return log.push_back("new" + std::to_string(f)), true; }
        int32_t editStrings(FStroke::ObjectList &) override { return log.push_back("strings"), 0x8001; }
        int32_t strokeHookB(int32_t) override { return log.push_back("B"), 0; }
        void strokeDocumentModified(FStroke::Basis *, int32_t v, int32_t f) override
        {
            log.push_back("modified " + std::to_string(v) + " " + std::to_string(f));
        }
        // Logs a question mark if the drafter passes on any host other than its own.
        void captureMouse(void *, Pinsel *h) override { log.push_back(h == this ? "capture" : "?"); }
        void releaseMouse(void *, Pinsel *) override { log.push_back("release"); }
        void message(const char *) override { log.push_back("message"); }
        std::vector<std::string> log;
    } host;
    FStroke::Drafter &d = host.drafter;
    EXPECT_EQ(d.cursorCode(), -1);
    EXPECT_TRUE(d.hookA(3));
    EXPECT_TRUE(d.editNewString(nullptr, 5));
    FStroke::ObjectList none;
    EXPECT_EQ(d.editStrings(none), 0x8001);
    EXPECT_EQ(d.hookB(0), 0);
    d.captureMouse(nullptr);
    d.releaseMouse(nullptr);
    d.messageJapaneseFont();
    EXPECT_EQ(host.log, (std::vector<std::string>{"A3", "new5", "strings", "B", "capture", "release", "message"}));

    // Cursor kinds.
    for (int kind = 0; kind <= 13; ++kind) {
        // Restored in every round, so a kind that leaves the slot alone can be told from one that
        // writes to it. Kinds 0 and 1 give 0, kind 2 gives 1026, kind 12 gives 1036, and kind 13
        // leaves the 77.
        host.setCursorSlot(77, 1);
        d.setCursorKind(kind);
        EXPECT_EQ(host.cursorSlots[1], kind <= 1 ? 0 : kind <= 12 ? 1024 + kind : 77) << kind;
    }

    // Readouts.
    d.setPositionInfo(PointF(1, 2));
    d.setPointInfo(PointF(3, 4), 5);
    // The readout is allocated here and never deleted by the test; the drafter's side takes it
    // over.
    d.setInfo(new Pinsel::InfoDegree(9));
    EXPECT_EQ(host.readouts.items[0]->kind(), 4);
    EXPECT_EQ(host.readouts.items[1]->kind(), 5);
    EXPECT_EQ(host.readouts.items[2]->kind(), 12);
    d.resetInfo();
    EXPECT_EQ(host.readouts.items[0]->kind(), -1);

    // A change of the document is reported once, at idle, with the number
    // of selected objects.
    Doc doc;
    d.setBasis(&doc.doc);
    auto *picked = new FStroke::Pt(1, 1);
    doc.doc.link(picked);
    doc.doc.selection.append(picked);
    // Drops the earlier hook entries, so that the list holds only what the two idle calls report.
    host.log.clear();
    doc.doc.noteChange();
    d.idle(nullptr);
    // The first idle uses up the change, so this second one must add nothing.
    d.idle(nullptr);
    EXPECT_EQ(host.log, (std::vector<std::string>{"modified 1 0"}));
    doc.doc.selection.removeAll();
    // The document is declared after the host and is destroyed first, so the drafter has to drop
    // it before the scope ends.
    d.setBasis(nullptr);

    FStroke::Drafter plain;
    plain.setInfo(new Pinsel::InfoDegree(1)); // the base deletes it
}

TEST(PinselDrafter, AStrokeStepIsOneRasterStepThatUndoesToTheSameRecord)
{
    Doc d;
    KeepingHost host;
    host.drafter.setBasis(&d.doc);
    const std::string before = d.record();
    int page = 0;
    // The stroke aid is wrapped in a raster aid, so the host can run it like any other. The 6
    // passed here comes back as the stamp of the step, and the 4 is the length of the text buffer.
    host.startAid(new Pinsel::AidPathUnitChgUsrBuff(&page, new FStroke::AidUnitChgUsrBuff(&page, d.unit, "BP  ", 4)),
                  6);
    ASSERT_EQ(host.taken.size(), 1u);
    FBitmap::UndoAry *step = host.taken[0];
    EXPECT_EQ(step->stamp, 6);
    ASSERT_EQ(step->count, 1);
    EXPECT_NE(dynamic_cast<FBitmap::UndoPath *>(step->items[0]), nullptr);
    // Makes sure the aid really changed the document; otherwise the comparison after the undo
    // would pass without proving anything.
    EXPECT_NE(d.record(), before);
    step->toggle(true);
    // Compared inside EXPECT_TRUE, so a failure does not print the binary records.
    EXPECT_TRUE(d.record() == before);
    host.drafter.setBasis(nullptr);
}

} // namespace
