// Every vector edit aid run through the tool host: one host step holding
// one vector step, whose undo gives the document record back byte for byte
// and whose redo gives the edited record again.
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/bitmap/undo/Undo.h"
#include "framework/core/BuffArc.h"
#include "framework/stroke/Aid.h"
#include "framework/stroke/AttrBitmap.h"
#include "framework/stroke/AttrColor.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/UnitBez.h"
#include "framework/stroke/UnitMesh.h"
#include "framework/tools/Pinsel.h"

#include "framework/tools/PinselAids.h"
#include "tests/stroke/PathKit.h"
#include "tests/tools/KeepingHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace QZ;
using namespace QZ::FStroke;

namespace {

using P = TmpPoint<float>;

// Two open paths (two segments along y = 0, one along y = 40), each with
// a colour, and a picture mesh at (100, 100) 50 x 50.
struct Scene {
    Scene()
    {
        first = StrokeTest::path(doc, 2, 0);
        second = StrokeTest::path(doc, 1, 40);
        // The three segments get three separate colour objects in slot 0, so moving or taking off
        // the one on the second path leaves the colours of the first path alone.
        for (UnitBez *u : {first[0], first[1], second[0]}) {
            AttrColor *c = new AttrColor(nullptr, nullptr, 1.0f);
            doc.link(c);
            u->setAttr(c, 0);
        }
        mesh = StrokeTest::squareMesh(doc, 100, 100, 50, 50, true);
        picture = new AttrBitmap(nullptr);
        doc.link(picture);
        mesh->setAttr(picture, 0);
    }
    // Turns the document into bytes so that two states can be compared exactly. The addresses of
    // the selected objects follow in list order, so an undo that restores the same selection in
    // another order counts as a difference. Because of those addresses, records can only be
    // compared within one scene.
    std::string record()
    {
        BuffArc arc;
        doc.save(arc);
        std::string bytes(reinterpret_cast<const char *>(arc.data()), static_cast<size_t>(arc.size()));
        // The selection, which the record does not hold, as identities.
        for (int i = 0; i < doc.activeList().count; ++i)
            bytes += "|" + std::to_string(reinterpret_cast<uintptr_t>(doc.activeList()[i]));
        return bytes;
    }
    // An attribute that an edit takes out of the document comes back at the
    // newest end of the ring on undo; starting it there keeps the record.
    void newest(Attr *a)
    {
        // The unlink has to come first: linking an object still in the ring would put it there
        // twice.
        doc.unlink(a);
        doc.link(a);
    }
    // Adds to the selection instead of replacing it, which is what lets the arrange case call it
    // for both paths in turn.
    void selectPath(const std::vector<UnitBez *> &p)
    {
        for (UnitBez *u : p)
            doc.select(u, false, false);
    }
    Basis doc;
    std::vector<UnitBez *> first, second;
    UnitMesh *mesh;
    AttrBitmap *picture;
};

// Where two records part, for a short failure message.
std::string firstDifference(const std::string &a, const std::string &b)
{
    // An empty result stands for equal records, so the tests compare with "" both to demand
    // equality and, with EXPECT_NE, to demand a change.
    if (a == b)
        return "";
    size_t i = 0;
    // Stops at the first unequal byte or at the end of the shorter record. For "abc" and "abcd" it
    // ends at 3, and the message reads "from byte 3 of 3/4".
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return "records differ from byte " + std::to_string(i) + " of " + std::to_string(a.size()) + "/" +
           std::to_string(b.size());
}

FBitmap *rgb(int w, int h) { return new FBitmapRGB(w, h, 1, 8, true); }

// One row of the table. The setup runs before the first record is taken, so its changes belong to
// the starting state; make runs after it, so it should build the aid and leave the document alone.
struct Case {
    const char *name;
    std::function<void(Scene &)> setup;
    std::function<Aid *(Scene &, void *view)> make;
};

TEST(PinselVectorAid, EachAidIsOneHostStepThatUndoesToTheSameRecord)
{
    // A quarter turn in radians, about 1.5708.
    const float quarter = 3.14159265f / 2;
    // Lives outside the table because the bitmap frame case captures it by reference and passes on
    // a raw pointer; the test keeps the ownership.
    std::unique_ptr<FBitmap> frameBitmap(rgb(4, 4));
    AttrColor faint(nullptr, nullptr, 0.5f); // cloned by the aid
    const Case cases[] = {
        {"bring to back", [](Scene &s) { s.selectPath(s.second); },
         [](Scene &, void *v) { return new AidEditBringFrontBehind(v, 1, 0); }},
        {"bring to front", [](Scene &s) { s.selectPath(s.first); },
         [](Scene &, void *v) { return new AidEditBringFrontBehind(v, 0, 0); }},
        {"lock", [](Scene &s) { s.selectPath(s.first); }, [](Scene &, void *v) { return new AidUnitLock(v); }},
        {"unlock",
         [](Scene &s) {
             s.selectPath(s.first);
             // Locking is the starting state for this case, not the edit under test. The object
             // setLock returns is deleted here and not given to the host, so the count of steps
             // further down sees the unlock alone.
             delete s.doc.setLock(true, false);
         },
         [](Scene &, void *v) { return new AidUnitUnlock(v); }},
        {"correction flag", [](Scene &s) { s.doc.select(s.mesh, false, false); },
         [](Scene &, void *v) { return new AidUnitCrct(v, 1); }},
        {"arrange", [](Scene &s) { s.selectPath(s.first), s.selectPath(s.second); },
         [](Scene &, void *v) { return new AidUnitArrange(v, FloatRect(), 1); }},
        {"arrange in frame", [](Scene &s) { s.selectPath(s.second); },
         [](Scene &, void *v) { return new AidUnitArrange(v, FloatRect(0, 0, 200, 200), 11); }},
        {"new picture", [](Scene &s) { s.selectPath(s.first); },
         [](Scene &s, void *v) {
             // Static, so the bitmap outlives this lambda: the aid receives a raw pointer and is
             // run only after the lambda has returned.
             static std::unique_ptr<FBitmap> b(rgb(6, 4));
             (void)s;
             return new AidNewBitmap(v, P(60, 60), b.get());
         }},
        {"replace attribute",
         [](Scene &s) {
             s.selectPath(s.second);
             // The scene links the picture after the colours, so this colour is not the newest
             // object until it is moved here.
             s.newest(s.second[0]->attr(0));
         },
         [&faint](Scene &, void *v) { return new AidReplaceAttr(v, nullptr, &faint, 512, 0); }},
        {"bitmap frame",
         [](Scene &s) {
             s.selectPath(s.second);
             s.newest(s.second[0]->attr(0));
         },
         [&frameBitmap](Scene &, void *v) {
             return new AidSetBitmapFrame(v, nullptr, frameBitmap.get(), 0, 10, 10, 2, 0, 0, 0, 0, "ab", 2);
         }},
        {"mesh pattern", [](Scene &s) { s.doc.select(s.mesh, false, false); },
         [](Scene &, void *v) { return new AidChgActiveUnitMeshPtn(v, 20, 1.0f, 0); }},
        {"generated mesh pattern", [](Scene &s) { s.doc.select(s.mesh, false, false); },
         [](Scene &, void *v) { return new AidChgActiveUnitMeshPtn(v, 66, 0.5f, 0x100); }},
        {"rotate", [](Scene &s) { s.selectPath(s.first); },
         [quarter](Scene &, void *v) {
             return new AidModifyRot(v, 0, quarter, 1, 1, nullptr, 0.5f, 0.5f, nullptr, 0.5f, 0.5f, nullptr, 0);
         }},
        {"scale about a point",
         [](Scene &s) {
             s.selectPath(s.second);
             s.newest(s.second[0]->attr(0));
         },
         [](Scene &, void *v) {
             const P at(0, 0), by(5, 5);
             return new AidModifyScale(v, 0, 0, 2, 3, &by, 0.5f, 0.5f, nullptr, 0.5f, 0.5f, &at, 1);
         }},
        {"duplicate and mirror", [](Scene &s) { s.selectPath(s.second); },
         [](Scene &, void *v) {
             return new AidModifyRev(v, 1, 0, -1, 1, nullptr, 0.5f, 0.5f, nullptr, 0.5f, 0.5f, nullptr, 0);
         }},
        {"fit", [](Scene &s) { s.selectPath(s.first); },
         [](Scene &, void *v) { return new AidModifyFit(v, FloatRect(10, 10, 90, 50), 0); }},
        {"empty the attribute", [](Scene &s) { s.newest(s.first[1]->attr(0)); },
         [](Scene &s, void *v) { return new AidChgAttr(v, s.first[1], nullptr); }},
        {"select all", [](Scene &) {}, [](Scene &, void *v) { return new AidEditSelectAll(v); }},
        {"select off", [](Scene &s) { s.selectPath(s.first); },
         [](Scene &, void *v) { return new AidEditSelectOff(v); }},
        {"add active", [](Scene &s) { s.selectPath(s.first); },
         [](Scene &s, void *v) { return new AidAddActive(v, s.mesh, 1); }},
        {"user data", [](Scene &) {}, [](Scene &s, void *v) { return new AidUnitChgUsrBuff(v, s.mesh, "UD", 2); }},
        {"picture", [](Scene &) {},
         [](Scene &s, void *v) { return new AidUnitChgBitmap(v, s.mesh, rgb(50, 25), true, true); }},
    };
    // A new scene and a new host for each case, so no selection, lock or kept step carries over to
    // the next row.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        c.setup(s);
        // Done before the first record, so that anything the rebuild changes is not taken for an
        // effect of the aid.
        s.doc.rebuildGuides();
        KeepingHost host;
        host.drafter.setBasis(&s.doc);
        // Only the address matters: it plays the view, and the host must report the same address
        // as the source of the step.
        int page = 0;
        const std::string before = s.record();
        host.startAid(new Pinsel::AidPath(&page, c.make(s, &page)), 3);
        const std::string after = s.record();
        // Without this check an aid that did nothing would pass the undo and redo comparisons
        // below.
        EXPECT_NE(firstDifference(before, after), "");
        // ASSERT and not EXPECT, since the next lines index into the kept step; the count of its
        // items is asserted for the same reason.
        ASSERT_EQ(host.taken.size(), 1u);
        EXPECT_EQ(host.sources[0], &page);
        ASSERT_EQ(host.taken[0]->count, 1);
        EXPECT_NE(dynamic_cast<FBitmap::UndoPath *>(host.taken[0]->items[0]), nullptr);
        // The same call goes both ways: the first toggle takes the edit back, the second applies
        // it again.
        host.taken[0]->toggle(true); // undo
        EXPECT_EQ(firstDifference(s.record(), before), "");
        host.taken[0]->toggle(true); // redo
        EXPECT_EQ(firstDifference(s.record(), after), "");
        // The drafter holds a plain pointer to the document of this scene, so it is detached
        // before both go out of scope.
        host.drafter.setBasis(nullptr);
    }
}

// Aids with nothing to do on the document: no step at all.
TEST(PinselVectorAid, AnIndexOutsideThePresetsOrNoDocumentChangesNothing)
{
    Scene s;
    // With the mesh selected, as in the mesh pattern cases where 20 and 66 do change the record,
    // the index alone is left as the reason for nothing happening.
    s.doc.select(s.mesh, false, false);
    KeepingHost host;
    host.drafter.setBasis(&s.doc);
    const std::string before = s.record();
    // The indices 80 and -2 lie beyond the two ends of the range. Both runs share one record and
    // one list of steps, checked after the second.
    host.startAid(new Pinsel::AidPath(nullptr, new AidChgActiveUnitMeshPtn(nullptr, 80, 1.0f, 0)), 0);
    host.startAid(new Pinsel::AidPath(nullptr, new AidChgActiveUnitMeshPtn(nullptr, -2, 1.0f, 0)), 0);
    EXPECT_EQ(firstDifference(s.record(), before), "");
    EXPECT_TRUE(host.taken.empty());
    host.drafter.setBasis(nullptr);

    // Run straight on a drafter without a document: done, nothing recorded.
    Pinsel::Drafter &bare = host.drafter;
    // These two aids bypass the host and run on a drafter whose document has just been taken away.
    // They must still report that they are done, though there was nothing to edit.
    AidUnitLock lock(nullptr);
    lock.run(bare);
    EXPECT_TRUE(lock.isDone());
    AidModifyFit fit(nullptr, FloatRect(0, 0, 1, 1), 0);
    fit.run(bare);
    EXPECT_TRUE(fit.isDone());
    EXPECT_TRUE(host.taken.empty());
}

} // namespace
