// The adjustment layer: its members, its record body and the services that
// the tool host's and the filters' libraries install.
#include "framework/bitmap/planes/FBitmapFilterPixBlk.h"

#include "framework/core/ARCBase.h"
#include "framework/core/BuffArc.h"
#include "framework/core/OwnPtr.h"
#include "framework/tiles/TileSet.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"

#include <algorithm>

namespace QZ {

namespace {

// All hooks are null until the libraries above install them, and each use in this file tests for
// that, so a layer can be made, loaded, copied and saved without them.
FBitmapFilterPixBlk::HostMaker hostMaker = nullptr;
FBitmapFilterPixBlk::HostDeleter hostDeleter = nullptr;
FBitmapFilterPixBlk::FilterReader filterReader = nullptr;
FBitmapFilterPixBlk::FilterWriter filterWriter = nullptr;
FBitmapFilterPixBlk::FilterDeleter filterDeleter = nullptr;
FBitmapFilterPixBlk::FilterApplier filterApplier = nullptr;

void badData() { QZGlobal::throwError(ErrBadData); }

// Appends the lowest byte first, whatever the machine's byte order: 0x01020304 becomes 04 03 02
// 01. This has to match the archive's own int32 form, because saveBody writes the record out raw
// and the filter reader parses it again.
void appendInt32(std::vector<uint8_t> &out, int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

// The frame of a filter record: int32 N and the class name's N bytes (none
// when N is not positive), int32 B and the body's B bytes.
std::vector<uint8_t> readStoredFilter(ARCBase &a)
{
    std::vector<uint8_t> out;
    const int32_t nameLength = a.readInt32();
    // The length is kept exactly as read, even when it is zero or negative, so that the record is
    // written back unchanged.
    appendInt32(out, nameLength);
    if (nameLength > 0)
        readBounded(a, nameLength, out);
    const int32_t bodyLength = a.readInt32();
    if (bodyLength < 0)
        badData();
    appendInt32(out, bodyLength);
    readBounded(a, bodyLength, out);
    return out;
}

} // namespace

void FBitmapFilterPixBlk::setHostMaker(HostMaker make, HostDeleter destroy)
{
    hostMaker = make;
    hostDeleter = destroy;
}

void FBitmapFilterPixBlk::setFilterForm(FilterReader read, FilterWriter write, FilterDeleter destroy)
{
    filterReader = read;
    filterWriter = write;
    filterDeleter = destroy;
}

void FBitmapFilterPixBlk::setFilterApplier(FilterApplier apply) { filterApplier = apply; }

FBitmapFilterPixBlk::FBitmapFilterPixBlk(int w, int h, uint8_t flags)
    : FBitmapMLT(w, h, flags), host(nullptr), filter(nullptr)
{
    colorModel.set(ColorModel::KindGray, nullptr, false);
    // host must already be null here, as the initialiser list makes it: initMembers deletes
    // whatever host it finds.
    initMembers();
}

FBitmapFilterPixBlk::~FBitmapFilterPixBlk()
{
    dropFilter();
    if (host && hostDeleter)
        hostDeleter(host);
    host = nullptr;
}

// Can be called again, as a former host is deleted first. The filter pointer is only cleared, so a
// caller that still holds a filter has to drop it beforehand.
void FBitmapFilterPixBlk::initMembers()
{
    if (host && hostDeleter)
        hostDeleter(host);
    host = hostMaker ? hostMaker() : nullptr;
    filter = nullptr;
    storedFilter.clear();
}

void FBitmapFilterPixBlk::dropFilter()
{
    if (filter && filterDeleter)
        filterDeleter(filter);
    filter = nullptr;
}

// With deleteOld set, f must not be the present filter, since that one is deleted before f is
// stored. Clearing the stored record keeps one source for the adjustment: a live filter or a kept
// record, not both.
void FBitmapFilterPixBlk::setFilter(Pinsel::Filter *f, bool deleteOld)
{
    if (deleteOld)
        dropFilter();
    filter = f;
    storedFilter.clear();
}

void FBitmapFilterPixBlk::rebuildColors() { colorModel.set(ColorModel::KindGray, nullptr, true); }

FBitmap *FBitmapFilterPixBlk::newSameKind(int w, int h, uint8_t flags)
{
    FBitmapFilterPixBlk *c = new FBitmapFilterPixBlk(w, h, flags);
    // The new layer is held by a plain pointer, so a failure while its slot or plane is being made
    // has to delete it here.
    try {
        const int slot = c->appendChild();
        c->sendEvent(EvChildSlotAppended, nullptr, slot);
        if (FBitmap *p = childAt(0))
            c->setChildAt(slot, p->createSameKind(w, h, flags, true), true);
    } catch (...) {
        delete c;
        throw;
    }
    return c;
}

void FBitmapFilterPixBlk::saveBody(ARCBase &a, Progress *, PaletteWriteTable *)
{
    a.writeEndMarker();
    if (filter && filterWriter) {
        a.writeInt32(1);
        // A live filter takes precedence over a stored record. The record already contains its own
        // two lengths, so its bytes follow the presence word directly and read back like a freshly
        // written filter.
        filterWriter(*filter, a);
    } else if (!filter && !storedFilter.empty()) {
        a.writeInt32(1);
        a.write(storedFilter.data(), static_cast<int>(storedFilter.size()));
    } else {
        a.writeInt32(0);
    }
    a.writeEndMarker();
}

void FBitmapFilterPixBlk::readBody(ARCBase &a)
{
    FBitmapMLT::readBody(a);
    if (a.readInt32() != 0) {
        // The record and the closing end marker are both read before the filter is replaced, so
        // short data or a bad marker throws while the present filter is still in place.
        std::vector<uint8_t> stored = readStoredFilter(a);
        a.readEndMarker();
        Pinsel::Filter *f = nullptr;
        if (filterReader) {
            // The record is read from its own bytes, so that a class the
            // reader does not know is still kept whole.
            BuffArc record(static_cast<int>(stored.size()), 0x10000);
            // The copy takes over version and level so that the filter reader interprets the bytes
            // by the same format as in the source archive.
            record.version = a.version;
            record.level = a.level;
            record.write(stored.data(), static_cast<int>(stored.size()));
            record.seek(0);
            f = filterReader(record);
        }
        setFilter(f, true);
        // This must come after setFilter, which clears storedFilter. A null f means that no reader
        // is installed or that it did not know the class.
        if (!f)
            storedFilter.swap(stored);
        return;
    }
    a.readEndMarker();
}

// Of the arguments only copyAlpha has an effect, passed on to the plane's duplicate; size and
// flags come from this layer. The owning pointer deletes the unfinished copy if a step throws.
FBitmap *FBitmapFilterPixBlk::copyRectAs(FBitmapRoot *, int, int, bool copyAlpha, bool, bool, bool,
                                         PaletteCopyMap *)
{
    OwnPtr<FBitmapFilterPixBlk> c(new FBitmapFilterPixBlk(width, height, createFlags));
    const int slot = c->appendChild();
    c->sendEvent(EvChildSlotAppended, nullptr, slot);
    if (FBitmap *p = childAt(0)) {
        c->setChildAt(slot, p->duplicate(copyAlpha), true);
    }
    if (filter && filterWriter && filterReader) {
        // The filter is duplicated by writing it to memory and reading it back, so the copy gets
        // an object of its own. The writer and the reader use the same buffer and therefore the
        // same version.
        BuffArc record(0x10000, 0x10000);
        record.version = 2;
        filterWriter(*filter, record);
        record.seek(0);
        c->setFilter(filterReader(record), false);
    } else if (!filter) {
        c->storedFilter = storedFilter;
    }
    return c.release();
}

void FBitmapFilterPixBlk::getPlaneTilesImpl(TileSet16 &out, Point tile)
{
    if (childAt(0)) {
        FBitmapMLT::getPlaneTilesImpl(out, tile);
        return;
    }
    out.clear();
    out.add(Tile16(0xFFFF));
}

void FBitmapFilterPixBlk::applyFilterTile(TileSet16 &planes, Tile16 &coverage, Point tile, const Tile16 *strength)
{
    if (!filter || !filterApplier)
        return;
    if (strength) {
        // The planes belong to the layers being composed, so the parent's colour model describes
        // them; this layer's own model is the gray one of its mask and serves only when there is
        // no parent.
        applyToTiles(tile, *strength, planes, coverage, parent ? parent->colors() : colors());
        return;
    }
    // Starts at full strength, which remains the mask when the layer has no plane or the plane
    // delivers no tile.
    Tile16 mask(0xFFFF);
    if (childAt(0)) {
        TileSet16 own;
        getPlaneTiles(own, tile);
        if (own.count > 0)
            mask = own.tiles[0];
    }
    Tile16 layerCoverage;
    coverageTile(layerCoverage, tile, CoverAll);
    mask.multiplyBy(layerCoverage);
    applyToTiles(tile, mask, planes, coverage, parent ? parent->colors() : colors());
}

void FBitmapFilterPixBlk::applyToTiles(Point tile, const Tile16 &mask, TileSet16 &planes, Tile16 &coverage,
                                      const ColorModel &model)
{
    if (!filter || !filterApplier)
        return;
    // The value counts only when there is no block. A mask whose samples all happen to be 0 still
    // runs the filter.
    if (!mask.block && mask.value == 0)
        return;
    filterApplier(*this, *filter, tile, mask, planes, coverage, model);
}

} // namespace QZ
