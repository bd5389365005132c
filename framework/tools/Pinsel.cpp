// The tool host: construction, the tool objects' defaults, commands and
// aids, the host slots' defaults and the host's drafter.
#include "framework/tools/Pinsel.h"

#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/planes/FBitmapFilterPixBlk.h"
#include "framework/bitmap/transform/Transform.h"
#include "framework/bitmap/undo/Undo.h"
#include "framework/core/ARCBase.h"
#include "framework/core/Err.h"
#include "framework/core/OwnPtr.h"
#include "framework/core/PlaneValues.h"
#include "framework/core/QZGlobal.h"
#include "framework/stroke/Aid.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/GStroke.h"
#include "framework/stroke/Undo.h"
#include "framework/tools/Compose.h"
#include "framework/tools/PinselAids.h"
#include "framework/tools/PinselCommands.h"
#include "framework/tools/PinselReadouts.h"
#include "framework/tools/Pinsel_p.h"

#include <cmath>
#include <cstdlib>

namespace QZ {

using pinsel::DispatchMark;

namespace {

// A private host starts with neither bitmap nor command, so target and base are null until its
// user sets them.
Pinsel *makeFilterHost() { return new Pinsel(nullptr, nullptr); }
void deleteFilterHost(Pinsel *host) { delete host; }

// Adjustment layers make their private hosts through this library.
[[maybe_unused]] const bool filterHostInstalled = (FBitmapFilterPixBlk::setHostMaker(makeFilterHost, deleteFilterHost), true);

// Pops the top aid, finishes it (the dispatch mark set) and deletes it.
void retireTop(Pinsel &host, FBitmapRoot &root)
{
    // Needs at least one aid on the root. Taking ownership before popAid means the aid is deleted
    // even if finish throws, and while finish runs activeAid no longer returns it.
    OwnPtr<Pinsel::Aid> top(static_cast<Pinsel::Aid *>(root.lastListItem()));
    root.popAid();
    DispatchMark mark(host.inDispatch);
    top->finish(&host);
}

} // namespace

// ---- Tool objects ---------------------------------------------------------------------

void Pinsel::Evt::buttonDown(void *, Pinsel &, const PointF &, int, uint32_t, int) {}
void Pinsel::Evt::buttonUp(void *, Pinsel &, const PointF &, int, uint32_t, int) {}
void Pinsel::Evt::rightButtonDown(void *, Pinsel &, const PointF &, int, uint32_t, int) {}
void Pinsel::Evt::rightButtonUp(void *, Pinsel &, const PointF &, int, uint32_t, int) {}
void Pinsel::Evt::mouseMove(void *, Pinsel &, const PointF &, int, uint32_t, int) {}
void Pinsel::Evt::keyDown(void *, Pinsel &, int, int) {}
void Pinsel::Evt::keyUp(void *, Pinsel &, int, int) {}
void Pinsel::Evt::idle(void *, Pinsel &) {}

// The default has no parameters, so readParams and writeParams leave the archive untouched.
void *Pinsel::Obj::paramBlock(int32_t *size)
{
    if (size)
        *size = 0;
    return nullptr;
}

void Pinsel::Obj::readParams(ARCBase &archive)
{
    int32_t size = 0;
    void *block = paramBlock(&size);
    // The block is filled as raw memory, with its length taken from paramBlock and not from the
    // archive. Reader and writer must therefore agree on the layout and size of the block.
    if (block && size > 0)
        archive.readExact(block, size);
    // Runs even if there was no block to read, so an override can rely on being called after each
    // successful read.
    paramsChanged();
}

void Pinsel::Obj::writeParams(ARCBase &archive)
{
    int32_t size = 0;
    const void *block = paramBlock(&size);
    if (block && size > 0)
        archive.write(block, size);
}

void Pinsel::Aid::finish(Pinsel *) {}

// ---- Construction -------------------------------------------------------------------

Pinsel::Pinsel(FBitmap *bitmap, Cmd *cmd)
    : modifierKeys(0), pasteMergesFloats(true), invertCapsLock(false), holdDefaultAids(false), target(bitmap),
      base(bitmap), rootFallback(nullptr), command(cmd), paintState(0), stamp(0), paintCompose(nullptr),
      defaultComposeBitmap(nullptr), defaultComposeErase(nullptr), paintRecord(nullptr), clipboardBitmaps(0, 16),
      clipboardSources(0, 16), clipboardOrigin(nullptr), swappedTarget(nullptr), observer(nullptr), drafter(*this),
      nudgeStep(1.0f), gridStepX(10.0f), gridStepY(10.0f), readouts(0, 16), readoutSlots(4), inDispatch(false),
      gridSnap(false), reduceMethod(1), reduceCount(-1), cursorSlots{0, 0, 0}, reduceLevel(128), undoRoot(nullptr),
      keptStep(nullptr), undoLevels(0), undoStack(0, 16), undoView(nullptr)
{
    // White in every word.
    drawColor.kind = 1;
    drawColor.red = drawColor.green = drawColor.blue = drawColor.extra = 0xFFFF;
    drawColor.gray = 0xFFFF;
    // The two default modes are shared objects that this host does not own; the destructor leaves
    // them alone.
    defaultComposeBitmap = sharedComposeBitmap();
    defaultComposeErase = sharedComposeErase();
    resetInfo();
}

Pinsel::~Pinsel()
{
    // The list does not delete its entries, so the bitmaps are freed one by one; clipboardSources
    // is merely emptied because its entries are not owned.
    for (int i = 0; i < clipboardBitmaps.count; ++i)
        delete clipboardBitmaps.items[i];
    clipboardBitmaps.removeAll();
    clipboardSources.removeAll();
    // The observer outlives the host and must not keep a pointer to it.
    if (observer)
        observer->host = nullptr;
    for (int i = 0; i < readouts.count; ++i)
        delete readouts.items[i];
    readouts.removeAll();
    // An unfinished step dies with its host.
    delete undoRoot;
    delete keptStep;
}

FBitmapRoot *Pinsel::operationRoot() const
{
    // A target always decides, even if its root is null; the fallback counts only when there is no
    // target.
    if (target)
        return target->root;
    return rootFallback;
}

// ---- Commands and aids --------------------------------------------------------------------

void Pinsel::setCommand(Cmd *cmd, int32_t cmdStamp)
{
    if (cmd)
        cmd->stamp = cmdStamp;
    cursorSlots[1] = 0;
    // Outline list 0 is left in place while an aid is active.
    if (!activeAid() && base)
        base->clearOutlineShapes(0, true);
    command = cmd;
    // A command without a path command passes null, so the drafter does not go on using the
    // previous one.
    drafter.setCommand(cmd ? cmd->pathCommand() : nullptr);
    // The step of the previous command is complete as it stands.
    if (undoRoot) {
        // The members are reset before takeUndo is called, so the host already shows no open step
        // when the slot receives this one. Ownership goes with the call.
        FBitmap::UndoAry *step = undoRoot;
        undoRoot = nullptr;
        undoLevels = 0;
        undoStack.removeAll();
        takeUndo(undoView, this, step);
    }
}

Pinsel::Aid *Pinsel::activeAid() const
{
    FBitmapRoot *root = operationRoot();
    // Only the tool host pushes aids, and only its own.
    return root ? static_cast<Aid *>(root->lastListItem()) : nullptr;
}

// Pushes and starts an aid, then removes finished ones from the top; with a null aid only the
// removal takes place. False means there was no root, in which case the aid was not taken.
bool Pinsel::runAid(Aid *aid, int32_t aidStamp)
{
    FBitmapRoot *root = operationRoot();
    if (!root)
        return false;
    if (aid) {
        // Read before the push: on an empty list an aid with stamp 7 sets the host's stamp to 7,
        // and one with stamp 3 started above it leaves that at 7.
        const bool wasActive = root->lastListItem() != nullptr;
        {
            OwnPtr<Aid> hold(aid);
            root->pushAid(aid);
            hold.release();
        }
        aid->stamp = aidStamp;
        if (!wasActive)
            stamp = aidStamp;
        try {
            // While the mark is set, engagedAid will not retire the aid from inside its own start.
            DispatchMark mark(inDispatch);
            aid->start(*this);
        } catch (...) {
            // A half-started aid takes no more input.
            const int at = root->aids.find(aid);
            // The aid may have been removed and deleted during start, so it is deleted here only
            // if the list still holds it.
            if (at >= 0) {
                root->aids.removeAt(at, 1);
                delete aid;
            }
            throw;
        }
    }
    // Removing one finished aid can uncover another: with the top two of three done, both go and
    // the third stays. An aid that sets done in its own start ends here at once.
    while (Aid *top = activeAid()) {
        if (!top->isDone())
            break;
        retireTop(*this, *root);
    }
    cursorSlots[2] = activeAid() ? 1 : 0;
    return true;
}

void Pinsel::startAid(Aid *aid, int32_t aidStamp)
{
    // Deletes the aid if there is no root or if an earlier step throws before runAid takes it
    // over.
    OwnPtr<Aid> hold(aid);
    try {
        if (FBitmapRoot *root = operationRoot()) {
            // The step of the previous tool is complete as it stands; the
            // levels still open refer to it and are forgotten with it.
            if (undoRoot) {
                FBitmap::UndoAry *step = undoRoot;
                undoRoot = nullptr;
                undoLevels = 0;
                undoStack.removeAll();
                takeUndo(undoView, this, step);
            }
            if (root->lastListItem()) {
                // Only the top aid is retired unconditionally; those below go only if runAid finds
                // them done.
                retireTop(*this, *root);
                if (root->lastListItem())
                    cursorSlots[2] = 0;
            }
            if (base)
                base->clearOutlineShapes(0, true);
            runAid(hold.release(), aidStamp);
        }
    } catch (Err) {
        // A framework error stops here and what was recorded so far is flushed; other exceptions
        // pass on to the caller and skip closeFeedback.
        flushPendingUndo();
    }
    closeFeedback();
}

// Returns the aid that should receive input, or null. Outside a dispatch it first clears away aids
// that are done or no longer applicable, so the call can change the aid list.
Pinsel::Aid *Pinsel::engagedAid()
{
    while (Aid *aid = activeAid()) {
        // The aid whose slot runs is not retired under it.
        if (!inDispatch && (aid->isDone() || !aid->isApplicable(*this))) {
            // Starting null retires the top aid; the loop then looks at the one below.
            startAid(nullptr, 0);
            continue;
        }
        // A finished aid gets this far only during a dispatch, when it cannot be retired and takes
        // no input.
        if (aid->isDone())
            return nullptr;
        return aid->wantsInput() ? aid : nullptr;
    }
    return nullptr;
}

bool Pinsel::retireAllAids()
{
    cursorSlots[2] = 0;
    FBitmapRoot *root = operationRoot();
    if (!root)
        return false;
    const bool any = root->lastListItem() != nullptr;
    while (root->lastListItem()) {
        // Errors are caught for each aid separately, so one failing finish does not keep the rest
        // on the list. retireTop has already popped the failing one, and so the loop still ends.
        try {
            retireTop(*this, *root);
        } catch (Err) {
            flushPendingUndo();
        }
    }
    return any;
}

bool Pinsel::isPathCommand() { return command && command->pathCommand(); }

bool Pinsel::commandTakesEvents()
{
    // On a target with a path document the command must have a path command; on any other target
    // every command qualifies.
    return command && target && (!target->pathDocument.get() || command->hasPathCommand());
}

void Pinsel::setCursorSlot(int32_t code, int slot)
{
    if (slot >= 0 && slot < 3)
        cursorSlots[slot] = code;
}

int32_t Pinsel::cursorKind()
{
    // The busy state outranks everything, then an active aid, then slot 0 if the command consents,
    // and finally slot 1.
    if (busyDepth > 0 && busyShown)
        return 4;
    if (activeAid())
        return cursorSlots[2];
    if (cursorSlots[0] != 0 && command && command->consents(*this))
        return cursorSlots[0];
    return cursorSlots[1];
}

void Pinsel::snapToGrid(float &x, float &y) const
{
    // Written as negated comparisons so that a NaN step is rejected along with zero, tiny and
    // negative ones.
    if (!gridSnap || !(gridStepX > 0.0001f) || !(gridStepY > 0.0001f))
        return;
    // Rounds to the nearest grid line, with halves going up: for a step of 10, 14 becomes 10, 15
    // becomes 20 and -5 becomes 0.
    x = gridStepX * std::floor((x + gridStepX * 0.5f) / gridStepX);
    y = gridStepY * std::floor((y + gridStepY * 0.5f) / gridStepY);
}

void Pinsel::showFeedbackShapes(const FBitmap::ShapeList &shapes, int list)
{
    if (!base)
        return;
    FBitmap::ShapeList copies;
    try {
        // Making room first keeps append from having to grow the list while a fresh clone is held
        // only by a plain pointer.
        copies.reserve(shapes.count);
        for (int i = 0; i < shapes.count; ++i) {
            const GStroke *shape = shapes.items[i];
            if (!shape)
                continue;
            // A clone drops the id and anchor, which the displays draw by.
            GStroke *copy = shape->clone();
            copy->shapeId = shape->shapeId;
            copy->anchor = shape->anchor;
            copy->anchored = shape->anchored;
            copies.append(copy);
        }
        // On success the clones are left to base; they are deleted below only if something throws.
        base->setOutlineShapes(copies, list, true);
    } catch (...) {
        for (int i = 0; i < copies.count; ++i)
            delete copies.items[i];
        throw;
    }
}

FBitmap *Pinsel::targetPreview(int width, int height, int)
{
    // Each enterEvent must be matched by a leaveEvent, hence the call in the handler as well as on
    // the normal way out.
    enterEvent(nullptr, true);
    FBitmap *preview = nullptr;
    try {
        if (target && target->root) {
            // The extracted selection is temporary and freed here; if there is none, the preview
            // stays null.
            OwnPtr<FBitmap> selected(target->extractSelection());
            if (selected.get())
                preview = thumbnail(*selected.get(), width, height, nullptr);
        }
    } catch (...) {
        leaveEvent();
        throw;
    }
    leaveEvent();
    return preview;
}

// ---- Host slots ---------------------------------------------------------------------

void Pinsel::takeUndo(const void *, Pinsel *, FBitmap::UndoAry *step)
{
    // Without this test, handing in the step already kept would delete it and then store the dead
    // pointer.
    if (step == keptStep)
        return;
    delete keptStep;
    // Only the latest step is kept by default, and the destructor frees it.
    keptStep = step;
}

void Pinsel::message(const char *text)
{
    QZGlobal::showError(text);
    // Clears the three lowest modifier bits and keeps the others, so 0x0F becomes 0x08.
    modifierKeys &= static_cast<uint8_t>(~7u);
}

void Pinsel::messageEmptySelection()
{
    message("選択範囲に何もありません。");
    modifierKeys &= static_cast<uint8_t>(~7u);
}

void Pinsel::messageJapaneseFont()
{
    message("指定文字列に日本語があったので、日本語フォントに変更しました。");
    modifierKeys &= static_cast<uint8_t>(~7u);
}

void Pinsel::invalidate(void *, Pinsel *, Compose *, const FloatRect &) {}

void Pinsel::invalidateAll(void *view, Pinsel *host, Compose *compose, const FloatRect &rect)
{
    // Forwards by default, so a host that overrides only invalidate receives these calls too.
    invalidate(view, host, compose, rect);
}

void Pinsel::captureMouse(void *, Pinsel *) {}
void Pinsel::releaseMouse(void *, Pinsel *) {}
void Pinsel::invalidateSelection(const void *, FBitmap *, FBitmapRoot *, int) {}
int Pinsel::dragOutside(void *, const PointF &) { return 0; }
// The bitmap belongs to this slot once it is passed in, so an override must keep or delete it.
void Pinsel::takeDroppedBitmap(void *, const PointF &, FBitmap *bitmap) { delete bitmap; }
bool Pinsel::strokeHookA(int32_t) { return false; }
bool Pinsel::editNewString(FStroke::Unit *, int32_t) { return false; }
int32_t Pinsel::editStrings(FStroke::ObjectList &) { return 0; }
int32_t Pinsel::strokeHookB(int32_t) { return 0; }
void Pinsel::strokeDocumentModified(FStroke::Basis *, int32_t, int32_t) {}
void Pinsel::strokeDocumentNotice(FStroke::Basis *, int32_t, int32_t) {}

// ---- Path aids and the drafter ------------------------------------------------------

Pinsel::AidPath::~AidPath() { delete pathAid; }

void Pinsel::AidPath::start(Pinsel &host)
{
    FStroke::Aid *a = pathAid;
    // Cleared before the call because the drafter takes the path aid over; otherwise the
    // destructor would delete it a second time.
    pathAid = nullptr;
    // Marks this wrapper as finished, so the host's runAid retires it right after start returns.
    done = true;
    host.drafter.runAid(a);
}

void PinselDrafter::setCursorKind(int32_t kind)
{
    // Kinds 0 and 1 reset slot 1, 2 to 12 are shifted by 1024 (5 becomes 1029), and other values
    // leave the slot as it was.
    if (kind == 0 || kind == 1)
        host.setCursorSlot(0, 1);
    else if (kind >= 2 && kind <= 12)
        host.setCursorSlot(1024 + kind, 1);
}

void PinselDrafter::takeUndo(void *view, FStroke::UndoAry *step)
{
    // Keeps the step from leaking if creating the record throws; after release the record owns it.
    OwnPtr<FStroke::UndoAry> hold(step);
    auto *record = new FBitmap::UndoPath(nullptr);
    record->pathUndo = hold.release();
    // The stroke step is wrapped in a level of its own, so path edits reach the host by the same
    // undo route as bitmap edits.
    host.beginUndo(view);
    host.addUndo(record);
    host.endUndo(true);
}

// This and the functions below pass the drafter's requests on to the host's slots, so a host that
// overrides a slot also serves path editing.
bool PinselDrafter::hookA(int32_t value) { return host.strokeHookA(value); }
bool PinselDrafter::editNewString(FStroke::Unit *unit, int32_t flags) { return host.editNewString(unit, flags); }
int32_t PinselDrafter::editStrings(FStroke::ObjectList &attrs) { return host.editStrings(attrs); }
int32_t PinselDrafter::hookB(int32_t value) { return host.strokeHookB(value); }
void PinselDrafter::documentModified(FStroke::Basis *document, int32_t value, int32_t flag)
{
    host.strokeDocumentModified(document, value, flag);
}
void PinselDrafter::documentNotice(FStroke::Basis *document, int32_t a, int32_t b)
{
    host.strokeDocumentNotice(document, a, b);
}
void PinselDrafter::captureMouse(void *view) { host.captureMouse(view, &host); }
void PinselDrafter::releaseMouse(void *view) { host.releaseMouse(view, &host); }
void PinselDrafter::resetInfo() { host.resetInfo(); }
void PinselDrafter::setInfo(PinselInfo *info) { host.setInfo(info); }
void PinselDrafter::setPointInfo(const PointF &point, int32_t kind) { host.setPointInfo(point, kind); }
// A position is sent as point information with the fixed kind 4.
void PinselDrafter::setPositionInfo(const PointF &point) { host.setPointInfo(point, 4); }
void PinselDrafter::messageJapaneseFont() { host.messageJapaneseFont(); }

} // namespace QZ
