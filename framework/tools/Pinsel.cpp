#include "framework/tools/Pinsel.h"

#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/planes/FBitmapFilterPixBlk.h"
#include "framework/bitmap/transform/Transform.h"
#include "framework/core/ARCBase.h"
#include "framework/core/Err.h"
#include "framework/core/OwnPtr.h"
#include "framework/core/PlaneValues.h"
#include "framework/core/QZGlobal.h"
#include "framework/core/colour/Palette.h"
#include "framework/stroke/Aid.h"
#include "framework/stroke/AidMove.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/GStroke.h"
#include "framework/stroke/Undo.h"
#include "framework/tools/Compose.h"

#include <cmath>
#include <cstdlib>

namespace QZ {

namespace {

Pinsel *makeFilterHost() { return new Pinsel(nullptr, nullptr); }
void deleteFilterHost(Pinsel *host) { delete host; }

// Adjustment layers make their private hosts through this library.
[[maybe_unused]] const bool filterHostInstalled = (FBitmapFilterPixBlk::setHostMaker(makeFilterHost, deleteFilterHost), true);

// Sets the host's dispatch mark for a scope and puts the old value back, so
// that a nested dispatch (an aid's slot starting another aid) does not end
// the outer one's mark early.
class DispatchMark {
public:
    explicit DispatchMark(bool &flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~DispatchMark() { flag_ = old_; }
    DispatchMark(const DispatchMark &) = delete;
    DispatchMark &operator=(const DispatchMark &) = delete;

private:
    bool &flag_;
    bool old_;
};

// An entry reached from inside another one (a tool's modal loop) has its own
// swap; the outer entry's is put back when the inner one ends, so that the
// outer one still restores its target.
class SwapFrame {
public:
    explicit SwapFrame(FBitmap *&swapped) : swapped_(swapped), outer_(swapped) {}
    ~SwapFrame() { swapped_ = outer_; }
    SwapFrame(const SwapFrame &) = delete;
    SwapFrame &operator=(const SwapFrame &) = delete;

private:
    FBitmap *&swapped_;
    FBitmap *outer_;
};

// Whether the delay since start has not yet passed; the difference is taken
// modulo 2^32 so that the system tick count's wrap does not hold a display
// back for weeks.
bool delayPending(int32_t now, int32_t start, int32_t delay)
{
    const int32_t elapsed = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(start));
    return elapsed < delay;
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
    if (block && size > 0)
        archive.readExact(block, size);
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
    : modifierKeys(0), pasteMergesFloats(true), invertCapsLock(false), target(bitmap), base(bitmap),
      rootFallback(nullptr), command(cmd), paintState(0), paintCompose(nullptr), paintRecord(nullptr),
      clipboardBitmaps(0, 16), clipboardSources(0, 16), clipboardOrigin(nullptr), holdDefaultAids(false),
      observer(nullptr), drafter(*this), progressRunning(0), progressShown(0), progressStartTick(0),
      progressDelay(1000), stageDepth(0), progressWhole(0), progressPos(0), stages(0, 16), nudgeStep(1.0f),
      defaultComposeBitmap(nullptr), defaultComposeErase(nullptr), readouts(0, 16), readoutSlots(4), busyActive(0), busyShown(0), busyStartTick(0),
      busyDelay(1000), busyDepth(0), stamp(0), gridStepX(10.0f), gridStepY(10.0f),
      gridSnap(false), cursorSlots{0, 0, 0}, swappedTarget(nullptr), inDispatch(false), reduceMethod(1),
      reduceCount(-1), reduceLevel(128), undoRoot(nullptr), undoLevels(0), undoStack(0, 16), undoView(nullptr),
      keptStep(nullptr)
{
    // White in every word.
    drawColor.kind = 1;
    drawColor.red = drawColor.green = drawColor.blue = drawColor.extra = 0xFFFF;
    drawColor.gray = 0xFFFF;
    defaultComposeBitmap = sharedComposeBitmap();
    defaultComposeErase = sharedComposeErase();
    resetInfo();
}

Pinsel::~Pinsel()
{
    for (int i = 0; i < clipboardBitmaps.count; ++i)
        delete clipboardBitmaps.items[i];
    clipboardBitmaps.removeAll();
    clipboardSources.removeAll();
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
    if (!activeAid() && base)
        base->clearOutlineShapes(0, true);
    command = cmd;
    drafter.setCommand(cmd ? cmd->pathCommand() : nullptr);
    // The step of the previous command is complete as it stands.
    if (undoRoot) {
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

void Pinsel::retireTop(FBitmapRoot &root)
{
    OwnPtr<Aid> top(static_cast<Aid *>(root.lastListItem()));
    root.popAid();
    DispatchMark mark(inDispatch);
    top->finish(this);
}

bool Pinsel::runAid(Aid *aid, int32_t aidStamp)
{
    FBitmapRoot *root = operationRoot();
    if (!root)
        return false;
    if (aid) {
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
            DispatchMark mark(inDispatch);
            aid->start(*this);
        } catch (...) {
            // A half-started aid takes no more input.
            const int at = root->aids.find(aid);
            if (at >= 0) {
                root->aids.removeAt(at, 1);
                delete aid;
            }
            throw;
        }
    }
    while (Aid *top = activeAid()) {
        if (!top->isDone())
            break;
        retireTop(*root);
    }
    cursorSlots[2] = activeAid() ? 1 : 0;
    return true;
}

void Pinsel::startAid(Aid *aid, int32_t aidStamp)
{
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
                retireTop(*root);
                if (root->lastListItem())
                    cursorSlots[2] = 0;
            }
            if (base)
                base->clearOutlineShapes(0, true);
            runAid(hold.release(), aidStamp);
        }
    } catch (Err) {
        flushPendingUndo();
    }
    closeFeedback();
}

Pinsel::Aid *Pinsel::engagedAid()
{
    while (Aid *aid = activeAid()) {
        // The aid whose slot runs is not retired under it.
        if (!inDispatch && (aid->isDone() || !aid->isApplicable(*this))) {
            startAid(nullptr, 0);
            continue;
        }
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
        try {
            retireTop(*root);
        } catch (Err) {
            flushPendingUndo();
        }
    }
    return any;
}

bool Pinsel::isPathCommand() { return command && command->pathCommand(); }

bool Pinsel::commandTakesEvents()
{
    return command && target && (!target->pathDocument.get() || command->hasPathCommand());
}

void Pinsel::setCursorSlot(int32_t code, int slot)
{
    if (slot >= 0 && slot < 3)
        cursorSlots[slot] = code;
}

int32_t Pinsel::cursorKind()
{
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
    if (!gridSnap || !(gridStepX > 0.0001f) || !(gridStepY > 0.0001f))
        return;
    x = gridStepX * std::floor((x + gridStepX * 0.5f) / gridStepX);
    y = gridStepY * std::floor((y + gridStepY * 0.5f) / gridStepY);
}

void Pinsel::showFeedbackShapes(const FBitmap::ShapeList &shapes, int list)
{
    if (!base)
        return;
    FBitmap::ShapeList copies;
    try {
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
        base->setOutlineShapes(copies, list, true);
    } catch (...) {
        for (int i = 0; i < copies.count; ++i)
            delete copies.items[i];
        throw;
    }
}

FBitmap *Pinsel::targetPreview(int width, int height, int)
{
    enterEvent(nullptr, true);
    FBitmap *preview = nullptr;
    try {
        if (target && target->root) {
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

const char *Pinsel::AidMoveBase::displayName() const { return "移動"; }

// ---- Input entries ------------------------------------------------------------------

Pinsel::PointF Pinsel::roundPoint(const PointF &point, bool nearest)
{
    if (nearest)
        return PointF(std::floor(point.x + 0.5f), std::floor(point.y + 0.5f));
    return PointF(std::floor(point.x), std::floor(point.y));
}

bool Pinsel::canMoveLayer()
{
    if (!target || isPathCommand())
        return false;
    FBitmapRoot *root = operationRoot();
    if (!root)
        return false;
    return root->activeLayers.count > 0 || (root->hasSelection() && target->hasPlanes());
}

bool Pinsel::canMoveSelection()
{
    if (!target || isPathCommand() || target->pathDocument.get())
        return false;
    FBitmapRoot *root = target->root;
    if (!root)
        return false;
    return root->activeLayers.count > 0 || root->hasSelection();
}

bool Pinsel::capsLock() const { return QZGlobal::isCapsLock() != invertCapsLock; }

bool Pinsel::defaultMovesAllowed()
{
    Aid *active = activeAid();
    return (!active || !active->isTracking()) && !holdDefaultAids && command && !command->isTracking() &&
           command->consents(*this);
}

void Pinsel::sendPointer(Evt &to, Pointer which, void *view, const PointF &p, int pressure, uint32_t flags,
                         int hit)
{
    switch (which) {
    case Pointer::Down:
        to.buttonDown(view, *this, p, pressure, flags, hit);
        break;
    case Pointer::Up:
        to.buttonUp(view, *this, p, pressure, flags, hit);
        break;
    case Pointer::RightDown:
        to.rightButtonDown(view, *this, p, pressure, flags, hit);
        break;
    case Pointer::RightUp:
        to.rightButtonUp(view, *this, p, pressure, flags, hit);
        break;
    case Pointer::Move:
        to.mouseMove(view, *this, p, pressure, flags, hit);
        break;
    }
}

bool Pinsel::toEngagedAid(Pointer which, void *view, const PointF &point, int pressure, uint32_t flags, int hit)
{
    Aid *aid = engagedAid();
    if (!aid)
        return false;
    // An event while the aid's own slot runs is dropped, not queued.
    if (inDispatch)
        return true;
    const PointF p = roundPoint(point, aid->roundsToNearest());
    stamp = aid->stamp;
    DispatchMark mark(inDispatch);
    sendPointer(*aid, which, view, p, pressure, flags, hit);
    return true;
}

bool Pinsel::toCommand(Pointer which, void *view, const PointF &point, int pressure, uint32_t flags, int hit)
{
    if (!commandTakesEvents())
        return false;
    Cmd *cmd = command;
    const PointF p = roundPoint(point, cmd->roundsToNearest());
    stamp = cmd->stamp;
    sendPointer(*cmd, which, view, p, pressure, flags, hit);
    if (!target || !target->visible)
        return true;
    switch (which) {
    case Pointer::Down:
        drafter.buttonDown(view, p);
        break;
    case Pointer::Up:
        drafter.buttonUp(view, p);
        break;
    case Pointer::RightDown:
        drafter.rightButtonDown(view, p);
        break;
    case Pointer::RightUp:
        drafter.rightButtonUp(view, p);
        break;
    case Pointer::Move:
        drafter.mouseMove(view, p);
        break;
    }
    return true;
}

void Pinsel::routePointer(Pointer which, void *view, const PointF &point, int pressure, uint32_t flags, int hit)
{
    if (toEngagedAid(which, view, point, pressure, flags, hit))
        return;
    if (which == Pointer::Down && defaultMovesAllowed()) {
        FBitmapRoot *root = operationRoot();
        const PointF floored = roundPoint(point, false);
        const FBitmap::Point p(static_cast<int>(floored.x), static_cast<int>(floored.y));
        if (root && capsLock() && canMoveSelection()) {
            if (root->hitActiveLayers(p) || root->isPointSelected(p)) {
                startAid(new AidSelectionMoveDrag(view, floored), 1);
                return;
            }
        } else if (root && canMoveLayer()) {
            if (root->hitActiveLayers(p)) {
                startAid(new AidMoveDrag(view, floored), 3);
                return;
            }
            if (root->isPointSelected(p)) {
                startAid(new AidMoveDrag(view, floored), 2);
                return;
            }
        }
    }
    if (which == Pointer::Move && defaultMovesAllowed() && canMoveLayer()) {
        FBitmapRoot *root = operationRoot();
        const PointF floored = roundPoint(point, false);
        const FBitmap::Point p(static_cast<int>(floored.x), static_cast<int>(floored.y));
        if (root && (root->hitActiveLayers(p) || root->isPointSelected(p)))
            cursorSlots[0] = 5;
    }
    if (!toCommand(which, view, point, pressure, flags, hit) && which == Pointer::Move)
        showSizeInfo(roundPoint(point, false));
}

void Pinsel::pointerEntry(Pointer which, void *view, const PointF &point, int pressure, uint32_t flags, int hit)
{
    if (which == Pointer::Move)
        cursorSlots[0] = 0;
    SwapFrame frame(swappedTarget);
    enterEvent(&point, false);
    try {
        if (target && base)
            routePointer(which, view, point, pressure, flags, hit);
    } catch (Err) {
        flushPendingUndo();
    }
    closeFeedback();
    leaveEvent();
}

void Pinsel::buttonDown(void *view, const PointF &point, int pressure, uint32_t flags, int hit)
{
    pointerEntry(Pointer::Down, view, point, pressure, flags, hit);
}

void Pinsel::buttonUp(void *view, const PointF &point, int pressure, uint32_t flags, int hit)
{
    pointerEntry(Pointer::Up, view, point, pressure, flags, hit);
}

void Pinsel::rightButtonDown(void *view, const PointF &point, int pressure, uint32_t flags, int hit)
{
    pointerEntry(Pointer::RightDown, view, point, pressure, flags, hit);
}

void Pinsel::rightButtonUp(void *view, const PointF &point, int pressure, uint32_t flags, int hit)
{
    pointerEntry(Pointer::RightUp, view, point, pressure, flags, hit);
}

void Pinsel::mouseMove(void *view, const PointF &point, int pressure, uint32_t flags, int hit)
{
    pointerEntry(Pointer::Move, view, point, pressure, flags, hit);
}

Pinsel::PointF Pinsel::nudgeOffset(int key) const
{
    float step = nudgeStep;
    if (modifierKeys & 1)
        step *= 10.0f;
    if (modifierKeys & 2)
        step *= 5.0f;
    switch (key) {
    case 2003:
        return PointF(-step, 0);
    case 2004:
        return PointF(step, 0);
    case 2005:
        return PointF(0, -step);
    case 2006:
        return PointF(0, step);
    default:
        return PointF(0, 0);
    }
}

void Pinsel::startNudge(void *view, int key)
{
    const PointF offset = nudgeOffset(key);
    if (isPathCommand()) {
        FStroke::Basis *doc = drafter.basis;
        if (target && target->visible && doc && doc->selection.count > 0) {
            stamp = 4;
            drafter.runAid(new FStroke::AidMove(view, offset));
        }
    } else if (capsLock()) {
        if (canMoveSelection())
            startAid(new AidSelectionMove(view, static_cast<int32_t>(offset.x), static_cast<int32_t>(offset.y)), 5);
    } else if (canMoveLayer()) {
        startAid(new AidMove(view, offset), 6);
    }
}

// Keeps the modifier bits of a key going down or up.
static uint8_t modifiersAfter(uint8_t bits, int key, bool down)
{
    const uint8_t bit = key == 9 ? 4 : key == 2000 ? 1 : key == 2001 ? 2 : 0;
    return down ? static_cast<uint8_t>(bits | bit) : static_cast<uint8_t>(bits & ~bit);
}

void Pinsel::keyDown(void *view, int key, int repeat)
{
    SwapFrame frame(swappedTarget);
    enterEvent(nullptr, false);
    modifierKeys = modifiersAfter(modifierKeys, key, true);
    try {
        Aid *active = activeAid();
        if (key >= 2003 && key <= 2006 && (!active || !active->isTracking()) && !holdDefaultAids &&
            (!command || !command->isTracking()))
            startNudge(view, key);
        if (Aid *aid = engagedAid()) {
            if (!inDispatch) {
                stamp = aid->stamp;
                DispatchMark mark(inDispatch);
                aid->keyDown(view, *this, key, repeat);
            }
        } else if (commandTakesEvents() && target && base) {
            stamp = command->stamp;
            command->keyDown(view, *this, key, repeat);
            if (target && target->visible)
                drafter.keyDown(view, key, repeat);
        }
    } catch (Err) {
        flushPendingUndo();
    }
    closeFeedback();
    leaveEvent();
}

void Pinsel::keyUp(void *view, int key, int repeat)
{
    SwapFrame frame(swappedTarget);
    enterEvent(nullptr, false);
    modifierKeys = modifiersAfter(modifierKeys, key, false);
    try {
        if (Aid *aid = engagedAid()) {
            if (!inDispatch) {
                stamp = aid->stamp;
                DispatchMark mark(inDispatch);
                aid->keyUp(view, *this, key, repeat);
            }
        } else if (commandTakesEvents() && target && base) {
            stamp = command->stamp;
            command->keyUp(view, *this, key, repeat);
            if (target && target->visible)
                drafter.keyUp(view, key);
        }
    } catch (Err) {
        flushPendingUndo();
    }
    closeFeedback();
    leaveEvent();
}

void Pinsel::onIdle(void *bitmap)
{
    SwapFrame frame(swappedTarget);
    enterEvent(nullptr, false);
    try {
        if (Aid *aid = engagedAid()) {
            if (!inDispatch) {
                stamp = aid->stamp;
                DispatchMark mark(inDispatch);
                aid->idle(bitmap, *this);
            }
        } else if (commandTakesEvents() && target && base) {
            stamp = command->stamp;
            command->idle(bitmap, *this);
            if (target && target->visible)
                drafter.idle(bitmap);
        }
    } catch (Err) {
        flushPendingUndo();
    }
    // A shown display stays: idle work is part of no run.
    leaveEvent();
}

void Pinsel::enterEvent(const PointF *, bool force)
{
    swappedTarget = nullptr;
    if (!target)
        return;
    if (!force && (activeAid() || !command || !command->paintsBitmaps()))
        return;
    FBitmapRoot *root = target->root;
    if (!root)
        return;
    for (int i = 0; i < target->layerCount(); ++i) {
        FBitmap *child = target->layerAt(i);
        if (child && child->visible && root->activeLayers.find(child) >= 0) {
            swappedTarget = target;
            target = child;
            return;
        }
    }
}

void Pinsel::leaveEvent()
{
    if (swappedTarget)
        target = swappedTarget;
    swappedTarget = nullptr;
}

// ---- Readouts -----------------------------------------------------------------------

bool Pinsel::InfoColor::sameKind(int32_t other) const
{
    return other == 1 || other == 2 || other == 3 || other == 16;
}

const char *Pinsel::InfoRGB::label() const { return "RGB色"; }
const char *Pinsel::InfoCMYK::label() const { return "CMYK色"; }
const char *Pinsel::InfoGray::label() const { return "階調"; }
const char *Pinsel::InfoIndexColor::label() const { return "Index番号"; }
const char *Pinsel::InfoPoint::label() const { return "座標"; }
template <>
const char *Pinsel::InfoPointKind<5>::label() const { return "始点"; }
template <>
const char *Pinsel::InfoPointKind<6>::label() const { return "終点"; }
template <>
const char *Pinsel::InfoPointKind<7>::label() const { return "距離"; }
template <>
const char *Pinsel::InfoPointKind<8>::label() const { return "ｻｲｽﾞ"; }
template <>
const char *Pinsel::InfoPointKind<9>::label() const { return "元ｻｲｽﾞ"; }
template <>
const char *Pinsel::InfoPointKind<10>::label() const { return "現ｻｲｽﾞ"; }
template <>
const char *Pinsel::InfoPointKind<11>::label() const { return "倍率"; }
template <>
const char *Pinsel::InfoPointKind<13>::label() const { return "移動量"; }
template <>
const char *Pinsel::InfoValue<12>::label() const { return "角度"; }
template <>
const char *Pinsel::InfoValue<14>::label() const { return "長さ"; }
template <>
const char *Pinsel::InfoValue<15>::label() const { return "半径"; }

void Pinsel::resetInfo()
{
    for (int i = 0; i < readouts.count; ++i)
        delete readouts.items[i];
    readouts.removeAll();
    if (readoutSlots > 0)
        readouts.reserve(readoutSlots);
    for (int i = 0; i < readoutSlots; ++i)
        readouts.append(new InfoEmpty);
}

void Pinsel::setInfo(Info *info)
{
    OwnPtr<Info> hold(info);
    if (!info)
        return;
    for (int i = 0; i < readouts.count; ++i) {
        if (readouts.items[i]->sameKind(info->kind())) {
            delete readouts.items[i];
            readouts.items[i] = hold.release();
            return;
        }
    }
    if (readoutSlots < 0)
        readouts.append(hold.release());
}

void Pinsel::setColorInfo(const PointF &point)
{
    FBitmap *sampled = base ? base : target;
    if (!sampled)
        return;
    const FBitmap::Point p(static_cast<int>(point.x), static_cast<int>(point.y));
    FBitmap *first = base && base->layerCount() > 0 ? base->layerAt(0) : nullptr;
    if (sampled->layerCount() > 0 && first && first->kind() == FBitmap::KindIndex) {
        // The topmost layer with an index there; under none, the palette's
        // transparent index of the first layer without a sample.
        int32_t transparent = -1;
        bool remembered = false;
        for (int i = sampled->layerCount() - 1; i >= 0; --i) {
            FBitmap *layer = sampled->layerAt(i);
            if (!layer || layer->opacity == 0 || !layer->visible)
                continue;
            // The layer's own coordinates: the point less its offset.
            const FBitmap::Point own(p.x - layer->offset.x, p.y - layer->offset.y);
            FColor c;
            if (layer->colorAt(own, c) == 0) {
                if (!remembered)
                    if (Palette *palette = layer->findPalette()) {
                        transparent = palette->transparentIndex;
                        remembered = true;
                    }
                continue;
            }
            if (c.kind == ColorModel::KindIndex) {
                setInfo(new InfoIndexColor(c.gray >> 8, layer));
                return;
            }
        }
        if (remembered)
            setInfo(new InfoIndexColor(transparent, first));
        return;
    }
    FColor c;
    if (sampled->colorAt(p, c) == 0)
        return;
    switch (c.kind) {
    case ColorModel::KindGray:
        setInfo(new InfoGray(c.gray));
        break;
    case ColorModel::KindRGB:
        setInfo(new InfoRGB(c.red, c.green, c.blue));
        break;
    case ColorModel::KindCMYK:
        setInfo(new InfoCMYK(c.cmyk.cyan, c.cmyk.magenta, c.cmyk.yellow, c.cmyk.black));
        break;
    case ColorModel::KindIndex:
        setInfo(new InfoIndexColor(c.gray >> 8, base));
        break;
    default:
        break;
    }
}

void Pinsel::setPointInfo(const PointF &point, int32_t kind)
{
    PointF at = point;
    // A swapped event's point is in the layer's parent's terms for the view.
    if (swappedTarget && target)
        at = PointF(at.x + static_cast<float>(target->offset.x), at.y + static_cast<float>(target->offset.y));
    switch (kind) {
    case 4:
        setInfo(new InfoPoint(at.x, at.y));
        break;
    case 5:
        setInfo(new InfoPoint1(at.x, at.y));
        break;
    case 6:
        setInfo(new InfoPoint2(at.x, at.y));
        break;
    default:
        break;
    }
}

void Pinsel::showSizeInfo(const PointF &point)
{
    resetInfo();
    setColorInfo(point);
    setPointInfo(point, 4);
    FBitmapRoot *root = operationRoot();
    if (!root)
        return;
    IntRect size;
    if (root->hasSelection()) {
        FBitmap *channel = root->channels.count > 0 ? root->channels.items[0] : nullptr;
        if (channel && channel->visible)
            channel->opaqueBounds(size, 0);
    } else {
        for (int i = 0; i < root->activeLayers.count; ++i) {
            FBitmap *layer = root->activeLayers.items[i];
            if (!layer || !layer->visible)
                continue;
            IntRect r;
            layer->bounds(r);
            FBitmap::Point off;
            layer->absoluteOffset(off, false, nullptr);
            if (!r.isValid())
                continue;
            r += off;
            size.unite(r);
        }
    }
    if (size.isValid())
        setInfo(new InfoSize(static_cast<float>(std::abs(size.right - size.left) + 1),
                             static_cast<float>(std::abs(size.bottom - size.top) + 1)));
}

// ---- Progress and busy --------------------------------------------------------------

int Pinsel::beginStage(int total, const char *title)
{
    Stage stage;
    stages.reserve(1);
    if (stageDepth == 0 || stages.count == 0) {
        progressRunning = 1;
        progressStartTick = tickCount();
        progressShown = 0;
        progressTitle.set(title);
        progressPos = 0;
        progressWhole = 1000.0f;
        stages.removeAll();
        stageDepth = 0;
        stage.scale = total != 0 ? 1000.0f / static_cast<float>(total) : 0.0f;
    } else {
        const float outer = stages.items[stages.count - 1].scale;
        stage.scale = total != 0 ? outer / static_cast<float>(total) : 0.0f;
    }
    stages.append(stage);
    return ++stageDepth;
}

void Pinsel::advance(int steps)
{
    // Outside a stage there is no step size to move by.
    if (stages.count == 0)
        return;
    const float old = progressPos;
    progressPos = old + static_cast<float>(steps) * stages.items[stages.count - 1].scale;
    if (progressShown) {
        const int delta = static_cast<int>(std::trunc(progressPos)) - static_cast<int>(std::trunc(old));
        if (delta >= 1 && !stepProgress(delta)) {
            resetProgress();
            throw ErrCancelled;
        }
        return;
    }
    if (progressDelay < 0 || delayPending(tickCount(), progressStartTick, progressDelay))
        return;
    // A run three quarters done is let finish without a display.
    if (progressWhole * 0.75f > progressPos) {
        showProgress(static_cast<int>(progressWhole), static_cast<int>(progressPos), progressTitle.c_str());
        progressShown = 1;
        showProgressText(progressText.c_str());
    }
}

void Pinsel::endStage()
{
    if (stageDepth == 0)
        return;
    --stageDepth;
    if (stageDepth == 0) {
        progressRunning = 0;
        if (progressShown)
            hideProgress();
        stages.removeAll();
    } else if (stages.count > 0) {
        stages.removeAt(stages.count - 1, 1);
    }
    progressText.set(nullptr);
}

void Pinsel::resetProgress()
{
    progressRunning = 0;
    abortProgress();
    stageDepth = 0;
    stages.removeAll();
    progressText.set(nullptr);
}

int Pinsel::setProgressText(const char *text)
{
    progressText.set(text);
    return progressShown ? showProgressText(progressText.c_str()) : 0;
}

void Pinsel::beginBusy()
{
    if (busyDepth == 0) {
        busyActive = 1;
        busyStartTick = tickCount();
        busyShown = 0;
    }
    ++busyDepth;
}

void Pinsel::endBusy()
{
    if (busyDepth <= 0)
        return;
    if (--busyDepth == 0) {
        busyActive = 0;
        if (busyShown)
            hideBusy();
    }
}

void Pinsel::tickBusy()
{
    if (busyShown) {
        if (!pollBusy()) {
            hideBusy();
            throw ErrCancelled;
        }
        return;
    }
    if (busyDelay < 0 || delayPending(tickCount(), busyStartTick, busyDelay))
        return;
    showBusy();
    busyShown = 1;
}

void Pinsel::closeFeedback()
{
    if (stageDepth != 0) {
        progressRunning = 0;
        if (progressShown)
            hideProgress();
        stageDepth = 0;
    }
    stages.removeAll();
    if (busyDepth != 0) {
        busyActive = 0;
        if (busyShown)
            hideBusy();
        busyDepth = 0;
    }
}

// ---- Undo steps ---------------------------------------------------------------------

int Pinsel::beginUndo(const void *view)
{
    OwnPtr<FBitmap::UndoAry> ary(new FBitmap::UndoAry);
    const bool fresh = undoLevels == 0 || !undoRoot;
    // Room first, so that a failure leaves the levels as they were.
    if (fresh) {
        undoStack.removeAll();
    } else if (undoStack.count > 0) {
        undoStack.items[undoStack.count - 1]->reserve(1);
    }
    undoStack.reserve(1);
    if (fresh) {
        undoLevels = 0;
        undoRoot = ary.get();
        undoView = view;
    } else if (undoStack.count > 0) {
        undoStack.items[undoStack.count - 1]->append(ary.get());
    }
    undoStack.append(ary.release());
    return ++undoLevels;
}

void Pinsel::addUndo(FBitmap::UndoBase *record)
{
    OwnPtr<FBitmap::UndoBase> hold(record);
    if (!record || !undoRoot || undoStack.count == 0)
        return;
    if (auto *ary = dynamic_cast<FBitmap::UndoAry *>(record))
        if (ary->count == 0)
            return;
    undoStack.items[undoStack.count - 1]->append(record);
    hold.release();
}

FBitmap::UndoAry *Pinsel::endUndo(bool handOver)
{
    FBitmap::UndoAry *level = nullptr;
    if (undoLevels > 0) {
        --undoLevels;
        if (undoStack.count > 0) {
            level = undoStack.items[undoStack.count - 1];
            undoStack.removeAt(undoStack.count - 1, 1);
        }
        if (level && level->count == 0) {
            if (undoStack.count > 0) {
                FBitmap::UndoAry *parent = undoStack.items[undoStack.count - 1];
                const int at = parent->find(level);
                if (at >= 0)
                    parent->removeAt(at, 1);
            }
            if (level == undoRoot)
                undoRoot = nullptr;
            delete level;
            level = nullptr;
        }
    }
    if (undoLevels == 0) {
        FBitmap::UndoAry *step = level;
        undoRoot = nullptr;
        undoStack.removeAll();
        if (step) {
            step->stamp = stamp;
            if (handOver) {
                takeUndo(undoView, this, step);
                return nullptr;
            }
        }
    }
    if (!level || handOver)
        return nullptr;
    // A level kept back leaves the level around it.
    if (undoStack.count > 0) {
        FBitmap::UndoAry *parent = undoStack.items[undoStack.count - 1];
        const int at = parent->find(level);
        if (at >= 0)
            parent->removeAt(at, 1);
    }
    return level;
}

void Pinsel::flushPendingUndo()
{
    // The vector step first: it arrives as a record of the raster step.
    drafter.flushUndo();
    // The host may delete the step at once: the paint's recorder, which
    // lives in it, leaves its bitmap first.
    if (paintCompose)
        paintCompose->dropRecorder(*this);
    if (paintRecord && target) {
        for (FBitmap *b : {target, target->strokeMask, target->getClipMask()})
            if (b && b->undoRecord == paintRecord)
                b->undoRecord = nullptr;
    }
    paintRecord = nullptr;
    FBitmap::UndoAry *step = undoRoot;
    undoRoot = nullptr;
    undoLevels = 0;
    undoStack.removeAll();
    paintCompose = nullptr;
    if (step)
        takeUndo(undoView, this, step);
}

// ---- Raster steps on the root -------------------------------------------------------

void Pinsel::clearSelection(const void *view, int n)
{
    FBitmapRoot *root = operationRoot();
    if (!root || n < 0)
        return;
    root->ensureChannelSlots(n);
    FBitmap *channel = root->childAt(n);
    if (!channel)
        return;
    PlaneValues values;
    if (!channel->uniformValues(values) || values.count != 1 || values.values[0] != 0)
        invalidateSelection(view, channel, root, n);
    beginUndo(view);
    try {
        auto *record = new FBitmap::UndoDelSelection(root, n, true);
        paintRecord = record;
        addUndo(record);
    } catch (...) {
        delete endUndo(false);
        throw;
    }
    endUndo(true);
}

void Pinsel::deselectAllLayers(const void *view)
{
    FBitmapRoot *root = operationRoot();
    if (!root)
        return;
    beginUndo(view);
    try {
        addUndo(root->clearActive());
    } catch (...) {
        delete endUndo(false);
        throw;
    }
    endUndo(true);
}

FBitmap::UndoAry *Pinsel::mergeActiveLayersDown(const void *view, bool handOver)
{
    FBitmapRoot *root = operationRoot();
    if (!root)
        return nullptr;
    beginUndo(view);
    try {
        addUndo(root->mergeActiveLayers(true));
    } catch (...) {
        delete endUndo(false);
        throw;
    }
    return endUndo(handOver);
}

FBitmap::UndoAry *Pinsel::mergeActiveLayersToSelection(const void *view, int c, bool handOver)
{
    FBitmapRoot *root = operationRoot();
    if (!root || c < 0 || root->activeLayers.count == 0)
        return nullptr;
    beginUndo(view);
    try {
        if (c >= root->childCount() || !root->childAt(c)) {
            root->ensureChannel(c);
            addUndo(new FBitmap::UndoNewSelection(root, c, false));
        }
        OwnPtr<FBitmap> coverage(root->activeLayersMask(8));
        addUndo(root->mergeActiveLayers(true));
        FBitmap *channel = root->childAt(c);
        if (coverage.get() && channel) {
            // The record first: without it the channel must stay as it is.
            OwnPtr<FBitmap::UndoSwapContent> record(new FBitmap::UndoSwapContent(channel, coverage.get(), true));
            coverage.release();
            channel->swapContentWith(record->kept, true);
            addUndo(record.release());
        }
    } catch (...) {
        delete endUndo(false);
        throw;
    }
    return endUndo(handOver);
}

// ---- Host slots ---------------------------------------------------------------------

void Pinsel::takeUndo(const void *, Pinsel *, FBitmap::UndoAry *step)
{
    if (step == keptStep)
        return;
    delete keptStep;
    keptStep = step;
}

void Pinsel::message(const char *text)
{
    QZGlobal::showError(text);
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
    invalidate(view, host, compose, rect);
}

void Pinsel::captureMouse(void *, Pinsel *) {}
void Pinsel::releaseMouse(void *, Pinsel *) {}
void Pinsel::showProgress(int, int, const char *) {}
void Pinsel::hideProgress() {}
bool Pinsel::stepProgress(int) { return true; }
void Pinsel::abortProgress() {}
int Pinsel::showProgressText(const char *) { return 0; }
int32_t Pinsel::tickCount() { return 0; }
void Pinsel::invalidateSelection(const void *, FBitmap *, FBitmapRoot *, int) {}
int Pinsel::dropTarget(void *, const PointF &) { return 0; }
void Pinsel::takeDroppedLayer(void *, const PointF &, FBitmap *bitmap) { delete bitmap; }
bool Pinsel::strokeHookA(int32_t) { return false; }
bool Pinsel::editNewString(FStroke::Unit *, int32_t) { return false; }
int32_t Pinsel::editStrings(FStroke::ObjectList &) { return 0; }
int32_t Pinsel::strokeHookB(int32_t) { return 0; }
void Pinsel::strokeDocumentModified(FStroke::Basis *, int32_t, int32_t) {}
void Pinsel::strokeDocumentNotice(FStroke::Basis *, int32_t, int32_t) {}
void Pinsel::showBusy() {}
void Pinsel::hideBusy() {}
bool Pinsel::pollBusy() { return true; }

// ---- Path aids and the drafter ------------------------------------------------------

Pinsel::AidPath::~AidPath() { delete pathAid; }

void Pinsel::AidPath::start(Pinsel &host)
{
    FStroke::Aid *a = pathAid;
    pathAid = nullptr;
    done = true;
    host.drafter.runAid(a);
}

void Pinsel::Drafter::setCursorKind(int32_t kind)
{
    if (kind == 0 || kind == 1)
        host.setCursorSlot(0, 1);
    else if (kind >= 2 && kind <= 12)
        host.setCursorSlot(1024 + kind, 1);
}

void Pinsel::Drafter::takeUndo(void *view, FStroke::UndoAry *step)
{
    OwnPtr<FStroke::UndoAry> hold(step);
    auto *record = new FBitmap::UndoPath(nullptr);
    record->pathUndo = hold.release();
    host.beginUndo(view);
    host.addUndo(record);
    host.endUndo(true);
}

} // namespace QZ
