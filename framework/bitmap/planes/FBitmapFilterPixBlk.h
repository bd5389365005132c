#pragma once
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/tools/Pinsel.h"

#include <cstdint>
#include <vector>

namespace QZ {

// An adjustment layer: one image filter and, in plane slot 0, the plane that
// says where and how strongly it acts (or an empty slot). The layer owns a
// private tool host that it hands to the filter.
//
// The tool host and the filters live in libraries above this one; they
// install how a filter layer makes and deletes its host and reads, writes and
// deletes its filter. While no filter reader is installed, the filter record
// of a loaded layer is kept as it was stored (its class name and body) and
// written back unchanged, so that loading and saving loses no adjustment.
class FBitmapFilterPixBlk : public FBitmapMLT {
public:
    // initMembers, no plane slot.
    FBitmapFilterPixBlk(int width, int height, uint8_t createFlags);
    // Deletes the filter and the host, then the planes.
    ~FBitmapFilterPixBlk() override;

    int kind() const override { return KindFilter; }
    bool isFilterLayer() const override { return true; }
    int contentClass() const override { return 1; }
    // A single-channel model, as a plane's.
    void rebuildColors() override;
    // A filter layer of the size with one plane slot, holding an empty copy
    // of this layer's plane when it has one; the filter is not copied.
    FBitmap *newSameKind(int width, int height, uint8_t createFlags) override;

    // An end marker; 1 and the filter's record, or 0; an end marker.
    void saveBody(ARCBase &archive, Progress *progress, PaletteWriteTable *table) override;
    // The body as saveBody writes it; after the container's end marker a
    // presence word, a filter record when it is not 0, an end marker. Bad
    // markers and short data throw ErrBadData, as does a filter record
    // whose frame lies about its lengths; the layer is then left as it was.
    void readBody(ARCBase &archive);

    // A copy of this size and flags with its own host, the plane copied
    // (sharing its tiles) and the filter copied through its record.
    FBitmap *copyRectAs(FBitmapRoot *root, int targetType, int bits, bool copyAlpha, bool copyClip,
                        bool copyLayers, bool withActive, PaletteCopyMap *map) override;
    // The plane's tile; without a plane one uniform 0xFFFF tile.
    void getPlaneTilesImpl(TileSet16 &out, Point tile) override;
    // The compositor's call: applyToTiles in the model of the layers below,
    // under the strength tile when the zoomed renderers give one, else under
    // the plane's tile times the layer's coverage.
    void applyFilterTile(TileSet16 &planes, Tile16 &coverage, Point tile, const Tile16 *strength) override;
    // Filters the running result (planes in model, with its coverage)
    // under mask at tile position; nothing without a filter, an installed
    // applier or for a uniform 0 mask.
    void applyToTiles(Point tile, const Tile16 &mask, TileSet16 &planes, Tile16 &coverage, const ColorModel &model);

    // Makes the host (none while no host maker is installed) and clears the
    // filter.
    void initMembers();
    // Stores a filter (or none); with deleteOld the present one is deleted
    // first, else it is let go of. A stored record is dropped either way.
    void setFilter(Pinsel::Filter *filter, bool deleteOld);

    // Installed by the tool host's library.
    using HostMaker = Pinsel *(*)();
    using HostDeleter = void (*)(Pinsel *);
    static void setHostMaker(HostMaker make, HostDeleter destroy);
    // Installed by the filters' library. The reader answers a new filter,
    // or none for a record of a class it does not know (read past whole).
    using FilterReader = Pinsel::Filter *(*)(ARCBase &archive);
    using FilterWriter = void (*)(Pinsel::Filter &filter, ARCBase &archive);
    using FilterDeleter = void (*)(Pinsel::Filter *);
    static void setFilterForm(FilterReader read, FilterWriter write, FilterDeleter destroy);
    // Installed by the filters' library: runs the filter on working copies
    // and merges its result into planes and coverage.
    using FilterApplier = void (*)(FBitmapFilterPixBlk &layer, Pinsel::Filter &filter, Point tile,
                                   const Tile16 &mask, TileSet16 &planes, Tile16 &coverage,
                                   const ColorModel &model);
    static void setFilterApplier(FilterApplier apply);

    Pinsel *host;            // owned
    Pinsel::Filter *filter;  // owned
    // The stored filter record (int32 name length, name, int32 body length,
    // body), kept when no filter reader is installed or the reader does not
    // know its class, and written back unchanged.
    std::vector<uint8_t> storedFilter;

private:
    void dropFilter();
};

} // namespace QZ
