// The drafter's undo steps and the user-data edit aid.
#include "framework/stroke/Aid.h"
#include "framework/stroke/Attr.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Drafter.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/UnitBez.h"
#include "tests/stroke/StrokeTestKit.h"

#include <gtest/gtest.h>

#include <string>

using namespace QZ;
using namespace QZ::FStroke;

namespace {

int liveRecords = 0;

class CountedUndo : public Undo {
public:
    CountedUndo() { ++liveRecords; }
    ~CountedUndo() override { --liveRecords; }
    void Do() override {}
};

// Keeps the steps it is handed, with their views.
class KeepingDrafter : public Drafter {
public:
    ~KeepingDrafter() override
    {
        for (UndoAry *s : steps)
            delete s;
    }
    void takeUndo(void *view, UndoAry *step) override
    {
        views.push_back(view);
        steps.push_back(step);
    }
    std::vector<void *> views;
    std::vector<UndoAry *> steps;
};

std::string userData(const Attr &a) { return std::string(reinterpret_cast<const char *>(a.userData), a.userSize); }

// A document with one segment whose slot 0 holds an attribute.
struct Doc {
    Doc()
    {
        Pt *p[4];
        for (int i = 0; i < 4; ++i) {
            p[i] = new Pt(static_cast<float>(i), 0);
            doc.link(p[i]);
        }
        unit = new UnitBez(p[0], p[1], p[2], p[3]);
        doc.link(unit);
        attr = new StrokeTest::TestAttr;
        doc.link(attr);
        unit->setAttr(attr, 0);
        attr->setUserData("old", 3);
        drafter.setBasis(&doc);
    }
    Basis doc;
    UnitBez *unit;
    Attr *attr;
    KeepingDrafter drafter;
};

TEST(StrokeAid, DrafterStepsNestAndHandOverOnce)
{
    int view = 0;
    {
        KeepingDrafter d;
        d.addUndo(new CountedUndo); // no step open: deleted
        EXPECT_EQ(liveRecords, 0);
        d.beginUndo(&view);
        d.beginUndo(nullptr);
        d.addUndo(new CountedUndo);
        d.endUndo();
        EXPECT_TRUE(d.steps.empty());
        d.addUndo(new CountedUndo);
        d.endUndo();
        ASSERT_EQ(d.steps.size(), 1u);
        EXPECT_EQ(d.views[0], &view); // the outermost level's view
        EXPECT_EQ(d.steps[0]->count, 2);

        d.beginUndo(&view); // an empty step is dropped
        d.endUndo();
        d.endUndo(); // nothing open: nothing happens
        EXPECT_EQ(d.steps.size(), 1u);

        d.beginUndo(&view);
        d.beginUndo(&view);
        d.addUndo(new CountedUndo);
        d.flushUndo();
        EXPECT_EQ(d.undoDepth(), 0);
        EXPECT_EQ(d.steps.size(), 2u);

        d.beginUndo(&view); // an open step dies with the drafter
        d.addUndo(new CountedUndo);
    }
    EXPECT_EQ(liveRecords, 0);
}

TEST(StrokeAid, UserDataChangeIsOneUndoableStep)
{
    Doc d;
    int view = 0;
    d.drafter.runAid(new AidUnitChgUsrBuff(&view, d.unit, "tagged", 6));
    EXPECT_EQ(userData(*d.attr), "tagged");
    EXPECT_EQ(reinterpret_cast<uintptr_t>(d.attr->userData) % 32, 0u);
    ASSERT_EQ(d.drafter.steps.size(), 1u);
    EXPECT_EQ(d.drafter.views[0], &view);
    UndoAry *step = d.drafter.steps[0];
    step->Do(); // undo
    EXPECT_EQ(userData(*d.attr), "old");
    step->Do(); // redo
    EXPECT_EQ(userData(*d.attr), "tagged");

    // No block: the user data goes; undo brings it back.
    d.drafter.runAid(new AidUnitChgUsrBuff(&view, d.unit, nullptr, 0));
    EXPECT_EQ(d.attr->userSize, 0);
    ASSERT_EQ(d.drafter.steps.size(), 2u);
    d.drafter.steps[1]->Do();
    EXPECT_EQ(userData(*d.attr), "tagged");
}

TEST(StrokeAid, NothingIsRecordedWithoutAttributeOrDocument)
{
    Doc d;
    d.unit->setAttr(nullptr, 0);
    d.drafter.runAid(new AidUnitChgUsrBuff(nullptr, d.unit, "x", 1));
    d.drafter.runAid(new AidUnitChgUsrBuff(nullptr, nullptr, "x", 1));
    EXPECT_TRUE(d.drafter.steps.empty());

    // Without a document (or an editable one) the aid is deleted unrun.
    d.unit->setAttr(d.attr, 0);
    d.doc.editable = 0;
    d.drafter.runAid(new AidUnitChgUsrBuff(nullptr, d.unit, "x", 1));
    d.doc.editable = 1;
    d.drafter.setBasis(nullptr);
    d.drafter.runAid(new AidUnitChgUsrBuff(nullptr, d.unit, "x", 1));
    EXPECT_EQ(userData(*d.attr), "old");
    EXPECT_TRUE(d.drafter.steps.empty());
}

} // namespace
