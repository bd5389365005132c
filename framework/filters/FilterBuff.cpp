/*
 * Runs a filter over a bitmap through a sliding window of 64 x 64 tiles, copied into flat 16-bit
 * row buffers that share one pitch. process works out the area from masks, clip, steps and
 * margins, and runPass then fills the window, hands rows to processRows, writes back the tiles
 * that leave the top and scrolls on. The rows go either to a module entry or to the virtual
 * filterRows. The member run points at the buffers of the run in progress and is null outside one;
 * windowOrigin, pitch, window size and passIndex belong to that run too. A module's data record
 * must be filled by its start selector before margins, steps and edge settings are read from it. A
 * whole-image filter gets a window covering the entire area and one call per pass, and its marked
 * tiles are written by onInterval.
 */
#include "framework/filters/FilterBuff.h"

#include "framework/bitmap/undo/UndoSerial.h"
#include "framework/core/ARCBase.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/kernels/blend/Compose.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace QZ {

namespace {

// The model every converted run works in. It is never deleted, so a reference to it stays valid
// until the process ends.
const ColorModel &rgbModel()
{
    static ColorModel *m = new ColorModel(ColorModel::KindRGB);
    return *m;
}

// a x v / 65536 rounded as x + (x >> 15), so that 0xFFFF x 0xFFFF stays
// 0xFFFF: a full measure leaves the mask or alpha as it was.
unsigned scale16(unsigned a, unsigned v)
{
    // Traced at full scale: 0xFFFF x 0xFFFF is 0xFFFE0001, plus its own shift by 15 (0x1FFFC)
    // gives 0xFFFFFFFD, and the upper half is 0xFFFF. A zero on either side gives 0.
    const uint64_t x = static_cast<uint64_t>(a) * v;
    return static_cast<unsigned>((x + (x >> 15)) >> 16);
}

} // namespace

// Buffers of one run. Row pointers handed to the hook all share one layout:
// sample (x, y) of the window at y * pitch + x.
struct Pinsel::FilterBuff::Run {
    Pinsel *host;
    FBitmap *target;
    FBitmap *alphaMask;
    const MaskList *masks;
    Point offset;
    // Both rectangles have inclusive edges. For an odd orientation their x and y are swapped
    // against the target's, so they must be swapped back before they touch the bitmap.
    IntRect area;  // pixels, turned space
    IntRect tiles; // tile range, turned space
    int planes;
    // Set when the filter refuses the target's colour type: planes is then 3, the source tiles are
    // converted to RGB on reading and the results converted back on writing.
    bool convert;
    bool clipped;
    int leftTiles, rightTiles, topTiles, bottomTiles;
    size_t samples; // per buffer
    // full is allocated only for a clipped run and holds 0xFFFF throughout; the hook gets it in
    // place of mask.
    std::vector<uint16_t> mask, srcAlpha, dstAlpha, full;
    std::vector<std::vector<uint16_t>> src, dst;
    std::vector<uint8_t> tileFlags;
    // Slot 0 is the mask, slot 1 the alpha, slots 2 and up the colour planes. The flag is 1 when
    // the tile has one value everywhere, and the value counts only then.
    std::vector<uint16_t> pairs; // (planes + 2) x {flag, value} per window tile
    std::vector<uint8_t> pixelFlags, uniformity;
    bool fill;
    uint16_t fillValues[4];
    uint16_t fillAlpha;
};

// Orientation is reduced to 0..3. Threshold -1 switches thresholdMap off, and the reference colour
// starts as white.
Pinsel::FilterBuff::FilterBuff(int o, uint8_t spare)
    : edgeMode(0), invertMeasure(0), measureThreshold(-1), orientation(o & 3), spareByte(spare), buildUniformityMap(0),
      wholeImage(0), pitch(0), windowWidth(0), windowHeight(0), bufferModel(ColorModel::KindGray), filterMode(1),
      passIndex(0)
{
    referenceColor.kind = ColorModel::KindRGB;
    referenceColor.red = referenceColor.green = referenceColor.blue = 0xFFFF;
}

Pinsel::FilterBuff::~FilterBuff() = default;

bool Pinsel::FilterBuff::fillColor(FBitmap &, FBitmap *, uint16_t *, uint16_t *)
{
    uint8_t block[48];
    return fillColorBlock(block);
}

int Pinsel::FilterBuff::passCount() { return moduleData ? moduleData->passCount : 1; }

// Copies 48 bytes, so out must hold that many. False, with out untouched, when there is no module
// record or the module gave no colour.
bool Pinsel::FilterBuff::fillColorBlock(uint8_t *out)
{
    if (!moduleData || !moduleData->colorGiven || !moduleData->fillColorBlock)
        return false;
    std::memcpy(out, moduleData->fillColorBlock, 48);
    return true;
}

// Without a module record the arguments stay as they came in, so callers must preset them before
// the call.
void Pinsel::FilterBuff::margins(int &top, int &bottom, int &left, int &right, int &rowStep, int &mode)
{
    if (!moduleData)
        return;
    top = moduleData->marginTop;
    bottom = moduleData->marginBottom;
    left = moduleData->marginLeft;
    right = moduleData->marginRight;
    rowStep = moduleData->rowStep;
    mode = moduleData->filterMode;
}

// Unlike margins, this sets its outputs in both cases. The values of a module are passed on
// unchecked, which is why callers raise the steps to at least 1 before dividing by them.
void Pinsel::FilterBuff::steps(int &sx, int &sy, int &ex, int &ey)
{
    if (moduleData) {
        sx = moduleData->stepX;
        sy = moduleData->stepY;
        ex = moduleData->extraX;
        ey = moduleData->extraY;
        return;
    }
    sx = sy = 1;
    ex = ey = 0;
}

void Pinsel::FilterBuff::takeModuleData(const FilterModuleData &d)
{
    edgeMode = d.edgeMode;
    invertMeasure = d.invertMeasure;
    // The cast keeps 0xFFFF meaning -1, the value for no threshold. Values above 0x7FFF turn
    // negative here, and thresholdMap masks them back to 16 bits.
    measureThreshold = static_cast<int16_t>(d.measureThreshold);
    if (d.referenceColor)
        referenceColor = FColor::fromImage(d.referenceColor);
    orientation = d.orientation;
    spareByte = d.spareByte;
    buildUniformityMap = d.buildUniformityMap;
}

// The default accepts the rows and changes nothing. The destination was preset from the source or
// the fill colour, so that preset is what gets written.
bool Pinsel::FilterBuff::filterRows(Pinsel &, const IntRect &, int, int, Point, uint16_t *, int, uint16_t **,
                                    uint16_t *, uint16_t **, uint16_t *, uint8_t *, uint8_t *)
{
    return true;
}

bool Pinsel::FilterBuff::processRows(Pinsel &host, const IntRect &area, int p, int width, Point pos, uint16_t *mask,
                                     int planeCount, uint16_t **source, uint16_t *sourceAlpha, uint16_t **destination,
                                     uint16_t *destinationAlpha, uint8_t *pixelFlags, uint8_t *uniformity)
{
    // Entry types 3 and 4 take their rows through a call block; other types, and filters without
    // an entry, use the virtual hook. False from either path makes runPass raise ErrCancelled.
    if (entry && (entry->type == 3 || entry->type == 4)) {
        FilterRowsBlock b{};
        b.version = 0x100;
        b.host = &host;
        b.kind = 0;
        b.area = area;
        b.pitch = p;
        b.width = width;
        b.x = pos.x;
        b.y = pos.y;
        b.planeCount = planeCount;
        b.mask = mask;
        b.source = source;
        b.sourceAlpha = sourceAlpha;
        b.destination = destination;
        b.destinationAlpha = destinationAlpha;
        b.pixelFlags = pixelFlags;
        b.uniformity = uniformity;
        b.passIndex = passIndex;
        paramBlock.callBlock = &b;
        const int32_t result = callEntry(FilterModule::SelProcess, nullptr);
        // The block lives on this stack frame, so the pointer must be gone before returning.
        // callEntry holds framework errors instead of passing them on, so this line is reached
        // after such a failure as well.
        paramBlock.callBlock = nullptr;
        return result == 0;
    }
    return filterRows(host, area, p, width, pos, mask, planeCount, source, sourceAlpha, destination, destinationAlpha,
                      pixelFlags, uniformity);
}

int Pinsel::FilterBuff::undoKind(Pinsel &)
{
    // With one or two passes the tiles are written in a single pass, because the first of several
    // passes only reads. From three passes on the target is written more than once, which gets
    // kind 2.
    const int n = passCount();
    return n == 1 || n == 2 ? 1 : 2;
}

void Pinsel::FilterBuff::setup(IntRect &r)
{
    if (!r.isValid())
        return;
    r.normalize();
    int top = 0, bottom = 0, left = 0, right = 0, rowStep = 1, mode = 1;
    margins(top, bottom, left, right, rowStep, mode);
    int sx = 1, sy = 1, ex = 0, ey = 0;
    steps(sx, sy, ex, ey);
    sx = std::max(sx, 1);
    sy = std::max(sy, 1);
    const int L = r.left, T = r.top;
    // The right and bottom edges are counted from the unsnapped left and top, and only afterwards
    // are those snapped down to the step grid. With left 10, right 20, step 8 and no extra or
    // margin, the width part is 8 x (18 / 8) = 16, so right becomes 25 and left becomes 8.
    r.right = L + sx * ((std::abs(r.right - L) + sx) / sx) + ex - 1 + right;
    r.bottom = T + sy * ((std::abs(r.bottom - T) + sy) / sy) + ey - 1 + bottom;
    r.left = sx * (L / sx) - left;
    r.top = sy * (T / sy) - top;
}

void Pinsel::FilterBuff::writeParams(ARCBase &a)
{
    // The order and widths here are the record's layout, so a reader has to take the fields in the
    // same sequence. Archive version 1 ends with the old marker and a zero word instead of the
    // plain marker.
    a.writeInt32(orientation);
    a.writeUInt8(spareByte);
    a.writeUInt8(buildUniformityMap);
    a.writeUInt8(wholeImage);
    a.writeInt32(edgeMode);
    a.writeUInt8(invertMeasure);
    a.writeInt16(measureThreshold);
    referenceColor.write(a);
    if (a.version == 1) {
        a.writeInt32(kMarkOld);
        a.writeInt32(0);
    } else {
        a.writeInt32(kMarkPlain);
    }
}

// Stretches the top t values of the 16-bit range over the whole range and sends the rest to 0.
// With t = 0x4000, v = 0xBFFF still gives 0, v = 0xDFFF gives d = 0x2000 and so 0x7FFF, and v =
// 0xFFFF gives 0xFFFF. For t = 0 every v returns at the first comparison, so the division below
// never sees a zero.
unsigned Pinsel::FilterBuff::thresholdMap(unsigned v, int t)
{
    if (t == -1)
        return v;
    t &= 0xFFFF;
    if (v <= 0xFFFFu - t)
        return 0;
    const unsigned d = v + t - 0xFFFF;
    if (d >= static_cast<unsigned>(t))
        return 0xFFFF;
    if (t >= 0x8000)
        return d + ((d * theGlobal.recipTable[t - 0x8000]) >> 16);
    return d * 0xFFFF / t;
}

// Edge strength of one sample from its 3 x 3 neighbourhood, clamped to 0..0xFFFF. p, m and a point
// at the same sample in plane, mask and alpha, and one row and one column around it must exist in
// each buffer.
unsigned Pinsel::FilterBuff::edgeMeasure(int mode, const uint16_t *p, const uint16_t *m, const uint16_t *a, int pitch)
{
    const int c = p[0];
    auto at = [&](int dx, int dy) -> int {
        const int o = dy * pitch + dx;
        // A neighbour that is masked out or transparent counts as equal to the centre, so the
        // border of the mask or of the opaque area does not itself read as an edge.
        return m[o] == 0 || a[o] == 0 ? c : p[o];
    };
    double v = 0;
    switch (mode) {
    case 1: {
        // The eight neighbours clockwise from the left.
        const int ring[8] = {at(-1, 0), at(-1, -1), at(0, -1), at(1, -1), at(1, 0), at(1, 1), at(0, 1), at(-1, 1)};
        int best = 0;
        // Tries eight directions and keeps the strongest. For each, the five ring samples within
        // two places of the direction count plus, the other three minus, and the centre minus two;
        // on a flat area that is 5c - 3c - 2c = 0.
        for (int d = 0; d < 8; ++d) {
            int s = -2 * c;
            for (int k = 0; k < 8; ++k) {
                const int dist = std::min((k - d + 8) % 8, (d - k + 8) % 8);
                s += dist <= 2 ? ring[k] : -ring[k];
            }
            best = std::max(best, s);
        }
        v = best;
        break;
    }
    case 2: {
        // The two diagonal differences of the 2 x 2 block to the lower right (Roberts cross).
        const double g1 = at(1, 0) - at(0, 1), g2 = c - at(1, 1);
        v = std::sqrt(g1 * g1 + g2 * g2);
        break;
    }
    case 3: {
        // Sobel gradients: the nearest neighbours weigh double, the corners single.
        const double gx = 2.0 * (at(1, 0) - at(-1, 0)) + (at(1, -1) + at(1, 1)) - (at(-1, -1) + at(-1, 1));
        const double gy = 2.0 * (at(0, 1) - at(0, -1)) + (at(-1, 1) + at(1, 1)) - (at(-1, -1) + at(1, -1));
        v = std::sqrt(gx * gx + gy * gy);
        break;
    }
    case 4: {
        // Plain differences to the neighbour below and the one to the right.
        const double g1 = c - at(0, 1), g2 = c - at(1, 0);
        v = std::sqrt(g1 * g1 + g2 * g2);
        break;
    }
    default:
        return 0;
    }
    if (v <= 0)
        return 0;
    return v >= 65535.0 ? 0xFFFF : static_cast<unsigned>(v);
}

namespace {

// Window tile (i, j) of the turned space to the target's tile position.
FBitmap::Point targetTile(int x, int y, int o) { return (o & 1) ? FBitmap::Point(y, x) : FBitmap::Point(x, y); }

// Target orientation to window orientation. Together with targetTile, which swaps the tile's
// coordinates for odd values, this turns the image. The quarter turns come before the mirror here,
// and turnOut does the reverse in the opposite order, so a tile that goes in and out comes back
// unchanged.
void turnIn(FBitmap::Tile16 &t, int o)
{
    if (o == 0)
        return;
    t.rotateQuarter((4 - o) & 3);
    if (o >= 2)
        t.mirrorX();
}

void turnOut(FBitmap::Tile16 &t, int o)
{
    if (o == 0)
        return;
    if (o >= 2)
        t.mirrorX();
    t.rotateQuarter(o);
}

void copyIn(uint16_t *buf, int pitch, const FBitmap::Tile16 &t)
{
    uint16_t tmp[4096];
    // A tile without a block holds one value for all its 4096 samples, so its rows are filled
    // instead of copied. Each row is 64 samples, hence the 128 bytes.
    const uint16_t *s = t.block ? t.samples(tmp) : nullptr;
    for (int y = 0; y < 64; ++y) {
        uint16_t *d = buf + static_cast<size_t>(y) * pitch;
        if (s)
            std::memcpy(d, s + 64 * y, 128);
        else
            std::fill(d, d + 64, t.value);
    }
}

void copyOut(FBitmap::Tile16 &t, const uint16_t *buf, int pitch)
{
    uint16_t tmp[4096];
    for (int y = 0; y < 64; ++y)
        std::memcpy(tmp + 64 * y, buf + static_cast<size_t>(y) * pitch, 128);
    t.assignSamples(tmp, 0);
    t.checkUniform();
}

} // namespace

// Writes the destination of window tile (i, j) back to the target, undoing the turn and the colour
// conversion. windowOrigin must still be the one the tile was read with.
void Pinsel::FilterBuff::writeWindowTile(int i, int j, bool invalidate)
{
    Run &R = *run;
    // The origin is a multiple of 64, so the division is exact even where a margin reaches into
    // negative coordinates. Margin tiles outside the area's tile range are there only to be read
    // and are dropped here.
    const int tx = windowOrigin.x / 64 + i, ty = windowOrigin.y / 64 + j;
    if (tx < R.tiles.left || tx > R.tiles.right || ty < R.tiles.top || ty > R.tiles.bottom)
        return;
    const size_t at = static_cast<size_t>(64 * j) * pitch + 64 * i;
    const int o = orientation;
    Tile16 mask, alpha;
    copyOut(mask, R.mask.data() + at, pitch);
    copyOut(alpha, R.dstAlpha.data() + at, pitch);
    turnOut(mask, o);
    turnOut(alpha, o);
    TileSet16 result;
    for (int k = 0; k < R.planes; ++k) {
        Tile16 t;
        copyOut(t, R.dst[k].data() + at, pitch);
        turnOut(t, o);
        result.add(t);
    }
    const Point pos = targetTile(tx, ty, o);
    const Point px(64 * pos.x, 64 * pos.y);
    FBitmap &target = *R.target;
    if (R.convert) {
        // The hook worked in RGB, so its result is composed into the target's own colour model
        // before it meets the old tiles.
        const Tile16 full(0xFFFF), none(0);
        TileSet16 back;
        back.fillEmpty(target.channelCount());
        composeTiles16(back, target.colors(), result, rgbModel(), full, BlitParam(), none, full);
        copyTileSet(result, back);
    }
    TileSet16 old;
    target.getPlaneTiles(old, px);
    // Without an alpha mask the old pixels count as fully opaque.
    Tile16 oldAlpha(0xFFFF);
    if (R.alphaMask)
        R.alphaMask->getTile(oldAlpha, px);
    // The area is kept in turned space while px is in the target's, so an odd orientation swaps
    // the axes back. The rectangle is passed on only for a clipped run.
    IntRect area = R.area;
    if (o & 1)
        area.set(R.area.top, R.area.left, R.area.bottom, R.area.right);
    FilterPixBlk::writeTile(filterMode, old, oldAlpha, result, alpha, mask, target, R.alphaMask, px,
                            R.clipped ? &area : nullptr, invalidate);
}

void Pinsel::FilterBuff::process(Pinsel &host, const MaskList &masks, const IntRect *clip, const Point *offset)
{
    FBitmap *targetP = runTarget ? runTarget : host.target;
    if (!targetP)
        return;
    FBitmap &target = *targetP;
    FBitmap *alphaMask = target.alphaMask;
    IntRect r, t;
    layerListBounds(r, t, &target, masks, offset);
    if (!r.isValid())
        return;
    bool clipped = false;
    const int ox = offset ? offset->x : 0, oy = offset ? offset->y : 0;
    if (clip) {
        if (!r.intersects(*clip))
            return;
        // The clip is in the same space as the masks, so it is applied before the offset is taken
        // off. readBand adds the offset again when it fetches the mask.
        r.intersect(*clip);
        r.offsetEdges(-ox, -oy, -ox, -oy);
        // A clipped area is widened to whole tiles: columns 70 to 100 lie in tile 1 and become 64
        // to 127.
        t = r;
        t.divFloor(64, 64);
        r.set(64 * t.left, 64 * t.top, 64 * t.right + 63, 64 * t.bottom + 63);
        clipped = true;
    } else {
        r.offsetEdges(-ox, -oy, -ox, -oy);
    }
    // A module fills its data record before it answers selector 2.
    const bool withModule = entry != nullptr;
    if (withModule) {
        // The record has to be new, and the area published, before selector 2 is sent. A non-zero
        // answer refuses the run. takeModuleData must come before the edge margin is added below,
        // since it sets edgeMode.
        newModuleData();
        publishArea(r);
        if (callEntry(FilterModule::SelStart, nullptr))
            return;
        takeModuleData(*moduleData);
    }
    // Selector 5 ends every run that selector 2 started, however it ends.
    struct ModuleEnd {
        // The guard is set up only after selector 2 was accepted, so a refused start gets no
        // selector 5. From here on the early returns and exceptions send it. f is null when no
        // module is selected.
        Filter *f;
        ~ModuleEnd()
        {
            if (f)
                f->callEntry(FilterModule::SelEnd, nullptr);
        }
    } moduleEnd{withModule ? this : nullptr};
    int sx = 1, sy = 1, ex = 0, ey = 0;
    steps(sx, sy, ex, ey);
    // Steps below 1 would divide by zero in the rounding that follows.
    sx = std::max(sx, 1);
    sy = std::max(sy, 1);
    // Snaps the origin to the step grid, then rounds the width up to whole steps plus the extra.
    // Left 10 and right 20 with step 8 and no extra give left 8, then 8 x ((12 + 8) / 8) = 16
    // columns, so right 23.
    r.left = sx * (r.left / sx);
    r.top = sy * (r.top / sy);
    r.right = r.left + sx * ((std::abs(r.right - r.left) + sx) / sx) + ex - 1;
    r.bottom = r.top + sy * ((std::abs(r.bottom - r.top) + sy) / sy) + ey - 1;
    t = r;
    t.divFloor(64, 64);
    int mt = 0, mb = 0, ml = 0, mr = 0, rowStep = 1, mode = 1;
    margins(mt, mb, ml, mr, rowStep, mode);
    filterMode = mode;
    // The row loop advances by this value and divides by it, so it may not be 0.
    rowStep = std::max(rowStep, 1);
    // The edge measures look one sample in each direction, so the window needs one more row and
    // column on each side than the filter asked for.
    if (edgeMode) {
        ++mt;
        ++mb;
        ++ml;
        ++mr;
    }
    if (alphaMask && limitsToOpaqueArea(host)) {
        IntRect a;
        // The run is limited to the opaque bounds, widened to whole steps and by the margins. A
        // fully transparent target, or an area that misses these bounds, ends the run here with
        // nothing changed.
        alphaMask->opaqueBounds(a, 0);
        if (!a.isValid())
            return;
        const int L = a.left, T = a.top;
        a.right = L + sx * ((std::abs(a.right - L) + sx) / sx) + ex - 1 + mr;
        a.bottom = T + sy * ((std::abs(a.bottom - T) + sy) / sy) + ey - 1 + mb;
        a.left -= ml;
        a.top -= mt;
        if (!r.intersects(a))
            return;
        r.intersect(a);
        a.divFloor(64, 64);
        t.intersect(a);
        if (!t.isValid())
            return;
    }
    const int o = orientation & 3;
    // From here on area and tiles are in turned space, where the window, the margins' tile counts
    // and the hook's positions live.
    if (o & 1) {
        r.set(r.top, r.left, r.bottom, r.right);
        t.set(t.top, t.left, t.bottom, t.right);
    }

    Run R{};
    R.host = &host;
    R.target = &target;
    R.alphaMask = alphaMask;
    R.masks = &masks;
    R.offset = Point(ox, oy);
    R.area = r;
    R.tiles = t;
    R.clipped = clipped;
    // Margins are rounded up to whole tiles: 0 needs none, 1 to 64 need one, 65 needs two.
    R.leftTiles = (ml + 63) / 64;
    R.rightTiles = (mr + 63) / 64;
    R.topTiles = (mt + 63) / 64;
    R.bottomTiles = (mb + 63) / 64;
    // Done before the caches are linked and run is set, so a failed allocation leaves neither to
    // be undone.
    allocateWindow(host, R);

    // Null when the target has no undo record or one of another type. Otherwise finish must be
    // called on the normal way out and on the exception path.
    auto *serial = dynamic_cast<FBitmap::UndoFBitmapSerial *>(target.undoRecord);
    target.linkCaches((o & 1) ? 2 : 1);
    run = &R;
    const int passes = std::max(passCount(), 1);
    bool passStage = false, stage = false, moduleStopped = false;
    try {
        passStage = beginProgress(host, passes);
        for (int p = 0; p < passes; ++p) {
            passIndex = p;
            // With several passes the first only reads, so the filter can gather data before
            // anything changes. Of three passes, pass 0 writes nothing, pass 1 writes without
            // invalidating, and pass 2 writes and invalidates.
            const bool writes = p > 0 || passes == 1;
            const bool last = p == passes - 1;
            // A module that stops the run leaves the pass's progress stage open; it is closed
            // after the loop.
            if (runPass(host, R, writes, last, rowStep, withModule, stage)) {
                moduleStopped = true;
                break;
            }
            if (stage)
                endProgress(host);
            stage = false;
        }
    } catch (...) {
        // Progress stages are nested, so the inner one is closed first. run points at a local of
        // this function and must be cleared before the exception goes on.
        if (stage)
            endProgress(host);
        if (passStage)
            endProgress(host);
        run = nullptr;
        target.linkCaches(0);
        if (serial)
            serial->finish();
        throw;
    }
    if (stage)
        endProgress(host);
    if (passStage)
        endProgress(host);
    run = nullptr;
    target.linkCaches(0);
    if (serial)
        serial->finish();
    (void)moduleStopped;
}

// One pass over the run's area: the window read band by band (or whole),
// the rows handed to processRows, the tiles written back when the pass
// writes. stage tells whether a progress stage of the pass is open (closed
// by the caller). True when the module stopped the run.
bool Pinsel::FilterBuff::runPass(Pinsel &host, Run &R, bool writes, bool last, int rowStep, bool withModule,
                                 bool &stage)
{
    const IntRect &r = R.area, &t = R.tiles;
    const bool clipped = R.clipped;
    const int o = orientation & 3;
    const int W = windowWidth, H = windowHeight;
    // The window starts margin tiles before the area, so the band being processed is always the
    // one at index topTiles.
    windowOrigin = Point(64 * (t.left - R.leftTiles), 64 * (t.top - R.topTiles));
    int firstRow = r.top, lastRow = std::min(r.bottom, 64 * t.bottom + 63);
    if (o == 1 || o == 2) {
        // These turns reverse the rows inside each tile, so the
        // area's rows are not one run of window rows: whole tile
        // rows are handed over instead.
        firstRow = 64 * t.top;
        lastRow = 64 * t.bottom + 63;
    }
    stage = beginProgress(host, wholeImage ? H : (lastRow - firstRow) / rowStep + 1);
    // The module gets its pass selector only after the window is filled.
    readBand(0, H, true);
    if (wholeImage && stage) {
        endProgress(host);
        stage = false;
    }
    if (withModule && callEntry(FilterModule::SelPass, nullptr))
        return true;
    bool needFlags = true;
    // Row steps that make up one tile row, so that a tick comes about once per tile row: step 16
    // gives 4. Steps above 64 still give 1.
    const int P = std::max(64 / rowStep, 1);
    int sinceTick = 0;
    for (int row = firstRow; row <= lastRow; row += rowStep) {
        if (!wholeImage) {
            if (row == firstRow || sinceTick == P) {
                progressTick(host, P * rowStep);
                sinceTick = 0;
            }
            ++sinceTick;
        }
        if (needFlags) {
            // The flags describe the band at its present place in the window, so they are rebuilt
            // after each scroll but not for each row.
            buildFlags();
            needFlags = false;
        }
        // Offset of the area's left edge in this row. The same offset serves each sample buffer,
        // and the hook may step back from it into the margins.
        const size_t at = static_cast<size_t>(row - windowOrigin.y) * pitch + (r.left - windowOrigin.x);
        uint16_t *srcRows[8], *dstRows[8];
        for (int k = 0; k < R.planes && k < 8; ++k) {
            srcRows[k] = R.src[k].data() + at;
            dstRows[k] = R.dst[k].data() + at;
        }
        // In a clipped run the hook sees a full mask; the real mask and the area take effect when
        // writeWindowTile stores the result.
        uint16_t *maskRow = (clipped ? R.full.data() : R.mask.data()) + at;
        uint8_t *uni = buildUniformityMap ? R.uniformity.data() + at * (R.planes + 2) : nullptr;
        // A false answer leaves through the same path as a cancellation by the user, so process
        // closes the stages and apply ends quietly.
        if (!processRows(host, r, pitch, r.width(), Point(r.left, row), maskRow, R.planes, srcRows,
                         R.srcAlpha.data() + at, dstRows, R.dstAlpha.data() + at, R.pixelFlags.data() + at,
                         uni))
            QZGlobal::throwError(ErrCancelled);
        if (wholeImage)
            break;
        const int next = row + rowStep;
        // True when the next row lies in a later tile row. From row 48 with step 16, next is 64
        // and the window moves by one band.
        if (next / 64 > row / 64) {
            const int V = std::min(H, next / 64 - row / 64);
            // The bands about to leave the window are written now, while windowOrigin still
            // matches them. A processed band that becomes top margin stays in the buffers and is
            // written when it leaves in turn, or after the loop.
            if (writes)
                for (int j = 0; j < V; ++j)
                    for (int i = 0; i < W; ++i)
                        writeWindowTile(i, j, last);
            // The origin must move after the writes and before readBand, as both take their tile
            // positions from it. If no band of the old window survives the jump, the window is
            // read anew instead of scrolled.
            windowOrigin.y = 64 * (next / 64 - R.topTiles);
            if (V < H) {
                scrollBands(V);
                readBand(H - V, V, false);
            } else {
                readBand(0, H, true);
            }
            needFlags = true;
        }
    }
    if (wholeImage) {
        // Writes the tiles still marked after the last rows.
        onInterval(host);
    } else if (writes) {
        // Writes what is still in the window. Bands above or below the area's tiles are skipped by
        // writeWindowTile, so a window that already moved past the end does no harm.
        for (int j = 0; j < H; ++j)
            for (int i = 0; i < W; ++i)
                writeWindowTile(i, j, last);
    }
    return false;
}

// The window of the run and its buffers: the area's tile columns and the
// margin tiles, every tile row of the area for a whole-image filter, else
// one with its margins.
void Pinsel::FilterBuff::allocateWindow(Pinsel &host, Run &R)
{
    FBitmap &target = *R.target;
    const IntRect &t = R.tiles;
    // Tile edges are inclusive, hence the + 1. For three tile columns with one margin tile on each
    // side W is 5 and pitch 320; one margin band above and below makes H 3, so each buffer has 320
    // x 64 x 3 = 61440 samples.
    const int W = R.leftTiles + (t.right - t.left + 1) + R.rightTiles;
    const int H = wholeImage ? R.topTiles + (t.bottom - t.top + 1) + R.bottomTiles : R.topTiles + 1 + R.bottomTiles;
    windowWidth = W;
    windowHeight = H;
    if (wholeImage)
        tileMap.assign(static_cast<size_t>(W) * H, 0);
    pitch = 64 * W;
    // Decides the plane count and so must come before the buffers are sized. bufferModel names the
    // colours the hook actually gets.
    R.convert = rejectsColorType(host, target);
    R.planes = R.convert ? 3 : target.channelCount();
    bufferModel = R.convert ? rgbModel() : target.colors();
    const size_t E = static_cast<size_t>(pitch) * 64 * H;
    R.samples = E;
    R.mask.assign(E, 0);
    R.srcAlpha.assign(E, 0);
    R.dstAlpha.assign(E, 0);
    R.src.assign(R.planes, std::vector<uint16_t>(E, 0));
    R.dst.assign(R.planes, std::vector<uint16_t>(E, 0));
    if (R.clipped)
        R.full.assign(E, 0xFFFF);
    R.tileFlags.assign(static_cast<size_t>(W) * H, 0);
    R.pairs.assign(static_cast<size_t>(W) * H * (R.planes + 2) * 2, 0);
    R.pixelFlags.assign(E, 1);
    if (buildUniformityMap)
        R.uniformity.assign(E * (R.planes + 2), 1);
    R.fill = fillColor(target, R.alphaMask, R.fillValues, &R.fillAlpha);
}

// Loads count bands of the window, starting at band first, from the target: mask, alpha, planes
// and the per-tile records. The destination is preset as well. firstRead is true when the window
// is filled from scratch and false when bands are added below kept ones.
void Pinsel::FilterBuff::readBand(int first, int count, bool firstRead)
{
    Run &R = *run;
    FBitmap &target = *R.target;
    const int W = windowWidth, o = orientation;
    const int n = R.planes;
    for (int j = first; j < first + count; ++j) {
        // Advances nothing, but lets onInterval run and raises ErrCancelled when the user cancels
        // during a long read.
        progressTick(*R.host, 0);
        for (int i = 0; i < W; ++i) {
            const Point tp = targetTile(windowOrigin.x / 64 + i, windowOrigin.y / 64 + j, o);
            const Point px(64 * tp.x, 64 * tp.y);
            Tile16 mask;
            // The masks have their own origin, so the offset that process took off is added back.
            // Multiplying by the inside tile makes the mask 0 beyond the bitmap's edges, which
            // edgeMeasure relies on to ignore neighbours there.
            combineLayerTiles(mask, *R.masks, px + R.offset);
            Tile16 inside;
            inside.setRectMask(px.x, px.y, IntRect(0, 0, target.width - 1, target.height - 1));
            mask.multiplyBy(inside);
            Tile16 alpha;
            target.coverageTile(alpha, px, R.alphaMask ? 10 : 8);
            TileSet16 planes;
            target.getPlaneTiles(planes, px);
            if (R.convert) {
                const Tile16 full(0xFFFF), none(0);
                TileSet16 conv;
                conv.fillEmpty(3);
                composeTiles16(conv, rgbModel(), planes, target.colors(), full, BlitParam(), none, full);
                copyTileSet(planes, conv);
            }
            const size_t w = static_cast<size_t>(j) * W + i;
            // 0 only for a wholly transparent tile outside edge mode.
            R.tileFlags[w] = alpha.block || alpha.value || edgeMode ? 1 : 0;
            uint16_t *pair = R.pairs.data() + w * (n + 2) * 2;
            auto setPair = [&](int c, const Tile16 &tl) {
                // In edge mode no tile counts as uniform, because measureRows rewrites mask or
                // alpha samples after this record is made.
                const bool u = !tl.block && !edgeMode;
                pair[2 * c] = u ? 1 : 0;
                pair[2 * c + 1] = u ? tl.value : 0;
            };
            // Taken before the turn, which is harmless: turning a tile changes neither its being
            // uniform nor its value.
            setPair(0, mask);
            setPair(1, alpha);
            turnIn(mask, o);
            turnIn(alpha, o);
            const size_t at = static_cast<size_t>(64 * j) * pitch + 64 * i;
            copyIn(R.mask.data() + at, pitch, mask);
            copyIn(R.srcAlpha.data() + at, pitch, alpha);
            for (int k = 0; k < n; ++k) {
                Tile16 pl = k < planes.count ? planes.tiles[k] : Tile16(0);
                setPair(2 + k, pl);
                turnIn(pl, o);
                copyIn(R.src[k].data() + at, pitch, pl);
            }
        }
        const size_t from = static_cast<size_t>(64 * j) * pitch, len = static_cast<size_t>(64) * pitch;
        // The destination starts as the fill colour or as a copy of the source, so samples the
        // hook leaves alone keep a defined value. Planes past the fourth repeat the last fill
        // value.
        for (int k = 0; k < n; ++k) {
            if (R.fill)
                std::fill(R.dst[k].begin() + from, R.dst[k].begin() + from + len, R.fillValues[k < 4 ? k : 3]);
            else
                std::copy(R.src[k].begin() + from, R.src[k].begin() + from + len, R.dst[k].begin() + from);
        }
        if (R.fill)
            std::fill(R.dstAlpha.begin() + from, R.dstAlpha.begin() + from + len, R.fillAlpha);
        else
            std::copy(R.srcAlpha.begin() + from, R.srcAlpha.begin() + from + len, R.dstAlpha.begin() + from);
    }
    if (edgeMode) {
        // The window's outermost rows lack a neighbour and are left out. When bands are added,
        // measuring starts one row earlier, since the old last row now has one below it. For a
        // window of 3 bands the first read measures rows 1 to 190; after scrolling by one band,
        // old row 191 is row 127, and rows 127 to 190 are measured, so none is scaled twice.
        const int top = firstRead ? 64 * first + 1 : 64 * first - 1;
        const int bottom = 64 * (first + count) - (firstRead ? 2 : 1);
        measureRows(std::max(top, 1), std::min(bottom, 64 * windowHeight - 2));
    }
}

// Moves the kept bands up by v and leaves the old content in the last v bands, which readBand must
// then overwrite. v has to be below the window height. full is constant and the flag maps are
// rebuilt, so neither is moved.
void Pinsel::FilterBuff::scrollBands(int v)
{
    Run &R = *run;
    const size_t shift = static_cast<size_t>(64 * v) * pitch;
    // The target lies before the source, so a forward copy is right for the overlapping ranges.
    auto up = [&](std::vector<uint16_t> &b) { std::copy(b.begin() + shift, b.end(), b.begin()); };
    up(R.mask);
    up(R.srcAlpha);
    up(R.dstAlpha);
    for (auto &b : R.src)
        up(b);
    for (auto &b : R.dst)
        up(b);
    const size_t tiles = static_cast<size_t>(v) * windowWidth;
    std::copy(R.tileFlags.begin() + tiles, R.tileFlags.end(), R.tileFlags.begin());
    const size_t pairs = tiles * (R.planes + 2) * 2;
    std::copy(R.pairs.begin() + pairs, R.pairs.end(), R.pairs.begin());
}

// Works out per tile what the hook can skip, from the records readBand kept, without looking at
// samples. A pixel flag is 0 when the tile and its margin neighbours are all transparent. A
// uniformity byte is 1 when those tiles all hold one and the same value in that channel.
void Pinsel::FilterBuff::buildFlags()
{
    Run &R = *run;
    const int W = windowWidth, H = windowHeight, n = R.planes + 2;
    // The band rows whose flags the hook reads: one band, or every band.
    const int b0 = wholeImage ? 0 : R.topTiles, b1 = wholeImage ? H - 1 : R.topTiles;
    for (int band = b0; band <= b1; ++band) {
        uint8_t *flags = R.pixelFlags.data() + static_cast<size_t>(64 * band) * pitch;
        std::fill(flags, flags + static_cast<size_t>(64) * pitch, 1);
        uint8_t *map = buildUniformityMap ? R.uniformity.data() + static_cast<size_t>(64 * band) * pitch * n : nullptr;
        if (map)
            std::fill(map, map + static_cast<size_t>(64) * pitch * n, 1);
        // The neighbourhood is cut at the window's top and bottom. The columns need no such cut,
        // because c stays margin tiles away from both sides.
        const int j0 = std::max(band - R.topTiles, 0), j1 = std::min(band + R.bottomTiles, H - 1);
        for (int c = R.leftTiles; c <= W - R.rightTiles - 1; ++c) {
            const int i0 = c - R.leftTiles, i1 = c + R.rightTiles;
            bool any = false;
            for (int j = j0; j <= j1 && !any; ++j)
                for (int i = i0; i <= i1 && !any; ++i)
                    any = R.tileFlags[static_cast<size_t>(j) * W + i] != 0;
            if (!any)
                for (int y = 0; y < 64; ++y)
                    std::fill(flags + static_cast<size_t>(y) * pitch + 64 * c,
                              flags + static_cast<size_t>(y) * pitch + 64 * c + 64, 0);
            if (!map)
                continue;
            // Compares each tile of the neighbourhood with its first one. The map has n bytes per
            // pixel in the order mask, alpha, planes, hence the index times n plus ch.
            for (int ch = 0; ch < n; ++ch) {
                const uint16_t *first = R.pairs.data() + (static_cast<size_t>(j0) * W + i0) * n * 2 + 2 * ch;
                bool same = first[0] == 1;
                for (int j = j0; j <= j1 && same; ++j)
                    for (int i = i0; i <= i1 && same; ++i) {
                        const uint16_t *pr = R.pairs.data() + (static_cast<size_t>(j) * W + i) * n * 2 + 2 * ch;
                        same = pr[0] == 1 && pr[1] == first[1];
                    }
                if (!same)
                    for (int y = 0; y < 64; ++y)
                        for (int x = 0; x < 64; ++x)
                            map[(static_cast<size_t>(y) * pitch + 64 * c + x) * n + ch] = 0;
            }
        }
    }
}

// Turns the edge settings into a scaling of the loaded rows. Modes 1 to 4 scale the mask by the
// strongest edge measure among the planes; mode 5 scales source and destination alpha by the
// likeness to the reference colour. The first and last column of the window stay as they were.
void Pinsel::FilterBuff::measureRows(int from, int to)
{
    Run &R = *run;
    const int n = R.planes;
    const int cols = pitch;
    uint16_t ref[4] = {0, 0, 0, 0};
    int refCount = 0;
    if (edgeMode == 5) {
        // The reference colour is brought into the buffers' colour kind, so its channels can be
        // compared with the planes directly.
        FColor c(referenceColor, bufferModel.kind);
        if (const uint16_t *ch = c.channels()) {
            refCount = std::min(FColor::channelCount(c.kind), n);
            std::copy(ch, ch + refCount, ref);
        }
    }
    // Measures are taken from the unscaled rows, so the results go to a copy.
    std::vector<uint16_t> out(static_cast<size_t>(cols));
    for (int y = from; y <= to; ++y) {
        const size_t row = static_cast<size_t>(y) * pitch;
        for (int x = 1; x < cols - 1; ++x) {
            const size_t at = row + x;
            if (edgeMode >= 1 && edgeMode <= 4) {
                unsigned v = 0;
                if (R.srcAlpha[at] != 0)
                    for (int k = 0; k < n; ++k)
                        v = std::max(v, edgeMeasure(edgeMode, R.src[k].data() + at, R.mask.data() + at,
                                                    R.srcAlpha.data() + at, pitch));
                // Modes 1 to 4 invert before the threshold while mode 5 inverts after it, so the
                // same settings give different results if the order is changed.
                if (invertMeasure)
                    v = 0xFFFF - v;
                v = thresholdMap(v, measureThreshold);
                out[x] = static_cast<uint16_t>(scale16(R.mask[at], v));
            } else if (edgeMode == 5) {
                const int m = std::min(refCount, n);
                if (m == 0) {
                    // Without reference channels to compare, the alpha stays as it is.
                    out[x] = R.srcAlpha[at];
                    continue;
                }
                int pmin = 0xFFFF, pmax = 0, cmin = 0xFFFF, cmax = 0;
                for (int k = 0; k < m; ++k) {
                    pmin = std::min<int>(pmin, R.src[k][at]);
                    pmax = std::max<int>(pmax, R.src[k][at]);
                    cmin = std::min<int>(cmin, ref[k]);
                    cmax = std::max<int>(cmax, ref[k]);
                }
                // Likeness starts from the worst channel once each colour's minimum is taken off,
                // then shrinks with the distance of the maxima and of the minima. Against white,
                // pure red differs by 0xFFFF in the first step and gives 0. Mid grey 0x8000 passes
                // that step with 0xFFFF, then falls to 0x8000 and 0x4000. An exact match keeps
                // 0xFFFF.
                unsigned s = 0xFFFF;
                for (int k = 0; k < m; ++k)
                    s = std::min<unsigned>(s, 0xFFFF - std::abs((R.src[k][at] - pmin) - (ref[k] - cmin)));
                s = scale16(s, 0xFFFF - std::abs(pmax - cmax));
                s = scale16(s, 0xFFFF - std::abs(pmin - cmin));
                s = thresholdMap(s, measureThreshold);
                if (invertMeasure)
                    s = 0xFFFF - s;
                out[x] = static_cast<uint16_t>(scale16(R.srcAlpha[at], s));
            }
        }
        for (int x = 1; x < cols - 1; ++x) {
            if (edgeMode == 5) {
                // The destination alpha was preset before the measuring, so it has to be given the
                // scaled value as well.
                R.srcAlpha[row + x] = out[x];
                R.dstAlpha[row + x] = out[x];
            } else {
                R.mask[row + x] = out[x];
            }
        }
    }
}

Pinsel::FilterBuffAll::FilterBuffAll(int o, uint8_t spare) : FilterBuff(o, spare) { wholeImage = 1; }

// The window already holds the entire area, so no margin tiles are needed and the rows go over in
// a single call.
void Pinsel::FilterBuffAll::margins(int &top, int &bottom, int &left, int &right, int &rowStep, int &mode)
{
    top = bottom = left = right = 0;
    rowStep = 1;
    mode = 1;
}

void Pinsel::FilterBuffAll::onInterval(Pinsel &)
{
    // Nothing to write outside a run, when the window's buffers do not exist.
    if (!run)
        return;
    for (int j = 0; j < windowHeight; ++j)
        for (int i = 0; i < windowWidth; ++i) {
            // A mark is cleared once its tile is written, so each call writes just the tiles
            // marked since the last one. A tile marked again later is written again with its newer
            // content.
            uint8_t &mark = tileMap[static_cast<size_t>(j) * windowWidth + i];
            if (mark) {
                writeWindowTile(i, j, true);
                mark = 0;
            }
        }
}

} // namespace QZ
