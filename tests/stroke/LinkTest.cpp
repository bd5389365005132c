// Objects that go leave the lists naming them: a deleted clone, unit or
// point, and a removed unit whose record goes, leave no entry behind that a
// later walk, change or save would follow into freed memory (the host tree
// runs these under AddressSanitizer).
#include "framework/core/BuffArc.h"
#include "framework/stroke/AttrBitmap.h"
#include "framework/stroke/AttrColor.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Bitmap.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/UnitBez.h"
#include "framework/stroke/UnitMesh.h"

#include <gtest/gtest.h>

#include <memory>

using namespace QZ;
using namespace QZ::FStroke;

namespace {

template <class T> T *linked(Basis &doc, T *o)
{
    doc.link(o);
    return o;
}

UnitBez *box(Basis &doc)
{
    return linked(doc, new UnitBez(linked(doc, new Pt(0.0f, 0.0f)), linked(doc, new Pt(10.0f, 0.0f)),
                                   linked(doc, new Pt(10.0f, 10.0f)), linked(doc, new Pt(0.0f, 10.0f))));
}

// Saves and reads back: the save walks every list of every object.
void saveAndReadBack(Basis &doc)
{
    BuffArc a;
    doc.save(a);
    a.seek(0);
    Basis back(a, nullptr);
    EXPECT_EQ(back.objectCount(), doc.objectCount());
}

} // namespace

TEST(StrokeLinks, ADeletedCloneLeavesTheListsOfWhatItUsed)
{
    Basis doc;
    UnitBez *u = box(doc);
    Bitmap *object = linked(doc, new Bitmap(nullptr));
    AttrBitmap *picture = linked(doc, new AttrBitmap(object));
    u->setAttr(picture, 0);

    // A clone of the bitmap attribute joins its object's referrers.
    delete picture->cloneAttr();
    EXPECT_EQ(object->referrerCount(), 1);
    saveAndReadBack(doc);

    // A loose unit over the document's points and attribute.
    auto *loose = new UnitBez(u->point(0), u->point(1), u->point(2), u->point(3));
    loose->setAttr(picture, 0);
    EXPECT_EQ(picture->dependentCount(), 2);
    delete loose;
    EXPECT_EQ(picture->dependentCount(), 1);
    EXPECT_EQ(u->point(0)->referrerCount(), 1);
    picture->propagateChange();
    saveAndReadBack(doc);

    // A mesh whose slots hold one point twice leaves it once.
    auto *mesh = new UnitMesh(1, 1);
    mesh->setPoint(0, u->point(0), false);
    mesh->setPoint(5, u->point(0), false);
    delete mesh;
    EXPECT_EQ(u->point(0)->referrerCount(), 1);
    saveAndReadBack(doc);
}

TEST(StrokeLinks, ADeletedPointOrAttributeIsForgottenByItsUsers)
{
    // Loose objects deleted users last: the users no longer point at them.
    auto *p = new Pt(1.0f, 2.0f);
    auto *colour = new AttrColor(nullptr, nullptr, 1);
    auto *object = new Bitmap(nullptr);
    auto *picture = new AttrBitmap(object);
    auto *u = new UnitBez(p, p, nullptr, nullptr);
    u->setAttr(colour, 0);
    u->setAttr(picture, 1);
    delete p;
    delete colour;
    delete object;
    EXPECT_EQ(u->point(0), nullptr);
    EXPECT_EQ(u->point(1), nullptr);
    EXPECT_EQ(u->attr(0), nullptr);
    EXPECT_EQ(picture->bitmapObject, nullptr);
    FloatRect r;
    EXPECT_FALSE(u->computeBounds(r).isValid());
    delete picture;
    EXPECT_EQ(u->attr(1), nullptr);
    delete u;

    // Path neighbours lose their links to a deleted segment.
    auto *a = new UnitBez(nullptr, nullptr, nullptr, nullptr);
    auto *b = new UnitBez(nullptr, nullptr, nullptr, nullptr);
    a->linkAfter(b);
    delete b;
    EXPECT_EQ(a->pathNext, nullptr);
    EXPECT_EQ(a->pathHead(), a);
    delete a;
}

TEST(StrokeLinks, RemovingAUnitThatSharesItsAttributeLeavesNoEntryWhenTheRecordGoes)
{
    Basis doc;
    UnitBez *u1 = box(doc), *u2 = box(doc);
    auto *shared = linked(doc, new AttrColor(nullptr, nullptr, 1));
    u1->setAttr(shared, 0);
    u2->setAttr(shared, 0);
    // The record owns the removed unit and deletes it with itself.
    delete doc.remove(u1, true, true);
    EXPECT_EQ(shared->dependentCount(), 1);
    shared->propagateChange();
    saveAndReadBack(doc);

    // Undone first, then dropped: the unit is back and stays listed.
    std::unique_ptr<UndoAry> r(doc.remove(u2, true, true));
    r->Do();
    r.reset();
    EXPECT_EQ(shared->dependentCount(), 1);
    EXPECT_TRUE(u2->inRing());
    saveAndReadBack(doc);
}

TEST(StrokeLinks, ADetachedBitmapAttributeLeavesItsObjectWhenItsRecordGoes)
{
    Basis doc;
    UnitBez *u = box(doc);
    Bitmap *object = linked(doc, new Bitmap(nullptr));
    AttrBitmap *picture = linked(doc, new AttrBitmap(object));
    u->setAttr(picture, 0);
    {
        // Detached from its only unit, the attribute is held by the record.
        UndoSetAttr r(u, 0, true);
        u->setAttr(nullptr, 0);
        EXPECT_FALSE(picture->inRing());
    }
    EXPECT_EQ(object->referrerCount(), 0);
    saveAndReadBack(doc);
}
