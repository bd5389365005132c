/*
 * Runs an image filter over a bitmap tile by tile and merges what it produces into the old pixels.
 * process finds the tile range, brackets the run with the module's start and end selectors, and
 * gives processTile private copies of each open tile, converted to another colour model where the
 * filter wants one. The merge code that comes back travels through writeTile to mergeResult, which
 * decides how new planes, alpha and selection combine, before writeTile stores the tiles.
 * FilterDot replaces the tile step with one on plain sample rows. Module calls receive their data
 * through paramBlock.callBlock, which is set just around the call.
 */
#include "framework/filters/FilterPixBlk.h"

#include "framework/bitmap/undo/UndoSerial.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/kernels/blend/Compose.h"

#include <algorithm>
#include <memory>

namespace QZ {

using Tile16 = FBitmap::Tile16;

namespace {

// A tile without a block holds one value throughout. A tile that still has a block gives false
// even if its samples all equal v, hence the checkUniform calls before such tests.
bool isUniform(const Tile16 &t, unsigned v) { return !t.block && t.value == v; }

void setEmpty(TileSet16 &s)
{
    for (int i = 0; i < s.count; ++i)
        s.tiles[i] = Tile16::emptyTile();
}

void markAndCollapse(TileSet16 &s)
{
    for (int i = 0; i < s.count; ++i) {
        s.tiles[i].modified = 1;
        s.tiles[i].checkUniform();
    }
}

// Only the planes both sets have are blended; further planes of the target keep their content.
void blendSet(TileSet16 &to, const TileSet16 &from, const Tile16 &mask)
{
    const int n = std::min(to.count, from.count);
    if (isUniform(mask, 0))
        return;
    for (int i = 0; i < n; ++i)
        to.tiles[i].blendFrom(from.tiles[i], mask);
}

// The colour model of one kind, for the work conversions.
const ColorModel &modelOfKind(int kind)
{
    static ColorModel *models[12] = {};
    // The table has slots 0 to 11, so any other kind is served as RGB instead of indexing past it.
    if (kind < 0 || kind > 11)
        kind = ColorModel::KindRGB;
    if (!models[kind])
        models[kind] = new ColorModel(kind);
    return *models[kind];
}

} // namespace

void copyTileSet(TileSet16 &to, const TileSet16 &from)
{
    // Clearing the target first would empty the source if both were the same set.
    if (&to == &from)
        return;
    to.clear();
    for (int i = 0; i < from.count; ++i)
        to.add(from.tiles[i]);
}

// Codes: 0 (and above 5) nothing; 1 new planes and alpha; 2 new planes; 3 a
// new alpha only; 4 planes and alpha that already hold the selection; 5
// planes painted with a coverage. See each branch.
void Pinsel::FilterPixBlk::mergeResult(int code, TileSet16 &planes, Tile16 &alpha, TileSet16 &newPlanes,
                                       Tile16 &newAlpha, const Tile16 &coverage, bool hasLayerAlpha)
{
    // Nothing is selected in this tile, so planes and alpha stay as they are whatever the code.
    if (isUniform(coverage, 0))
        return;
    switch (code) {
    case 1: {
        // m is how much of the new result arrives: its own alpha times the selection.
        Tile16 m(newAlpha);
        m.multiplyBy(coverage);
        if (!hasLayerAlpha) {
            blendSet(planes, newPlanes, m);
            return;
        }
        // The new alpha weights the new colours against what stays.
        alpha.blendFrom(newAlpha, coverage);
        alpha.modified = 1;
        alpha.checkUniform();
        // Tested before the division by alpha: a fully transparent tile has no colour weights, so
        // its planes become empty.
        if (isUniform(alpha, 0)) {
            setEmpty(planes);
            return;
        }
        // Turns m into the new colour's share of the final alpha. With full scale as 1, old alpha
        // 0.5, new alpha 1 and coverage 0.5 give m 0.5 and alpha 0.75, so the new colour weighs
        // 0.5 / 0.75, about 0.67.
        m.divideBy(alpha);
        blendSet(planes, newPlanes, m);
        markAndCollapse(planes);
        return;
    }
    case 2:
        blendSet(planes, newPlanes, coverage);
        markAndCollapse(planes);
        return;
    case 3:
        // Without a layer alpha there is nowhere to put the result, and the code has no effect.
        if (hasLayerAlpha) {
            alpha.putMasked(newAlpha.data(), newAlpha.value, coverage);
            alpha.modified = 1;
            alpha.checkUniform();
        }
        return;
    case 4:
        // The coverage is not applied again in this case. Without a layer alpha, newAlpha itself
        // serves as the blend mask; with one, planes and alpha are replaced whole.
        if (!hasLayerAlpha) {
            blendSet(planes, newPlanes, newAlpha);
        } else {
            copyTileSet(planes, newPlanes);
            alpha = newAlpha;
            alpha.modified = 1;
            alpha.checkUniform();
        }
        markAndCollapse(planes);
        return;
    case 5: {
        Tile16 m(newAlpha);
        m.multiplyBy(coverage);
        if (!hasLayerAlpha) {
            blendSet(planes, newPlanes, m);
            return;
        }
        // share is filled while m is added to the alpha, and then weights the colours as the
        // divided m does for code 1.
        Tile16 share;
        alpha.addMaskShare(m, share);
        alpha.modified = 1;
        alpha.checkUniform();
        if (isUniform(alpha, 0)) {
            setEmpty(planes);
            return;
        }
        blendSet(planes, newPlanes, share);
        markAndCollapse(planes);
        return;
    }
    default:
        return;
    }
}

void Pinsel::FilterPixBlk::writeTile(int code, TileSet16 &oldPlanes, Tile16 &oldAlpha, TileSet16 &newPlanes,
                                     Tile16 &newAlpha, Tile16 &coverage, FBitmap &target, FBitmap *alphaMask,
                                     Point tilePos, const IntRect *clip, bool invalidate)
{
    // The merge works in place, so it gets copies and the caller's old tiles stay unchanged.
    // newAlpha and coverage are not copied and may be altered below.
    TileSet16 p;
    copyTileSet(p, oldPlanes);
    Tile16 a(oldAlpha);
    const bool hasLayerAlpha = alphaMask && alphaMask->editable && !target.isActiveLayer();
    // Palette indices cannot be mixed, so the masks are cut at 0x8000 before they serve as blend
    // weights.
    if (target.isIndex()) {
        a.threshold(0x8000);
        newAlpha.threshold(0x8000);
        coverage.threshold(0x8000);
    }
    mergeResult(code, p, a, newPlanes, newAlpha, coverage, hasLayerAlpha);
    // With a clip the puts do not invalidate; the part inside the clip is invalidated at the end
    // instead, even if the caller passed false.
    if (clip)
        invalidate = false;
    // The undo record is given the merged tiles before the target changes. The shift turns pixels
    // into tile indices: x 128 becomes 2.
    if (auto *serial = dynamic_cast<FBitmap::UndoFBitmapSerial *>(target.undoRecord))
        serial->noteTiles(tilePos.x >> 6, tilePos.y >> 6, p, hasLayerAlpha ? &a : nullptr);
    target.putPlaneTiles(p, tilePos, invalidate);
    if (hasLayerAlpha)
        alphaMask->putTile(a, tilePos, invalidate);
    if (clip) {
        // Edges are inclusive. A tile at x 64 covers 64 to 127, so a clip from 100 to 300 redraws
        // columns 100 to 127. The clip limits the redraw only; the tile has been stored whole.
        IntRect r(tilePos.x, tilePos.y, tilePos.x + 63, tilePos.y + 63);
        if (r.intersects(*clip)) {
            r.intersect(*clip);
            target.invalidateRect(r, true);
        }
    }
}

int Pinsel::FilterPixBlk::processTile(Pinsel &host, Point tilePos, TileSet16 &planes, Tile16 &alpha,
                                      Tile16 &coverage)
{
    if (!entry || entry->type != 1)
        return 0;
    FilterTileBlock b{};
    uint16_t *rows[4] = {};
    // The pointer table has room for four planes; further planes are not handed over.
    const int n = std::min<int>(planes.count, 4);
    for (int i = 0; i < n; ++i)
        rows[i] = planes.tiles[i].writableData(true);
    b.version = 0x100;
    b.host = &host;
    b.kind = 2;
    b.x = tilePos.x;
    b.y = tilePos.y;
    b.planeCount = n;
    b.planes = rows;
    b.alpha = alpha.writableData(true);
    b.coverage = coverage.writableData(true);
    // The block lives on this stack frame, so the pointer is taken back after the call.
    paramBlock.callBlock = &b;
    const int32_t result = callEntry(FilterModule::SelProcess, nullptr);
    paramBlock.callBlock = nullptr;
    for (int i = 0; i < n; ++i) {
        planes.tiles[i].modified = 1;
        planes.tiles[i].checkUniform();
    }
    alpha.modified = 1;
    alpha.checkUniform();
    coverage.modified = 1;
    coverage.checkUniform();
    // A failed unit stops the driver.
    if (result)
        QZGlobal::throwError(ErrCancelled);
    // Stays 0, which merges nothing, unless the module sets it.
    return b.mergeCode;
}

void Pinsel::FilterPixBlk::process(Pinsel &host, const MaskList &masks, const IntRect *clip, const Point *offset)
{
    FBitmap *targetP = runTarget ? runTarget : host.target;
    if (!targetP)
        return;
    FBitmap &target = *targetP;
    FBitmap *alphaMask = target.alphaMask && target.alphaMask->editable ? target.alphaMask : nullptr;
    IntRect r, t;
    layerListBounds(r, t, &target, masks, offset);
    if (!r.isValid())
        return;
    if (clip) {
        if (!r.intersects(*clip))
            return;
        r.intersect(*clip);
    }
    // The bounds come in the masks' coordinates; this moves them to the target's. The loop adds
    // the offset again wherever it looks at the masks.
    if (offset)
        r.offsetEdges(-offset->x, -offset->y, -offset->x, -offset->y);
    // From here t counts tiles, with both ends inclusive: pixels 0 to 130 become tiles 0 to 2.
    t = r;
    t.divFloor(64, 64);
    const bool opaqueOnly = limitsToOpaqueArea(host);
    if (opaqueOnly && alphaMask) {
        IntRect a;
        alphaMask->opaqueBounds(a, 0);
        if (!a.isValid() || !a.intersects(r))
            return;
        r.intersect(a);
        a.divFloor(64, 64);
        t.intersect(a);
        if (!t.isValid())
            return;
    }
    const bool withModule = entry != nullptr;
    if (withModule) {
        newModuleData();
        publishArea(IntRect(64 * t.left, 64 * t.top, 64 * (t.right + 1), 64 * (t.bottom + 1)));
        // A refusal here leaves before moduleEnd exists, so selector 5 is not sent; a refusal of
        // selector 4 below does send it.
        if (callEntry(FilterModule::SelStart, nullptr))
            return;
    }
    // Selector 5 ends every run that selector 2 started, however it ends.
    struct ModuleEnd {
        Filter *f;
        ~ModuleEnd()
        {
            if (f)
                f->callEntry(FilterModule::SelEnd, nullptr);
        }
    } moduleEnd{withModule ? this : nullptr};
    if (withModule && callEntry(FilterModule::SelPass, nullptr))
        return;
    const bool rejected = rejectsColorType(host, target);
    // Skipped positions are counted too, since the loop ticks for them as well; otherwise the
    // progress would fall short.
    const int positions = (t.bottom - t.top + 1) * (t.right - t.left + 1);
    beginProgress(host, positions);
    auto *serial = dynamic_cast<FBitmap::UndoFBitmapSerial *>(target.undoRecord);
    target.linkCaches(1);
    const Point moved = offset ? *offset : Point(0, 0);
    try {
        for (int ty = t.top; ty <= t.bottom; ++ty)
            for (int tx = t.left; tx <= t.right; ++tx) {
                const Point at(64 * tx, 64 * ty);
                bool skip = false;
                for (int i = 0; i < masks.count && !skip; ++i) {
                    FBitmap *m = masks.items[i];
                    // One visible mask that is empty here is enough to close the tile, and the
                    // pixels need not be fetched.
                    if (m && m->visible && m->tileUniformity(at + moved - m->offset) == FBitmap::kEmpty)
                        skip = true;
                }
                // Without an editable alpha mask the tile counts as fully opaque.
                Tile16 alpha(0xFFFF);
                if (!skip && alphaMask) {
                    alphaMask->getTile(alpha, at);
                    if (opaqueOnly && isUniform(alpha, 0))
                        skip = true;
                }
                if (!skip) {
                    TileSet16 planes;
                    target.getPlaneTiles(planes, at);
                    Tile16 coverage;
                    combineLayerTiles(coverage, masks, at + moved);
                    Tile16 inside;
                    // Tiles at the edge reach past the bitmap. With a width of 100, the tile at x
                    // 64 keeps coverage only in columns 64 to 99.
                    inside.setRectMask(at.x, at.y, IntRect(0, 0, target.width - 1, target.height - 1));
                    coverage.multiplyBy(inside);
                    TileSet16 work;
                    copyTileSet(work, planes);
                    // The filter may change these copies; the merge needs the old alpha and the
                    // unchanged coverage beside them.
                    Tile16 workAlpha(alpha), workCoverage(coverage);
                    const int k = rejected ? ColorModel::KindRGB : preferredColorType();
                    int code;
                    if (k == 0) {
                        code = processTile(host, at, work, workAlpha, workCoverage);
                    } else {
                        const ColorModel &km = modelOfKind(k);
                        const Tile16 full(0xFFFF), none(0);
                        TileSet16 conv;
                        conv.fillEmpty(FColor::channelCount(km.kind));
                        composeTiles16(conv, km, work, colorModel, full, BlitParam(), none, full);
                        code = processTile(host, at, conv, workAlpha, workCoverage);
                        // Converted back before the merge, which mixes old and new planes sample
                        // by sample and so needs both in the same model.
                        composeTiles16(work, colorModel, conv, km, full, BlitParam(), none, full);
                    }
                    writeTile(code, planes, alpha, work, workAlpha, coverage, target, alphaMask, at, clip, true);
                }
                progressTick(host, 1);
            }
    } catch (...) {
        endProgress(host);
        target.linkCaches(0);
        if (serial)
            serial->finish();
        // moduleEnd is destroyed as the exception leaves, so selector 5 follows this cleanup, as
        // it follows the same steps on the normal path.
        throw;
    }
    endProgress(host);
    target.linkCaches(0);
    if (serial)
        serial->finish();
}

int Pinsel::FilterDot::processTile(Pinsel &host, Point tilePos, TileSet16 &planes, Tile16 &alpha, Tile16 &coverage)
{
    const int n = std::min<int>(planes.count, 4);
    // One block among the planes, alpha or coverage is enough to send the whole tile down the full
    // path.
    bool uniform = uniformShortcut() && !alpha.block && !coverage.block;
    for (int i = 0; i < n && uniform; ++i)
        uniform = !planes.tiles[i].block;
    if (uniform) {
        uint16_t rows[4][2];
        uint16_t *ptrs[4];
        for (int i = 0; i < n; ++i) {
            rows[i][0] = rows[i][1] = planes.tiles[i].value;
            ptrs[i] = rows[i];
        }
        uint16_t a[2] = {alpha.value, alpha.value};
        uint16_t c[2] = {coverage.value, coverage.value};
        // Two samples of 2 bytes make the 4 bytes per plane. Only the first sample is read back,
        // and changes to c are dropped.
        const int code = transformSamples(host, 2, 1, 4, tilePos, n, ptrs, a, c);
        for (int i = 0; i < n; ++i)
            planes.tiles[i].setUniform(rows[i][0]);
        alpha.setUniform(a[0]);
        return code;
    }
    uint16_t *ptrs[4];
    uint16_t *c = coverage.writableData(true);
    for (int i = 0; i < n; ++i)
        ptrs[i] = planes.tiles[i].writableData(true);
    uint16_t *a = alpha.writableData(true);
    // 64 x 64 samples of 2 bytes are the 8192 bytes per plane.
    return transformSamples(host, 64, 64, 8192, tilePos, n, ptrs, a, c);
}

int Pinsel::FilterDot::transformSamples(Pinsel &host, int width, int rows, int bytesPerPlane, Point tilePos,
                                        int planeCount, uint16_t **planes, uint16_t *alpha, uint16_t *coverage)
{
    // Without a type 2 entry the samples stay untouched and code 0 makes the merge do nothing.
    if (!entry || entry->type != 2)
        return 0;
    FilterSampleBlock b{};
    b.version = 0x100;
    b.host = &host;
    b.kind = 3;
    b.width = width;
    b.rows = rows;
    b.bytesPerPlane = bytesPerPlane;
    b.x = tilePos.x;
    b.y = tilePos.y;
    b.planeCount = planeCount;
    b.planes = planes;
    b.alpha = alpha;
    b.coverage = coverage;
    paramBlock.callBlock = &b;
    const int32_t result = callEntry(FilterModule::SelProcess, nullptr);
    paramBlock.callBlock = nullptr;
    if (result)
        QZGlobal::throwError(ErrCancelled);
    return b.mergeCode;
}

} // namespace QZ
