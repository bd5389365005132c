#pragma once
// The tool host: it runs the editing tools over one layered bitmap, routes their input, reports their progress and
// gathers their raster undo records into one step per user action, which it hands to its host. Its nested families
// have headers of their own: the tool-object protocol (PinselObj.h), aids (PinselAids.h, Aid*.h), commands
// (PinselCommands.h, CmdPath.h), compose modes (Compose.h), readouts (PinselReadouts.h), the filters' library.
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/undo/Undo.h"
#include "framework/core/Array.h"
#include "framework/core/Info.h"
#include "framework/core/Point.h"
#include "framework/core/Rect.h"
#include "framework/core/String.h"
#include "framework/core/colour/FColor.h"
#include "framework/tools/PinselDrafter.h"
#include "framework/tools/PinselFeedback.h"

#include <cstdint>

namespace QZ {

class ColorModel;
class FBitmapRoot;

// Progress and busy feedback come from PinselFeedback.
class Pinsel : public PinselFeedback {
public:
    using PointF = TmpPoint<float>;

    // The tool-object protocol with the host's observer (PinselObj.h), aids and commands (PinselCommands.h).
    class Evt; class Obj; class Observer; class UI; class UIDrag; class Aid; class Cmd;
    // Aids: the path aids, each running one vector edit through the host's drafter (PinselAids.h), the edit,
    // selection and gradient aids (AidEdit.h, AidGrad.h), the moves (AidMove.h) and the transform aids (AidModify.h).
    class AidPath; class AidPathUnitChgUsrBuff; class AidPathUnitChgBitmap; class AidPathAddActive;
    class AidPathActiveUnitMeshPtn; class AidPathArrange; class AidPathBringFrontBehind; class AidPathChgAttr;
    class AidPathCrct; class AidPathCrctOff; class AidPathLock; class AidPathModifyFit; class AidPathNewBitmap;
    class AidPathNewString; class AidPathReplaceAttr; class AidPathSetBitmapFrame; class AidPathUnlock; class AidEdit;
    class AidEditCut; class AidEditCopy; class AidEditPaste; class AidEditDup; class AidEditClear; class AidSelection;
    class AidSelectionModify; class AidSelectionAll; class AidSelectionOff; class AidEditAll; class AidEditOff;
    class AidGrad; class AidMoveBase; class AidMoveDrag; class AidMove; class AidSelectionMoveDrag;
    class AidSelectionMove; class AidModify; class AidRotate; class AidModifySingle; class AidModifyRev;
    class AidModifyRot90; class AidModifyRot; class AidModifyScale;
    // Commands around a stroke command of the target's document (CmdPath.h).
    class CmdPath; class CmdPathEdit2; class CmdPathFan2; class CmdPathRectBase; class CmdPathLine;
    class CmdPathOval; class CmdPathRect;
    // Compose modes (Compose.h); the image filters, a library above this one, and what the filter mode asks of one.
    class Compose; class ComposeBitmap; class ComposeErase; class ComposeFilter; class FilterFace; class Filter; class FilterPixBlk; class FilterDot; class FilterNega; class FilterMono; class FilterDigit;
    class FilterContrast; class FilterBright; class FilterBrightContrast; class FilterWhiteToTrns;
    class FilterColorBrance; class FilterColorBrance3; class FilterHLS; class FilterToneCurve; class FilterMozaic2;
    class FilterMozaic3; class FilterReplace; class FilterBuff; class FilterBuffAll; class FilterMatrix;
    class FilterMatrix2; class FilterOutFocus3; class FilterDirect; class FilterWhole;
    struct FilterEntry; struct FilterHostRec;
    // Readouts (PinselReadouts.h).
    using Info = PinselInfo;
    class InfoEmpty; class InfoColor; class InfoRGB; class InfoCMYK; class InfoGray; class InfoIndexColor;
    class InfoPoint; template <int32_t K> class InfoPointKind; template <int32_t K> class InfoValue;
    using InfoPoint1 = InfoPointKind<5>; using InfoPoint2 = InfoPointKind<6>; using InfoDist = InfoPointKind<7>;
    using InfoSize = InfoPointKind<8>; using InfoSizeSrc = InfoPointKind<9>; using InfoSizeDst = InfoPointKind<10>;
    using InfoRate = InfoPointKind<11>; using InfoMove = InfoPointKind<13>; using InfoDegree = InfoValue<12>;
    using InfoLength = InfoValue<14>; using InfoR = InfoValue<15>;
    using Drafter = PinselDrafter;

    // bitmap becomes both target and base (none allowed); the command is not owned.
    Pinsel(FBitmap *bitmap, Cmd *command);
    // Deletes the clipboard bitmaps, an open undo step and the step kept by the default takeUndo; the command, the
    // root's aids and the bitmaps stay.
    ~Pinsel() override;
    Pinsel(const Pinsel &) = delete; Pinsel &operator=(const Pinsel &) = delete;

    // ---- Tools (Pinsel.cpp)
    // The root of target, or rootFallback without a target; none when neither gives one.
    FBitmapRoot *operationRoot() const;
    // A centre marker at point on outline list 0 of the attached bitmap: an oval of radius 10 carrying id and a cross
    // of two lines (id -1), all anchored there. Nothing without a bitmap.
    void showCentreMarker(const PointF &point, int32_t id);
    void showPivotHandle(const PointF &point, int32_t id) { showCentreMarker(point, id); }
    // Makes cmd current (none allowed; the old one is not deleted) with the stamp; an open undo step goes to takeUndo.
    void setCommand(Cmd *cmd, int32_t stamp);
    // Retires the active aid, then runs aid (taken; none only retires). Without a root the aid is deleted. Framework
    // errors are caught: the open undo step goes to takeUndo. Ends with closeFeedback.
    void startAid(Aid *aid, int32_t stamp);
    // Pushes aid on the root's stack and starts it without retiring the active one; aids done by then are finished and
    // deleted. Without a root it returns false and the caller keeps the aid; otherwise the aid is taken (an aid whose
    // start fails is removed and deleted, and the error passes on).
    bool runAid(Aid *aid, int32_t stamp);
    // The top of the root's aid stack, or none.
    Aid *activeAid() const;
    // The aid that takes input now, or none; on the way it retires aids that are done or no longer applicable (not the
    // one whose slot runs).
    Aid *engagedAid();
    // Finishes and deletes every aid of the root, from the top down; true when there was one. A framework error from a
    // finish is caught and the open undo step goes to takeUndo.
    bool retireAllAids();
    bool finishPendingAids() { return retireAllAids(); }
    // A command is current and it edits the stroke document.
    bool isPathCommand();
    // A command is current, there is a target, and the target carries no stroke document or the command edits it.
    bool commandTakesEvents();
    // Cursor slots: 0 the command's, 1 the default, 2 the aid's.
    void setCursorSlot(int32_t code, int slot);
    // The cursor code the view shows: 4 while the busy indicator is shown, else the aid's while an aid is active, else
    // the command's when set and the command consents, else the default.
    int32_t cursorKind();
    // With gridSnap and both steps above 0.0001, moves the point to the nearest grid lines.
    void snapToGrid(float &x, float &y) const;
    // Copies the shapes into outline list `list` of base, telling its displays; nothing without base.
    void showFeedbackShapes(const FBitmap::ShapeList &shapes, int list);
    // The selected part of the first visible active layer fitted into width x height (new, owned by the caller), or
    // none without target, root or selection.
    FBitmap *targetPreview(int width, int height, int extra);

    // ---- Input entries (PinselInput.cpp)
    //
    // A view hands every event to one of these. Each goes to the engaged aid, or to a default move it starts, or to the
    // command and then (over a visible target) the drafter; points are rounded for each receiver. Framework errors of a
    // receiver end the event: the open undo step goes to takeUndo. Pointer events need target and base.
    void buttonDown(void *view, const PointF &point, int pressure, uint32_t flags, int hit);
    void buttonUp(void *view, const PointF &point, int pressure, uint32_t flags, int hit);
    void rightButtonDown(void *view, const PointF &point, int pressure, uint32_t flags, int hit);
    void rightButtonUp(void *view, const PointF &point, int pressure, uint32_t flags, int hit);
    void mouseMove(void *view, const PointF &point, int pressure, uint32_t flags, int hit);
    // Keys 9 (Tab), 2000 (Shift) and 2001 (Ctrl) keep the modifier bits; the arrows 2003 to 2006 nudge the selection,
    // the layers or the stroke selection first.
    void keyDown(void *view, int key, int repeat);
    void keyUp(void *view, int key, int repeat);
    void onIdle(void *bitmap);
    // floor(v + 0.5) with nearest, else floor(v), per coordinate.
    static PointF roundPoint(const PointF &point, bool nearest);
    // The nudge of an arrow key under the modifier keys: nudgeStep, x 10 with Shift, x 5 with Ctrl; else (0, 0).
    PointF nudgeOffset(int key) const;
    // Whether a press or key may move the active layers (or lift the target's selection into one), or the selection.
    bool canMoveLayer();
    bool canMoveSelection();
    // Without active layers, the selected part of the target lifted into a new active layer: the lift's step (owned by
    // the caller), or none when there was a layer already, no root, or nothing was lifted.
    FBitmap::UndoAry *floatSelection();
    // Brackets an event: with force, or without an active aid for a command that paints bitmaps, the first visible
    // active child layer of target becomes the target until leaveEvent.
    void enterEvent(const PointF *point, bool force);
    void leaveEvent();

    // ---- Command state (CommandState.cpp)
    //
    // Whether a menu command may run now: in vector mode (isPathCommand) asked of the drafter's document (false without
    // one), otherwise of the target and its root. Nothing changes. Cut and copy refuse two or more active layers;
    // canPaste with checkTarget only onto a visible target that holds pixels.
    bool isRasterMode(); bool hasRasterRoot(); bool hasRasterSelection(); bool canClearRaster();
    bool canTransformRaster(); bool canCut(); bool canCopy(); bool canPaste(bool checkTarget); bool canDelete();
    bool canDuplicate(); bool canSelectAll(); bool canDeselect(); bool canFlip(); bool canRotate(); bool canScale();
    bool canSelectNone() { return canDeselect(); }

    // ---- Readouts (PinselReadouts.cpp)
    // Deletes every readout and refills readoutSlots placeholders.
    void resetInfo();
    // Files a readout (taken): it replaces the first entry that accepts its kind; with no such entry it is deleted, or
    // appended when readoutSlots is negative. None is ignored.
    void setInfo(Info *info);
    // The colour under the point (truncated) of base, or of target without a base; over a group whose first layer is
    // indexed, the palette index of the topmost layer there.
    void setColorInfo(const PointF &point);
    // Kind 4, 5 or 6 (other kinds file nothing); during a swapped event the point is moved by the target's offset.
    void setPointInfo(const PointF &point, int32_t kind);
    // Fresh readouts of the colour and point there and of the size of the selection or of the visible active layers.
    void showSizeInfo(const PointF &point);

    // ---- Undo steps (PinselUndo.cpp)
    // Opens a level: a new list in the innermost open level, or at depth 0 a new step for the view; the new depth.
    int beginUndo(const void *view);
    // Appends a record to the innermost open level (an array without items is deleted instead); with no step open the
    // record is deleted. Takes ownership in every case, also when appending fails.
    void addUndo(FBitmap::UndoBase *record);
    // Closes the innermost level; an empty one is dropped. At depth 0 the step is stamped and, with handOver, given to
    // takeUndo (none comes back); without it the caller owns the returned step. An inner level closed without handOver
    // is detached and returned.
    FBitmap::UndoAry *endUndo(bool handOver);
    int undoDepth() const { return undoLevels; }
    // Room for n more records in the innermost open level (none: nothing), so that the next change records safely.
    void reserveUndo(int n);
    // After a failure: the drafter's open step, then the open raster step (unstamped, as far as it got) go to takeUndo.
    void flushPendingUndo();

    // ---- Raster steps on the root (PinselUndo.cpp)
    // Clears selection channel n of the root as one handed-over step (the record also becomes paintRecord, not owned);
    // a non-empty channel is announced to invalidateSelection first. Nothing without a root or a channel.
    void clearSelection(const void *view, int n);
    // The root's active layers are no longer active, as one handed-over step.
    void deselectAllLayers(const void *view);
    // The active layers merged into their parents and removed, as one step (the result of endUndo with handOver).
    FBitmap::UndoAry *mergeActiveLayersDown(const void *view, bool handOver);
    // The active layers' area becomes selection channel c (made when missing) and the layers are merged down, as one
    // step; none without active layers. selectionFromActiveLayers is the album's name for it.
    FBitmap::UndoAry *mergeActiveLayersToSelection(const void *view, int c, bool handOver);
    FBitmap::UndoAry *selectionFromActiveLayers(const void *view, int c, bool handOver)
    {
        return mergeActiveLayersToSelection(view, c, handOver);
    }

    // ---- Raster edit commands (PinselEdit.cpp)
    //
    // Under a vector command (isPathCommand) each goes to the drafter as a stroke edit; otherwise it works on the
    // target's layer tree: on the root's active layers, or without them on the selected pixels. Every change is one
    // undo step. Framework errors pass on to the entry that runs the aid, which delivers the open step.
    // Copies into clipboardBitmaps and announces the copy on the system clipboard for clipboardOwner (none: not
    // announced). False, with the buffer kept, when nothing could be copied (several floating layers, a hidden one, an
    // empty selection).
    bool editCopy(void *view, void *clipboardOwner);
    // Copy, then clear what was copied in one step; nothing is cleared when the copy fails.
    void editCut(void *view, void *clipboardOwner);
    // Deletes the active layers, or erases the selected pixels (and with clearSelection the current selection channel).
    void editClear(void *view, bool clearSelection);
    // Pastes bitmap (a copy of it; none: the system clipboard, else the copy buffer) as new active layers of the target
    // centred on at (none: the selection's or target's centre); with useMask the selection becomes their clip mask.
    // Nothing to paste opens no step.
    void editPaste(void *view, const PointF *at, void *clipboardOwner, bool useMask, FBitmap *bitmap,
                   const IntRect *sourceRect);
    // Duplicates the active layers just above themselves, or lifts the selected pixels into a new first target layer.
    void editDuplicate(void *view);
    // Lifts the selected pixels of the target into its new first layer, made active (erasing them underneath with
    // eraseSelected). The step comes back without handOver; none when nothing was lifted.
    FBitmap::UndoAry *selectionToNewLayer(bool eraseSelected, bool handOver);
    // What a paste would insert; false when there is nothing. Null out-parameters are skipped. getPasteInfo is the
    // album's name for it.
    bool clipboardBitmapInfo(void *clipboardOwner, int *width, int *height, int *resolution, int *bits, int *kind);
    bool getPasteInfo(void *clipboardOwner, int *width, int *height, int *resolution, int *bits, int *kind)
    {
        return clipboardBitmapInfo(clipboardOwner, width, height, resolution, bits, kind);
    }
    // The bitmap in the colour model (a new bitmap, or the bitmap itself when nothing needs changing); with
    // deleteSource the source goes when a new one was made.
    FBitmap *convertToTarget(FBitmap *bitmap, const ColorModel &model, bool deleteSource);
    // Erases the shape (none: the whole selection) of the target through the shared ComposeErase, unless the target
    // carries a stroke document.
    void eraseArea(void *view, FBitmap *shape);
    // Blurs bitmap in place with radius width through the hook the filter library installs; false without the hook or
    // when the blur failed.
    bool blurBitmap(void *view, FBitmap *bitmap, int width);
    using BlurHook = bool (*)(Pinsel &host, void *view, FBitmap *bitmap, int width);
    static void setBlurHook(BlurHook hook);
    // The two compose objects every host shares, made with the first host.
    static ComposeBitmap *sharedComposeBitmap();
    static ComposeErase *sharedComposeErase();

    // ---- Host slots (Pinsel.cpp)
    // Receives a finished step and owns it; the default keeps the last one.
    virtual void takeUndo(const void *view, Pinsel *host, FBitmap::UndoAry *step);
    // Messages through the environment's error box; each clears the modifier bits (a modal box swallows key releases).
    virtual void message(const char *text);
    virtual void messageEmptySelection();
    virtual void messageJapaneseFont();
    // Redraw requests for a changed area of the target; invalidateAll passes its arguments to invalidate.
    virtual void invalidate(void *view, Pinsel *host, Compose *compose, const FloatRect &rect);
    virtual void invalidateAll(void *view, Pinsel *host, Compose *compose, const FloatRect &rect);
    virtual void captureMouse(void *view, Pinsel *host);
    virtual void releaseMouse(void *view, Pinsel *host);
    // Called before a non-empty selection channel is cleared.
    virtual void invalidateSelection(const void *view, FBitmap *channel, FBitmapRoot *root, int n);
    // Where a dragged layer is: 0 still here, 2 asks for a copy, any other value means it left the view.
    virtual int dragOutside(void *view, const PointF &point);
    // Owns the bitmap; the default deletes it.
    virtual void takeDroppedBitmap(void *view, const PointF &point, FBitmap *bitmap);
    // Stroke document hooks of the drafter. editStrings gets the string attributes of the drafter's edit to edit in
    // place: 0x8000 nothing done, 0x8001 changed.
    virtual bool strokeHookA(int32_t value);
    virtual bool editNewString(FStroke::Unit *unit, int32_t flags);
    virtual int32_t editStrings(FStroke::ObjectList &attrs);
    virtual int32_t strokeHookB(int32_t value);
    virtual void strokeDocumentModified(FStroke::Basis *document, int32_t value, int32_t flag);
    virtual void strokeDocumentNotice(FStroke::Basis *document, int32_t a, int32_t b);

    uint8_t modifierKeys; // bit 0 Shift, bit 1 Ctrl, bit 2 Tab
    bool pasteMergesFloats, invertCapsLock, holdDefaultAids;
    FBitmap *target;           // what events and edits act on; not owned
    FBitmap *base;             // the bitmap attached (the page); not owned
    FBitmapRoot *rootFallback; // the root without a target; not owned
    Cmd *command;              // not owned
    int32_t paintState, stamp; // stamp: the operation stamp written into each finished step
    Compose *paintCompose, *defaultComposeBitmap, *defaultComposeErase;
    FBitmap::UndoBase *paintRecord;    // the paint's raster record, not owned
    Array<FBitmap *> clipboardBitmaps, clipboardSources; // the copies owned, their sources not
    FBitmap *clipboardOrigin, *swappedTarget; // swappedTarget: the target enterEvent replaced
    FColor drawColor;
    Observer *observer;
    Drafter drafter; // the stroke-input router
    float nudgeStep, gridStepX, gridStepY; // gridStep: the delivering view's grid
    Array<Info *> readouts; // owned
    int32_t readoutSlots;   // places; negative: unlimited
    bool inDispatch, gridSnap; // an aid's slot runs; snapToGrid snaps
    int32_t reduceMethod, reduceCount, cursorSlots[3];
    uint8_t reduceLevel;

private:
    FBitmap::UndoAry *undoRoot, *keptStep; // the open step and the default takeUndo's, both owned
    int32_t undoLevels;                     // open levels
    Array<FBitmap::UndoAry *> undoStack; // open levels, outermost first
    const void *undoView;                // the view the step was opened for
};

} // namespace QZ
