#pragma once
// The tool host: it runs the editing tools over one layered bitmap, routes
// their input, reports their progress and gathers their raster undo records
// into one step per user action, which it hands to its host.
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/undo/Undo.h"
#include "framework/core/Array.h"
#include "framework/core/Point.h"
#include "framework/core/Rect.h"
#include "framework/core/String.h"
#include "framework/core/colour/FColor.h"
#include "framework/stroke/Drafter.h"
#include "framework/core/Clock.h"
#include "framework/core/Info.h"
#include "framework/core/Progress.h"

#include <cstdint>

namespace QZ {

class ARCBase;
class GStroke;

namespace FStroke {
class Aid;
class Cmd;
class Unit;
} // namespace FStroke

class Pinsel : public Progress, public Clock {
public:
    using PointF = TmpPoint<float>;

    // The input of every tool object. Points are in the coordinates of the
    // bitmap the view shows, already rounded for the receiver; pressure and
    // flags pass through from the view.
    class Evt {
    public:
        Evt() = default;
        virtual ~Evt() = default;
        Evt(const Evt &) = delete;
        Evt &operator=(const Evt &) = delete;

        virtual void buttonDown(void *view, Pinsel &host, const PointF &point, int pressure, uint32_t flags, int hit);
        virtual void buttonUp(void *view, Pinsel &host, const PointF &point, int pressure, uint32_t flags, int hit);
        virtual void rightButtonDown(void *view, Pinsel &host, const PointF &point, int pressure, uint32_t flags,
                                     int hit);
        virtual void rightButtonUp(void *view, Pinsel &host, const PointF &point, int pressure, uint32_t flags,
                                   int hit);
        virtual void mouseMove(void *view, Pinsel &host, const PointF &point, int pressure, uint32_t flags, int hit);
        virtual void keyDown(void *view, Pinsel &host, int key, int repeat);
        virtual void keyUp(void *view, Pinsel &host, int key, int repeat);
        virtual void idle(void *data, Pinsel &host);
    };

    // A named tool object with a parameter block and the stage hooks that
    // compose modes and filters implement.
    class Obj : public Evt {
    public:
        // The object's parameter block (none: null) and its size in bytes.
        virtual void *paramBlock(int32_t *size);
        virtual void paramsChanged() {}
        // Reads exactly the block's size into the block, then paramsChanged;
        // short data is the archive's failure.
        virtual void readParams(ARCBase &archive);
        virtual void writeParams(ARCBase &archive);
        virtual void stageReset(int32_t) {}
        virtual void stageMark(int32_t, int32_t) {}
        virtual bool isDirect(int32_t) { return true; }
        virtual bool stageQuery(int32_t) { return false; }
        virtual bool begin(void *, Pinsel &) { return true; }
        virtual void end(void *, Pinsel &) {}

        String name;
    };

    // A command's user-interface object; a drag variant remembers where the
    // drag started.
    class UI {
    public:
        virtual ~UI() = default;
    };
    class UIDrag : public UI {
    public:
        PointF dragStart;
        bool hasDragStart = false;
    };

    // Compose modes: how a paint reaches the target (Compose.h).
    class Compose;
    class ComposeBitmap;
    class ComposeErase;
    class ComposeFilter;
    // What the filter compose mode asks of a filter (filters/FilterFace.h).
    class FilterFace;

    // One tool step on the picture, one-shot or interactive. The root keeps
    // the stack of aids (owned); the top one is the active aid, and while it
    // wants input it is the engaged aid that takes every event.
    class Aid : public Obj, public FBitmapRoot::Aid {
    public:
        // view: the view the step is made for; its undo steps carry it.
        explicit Aid(void *view = nullptr) : view(view), tracking(false), done(false), stamp(0) {}

        virtual bool isTracking() const { return tracking; }
        virtual bool isDone() const { return done; }
        virtual bool isApplicable(Pinsel &) { return true; }
        virtual void start(Pinsel &) {}
        // Nothing left to end in the base.
        void finish(Pinsel *host) override;
        virtual const char *displayName() const { return nullptr; }
        virtual bool roundsToNearest() const { return true; }
        virtual bool wantsInput() const { return false; }

        void *view;
        bool tracking;
        bool done;
        int32_t stamp; // set when the host runs it
    };

    // Runs one vector edit through the host's drafter, then is done.
    class AidPath : public Aid {
    public:
        // Takes the vector aid (none allowed).
        AidPath(void *view, FStroke::Aid *aid) : Aid(view), pathAid(aid) {}
        ~AidPath() override;
        void start(Pinsel &host) override;

        FStroke::Aid *pathAid; // owned; none once started
    };
    // Around FStroke::AidUnitChgUsrBuff.
    class AidPathUnitChgUsrBuff : public AidPath {
    public:
        using AidPath::AidPath;
    };
    // Around FStroke::AidUnitChgBitmap.
    class AidPathUnitChgBitmap : public AidPath {
    public:
        using AidPath::AidPath;
    };
    // Around FStroke::AidAddActive.
    class AidPathAddActive : public AidPath {
    public:
        using AidPath::AidPath;
    };
    // Around FStroke::AidChgActiveUnitMeshPtn.
    class AidPathActiveUnitMeshPtn : public AidPath {
    public:
        using AidPath::AidPath;
    };
    // Around FStroke::AidUnitArrange.
    class AidPathArrange : public AidPath {
    public:
        using AidPath::AidPath;
    };
    // Around FStroke::AidEditBringFrontBehind.
    class AidPathBringFrontBehind : public AidPath {
    public:
        using AidPath::AidPath;
    };
    // Around FStroke::AidChgAttr.
    class AidPathChgAttr : public AidPath {
    public:
        using AidPath::AidPath;
    };
    // Around FStroke::AidUnitCrct with its flag 1.
    class AidPathCrct : public AidPath {
    public:
        using AidPath::AidPath;
    };
    // Around FStroke::AidUnitCrct with its flag 0.
    class AidPathCrctOff : public AidPath {
    public:
        using AidPath::AidPath;
    };
    // Around FStroke::AidUnitLock.
    class AidPathLock : public AidPath {
    public:
        using AidPath::AidPath;
    };
    // Around FStroke::AidModifyFit.
    class AidPathModifyFit : public AidPath {
    public:
        using AidPath::AidPath;
    };
    // Around FStroke::AidNewBitmap.
    class AidPathNewBitmap : public AidPath {
    public:
        using AidPath::AidPath;
    };
    // Around FStroke::AidNewString.
    class AidPathNewString : public AidPath {
    public:
        using AidPath::AidPath;
    };
    // Around FStroke::AidReplaceAttr.
    class AidPathReplaceAttr : public AidPath {
    public:
        using AidPath::AidPath;
    };
    // Around FStroke::AidSetBitmapFrame.
    class AidPathSetBitmapFrame : public AidPath {
    public:
        using AidPath::AidPath;
    };
    // Around FStroke::AidUnitUnlock.
    class AidPathUnlock : public AidPath {
    public:
        using AidPath::AidPath;
    };

    // The edit and selection aids (AidEdit.h) and the gradient aid
    // (AidGrad.h).
    class AidEdit;
    class AidEditCut;
    class AidEditCopy;
    class AidEditPaste;
    class AidEditDup;
    class AidEditClear;
    class AidSelection;
    class AidSelectionModify;
    class AidSelectionAll;
    class AidSelectionOff;
    class AidEditAll;
    class AidEditOff;
    class AidGrad;

    // The moves the host starts from raw input: dragging and nudging the
    // active layers or the selection (AidMove.h).
    class AidMoveBase;
    class AidMoveDrag;
    class AidMove;
    class AidSelectionMoveDrag;
    class AidSelectionMove;
    // The transform aids (AidModify.h).
    class AidModify;
    class AidRotate;
    class AidModifySingle;
    class AidModifyRev;
    class AidModifyRot90;
    class AidModifyRot;
    class AidModifyScale;

    // The persistent drawing tool the host chose: it takes the events no aid
    // takes. The host does not own it.
    class Cmd : public Obj {
    public:
        explicit Cmd(Compose *compose = nullptr) : compose(compose), stamp(0) {}

        virtual bool isTracking() const { return false; }
        virtual UI *ui() { return nullptr; }
        // Whether the default drag aids may start and the command's cursor
        // shows: the compose mode's answer (every mode answers false);
        // false without one.
        virtual bool consents(Pinsel &host);
        // Whether the command paints the layers' pixels (its events then go
        // to the first visible active layer): its compose mode paints,
        // erases or filters.
        virtual bool paintsBitmaps();
        virtual bool roundsToNearest() const { return true; }
        // The command of the target's stroke document, or none.
        virtual FStroke::Cmd *pathCommand() { return nullptr; }
        virtual bool hasPathCommand() { return pathCommand() != nullptr; }

        Compose *compose; // not owned
        int32_t stamp;    // set by setCommand
    };

    // Commands around a stroke command of the target's document (CmdPath.h).
    class CmdPath;
    class CmdPathEdit2;
    class CmdPathFan2;
    class CmdPathRectBase;
    class CmdPathLine;
    class CmdPathOval;
    class CmdPathRect;

    // The host's drafter: a finished vector step becomes one raster step of
    // the host (an UndoPath), stamped like every other.
    // Its hooks go to the host's slots and readouts.
    class Drafter : public FStroke::Drafter {
    public:
        explicit Drafter(Pinsel &host) : host(host) {}
        void takeUndo(void *view, FStroke::UndoAry *step) override;
        int32_t cursorCode() override { return cursor; }
        // Kinds 0 and 1: the host's default cursor 0; 2 to 12: 1024 + kind;
        // others change nothing.
        void setCursorKind(int32_t kind) override;
        bool hookA(int32_t value) override { return host.strokeHookA(value); }
        bool editNewString(FStroke::Unit *unit, int32_t flags) override { return host.editNewString(unit, flags); }
        int32_t editStrings(FStroke::ObjectList &attrs) override { return host.editStrings(attrs); }
        int32_t hookB(int32_t value) override { return host.strokeHookB(value); }
        void documentModified(FStroke::Basis *document, int32_t value, int32_t flag) override
        {
            host.strokeDocumentModified(document, value, flag);
        }
        void documentNotice(FStroke::Basis *document, int32_t a, int32_t b) override
        {
            host.strokeDocumentNotice(document, a, b);
        }
        void captureMouse(void *view) override { host.captureMouse(view, &host); }
        void releaseMouse(void *view) override { host.releaseMouse(view, &host); }
        void resetInfo() override { host.resetInfo(); }
        void setInfo(PinselInfo *info) override { host.setInfo(info); }
        void setPointInfo(const PointF &point, int32_t kind) override { host.setPointInfo(point, kind); }
        void setPositionInfo(const PointF &point) override { host.setPointInfo(point, 4); }
        void messageJapaneseFont() override { host.messageJapaneseFont(); }

        Pinsel &host;
        int32_t cursor = -1;
    };

    // The image filters, a library above this one.
    class Filter;
    class FilterPixBlk;
    class FilterDot;
    class FilterNega;
    class FilterMono;
    class FilterDigit;
    class FilterContrast;
    class FilterBright;
    class FilterBrightContrast;
    class FilterWhiteToTrns;
    class FilterColorBrance;
    class FilterColorBrance3;
    class FilterHLS;
    class FilterToneCurve;
    class FilterMozaic2;
    class FilterMozaic3;
    class FilterReplace;
    class FilterBuff;
    class FilterBuffAll;
    class FilterMatrix;
    class FilterMatrix2;
    class FilterOutFocus3;
    class FilterDirect;
    class FilterWhole;
    struct FilterEntry;
    struct FilterHostRec;

    // Readouts. A place filled with a readout takes any readout it answers
    // sameKind for; the placeholder takes anything, a colour any colour.
    using Info = PinselInfo;
    class InfoEmpty : public Info {
    public:
        int32_t kind() const override { return -1; }
        bool sameKind(int32_t) const override { return true; }
    };
    class InfoColor : public Info {
    public:
        // Kinds 1, 2, 3 and 16.
        bool sameKind(int32_t other) const override;
    };
    class InfoRGB : public InfoColor {
    public:
        InfoRGB(uint16_t r, uint16_t g, uint16_t b) : red(r), green(g), blue(b), alpha(0xFFFF) {}
        int32_t kind() const override { return 1; }
        const char *label() const override;
        uint16_t red, green, blue, alpha;
    };
    class InfoCMYK : public InfoColor {
    public:
        InfoCMYK(uint16_t c, uint16_t m, uint16_t y, uint16_t k) : cyan(c), magenta(m), yellow(y), black(k), extra(-1) {}
        int32_t kind() const override { return 2; }
        const char *label() const override;
        uint16_t cyan, magenta, yellow, black;
        int32_t extra;
    };
    class InfoGray : public InfoColor {
    public:
        explicit InfoGray(uint16_t g) : gray(g) {}
        int32_t kind() const override { return 3; }
        const char *label() const override;
        uint16_t gray;
    };
    class InfoIndexColor : public InfoColor {
    public:
        InfoIndexColor(int32_t index, FBitmap *layer) : index(index), layer(layer) {}
        int32_t kind() const override { return 16; }
        const char *label() const override;
        int32_t index;
        FBitmap *layer; // the layer it was read from, not owned
    };
    // Two floats; the kind says what they are.
    class InfoPoint : public Info {
    public:
        InfoPoint(float x, float y) : x(x), y(y) {}
        int32_t kind() const override { return 4; }
        const char *label() const override;
        float x, y;
    };
    // The point family: kind and label over InfoPoint.
    template <int32_t K>
    class InfoPointKind : public InfoPoint {
    public:
        using InfoPoint::InfoPoint;
        int32_t kind() const override { return K; }
        const char *label() const override;
    };
    using InfoPoint1 = InfoPointKind<5>;
    using InfoPoint2 = InfoPointKind<6>;
    using InfoDist = InfoPointKind<7>;
    using InfoSize = InfoPointKind<8>;
    using InfoSizeSrc = InfoPointKind<9>;
    using InfoSizeDst = InfoPointKind<10>;
    using InfoRate = InfoPointKind<11>;
    using InfoMove = InfoPointKind<13>;
    // One float.
    template <int32_t K>
    class InfoValue : public Info {
    public:
        explicit InfoValue(float value) : value(value) {}
        int32_t kind() const override { return K; }
        const char *label() const override;
        float value;
    };
    using InfoDegree = InfoValue<12>;
    using InfoLength = InfoValue<14>;
    using InfoR = InfoValue<15>;

    // An outside record linked to a host; the host clears the link when it
    // goes.
    class Observer {
    public:
        Pinsel *host = nullptr;
    };

    // bitmap becomes both target and base (none allowed); the command is
    // not owned.
    Pinsel(FBitmap *bitmap, Cmd *command);
    // Deletes the clipboard bitmaps, an open undo step and the step kept by
    // the default takeUndo; the command, the root's aids and the bitmaps
    // stay.
    ~Pinsel() override;
    Pinsel(const Pinsel &) = delete;
    Pinsel &operator=(const Pinsel &) = delete;

    // ---- Tools ----------------------------------------------------------------

    // The root of target, or rootFallback without a target; none when
    // neither gives one.
    FBitmapRoot *operationRoot() const;
    // A centre marker at point on outline list 0 of the attached bitmap: an
    // oval of radius 10 carrying id and a cross of two lines (id -1), all
    // anchored there. Nothing without a bitmap.
    void showCentreMarker(const PointF &point, int32_t id);
    void showPivotHandle(const PointF &point, int32_t id) { showCentreMarker(point, id); }

    // Makes cmd current (none allowed; the old one is not deleted) with the
    // stamp; an open undo step goes to takeUndo first.
    void setCommand(Cmd *cmd, int32_t stamp);
    // Retires the active aid, then runs aid (taken; none only retires).
    // Without a root the aid is deleted. Framework errors are caught: the
    // open undo step goes to takeUndo. Ends with closeFeedback.
    void startAid(Aid *aid, int32_t stamp);
    // Pushes aid on the root's stack and starts it without retiring the
    // active one; aids done by then are finished and deleted. Without a
    // root it returns false and the caller keeps the aid; otherwise the aid
    // is taken (an aid whose start fails is removed and deleted, and the
    // error passes on).
    bool runAid(Aid *aid, int32_t stamp);
    // The top of the root's aid stack, or none.
    Aid *activeAid() const;
    // The aid that takes input now, or none; on the way it retires aids
    // that are done or no longer applicable (not the one whose slot runs).
    Aid *engagedAid();
    // Finishes and deletes every aid of the root, from the top down; true
    // when there was one. A framework error from a finish is caught and the
    // open undo step goes to takeUndo.
    bool retireAllAids();
    bool finishPendingAids() { return retireAllAids(); }
    // A command is current and it edits the stroke document.
    bool isPathCommand();
    // A command is current, there is a target, and the target carries no
    // stroke document or the command edits it.
    bool commandTakesEvents();

    // Cursor slots: 0 the command's, 1 the default, 2 the aid's.
    void setCursorSlot(int32_t code, int slot);
    // The cursor code the view shows: 4 while the busy indicator is shown,
    // else the aid's while an aid is active, else the command's when set and
    // the command consents, else the default.
    int32_t cursorKind();
    // With gridSnap and both steps above 0.0001, moves the point to the
    // nearest grid lines.
    void snapToGrid(float &x, float &y) const;
    // Copies the shapes into outline list `list` of base, telling its
    // displays; nothing without base.
    void showFeedbackShapes(const FBitmap::ShapeList &shapes, int list);
    // The selected part of the first visible active layer fitted into
    // width x height (new, owned by the caller), or none without target,
    // root or selection.
    FBitmap *targetPreview(int width, int height, int extra);

    // ---- Input entries ------------------------------------------------------------
    //
    // A view hands every event to one of these. Each goes to the engaged aid,
    // or to a default move it starts, or to the command and then (over a
    // visible target) the drafter; points are rounded for each receiver.
    // Framework errors of a receiver end the event: the open undo step goes
    // to takeUndo. Pointer events need target and base.

    void buttonDown(void *view, const PointF &point, int pressure, uint32_t flags, int hit);
    void buttonUp(void *view, const PointF &point, int pressure, uint32_t flags, int hit);
    void rightButtonDown(void *view, const PointF &point, int pressure, uint32_t flags, int hit);
    void rightButtonUp(void *view, const PointF &point, int pressure, uint32_t flags, int hit);
    void mouseMove(void *view, const PointF &point, int pressure, uint32_t flags, int hit);
    // Keys 9 (Tab), 2000 (Shift) and 2001 (Ctrl) keep the modifier bits;
    // the arrows 2003 to 2006 nudge the selection, the layers or the stroke
    // selection first.
    void keyDown(void *view, int key, int repeat);
    void keyUp(void *view, int key, int repeat);
    void onIdle(void *bitmap);

    // floor(v + 0.5) with nearest, else floor(v), per coordinate.
    static PointF roundPoint(const PointF &point, bool nearest);
    // The nudge of an arrow key under the modifier keys: nudgeStep, x 10
    // with Shift, x 5 with Ctrl; (0, 0) for other keys.
    PointF nudgeOffset(int key) const;
    // Whether a press or key may move the active layers (or lift the
    // selection of the target into one), or the selection channel.
    bool canMoveLayer();
    bool canMoveSelection();
    // Without active layers, the selected part of the target lifted into a
    // new active layer: the lift's step (owned by the caller), or none when
    // there was a layer already, no root, or nothing was lifted.
    FBitmap::UndoAry *floatSelection();

    // ---- Command state ------------------------------------------------------------
    //
    // Whether a menu command may run now: in vector mode (isPathCommand)
    // asked of the drafter's document (false without one), otherwise of the
    // target and its root. Nothing changes.

    bool isRasterMode();
    bool hasRasterRoot();
    bool hasRasterSelection();
    bool canClearRaster();
    bool canTransformRaster();
    // Cut and copy refuse two or more active layers.
    bool canCut();
    bool canCopy();
    // checkTarget: only onto a visible target that holds pixels.
    bool canPaste(bool checkTarget);
    bool canDelete();
    bool canDuplicate();
    bool canSelectAll();
    bool canDeselect();
    bool canSelectNone() { return canDeselect(); }
    bool canFlip();
    bool canRotate();
    bool canScale();

    // Brackets an event: with force, or without an active aid for a command
    // that paints bitmaps, the first visible active child layer of target
    // becomes the target until leaveEvent.
    void enterEvent(const PointF *point, bool force);
    void leaveEvent();

    // ---- Readouts ---------------------------------------------------------------

    // Deletes every readout and refills readoutSlots placeholders.
    void resetInfo();
    // Files a readout (taken): it replaces the first entry that accepts its
    // kind; with no such entry it is deleted, or appended when readoutSlots
    // is negative. None is ignored.
    void setInfo(Info *info);
    // The colour under the point (truncated) of base, or of target without
    // a base; over a group whose first layer is indexed, the palette index
    // of the topmost layer there.
    void setColorInfo(const PointF &point);
    // Kind 4, 5 or 6 (other kinds file nothing); during a swapped event the
    // point is moved by the target's offset.
    void setPointInfo(const PointF &point, int32_t kind);
    // Fresh readouts of the colour and point there and of the size of the
    // selection or of the visible active layers.
    void showSizeInfo(const PointF &point);

    // ---- Progress and busy ----------------------------------------------------

    void advance(int steps) override;
    int beginStage(int total, const char *title) override;
    void endStage() override;
    void resetProgress() override;
    int setProgressText(const char *text) override;
    void beginBusy() override;
    void endBusy() override;
    void tickBusy() override;
    // Ends whatever progress run or busy period an input event left open.
    void closeFeedback();

    // ---- Undo steps -----------------------------------------------------------

    // Opens a level: a new list in the innermost open level, or a new step
    // for the view at depth 0. Returns the new depth.
    int beginUndo(const void *view);
    // Appends a record to the innermost open level (an array without items
    // is deleted instead); with no step open the record is deleted. Takes
    // ownership in every case, also when appending fails.
    void addUndo(FBitmap::UndoBase *record);
    // Closes the innermost level; an empty one is dropped. At depth 0 the
    // step is stamped and, with handOver, given to takeUndo (none comes
    // back); without it the caller owns the returned step. An inner level
    // closed without handOver is detached and returned.
    FBitmap::UndoAry *endUndo(bool handOver);
    int undoDepth() const { return undoLevels; }
    // Room for n more records in the innermost open level, so that a change
    // made next can be recorded without failing. Nothing without a level.
    void reserveUndo(int n);
    // After a failure: the drafter's open step, then the open raster step
    // (unstamped, as far as it got) go to takeUndo.
    void flushPendingUndo();

    // ---- Raster steps on the root ---------------------------------------------

    // Clears selection channel n of the root as one handed-over step (the
    // record also becomes paintRecord, not owned); a channel that is not
    // entirely empty is announced to invalidateSelection first. Nothing
    // without a root or a channel.
    void clearSelection(const void *view, int n);
    // The root's active layers are no longer active, as one handed-over
    // step.
    void deselectAllLayers(const void *view);
    // The active layers merged into their parents and removed, as one step
    // (the result of endUndo with handOver).
    FBitmap::UndoAry *mergeActiveLayersDown(const void *view, bool handOver);
    // The active layers' area becomes selection channel c (made when
    // missing) and the layers are merged down, as one step; none without
    // active layers.
    FBitmap::UndoAry *mergeActiveLayersToSelection(const void *view, int c, bool handOver);

    // The active layers dropped into the layers beneath them and their
    // outline made selection channel c, as one step.
    FBitmap::UndoAry *selectionFromActiveLayers(const void *view, int c, bool handOver)
    {
        return mergeActiveLayersToSelection(view, c, handOver);
    }

    // ---- Raster edit commands ---------------------------------------------------
    //
    // Under a vector command (isPathCommand) each goes to the drafter as a
    // stroke edit; otherwise it works on the target's layer tree: on the
    // root's active layers, or without them on the selected pixels. Every
    // change is one undo step. Framework errors pass on to the entry that
    // runs the aid, which delivers the open step.

    // Copies into clipboardBitmaps and announces the copy on the system
    // clipboard for clipboardOwner (none: not announced). False, with the
    // buffer kept, when nothing could be copied (several floating layers,
    // a hidden one, an empty selection).
    bool editCopy(void *view, void *clipboardOwner);
    // Copy, then clear what was copied in one step; nothing is cleared when
    // the copy fails.
    void editCut(void *view, void *clipboardOwner);
    // Deletes the active layers, or erases the selected pixels (and with
    // clearSelection the current selection channel).
    void editClear(void *view, bool clearSelection);
    // Pastes bitmap (a copy of it; none: the system clipboard, else the copy
    // buffer) as new active layers of the target centred on at (none: the
    // selection's or target's centre); with useMask the selection becomes
    // their clip mask. Nothing to paste opens no step.
    void editPaste(void *view, const PointF *at, void *clipboardOwner, bool useMask, FBitmap *bitmap,
                   const IntRect *sourceRect);
    // Duplicates the active layers just above themselves, or lifts the
    // selected pixels into a new first layer of the target.
    void editDuplicate(void *view);
    // Lifts the selected pixels of the target into its new first layer,
    // made active (erasing them underneath with eraseSelected). The step
    // comes back without handOver; none when nothing was lifted.
    FBitmap::UndoAry *selectionToNewLayer(bool eraseSelected, bool handOver);
    // What a paste would insert; false when there is nothing. Null
    // out-parameters are skipped.
    bool clipboardBitmapInfo(void *clipboardOwner, int *width, int *height, int *resolution, int *bits,
                             int *kind);
    // The album's name for it.
    bool getPasteInfo(void *clipboardOwner, int *width, int *height, int *resolution, int *bits, int *kind)
    {
        return clipboardBitmapInfo(clipboardOwner, width, height, resolution, bits, kind);
    }
    // The bitmap in the colour model (a new bitmap, or the bitmap itself
    // when nothing needs changing); with deleteSource the source goes when
    // a new one was made.
    FBitmap *convertToTarget(FBitmap *bitmap, const ColorModel &model, bool deleteSource);

    // ---- Painting -----------------------------------------------------------------

    // Erases the shape (none: the whole selection) of the target through the
    // shared ComposeErase, unless the target carries a stroke document.
    void eraseArea(void *view, FBitmap *shape);
    // Blurs bitmap in place with radius width through the hook the filter
    // library installs; false without the hook or when the blur failed.
    bool blurBitmap(void *view, FBitmap *bitmap, int width);
    using BlurHook = bool (*)(Pinsel &host, void *view, FBitmap *bitmap, int width);
    static void setBlurHook(BlurHook hook);
    // The two compose objects every host shares, made with the first host.
    static ComposeBitmap *sharedComposeBitmap();
    static ComposeErase *sharedComposeErase();

    // ---- Host slots -------------------------------------------------------------

    // Receives a finished step and owns it; the default keeps the last one.
    virtual void takeUndo(const void *view, Pinsel *host, FBitmap::UndoAry *step);
    // Messages through the environment's error box; each clears the
    // modifier bits afterwards (a modal box swallows the key releases).
    virtual void message(const char *text);
    virtual void messageEmptySelection();
    virtual void messageJapaneseFont();
    // Redraw requests for a changed area of the target.
    virtual void invalidate(void *view, Pinsel *host, Compose *compose, const FloatRect &rect);
    virtual void invalidateAll(void *view, Pinsel *host, Compose *compose, const FloatRect &rect);
    virtual void captureMouse(void *view, Pinsel *host);
    virtual void releaseMouse(void *view, Pinsel *host);
    // The progress display.
    virtual void showProgress(int whole, int position, const char *title);
    virtual void hideProgress();
    // false cancels the run.
    virtual bool stepProgress(int delta);
    virtual void abortProgress();
    virtual int showProgressText(const char *text);
    // A millisecond clock; with the default 0 no display ever shows.
    virtual int32_t tickCount();
    // Called before a non-empty selection channel is cleared.
    virtual void invalidateSelection(const void *view, FBitmap *channel, FBitmapRoot *root, int n);
    // Where a dragged layer is: 0 still here, 2 asks for a copy, any other
    // value means it left the view.
    virtual int dropTarget(void *view, const PointF &point);
    // Owns the bitmap; the default deletes it.
    virtual void takeDroppedLayer(void *view, const PointF &point, FBitmap *bitmap);
    // Stroke document hooks of the drafter.
    virtual bool strokeHookA(int32_t value);
    virtual bool editNewString(FStroke::Unit *unit, int32_t flags);
    // The string attributes of the drafter's edit, to edit in place: 0x8000
    // nothing done, 0x8001 changed.
    virtual int32_t editStrings(FStroke::ObjectList &attrs);
    virtual int32_t strokeHookB(int32_t value);
    virtual void strokeDocumentModified(FStroke::Basis *document, int32_t value, int32_t flag);
    virtual void strokeDocumentNotice(FStroke::Basis *document, int32_t a, int32_t b);
    // The busy indicator; false from pollBusy cancels the work.
    virtual void showBusy();
    virtual void hideBusy();
    virtual bool pollBusy();

    // ---- Fields -----------------------------------------------------------------

    uint8_t modifierKeys;        // bit 0 Shift, bit 1 Ctrl, bit 2 Tab
    bool pasteMergesFloats;
    bool invertCapsLock;
    FBitmap *target;             // what events and edits act on; not owned
    FBitmap *base;               // the bitmap attached (the page); not owned
    FBitmapRoot *rootFallback;   // the root without a target; not owned
    Cmd *command;                // not owned
    int32_t paintState;
    Compose *paintCompose;
    FBitmap::UndoBase *paintRecord; // the paint's raster record, not owned
    Array<FBitmap *> clipboardBitmaps; // owned
    Array<FBitmap *> clipboardSources;
    FBitmap *clipboardOrigin;
    bool holdDefaultAids;
    FColor drawColor;
    Observer *observer;
    Drafter drafter;             // the stroke-input router

    // Progress: a run of nested stages over a whole of 1000 units.
    struct Stage {
        float scale; // units per step of the stage
    };
    String progressTitle;
    int32_t progressRunning;
    int32_t progressShown;       // shown in this run; cleared by the next
    int32_t progressStartTick;
    int32_t progressDelay;       // ms; negative: never shown
    int32_t stageDepth;
    float progressWhole;
    float progressPos;
    String progressText;
    Array<Stage> stages;

    float nudgeStep;
    Compose *defaultComposeBitmap;
    Compose *defaultComposeErase;
    Array<Info *> readouts;      // owned
    int32_t readoutSlots;        // places; negative: unlimited

    // Busy: a nested period, shown after a delay.
    int32_t busyActive;
    int32_t busyShown;
    int32_t busyStartTick;
    int32_t busyDelay;           // ms; negative: never shown
    int32_t busyDepth;

    int32_t stamp;               // operation stamp written into each finished step
    float gridStepX, gridStepY;  // the delivering view's grid
    bool gridSnap;
    int32_t cursorSlots[3];
    FBitmap *swappedTarget;      // the target enterEvent replaced
    bool inDispatch;             // an aid's slot runs
    int32_t reduceMethod, reduceCount;
    uint8_t reduceLevel;

private:
    enum class Pointer { Down, Up, RightDown, RightUp, Move };

    // Pops the top aid, finishes it (inDispatch set) and deletes it.
    void retireTop(FBitmapRoot &root);
    void pointerEntry(Pointer which, void *view, const PointF &point, int pressure, uint32_t flags, int hit);
    void routePointer(Pointer which, void *view, const PointF &point, int pressure, uint32_t flags, int hit);
    // One pointer event to a tool object's slot of that kind.
    void sendPointer(Evt &to, Pointer which, void *view, const PointF &p, int pressure, uint32_t flags, int hit);
    // The engaged aid takes the event (or drops it while its slot runs):
    // true when there is one.
    bool toEngagedAid(Pointer which, void *view, const PointF &point, int pressure, uint32_t flags, int hit);
    // The command, then the drafter over a visible target; false when the
    // command takes no events.
    bool toCommand(Pointer which, void *view, const PointF &point, int pressure, uint32_t flags, int hit);
    // The default moves may start: no tracking tool, a consenting command.
    bool defaultMovesAllowed();
    bool capsLock() const;
    void startNudge(void *view, int key);

    FBitmap::UndoAry *undoRoot;          // the open step, owned
    int32_t undoLevels;                  // open levels
    Array<FBitmap::UndoAry *> undoStack; // open levels, outermost first
    const void *undoView;                // the view the step was opened for
    FBitmap::UndoAry *keptStep;          // the default takeUndo's, owned
};

} // namespace QZ
