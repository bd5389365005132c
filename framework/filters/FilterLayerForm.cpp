// Adjustment layers read, write, delete and run their filters through this
// library.
#include "framework/bitmap/planes/FBitmapFilterPixBlk.h"
#include "framework/kernels/blend/Compose.h"
#include "framework/filters/FilterPixBlk.h"

#include <memory>
#include <vector>

namespace QZ {

namespace {

using Tile16 = FBitmap::Tile16;

Pinsel::Filter *readFilter(ARCBase &a) { return Pinsel::Filter::readFilter(a); }
void writeFilter(Pinsel::Filter &f, ARCBase &a) { f.writeObject(a); }
void deleteFilter(Pinsel::Filter *f) { delete f; }

// The working copies of one applyFilter call. A filter may compose another
// picture that holds a filter layer, so each nesting depth has its own.
struct Scratch {
    TileSet16 planes;
    Tile16 coverage;
    TileSet16 converted;
};
// Held by pointer, so a nested frame can grow the vector while the outer frames go on using their
// own Scratch.
std::vector<std::unique_ptr<Scratch>> scratches;
int scratchDepth = 0;

class ScratchFrame {
public:
    ScratchFrame()
    {
        // A depth gets its Scratch the first time it is reached; later calls at that depth reuse
        // it.
        if (static_cast<int>(scratches.size()) <= scratchDepth)
            scratches.emplace_back(new Scratch);
        s = scratches[static_cast<size_t>(scratchDepth++)].get();
    }
    // Also runs when the filter throws, so the depth stays in step with the live frames and the
    // tile sets are emptied between calls.
    ~ScratchFrame()
    {
        s->planes.clear();
        s->converted.clear();
        s->coverage.setUniform(0);
        --scratchDepth;
    }
    ScratchFrame(const ScratchFrame &) = delete;
    ScratchFrame &operator=(const ScratchFrame &) = delete;
    Scratch *s;
};

// Builds a model on first use and keeps it. The kind is not checked here: applyFilter passes 1 to
// 11 or KindRGB.
const ColorModel &modelOfKind(int kind)
{
    static ColorModel *models[12] = {};
    if (!models[kind])
        models[kind] = new ColorModel(kind);
    return *models[kind];
}

void applyFilter(FBitmapFilterPixBlk &layer, Pinsel::Filter &filterBase, FBitmap::Point at, const Tile16 &mask,
                 TileSet16 &planes, Tile16 &coverage, const ColorModel &model)
{
    auto *filter = dynamic_cast<Pinsel::FilterPixBlk *>(&filterBase);
    if (!filter || !layer.host)
        return;
    Pinsel &host = *layer.host;
    // coverage plays the part of the layer's alpha in this function; uniformly 0 means there is no
    // opaque area to filter.
    if (!coverage.block && coverage.value == 0 && filter->limitsToOpaqueArea(host))
        return;
    ScratchFrame frame;
    Scratch &w = *frame.s;
    copyTileSet(w.planes, planes);
    w.coverage = coverage;
    filter->colorModel = model;
    const uint32_t accepted = filter->acceptedColorTypes(host);
    const int t = model.kind;
    // The range test comes first, so the shift is defined and kind 0 counts as not accepted. Kind
    // 3, for example, needs bit 8 in accepted.
    const bool ok = t >= 1 && t <= 11 && (accepted & (1u << t));
    const int named = filter->preferredColorType();
    // The filter may change its copy; the merge at the end needs the mask as it came in.
    Tile16 m(mask);
    int code;
    if (ok && named == 0) {
        code = filter->processTile(host, at, w.planes, w.coverage, m);
    } else {
        // The filter's named type counts only if the layer's own type is accepted; otherwise the
        // work is done in RGB.
        const int k = ok && named >= 1 && named <= 11 ? named : ColorModel::KindRGB;
        const ColorModel &km = modelOfKind(k);
        const Tile16 full(0xFFFF), none(0);
        w.converted.fillEmpty(FColor::channelCount(k));
        composeTiles16(w.converted, km, w.planes, model, full, BlitParam(), none, full);
        code = filter->processTile(host, at, w.converted, w.coverage, m);
        composeTiles16(w.planes, model, w.converted, km, full, BlitParam(), none, full);
    }
    Pinsel::FilterPixBlk::mergeResult(code, planes, coverage, w.planes, w.coverage, mask, true);
}

} // namespace

} // namespace QZ

extern "C" {
// Taken in by every program that links this library.
extern const int qz_filters_layer_form;
// The comma expression makes both registrations during static initialisation, then yields 1.
const int qz_filters_layer_form =
    (QZ::FBitmapFilterPixBlk::setFilterForm(QZ::readFilter, QZ::writeFilter, QZ::deleteFilter),
     QZ::FBitmapFilterPixBlk::setFilterApplier(QZ::applyFilter), 1);
}
