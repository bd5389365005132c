// Vector edit aids on a drafter's document: what each records and does at
// the edges (no width to fit, an empty selection list, the text unit's
// second point).
#include "framework/stroke/Aid.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Drafter.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/UnitBez.h"
#include "framework/stroke/UnitMesh.h"
#include "tests/stroke/PathKit.h"

#include <gtest/gtest.h>

#include <vector>

using namespace QZ;
using namespace QZ::FStroke;

namespace {

using P = TmpPoint<float>;

// Takes ownership of each step an aid hands over, so a test can count the steps and run them
// itself. Every test with a Basis declares it before the drafter, so the steps are deleted while
// the document still exists.
class KeepingDrafter : public Drafter {
public:
    ~KeepingDrafter() override
    {
        for (UndoAry *s : steps)
            delete s;
    }
    void takeUndo(void *, UndoAry *step) override { steps.push_back(step); }
    std::vector<UndoAry *> steps;
};

TEST(StrokeVectorAid, FitWithoutWidthOnlyMovesAcross)
{
    Basis doc;
    // An upright straight segment at x = 5 from y = 0 to 20.
    Pt *p[4] = {StrokeTest::point(doc, 5, 0), StrokeTest::point(doc, 5, 5), StrokeTest::point(doc, 5, 15),
                StrokeTest::point(doc, 5, 20)};
    auto *u = new UnitBez(p[0], p[1], p[2], p[3]);
    doc.link(u);
    doc.select(u, false, true);
    KeepingDrafter drafter;
    drafter.setBasis(&doc);
    // The target is 40 high and the segment 20, giving a vertical scale of 2. The segment has no
    // width to divide by, so the horizontal scale stays 1 and x only shifts from 5 to 10.
    AidModifyFit fit(nullptr, FloatRect(10, 10, 50, 50), 0);
    fit.run(drafter);
    EXPECT_TRUE(fit.isDone());
    EXPECT_FLOAT_EQ(fit.scaleX, 1);
    EXPECT_FLOAT_EQ(fit.scaleY, 2);
    // Each y is 10 + 2 * old y: 0, 5, 15 and 20 become 10, 20, 40 and 50.
    const float ys[4] = {10, 20, 40, 50};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(p[i]->position.x, 10, 1e-4) << i;
        EXPECT_NEAR(p[i]->position.y, ys[i], 1e-4) << i;
    }
    // ASSERT leaves the test on a mismatch, so steps[0] is never read from an empty vector.
    ASSERT_EQ(drafter.steps.size(), 1u);
    // Running the recorded step puts the old coordinates back.
    drafter.steps[0]->Do();
    EXPECT_FLOAT_EQ(p[3]->position.x, 5);
    EXPECT_FLOAT_EQ(p[3]->position.y, 20);
    drafter.setBasis(nullptr);
}

TEST(StrokeVectorAid, AddActiveWithAnEmptyListRecordsTheDeselectionOnly)
{
    Basis doc;
    std::vector<UnitBez *> path = StrokeTest::path(doc, 1);
    doc.select(path[0], false, true);
    KeepingDrafter drafter;
    drafter.setBasis(&doc);
    AidAddActive aid(nullptr, Array<Base *>(), 1);
    aid.run(drafter);
    EXPECT_TRUE(aid.isDone());
    EXPECT_EQ(doc.activeList().count, 0);
    ASSERT_EQ(drafter.steps.size(), 1u);
    ASSERT_EQ(drafter.steps[0]->count, 1);
    // The step wraps a second UndoAry that holds the actual records; the cast gives null for any
    // other type, which the next check catches before records is used.
    auto *records = dynamic_cast<UndoAry *>(drafter.steps[0]->items[0]);
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(records->count, 2);
    EXPECT_NE(dynamic_cast<UndoActiveDelAll *>(records->items[0]), nullptr);
    EXPECT_NE(dynamic_cast<UndoGuideDirty *>(records->items[1]), nullptr);
    // Do on the outer step must reach the nested records and select path[0] again.
    drafter.steps[0]->Do();
    ASSERT_EQ(doc.activeList().count, 1);
    EXPECT_EQ(doc.activeList()[0], path[0]);
    drafter.setBasis(nullptr);
}

TEST(StrokeVectorAid, NewTextAidKeepsItsArguments)
{
    TextAttrSet set;
    set.alignment = 2;
    AidNewString one(nullptr, P(3, 4), "face", &set, "text");
    // With a single point given, second takes that same point.
    EXPECT_EQ(one.second, P(3, 4));
    EXPECT_EQ(one.attrSetGiven, 1);
    EXPECT_EQ(one.attrSet.alignment, 2);
    EXPECT_STREQ(one.face.c_str(), "face");
    EXPECT_STREQ(one.text.c_str(), "text");
    // A null attribute set is accepted and leaves attrSetGiven at 0.
    AidNewString two(nullptr, P(3, 4), P(30, 40), "", nullptr, "t");
    EXPECT_EQ(two.second, P(30, 40));
    EXPECT_EQ(two.attrSetGiven, 0);
    // Without a document only done.
    KeepingDrafter drafter;
    two.run(drafter);
    EXPECT_TRUE(two.isDone());
    EXPECT_TRUE(drafter.steps.empty());
}

TEST(StrokeVectorAid, MeshPatternReachesTheSelectedMesh)
{
    Basis doc;
    UnitMesh *mesh = StrokeTest::squareMesh(doc, 0, 0, 100, 100, true);
    doc.select(mesh, false, true);
    KeepingDrafter drafter;
    drafter.setBasis(&doc);
    AidChgActiveUnitMeshPtn aid(nullptr, 58, 1.0f, 0); // the 6 x 1 wave
    aid.run(drafter);
    EXPECT_EQ(mesh->columns, 6);
    EXPECT_EQ(mesh->rows, 1);
    ASSERT_EQ(drafter.steps.size(), 1u);
    // Undoing takes the mesh from 6 columns back to the single one it had before the pattern.
    drafter.steps[0]->Do();
    EXPECT_EQ(mesh->columns, 1);
    drafter.setBasis(nullptr);
}

} // namespace
