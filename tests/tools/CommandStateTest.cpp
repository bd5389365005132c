// The command state questions as one table: mode x fixture x command ->
// expected answer, raster fixtures on a real root, vector fixtures on a
// drafter's document.
#include "framework/tools/CommandState.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/stroke/AttrColor.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Cmd.h"
#include "framework/stroke/UnitBez.h"
#include "framework/stroke/UnitMesh.h"
#include "framework/tools/Pinsel.h"

#include "framework/tools/PinselCommands.h"
#include "tests/tools/KeepingHost.h"
#include "tests/tools/StrokeDocKit.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

using namespace QZ;

namespace {

using Pt = FBitmap::Point;

// Checks which edit commands a tool host offers in a given state. Small named setups bring a fresh
// Fixture into a raster or vector state, named questions ask the host or its drafter for a yes or
// no, and the rows pair the two by name with the expected answer. The host's command picks the
// mode: with none set the raster layers and selection count, with a path command set the drafter's
// document counts. A separate test takes the attribute walk further with its own predicates and
// unit names.
class StrokeCmd : public FStroke::Cmd {};
// A non-null pathCommand() is what puts the host in vector mode. "nothing" and "no document"
// differ only in this command being set, and "select all" turns from true to false.
class PathCmd : public Pinsel::Cmd {
public:
    FStroke::Cmd *pathCommand() override { return &inner; }
    StrokeCmd inner;
};

// A page of two layers; the host's target is the first. Raster fixtures
// make layers active, select, hide; vector fixtures make a document.
struct Fixture {
    Fixture() : root(128, 128), host(&root)
    {
        // The loop variable is a reference to the array's pointer, so each new layer is stored in
        // layers as well as added to the root.
        for (auto *&l : layers) {
            l = new FBitmap8Bit(64, 64, 0);
            root.addLayer(l, false);
        }
        host.target = layers[0];
    }
    // Members die in reverse order, so doc and cmd go before host. The drafter's document and the
    // host's command must be cleared here, or the host would be destroyed while still pointing at
    // dead objects.
    ~Fixture()
    {
        host.drafter.setBasis(nullptr);
        host.command = nullptr;
    }
    // Makes a raster selection of 20 full-strength pixels in row 10, from x = 10. No layer becomes
    // active, so the "selection" rows show what the selection alone permits.
    void select()
    {
        // The selection is written to the root's child 0, so that channel has to exist before
        // childAt(0) is used.
        root.ensureChannel(0);
        root.childAt(0)->fillSpan(Pt(10, 10), 20, 0xFFFF, false);
    }
    // Switches the host to vector mode with an empty document. It must run before pick() or any
    // path is built, since doc is null until then.
    void vector()
    {
        host.command = &cmd;
        doc.reset(new FStroke::Basis);
        host.drafter.setBasis(doc.get());
    }
    // Adds to the selection: picks pile up, which is how "two paths" and "three paths" come to
    // hold several.
    void pick(FStroke::Base *o) { doc->select(o, false, false); }
    // Runs once after all the picks, so the guides are built from the final selection. Raster
    // setups and "no document" have no doc and skip it.
    void done()
    {
        if (doc)
            doc->rebuildGuides();
    }

    // The root is declared before the host because the host is constructed from its address.
    FBitmapRoot root;
    FBitmap8Bit *layers[2];
    KeepingHost host;
    PathCmd cmd;
    std::unique_ptr<FStroke::Basis> doc;
};

using Setup = std::function<void(Fixture &)>;

// Setups by name. They capture nothing and work only on the Fixture passed in, so one entry can
// serve many rows.
const std::map<std::string, Setup> &fixtures()
{
    static const std::map<std::string, Setup> f = {
        {"nothing", [](Fixture &) {}},
        {"one active", [](Fixture &x) { x.root.toggleActive(x.layers[0], false); }},
        {"two active",
         [](Fixture &x) {
             x.root.toggleActive(x.layers[0], false);
             x.root.toggleActive(x.layers[1], false);
         }},
        {"selection", [](Fixture &x) { x.select(); }},
        {"selection, hidden target",
         [](Fixture &x) {
             x.select();
             // Only the target is hidden; the second layer stays visible. That is enough to refuse
             // cut, delete and duplicate, while rotate is still allowed on the selection.
             x.layers[0]->changeVisible(false, false);
         }},
        {"clipboard", [](Fixture &x) { x.host.clipboardBitmaps.append(new FBitmap8Bit(4, 4, 0)); }},
        {"clipboard, hidden target",
         [](Fixture &x) {
             x.host.clipboardBitmaps.append(new FBitmap8Bit(4, 4, 0));
             // Separates the two paste questions: canPaste(true) is refused because of the hidden
             // target, canPaste(false) is not.
             x.layers[0]->changeVisible(false, false);
         }},
        {"no document", [](Fixture &x) { x.host.command = &x.cmd; }},
        {"empty document", [](Fixture &x) { x.vector(); }},
        {"unselected path",
         [](Fixture &x) {
             x.vector();
             StrokeDocKit::path(*x.doc, 3);
         }},
        {"three units of one path",
         [](Fixture &x) {
             x.vector();
             // All three units are selected, yet they count as one path: "arrange 3" is false and
             // only "arrange single" is true.
             for (auto *u : StrokeDocKit::path(*x.doc, 3))
                 x.pick(u);
         }},
        {"two paths",
         [](Fixture &x) {
             x.vector();
             // One unit of a two-unit path stands for its path, so with the unit below there are
             // two paths to arrange.
             x.pick(StrokeDocKit::path(*x.doc, 2)[0]);
             x.pick(StrokeDocKit::path(*x.doc, 1, 30)[0]);
         }},
        {"three paths",
         [](Fixture &x) {
             x.vector();
             for (float y : {0.0f, 30.0f, 60.0f})
                 x.pick(StrokeDocKit::path(*x.doc, 1, y)[0]);
         }},
        {"locked path",
         [](Fixture &x) {
             x.vector();
             // The unit is locked but not picked, so the "locked" row shows that the question
             // looks beyond the selection.
             StrokeDocKit::path(*x.doc, 1)[0]->flags |= FStroke::Unit::kLocked;
         }},
        {"mesh",
         [](Fixture &x) {
             x.vector();
             x.pick(StrokeDocKit::squareMesh(*x.doc, 0, 0, 20, 20));
             x.pick(StrokeDocKit::path(*x.doc, 1, 30)[0]);
         }},
        {"mesh with flag",
         [](Fixture &x) {
             x.vector();
             auto *m = StrokeDocKit::squareMesh(*x.doc, 0, 0, 20, 20);
             // The flag alone rules out scale; rotate, flip, arrange and deform stay allowed.
             m->setFlag(1);
             x.pick(m);
             x.pick(StrokeDocKit::path(*x.doc, 1, 30)[0]);
         }},
        {"mesh with flag and mode",
         [](Fixture &x) {
             x.vector();
             auto *m = StrokeDocKit::squareMesh(*x.doc, 0, 0, 20, 20);
             m->setFlag(1);
             // With the mode set on top of the flag, rotate, flip, arrange and deform are refused
             // too, even though a plain path is selected beside the mesh.
             m->textMode = 1;
             x.pick(m);
             x.pick(StrokeDocKit::path(*x.doc, 1, 30)[0]);
         }},
        {"mesh alone",
         [](Fixture &x) {
             x.vector();
             x.pick(StrokeDocKit::squareMesh(*x.doc, 0, 0, 20, 20));
         }},
        {"mesh without second flag",
         [](Fixture &x) {
             x.vector();
             auto *m = StrokeDocKit::squareMesh(*x.doc, 0, 0, 20, 20);
             m->setFlag2(0);
             x.pick(m);
         }},
    };
    return f;
}

using Question = std::function<bool(Pinsel &)>;

// Questions by name, each one call with fixed arguments. The rows show what the arrange numbers
// need: 3 takes two paths, 7 takes three (two are refused), and 3 with the last argument true
// accepts a single path.
const std::map<std::string, Question> &questions()
{
    static const std::map<std::string, Question> q = {
        {"cut", [](Pinsel &h) { return h.canCut(); }},
        {"copy", [](Pinsel &h) { return h.canCopy(); }},
        {"paste", [](Pinsel &h) { return h.canPaste(true); }},
        {"paste unchecked", [](Pinsel &h) { return h.canPaste(false); }},
        {"delete", [](Pinsel &h) { return h.canDelete(); }},
        {"duplicate", [](Pinsel &h) { return h.canDuplicate(); }},
        {"select all", [](Pinsel &h) { return h.canSelectAll(); }},
        {"deselect", [](Pinsel &h) { return h.canDeselect(); }},
        {"select none", [](Pinsel &h) { return h.canSelectNone(); }},
        {"flip", [](Pinsel &h) { return h.canFlip(); }},
        {"rotate", [](Pinsel &h) { return h.canRotate(); }},
        {"scale", [](Pinsel &h) { return h.canScale(); }},
        {"move layer", [](Pinsel &h) { return h.canMoveLayer(); }},
        {"move selection", [](Pinsel &h) { return h.canMoveSelection(); }},
        {"arrange 3", [](Pinsel &h) { return FStroke::canArrangeActive(h.drafter, 3, false); }},
        {"arrange 7", [](Pinsel &h) { return FStroke::canArrangeActive(h.drafter, 7, false); }},
        {"arrange single", [](Pinsel &h) { return FStroke::canArrangeActive(h.drafter, 3, true); }},
        {"deform", [](Pinsel &h) { return FStroke::canDeformActive(h.drafter); }},
        {"locked", [](Pinsel &h) { return FStroke::hasLockedUnits(h.drafter); }},
        {"mesh flag differs from 0", [](Pinsel &h) { return FStroke::anyMeshFlagDiffers(h.drafter, 0); }},
        {"plain colours", [](Pinsel &h) { return FStroke::allActiveAttrsPass(h.drafter, nullptr); }},
        {"bitmap frame", [](Pinsel &h) { return FStroke::canSetBitmapFrame(h.drafter); }},
    };
    return q;
}

// Both strings are keys and must match the maps' spelling exactly, since at() throws on an unknown
// name and the test then fails.
struct Row {
    const char *fixture;
    const char *question;
    bool expected;
};

// A chosen set of pairs, not the full product. Rows do not depend on each other, so their order is
// free.
const Row kRows[] = {
    // Raster mode.
    {"nothing", "cut", false},
    {"nothing", "delete", false},
    {"nothing", "select all", true},
    {"nothing", "deselect", false},
    {"nothing", "rotate", false},
    {"nothing", "paste", false},
    {"one active", "cut", true},
    {"one active", "copy", true},
    {"one active", "delete", true},
    {"one active", "deselect", true},
    {"one active", "flip", true},
    {"one active", "duplicate", false},
    {"two active", "cut", false},
    {"two active", "copy", false},
    {"two active", "delete", true},
    {"two active", "scale", true},
    {"two active", "move layer", true},
    {"selection", "cut", true},
    {"selection", "copy", true},
    {"selection", "duplicate", true},
    {"selection", "deselect", true},
    {"selection", "select none", true},
    {"selection", "rotate", true},
    {"selection", "move selection", true},
    {"selection, hidden target", "cut", false},
    {"selection, hidden target", "delete", false},
    {"selection, hidden target", "duplicate", false},
    {"selection, hidden target", "rotate", true},
    {"clipboard", "paste", true},
    {"clipboard, hidden target", "paste", false},
    {"clipboard, hidden target", "paste unchecked", true},
    // Vector mode without a document: every question is false.
    {"no document", "cut", false},
    {"no document", "copy", false},
    {"no document", "paste", false},
    {"no document", "delete", false},
    {"no document", "duplicate", false},
    {"no document", "select all", false},
    {"no document", "deselect", false},
    {"no document", "flip", false},
    {"no document", "rotate", false},
    {"no document", "scale", false},
    {"no document", "arrange single", false},
    {"no document", "deform", false},
    {"no document", "locked", false},
    {"no document", "mesh flag differs from 0", false},
    {"no document", "plain colours", false},
    {"no document", "move layer", false},
    // Vector mode on a document.
    {"empty document", "select all", false},
    {"empty document", "cut", false},
    {"unselected path", "select all", true},
    {"unselected path", "cut", false},
    {"unselected path", "rotate", false},
    {"three units of one path", "cut", true},
    {"three units of one path", "copy", true},
    {"three units of one path", "delete", true},
    {"three units of one path", "deselect", true},
    {"three units of one path", "rotate", true},
    {"three units of one path", "arrange single", true},
    {"three units of one path", "arrange 3", false},
    {"three units of one path", "plain colours", false},
    {"two paths", "arrange 3", true},
    {"two paths", "arrange 7", false},
    {"three paths", "arrange 7", true},
    {"locked path", "locked", true},
    {"unselected path", "locked", false},
    {"mesh", "scale", true},
    {"mesh", "deform", true},
    {"mesh", "mesh flag differs from 0", false},
    {"mesh with flag", "scale", false},
    {"mesh with flag", "rotate", true},
    {"mesh with flag", "flip", true},
    {"mesh with flag", "arrange 3", true},
    {"mesh with flag", "deform", true},
    {"mesh with flag", "mesh flag differs from 0", true},
    {"mesh with flag and mode", "scale", false},
    {"mesh with flag and mode", "rotate", false},
    {"mesh with flag and mode", "flip", false},
    {"mesh with flag and mode", "arrange single", false},
    {"mesh with flag and mode", "deform", false},
    {"mesh without second flag", "deform", false},
    // A bitmap frame goes along selected bezier segments only.
    {"no document", "bitmap frame", false},
    {"unselected path", "bitmap frame", false},
    {"three units of one path", "bitmap frame", true},
    {"mesh", "bitmap frame", true},
    {"mesh alone", "bitmap frame", false},
};

TEST(CommandState, Table)
{
    for (const Row &r : kRows) {
        // A new Fixture per row, so that layers, selection and clipboard left by one setup cannot
        // change the next answer.
        Fixture f;
        fixtures().at(r.fixture)(f);
        f.done();
        // A failed EXPECT lets the loop go on, so one run reports all wrong rows, each with its
        // fixture and question.
        EXPECT_EQ(questions().at(r.question)(f.host), r.expected) << r.fixture << " / " << r.question;
    }
}

// Only a colour attribute with a line paint and no fill passes; a named walk
// looks at bezier units of that name only.
TEST(CommandState, PlainColourAttributes)
{
    EXPECT_FALSE(FStroke::isPlainColorAttr(nullptr, nullptr, 0));
    Fixture f;
    f.vector();
    auto units = StrokeDocKit::path(*f.doc, 2);
    auto *line = new FStroke::AttrColor(nullptr, nullptr, 1.0f);
    f.doc->link(line);
    // Only units[0] gets the attribute and is picked; units[1] stays bare until the named walk
    // below.
    units[0]->setAttr(line, 0);
    f.pick(units[0]);
    f.done();
    EXPECT_FALSE(FStroke::allActiveAttrsPass(f.host.drafter, nullptr)); // no line paint
    // A walk that finds no unit answers false, not true for want of a counterexample. This has to
    // come before the renaming below, because the name match ignores case.
    EXPECT_FALSE(FStroke::allActiveAttrsPass(f.host.drafter, "edge"));  // no unit of that name
    // The caller's predicate replaces the default one: the same selection that failed above passes
    // once a non-null attribute is enough.
    EXPECT_TRUE(FStroke::allActiveAttrsPass(f.host.drafter, nullptr,
                                            [](FStroke::Attr *a, FStroke::Unit *, int32_t) { return a != nullptr; }));
    // units[1] is not picked here, so the walk below has to reach it by name. "EDGE" finding
    // "Edge" also shows that case is ignored.
    units[1]->setName("Edge");
    // The same attribute object is now set on both units.
    units[1]->setAttr(line, 0);
    EXPECT_TRUE(FStroke::allActiveAttrsPass(f.host.drafter, "EDGE", [](FStroke::Attr *, FStroke::Unit *u, int32_t) {
        return u->kind() == FStroke::KindUnitBez;
    }));
}

} // namespace
