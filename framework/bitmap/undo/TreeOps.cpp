// Quarter turns and size changes of whole layer trees as one undoable step.
//
// Every change is journalled as it is made, whatever the caller wants back:
// each record and the room for it are had before the change, so a failure
// (cancel, memory) between changes leaves a journal that matches the tree
// exactly, and toggling it rolls the tree back without new allocations.
#include "framework/bitmap/transform/Resample.h"
#include "framework/bitmap/transform/Transform.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/undo/Undo.h"

#include "framework/core/Err.h"
#include "framework/core/OwnPtr.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Undo.h"
#include "framework/core/Progress.h"

#include <cmath>
#include <functional>
#include <optional>

namespace QZ {

void collectTree(FBitmap *b, TreeList &list, bool intoLayers, bool withClipMasks, bool intoChildren,
                 bool includeThis)
{
    if (!b)
        return;
    if (includeThis) {
        bool listed = false;
        for (const TreeEntry &e : list)
            listed = listed || e.bitmap == b;
        if (!listed)
            list.append(TreeEntry{b, b->isNBit() || b->isMLT()});
    }
    if (withClipMasks && b->clipMask)
        collectTree(b->clipMask, list, intoLayers, withClipMasks, intoChildren, true);
    if (intoChildren && (b->kind() == FBitmap::KindRoot || b->kind() == FBitmap::KindFilter || b->isMLT())) {
        const bool planes = b->isMLT();
        for (int i = 0; i < b->childCount(); ++i)
            collectTree(b->childAt(i), list, intoLayers, withClipMasks, intoChildren, !planes);
    }
    if (intoLayers)
        for (int i = 0; i < b->layerCount(); ++i)
            collectTree(b->layerAt(i), list, intoLayers, withClipMasks, intoChildren, true);
}

void turnedPlacement(FBitmap *b, int turns, FBitmap::Point &offset, int &width, int &height)
{
    const int t = ((turns % 4) + 4) % 4;
    width = (t & 1) ? b->height : b->width;
    height = (t & 1) ? b->width : b->height;
    if (!b->parent) {
        offset = FBitmap::Point(0, 0);
        return;
    }
    const int ox = b->offset.x, oy = b->offset.y;
    const int pw = b->parent->width, ph = b->parent->height;
    switch (t) {
    case 0: offset = FBitmap::Point(ox, oy); break;
    case 1: offset = FBitmap::Point(ph - width - oy, ox); break;
    case 2: offset = FBitmap::Point(pw - width - ox, ph - height - oy); break;
    default: offset = FBitmap::Point(oy, pw - height - ox); break;
    }
}

void scaledPlacement(FBitmap *b, float fx, float fy, FBitmap::Point &offset, int &width, int &height)
{
    width = static_cast<int>(std::trunc(static_cast<float>(b->width) * fx));
    height = static_cast<int>(std::trunc(static_cast<float>(b->height) * fy));
    offset = FBitmap::Point(static_cast<int>(std::trunc(static_cast<float>(b->offset.x) * fx)),
                            static_cast<int>(std::trunc(static_cast<float>(b->offset.y) * fy)));
}

namespace {

using UndoAry = FBitmap::UndoAry;
using UndoSwapContent = FBitmap::UndoSwapContent;
using UndoWidthHeight = FBitmap::UndoWidthHeight;
using UndoOffset = FBitmap::UndoOffset;
using UndoRot90 = FBitmap::UndoRot90;
using UndoPath = FBitmap::UndoPath;

// A record made ready before its change: allocated, with room in its array.
template <typename R> R *ready(UndoAry *ary, R *record)
{
    OwnPtr<R> hold(record);
    ary->reserve(1);
    return hold.release();
}

// A size or offset change journalled: its roll back only sets fields back,
// so the record goes in even when the change fails part-way (its notices),
// whether or not the fields changed.
template <typename R, typename F> void journalled(UndoAry *journal, R *record, F change)
{
    OwnPtr<R> hold(ready(journal, record));
    try {
        change();
    } catch (...) {
        journal->append(hold.release());
        throw;
    }
    journal->append(hold.release());
}

// The common frame: stage, journal, rollback on a framework failure.
class TreeRun {
public:
    TreeRun(FBitmap *top, Progress *progress) : top(top), progress(progress) {}
    ~TreeRun()
    {
        delete journal;
        delete extra;
    }

    void begin(bool intoLayers, bool withClipMasks)
    {
        collectTree(top, list, intoLayers, withClipMasks, true, true);
        stage.emplace(progress, list.count);
    }
    void advance()
    {
        if (stage)
            stage->step();
    }
    void end()
    {
        for (const TreeEntry &e : list)
            if (FBitmap *b = e.bitmap) {
                b->renderCache.reset();
                delete b->depotCache;
                b->depotCache = nullptr;
                delete b->layerDepotCache;
                b->layerDepotCache = nullptr;
            }
        stage.reset();
    }
    // Takes every journalled change back, last first. The exchanges go
    // without notices, which need no memory, so that the roll back works
    // while memory is short; the tree is redrawn whole afterwards if it can.
    void rollBack()
    {
        stage.reset();
        if (!journal)
            return;
        for (int i = journal->count - 1; i >= 0; --i) {
            FBitmap::UndoBase *r = journal->items[i];
            try {
                if (auto *swap = dynamic_cast<UndoSwapContent *>(r)) {
                    if (swap->target && swap->kept)
                        swap->target->swapContentWith(swap->kept, false);
                } else if (auto *wh = dynamic_cast<UndoWidthHeight *>(r)) {
                    wh->target->setSize(wh->width, wh->height);
                    if (wh->withOffset)
                        wh->target->offset = wh->offset;
                } else if (auto *off = dynamic_cast<UndoOffset *>(r)) {
                    off->target->offset = off->offset;
                } else if (auto *path = dynamic_cast<UndoPath *>(r)) {
                    path->toggle(false);
                }
            } catch (const Err &) {
                // Only the notices of a size change can fail here; the size is back.
            }
        }
        journal->applied = 0;
        try {
            for (const TreeEntry &e : list)
                if (e.bitmap)
                    e.bitmap->markBoundsStale();
            top->invalidateTree(true);
        } catch (const Err &) {
        }
    }
    // A new offset for b, journalled.
    void moveTo(FBitmap *b, FBitmap::Point to)
    {
        if (b->offset == to)
            return;
        journalled(journal, new UndoOffset(b, b->offset), [&] { b->setOffset(to, true); });
    }

    // Transforms a path document as a whole. Its records stay in the journal
    // (so a roll back turns the drawing back with the pixels) and go to the
    // step, at the same place, once the whole run has succeeded.
    void carry(FStroke::Basis *doc, float angle, float sx, float sy, const TmpPoint<float> *offset,
               const TmpPoint<float> *rotateAt, const TmpPoint<float> *scaleAt, bool fitUnits, bool keepBitmapShape,
               int32_t scaleSizes)
    {
        if (!doc)
            return;
        OwnPtr<UndoPath> j(ready(journal, new UndoPath(nullptr)));
        UndoAry *step = extra;
        OwnPtr<UndoPath> r(step ? ready(step, new UndoPath(nullptr)) : nullptr);
        pathJournal.reserve(1);
        pathStep.reserve(1);
        j->pathUndo = doc->transformActive(false, angle, sx, sy, offset, 0.5f, 0.5f, rotateAt, 0.5f, 0.5f, scaleAt,
                                           true, true, fitUnits, keepBitmapShape, scaleSizes);
        pathJournal.append(j.get());
        journal->append(j.release());
        pathStep.append(r.get());
        if (r.get())
            step->append(r.release());
    }
    // A quarter-turn of a document drawn over a w x h bitmap, about its
    // centre and moved into the turned bitmap.
    void turnDocument(FStroke::Basis *doc, int turns, int w, int h)
    {
        const float angle = static_cast<float>(90 * turns) * 0.017453292f;
        const TmpPoint<float> centre(static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f);
        const TmpPoint<float> by = (turns & 1) ? TmpPoint<float>(static_cast<float>(h) / 2 - static_cast<float>(w) / 2,
                                                                 static_cast<float>(w) / 2 - static_cast<float>(h) / 2)
                                               : TmpPoint<float>(0, 0);
        carry(doc, angle, 1, 1, &by, &centre, nullptr, false, false, 0);
    }
    void scaleDocument(FStroke::Basis *doc, float fx, float fy, bool fitUnits, bool keepBitmapShape)
    {
        const TmpPoint<float> origin(0, 0);
        carry(doc, 0, fx, fy, nullptr, nullptr, &origin, fitUnits, keepBitmapShape, 1);
    }
    // After success: the step's path records take the journal's.
    void handOverPaths()
    {
        for (int i = 0; i < pathJournal.count; ++i)
            if (pathStep.items[i] && pathStep.items[i] != pathJournal.items[i]) {
                pathStep.items[i]->pathUndo = pathJournal.items[i]->pathUndo;
                pathJournal.items[i]->pathUndo = nullptr;
            }
    }
    void rootDocuments(const std::function<void(FStroke::Basis *)> &each)
    {
        if (top->kind() != FBitmap::KindRoot)
            return;
        FBitmapRoot *root = static_cast<FBitmapRoot *>(top);
        for (int i = 0; i < root->documents.count; ++i)
            each(root->documents.items[i]);
    }

    FBitmap *top;
    Progress *progress;
    Array<UndoPath *> pathJournal, pathStep;
    TreeList list;
    UndoAry *journal = nullptr;
    UndoAry *extra = nullptr; // the step handed back, when it differs from the journal
    std::optional<ProgressStage> stage; // open from begin to end or roll back
};

} // namespace

FBitmap::UndoAry *FBitmap::rotate90Tree(int turns, bool intoLayers, bool withClipMasks, bool wantUndo,
                                        Progress *progress)
{
    TreeRun run(this, progress);
    // Content swaps of path layers: the journal's record hands its kept
    // bitmap to the step's record once everything has succeeded.
    Array<UndoSwapContent *> pathSwaps, stepSwaps;
    try {
        run.journal = new UndoAry;
        if (wantUndo)
            run.extra = new UndoAry;
        run.rootDocuments([&](FStroke::Basis *doc) { run.turnDocument(doc, turns, width, height); });
        if (((turns % 4) + 4) % 4 == 0) {
            run.handOverPaths();
            UndoAry *out = run.extra;
            run.extra = nullptr;
            return out;
        }
        run.begin(intoLayers, withClipMasks);
        UndoAry *journal = run.journal, *step = run.extra;
        for (int i = run.list.count - 1; i >= 0; --i) {
            FBitmap *b = run.list.items[i].bitmap;
            if (!b) {
                run.advance();
                continue;
            }
            Point to;
            int w = 0, h = 0;
            turnedPlacement(b, turns, to, w, h);
            const Point was = b->offset;
            if (!run.list.items[i].hasPixels) {
                OwnPtr<UndoWidthHeight> r(step ? ready(step, new UndoWidthHeight(b, b->width, b->height, was, true))
                                               : nullptr);
                journalled(journal, new UndoWidthHeight(b, b->width, b->height, was, true), [&] { b->setSize(w, h); });
                if (r.get())
                    step->append(r.release());
            } else if (b->pathDocument) {
                OwnPtr<FBitmap> fresh(b->createSameKind(w, h, b->createFlags, true));
                OwnPtr<UndoSwapContent> j(ready(journal, new UndoSwapContent(b, nullptr, false)));
                OwnPtr<UndoSwapContent> r(step ? ready(step, new UndoSwapContent(b, nullptr, false)) : nullptr);
                pathSwaps.reserve(1);
                stepSwaps.reserve(1);
                const int oldW = b->width, oldH = b->height;
                b->swapContentWith(fresh.get(), true);
                j->kept = fresh.release();
                pathSwaps.append(j.get());
                journal->append(j.release());
                stepSwaps.append(r.get());
                if (r.get())
                    step->append(r.release());
                run.turnDocument(b->pathDocument.get(), turns, oldW, oldH);
            } else {
                OwnPtr<FBitmap> turned(QZ::rotate90(*b, turns, true));
                OwnPtr<UndoSwapContent> j(ready(journal, new UndoSwapContent(b, nullptr, false)));
                OwnPtr<UndoRot90> r1(step ? ready(step, new UndoRot90(b, turns)) : nullptr);
                if (step)
                    step->reserve(2);
                OwnPtr<UndoOffset> r2(step ? new UndoOffset(b, was) : nullptr);
                if (turned.get()) {
                    b->swapContentWith(turned.get(), true);
                    j->kept = turned.release();
                    journal->append(j.release());
                    if (step) {
                        step->append(r1.release());
                        step->append(r2.release());
                    }
                }
            }
            run.moveTo(b, to);
            b->dropStrokeMask();
            delete b->selectionCache;
            b->selectionCache = nullptr;
            run.advance();
        }
        run.end();
    } catch (const Err &) {
        run.rollBack();
        return nullptr;
    }
    // Everything is in place: the step takes the old content of path layers;
    // the journal, deleted with the run, frees the old pixels of the rest.
    for (int i = 0; i < pathSwaps.count; ++i)
        if (stepSwaps.items[i]) {
            stepSwaps.items[i]->kept = pathSwaps.items[i]->kept;
            pathSwaps.items[i]->kept = nullptr;
        }
    run.handOverPaths();
    UndoAry *out = run.extra;
    run.extra = nullptr;
    return out;
}

FBitmap::UndoAry *FBitmap::resizeTree(float fx, float fy, bool intoLayers, bool withClipMasks, bool wantUndo,
                                      Progress *progress, int quality, bool fitUnits, bool keepBitmapShape)
{
    TreeRun run(this, progress);
    try {
        run.journal = new UndoAry;
        run.rootDocuments([&](FStroke::Basis *doc) { run.scaleDocument(doc, fx, fy, fitUnits, keepBitmapShape); });
        if (fx == 1.0f && fy == 1.0f) {
            if (wantUndo) {
                UndoAry *out = run.journal;
                run.journal = nullptr;
                return out;
            }
            return nullptr;
        }
        run.begin(intoLayers, withClipMasks);
        UndoAry *journal = run.journal;
        for (int i = run.list.count - 1; i >= 0; --i) {
            FBitmap *b = run.list.items[i].bitmap;
            if (!b)
                continue;
            Point to;
            int w = 0, h = 0;
            scaledPlacement(b, fx, fy, to, w, h);
            if (run.list.items[i].hasPixels) {
                OwnPtr<FBitmap> repl(b->pathDocument ? b->createSameKind(w, h, b->createFlags, true)
                                                     : QZ::resample(*b, w, h, true, quality, progress, 0, 0));
                OwnPtr<UndoSwapContent> j(ready(journal, new UndoSwapContent(b, nullptr, false)));
                if (repl.get()) {
                    repl->setOffset(to, true);
                    b->swapContentWith(repl.get(), true);
                    j->kept = repl.release();
                    journal->append(j.release());
                    run.scaleDocument(b->pathDocument.get(), fx, fy, fitUnits, keepBitmapShape);
                }
            } else {
                run.advance();
                journalled(journal, new UndoWidthHeight(b, b->width, b->height, b->offset, true), [&] {
                    b->setSize(w, h);
                    b->setOffset(to, true);
                });
            }
            b->dropStrokeMask();
            delete b->selectionCache;
            b->selectionCache = nullptr;
        }
        run.end();
    } catch (const Err &) {
        run.rollBack();
        return nullptr;
    }
    if (!wantUndo)
        return nullptr;
    UndoAry *out = run.journal;
    run.journal = nullptr;
    return out;
}

} // namespace QZ
