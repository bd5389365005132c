// The drafter's undo steps and the user-data edit aid.
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/stroke/Aid.h"
#include "framework/stroke/Attr.h"
#include "framework/stroke/AttrBitmap.h"
#include "framework/stroke/Bitmap.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Drafter.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/UnitBez.h"
#include "framework/stroke/UnitMesh.h"
#include "tests/stroke/StrokeTestKit.h"

#include <gtest/gtest.h>

#include <memory>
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

// ---- picture change and selection ----------------------------------------------

namespace {

// A 1 x 1 picture mesh over the quad (c0, c1, c2, c3) with nodes on the
// corners, an extra point slot filled by its top handle at `inner`.
struct PictureMesh {
    PictureMesh(const TmpPoint<float> (&c)[4], TmpPoint<float> inner)
    {
        mesh = new UnitMesh(1, 1, &doc);
        auto add = [&](int slot, TmpPoint<float> p) {
            Pt *pt = new Pt(p.x, p.y);
            doc.link(pt);
            mesh->setPoint(slot, pt, false);
        };
        for (int i = 0; i < 4; ++i)
            add(i, c[i]);
        add(mesh->nodeSlot(0, 0), c[0]);
        add(mesh->nodeSlot(0, 1), c[1]);
        add(mesh->nodeSlot(1, 0), c[3]);
        add(mesh->nodeSlot(1, 1), c[2]);
        add(mesh->nodeSlot(1, 0) + UnitMesh::HandleUp, inner);
        old = new AttrBitmap(nullptr);
        doc.link(old);
        mesh->setAttr(old, 0);
        doc.link(mesh);
        drafter.setBasis(&doc);
    }
    TmpPoint<float> at(int slot) const { return mesh->point(slot)->position; }

    Basis doc;
    UnitMesh *mesh;
    Attr *old;
    KeepingDrafter drafter;
};

FBitmap *picture(int w, int h) { return new FBitmapRGB(w, h, 1, 8, true); }

void expectAt(TmpPoint<float> got, float x, float y)
{
    EXPECT_NEAR(got.x, x, 1e-3);
    EXPECT_NEAR(got.y, y, 1e-3);
}

} // namespace

TEST(StrokeAid, PictureChangeKeepsTheAspectAboutTheEdgeMiddles)
{
    const TmpPoint<float> quad[4] = {{0, 0}, {200, 0}, {200, 100}, {0, 100}};
    PictureMesh m(quad, TmpPoint<float>(100, 50));
    const TmpPoint<float> outside(300, 300);
    Pt *far = new Pt(outside.x, outside.y);
    m.doc.link(far);
    m.mesh->setPoint(m.mesh->nodeSlot(0, 0) + UnitMesh::HandleDown, far, false);
    AidUnitChgBitmap aid(&m, m.mesh, picture(100, 100), false, true);
    aid.run(m.drafter);
    EXPECT_TRUE(aid.isDone());
    // The width edges shrink about their middles: 100 x 100 in the centre.
    expectAt(m.at(0), 50, 0);
    expectAt(m.at(1), 150, 0);
    expectAt(m.at(2), 150, 100);
    expectAt(m.at(3), 50, 100);
    expectAt(m.at(m.mesh->nodeSlot(1, 1)), 150, 100);
    expectAt(m.at(m.mesh->nodeSlot(1, 0) + UnitMesh::HandleUp), 100, 50);
    expectAt(m.at(m.mesh->nodeSlot(0, 0) + UnitMesh::HandleDown), 300, 300); // outside: stays
    Attr *now = m.mesh->attr(0);
    ASSERT_NE(now, nullptr);
    ASSERT_EQ(now->kind(), KindAttrBitmap);
    EXPECT_NE(now, m.old);
    ASSERT_NE(static_cast<AttrBitmap *>(now)->bitmapObject, nullptr);
    EXPECT_EQ(static_cast<AttrBitmap *>(now)->bitmapObject->raster->width, 100);
    EXPECT_EQ(now->owner, &m.doc);
    // One step; undoing it gives the old attribute and corners back.
    ASSERT_EQ(m.drafter.steps.size(), 1u);
    EXPECT_EQ(m.drafter.views[0], &m);
    m.drafter.steps[0]->Do();
    EXPECT_EQ(m.mesh->attr(0), m.old);
    expectAt(m.at(0), 0, 0);
    expectAt(m.at(1), 200, 0);
    m.drafter.steps[0]->Do();
    EXPECT_NE(m.mesh->attr(0), m.old);
    expectAt(m.at(0), 50, 0);
}

TEST(StrokeAid, PictureChangeOnAShortEdgeOnlyChangesThePicture)
{
    const TmpPoint<float> quad[4] = {{0, 0}, {1, 0}, {1, 100}, {0, 100}};
    PictureMesh m(quad, TmpPoint<float>(0.5f, 50));
    AidUnitChgBitmap aid(nullptr, m.mesh, picture(100, 100), false, true);
    aid.run(m.drafter);
    expectAt(m.at(1), 1, 0);
    expectAt(m.at(2), 1, 100);
    EXPECT_NE(m.mesh->attr(0), m.old);
    // Without keeping the aspect the corners stay too.
    const TmpPoint<float> wide[4] = {{0, 0}, {200, 0}, {200, 100}, {0, 100}};
    PictureMesh n(wide, TmpPoint<float>(100, 50));
    AidUnitChgBitmap plain(nullptr, n.mesh, picture(100, 100), false, false);
    plain.run(n.drafter);
    expectAt(n.at(1), 200, 0);
    EXPECT_TRUE(AidUnitChgBitmap::linked(n.mesh, static_cast<AttrBitmap *>(n.mesh->attr(0))->getFBitmap()));
    // A unit outside any document: nothing happens, and the bitmap, never
    // linked, stays the caller's (the aid going must not free it).
    UnitMesh loose(1, 1);
    std::unique_ptr<FBitmap> kept(picture(4, 4));
    {
        AidUnitChgBitmap none(nullptr, &loose, kept.get(), true, true);
        none.run(n.drafter);
        EXPECT_TRUE(none.isDone());
    }
    EXPECT_EQ(loose.attr(0), nullptr);
    EXPECT_FALSE(AidUnitChgBitmap::linked(&loose, kept.get()));
    EXPECT_EQ(kept->width, 4);
}

TEST(StrokeAid, AddActiveSelectsAfterDeselecting)
{
    Doc d;
    Pt *p = new Pt(5, 5);
    d.doc.link(p);
    d.doc.select(p, false, false);
    AidAddActive aid(nullptr, d.unit, 1);
    aid.run(d.drafter);
    EXPECT_TRUE(aid.isDone());
    ASSERT_EQ(d.doc.activeList().count, 1);
    EXPECT_EQ(d.doc.activeList()[0], d.unit);
    ASSERT_EQ(d.drafter.steps.size(), 1u);
    d.drafter.steps[0]->Do();
    ASSERT_EQ(d.doc.activeList().count, 1);
    EXPECT_EQ(d.doc.activeList()[0], p);
    // Without a document on the drafter it only reports done.
    KeepingDrafter bare;
    AidAddActive alone(nullptr, d.unit, 0);
    alone.run(bare);
    EXPECT_TRUE(alone.isDone());
    EXPECT_TRUE(bare.steps.empty());
}
