/*
 * Builds, loads, saves and edits one album page, held as a root bitmap with four layers added in a
 * fixed order: texture, vector, binding, panel. The tree comes either from picture files through
 * buildLayerTree or from a page record through read, and write hands the same parts back to a
 * record. Photos, empty cells and captions are units of the vector layer's document and carry a
 * tag id that ties them to photo records and to each other. Edits to those units run through a
 * temporary host that throws its undo steps away. The coded vector layer is kept with a signature,
 * so an unchanged layer is written again without being coded again.
 */
#include "album/model/CAlbumPage.h"

#include "album/model/AlbumBitmaps.h"
#include "album/model/AlbumFiles.h"
#include "album/model/AlbumHelpers.h"
#include "album/model/CAlbumBookInfo.h"
#include "album/model/CAlbumPhotoInfo.h"
#include "album/model/PageRecord.h"
#include "album/model/UnitTags.h"
#include "album/model/YUndo.h"
#include "album/model/Guarded_p.h"
#include "controls/PathHelpers.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/base/MaskList.h"
#include "framework/bitmap/generated/FBitmapTexture.h"
#include "framework/bitmap/imageio/YImageAccess.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/bitmap/records/BitmapCopy.h"
#include "framework/core/ARCBase.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/PlaneValues.h"
#include "framework/display/cache/CacheView.h"
#include "framework/stroke/Aid.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/TextAttrSet.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/Unit.h"
#include "framework/tools/PinselAids.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/win32/Gdi.h"

#include <shlwapi.h>
#include <windows.h>

#include <memory>

using QZ::FBitmap;
using QZ::FBitmapRoot;
using QZ::FBitmapTexture;
using QZ::FStroke::Basis;
using QZ::FStroke::Unit;

namespace {

// Pictures wider than this are stretched over half of the spread; those up to and including 500
// pixels keep their size and repeat as small tiles.
constexpr int kWideTexture = 500;
// Side of the blank tile that stands in for a missing texture or binding picture, and the width of
// the fallback binding strip.
constexpr int kFallbackTile = 64;

using AlbumModel::guarded;

// The factors are ratios of new to old size, so 0.5 halves a side. The bitmap is changed in place
// and the object handed back is deleted at once, so nothing is left for an undo.
void resizeBitmap(FBitmap *bitmap, float fx, float fy)
{
    delete bitmap->resizeTree(fx, fy, true, true, false, nullptr, 0, false, false);
}

// Works in place like resizeBitmap, in quarter turns; width and height must be read again
// afterwards.
void rotateBitmap(FBitmap *bitmap, int turns) { delete bitmap->rotate90Tree(turns, true, true, false, nullptr); }

// The layer blit in copy mode: source composed into target of the same size.
void blitCopy(FBitmap *target, FBitmap *source, bool withAlpha)
{
    // The list stays empty, so no mask limits the copy.
    QZ::MaskList masks;
    target->composeFrom(QZ::BlitParam(1, -1, 0, nullptr, 0, 0), source, masks, withAlpha, false, nullptr, nullptr);
}

// A picture file as a layer tree, none when missing or unreadable.
FBitmap *loadPicture(const CString &path)
{
    // Null means "no picture" to the callers, which then fall back to a blank tile or refuse the
    // change. Otherwise the caller owns the tree.
    if (path.IsEmpty() || !PathFileExistsA(path))
        return nullptr;
    return YImageAccess::loadImage(path, false, 0);
}

// The picture on an opaque white RGB bitmap of its size.
FBitmap *flattenOnWhite(FBitmap *picture)
{
    std::unique_ptr<FBitmap> flat(newBitmapRGB(picture->width, picture->height, false, false, 8));
    // When the bitmap could not be made, the copy is skipped and release() returns null, so
    // callers have to test the result.
    if (flat)
        blitCopy(flat.get(), picture, false);
    return flat.release();
}

// The picture in a transparent RGB bitmap with alpha of its size.
FBitmap *copyWithAlpha(FBitmap *picture)
{
    std::unique_ptr<FBitmap> copy(newBitmapRGB(picture->width, picture->height, true, false, 8));
    // Unlike flattenOnWhite, this copies the alpha too, so a binding or cell picture keeps its
    // transparent parts.
    if (copy)
        blitCopy(copy.get(), picture, true);
    return copy.release();
}

// The caller owns the result. Used wherever the source has to stay with its owner, such as a
// picture of the book, a template or a tile still on the page.
FBitmap *deepCopy(FBitmap *bitmap)
{
    return QZ::copyTreeFrom(*bitmap, nullptr, 0, 0, true, true, true, false, nullptr, nullptr);
}

// A page's texture tile from its file, as a page of (width, height) is
// built with it; none when the file is missing or unreadable.
FBitmap *textureTile(const CString &path, int width, int height)
{
    std::unique_ptr<FBitmap> picture(loadPicture(path));
    if (!picture)
        return nullptr;
    // A wide picture becomes half the page width and the full height. For a 1000 x 700 page and a
    // 2000 x 1400 picture the factors are 0.25 and 0.5, giving a 500 x 700 tile that fits twice
    // across the spread.
    if (picture->width > kWideTexture)
        resizeBitmap(picture.get(), float(width) * 0.5f / float(picture->width), float(height) / float(picture->height));
    return flattenOnWhite(picture.get());
}

CString dataFolder()
{
    // The parts are joined without a separator, so the program folder has to end in a backslash.
    CString folder;
    getProgramFolder(folder);
    return folder + "Env\\Lumoro\\";
}

CString nullCellPath() { return dataFolder() + "NullCellBitmap.qzf"; }

// The panel of a cover or back cover: pale yellow, opaque; of an inner
// page: transparent.
FBitmap *newPanel(int kind, int width, int height, int quarterTurns)
{
    // With one quarter turn the width and height passed in are already swapped, so the halves of
    // the spread lie one above the other and the height is halved instead of the width. The lower
    // bound of 1 avoids an empty bitmap for a page one pixel wide or high.
    int wp = width, hp = height;
    const bool half = kind == CAlbumPage::kCover || kind == CAlbumPage::kBackCover;
    if (half) {
        if (quarterTurns == 1)
            hp = std::max(1, height / 2);
        else
            wp = std::max(1, width / 2);
    }
    std::unique_ptr<FBitmap> panel(newBitmapRGB(wp, hp, true, false, 8));
    if (!panel)
        return nullptr;
    // An inner page skips this block and keeps the bitmap as created. For a cover the colour is
    // given as one 16-bit value per plane and the alpha mask is set to full; without a mask the
    // panel is given up.
    if (half) {
        QZ::PlaneValues pale;
        pale.add(65535);
        pale.add(65535);
        pale.add(49152);
        panel->fill(pale, 0);
        panel->createAlphaMask(65535, 8);
        if (!panel->alphaMask)
            return nullptr;
    }
    // The offset uses the rounded half, so the panel ends flush with the far edge: at width 1001
    // the panel is 500 wide and starts at 501. read() places a stored panel by the same sum.
    if (kind == CAlbumPage::kBackCover)
        panel->setOffset(quarterTurns == 1 ? QZ::TmpPoint<int>(0, height - hp) : QZ::TmpPoint<int>(width - wp, 0),
                         false);
    return panel.release();
}

// The fallback binding strip: a 64 x height layer over a transparent tile.
FBitmap *newEmptyBinding(int height)
{
    std::unique_ptr<FBitmap> tile(newBitmapRGB(kFallbackTile, kFallbackTile, true, false, 8));
    if (!tile)
        return nullptr;
    std::unique_ptr<FBitmapTexture> layer(new FBitmapTexture(kFallbackTile, height, 1));
    // The layer owns the tile from here, so releasing the layer hands both to the caller.
    layer->setChildAt(0, tile.release(), false);
    return layer.release();
}

// A binding layer over the picture, centred horizontally on the page.
FBitmap *newBinding(FBitmap *tile, int pageWidth, int pageHeight)
{
    // Takes over the tile at once, so it is freed if making the layer throws. The plain pointer
    // stays valid below because the layer then owns the tile.
    std::unique_ptr<FBitmap> owned(tile);
    std::unique_ptr<FBitmapTexture> layer(new FBitmapTexture(tile->width, pageHeight, 1));
    layer->setChildAt(0, owned.release(), false);
    // For a page 1000 wide and a tile 64 wide, x is 468; the layer moves by 468 and its tile by
    // -468. A tile wider than the page gives a negative x and sticks out on both sides.
    const int x = (pageWidth - layer->width) / 2;
    layer->setOffset(QZ::TmpPoint<int>(x, 0), false);
    tile->setOffset(QZ::TmpPoint<int>(-x, 0), false);
    return layer.release();
}

// The bitmap-change step of a unit, run through the host; the bitmap is
// freed unless the unit's document took it.
void changeUnitBitmap(QZ::Pinsel &host, Unit *unit, FBitmap *bitmap, bool refit, bool keepAspect)
{
    std::unique_ptr<FBitmap> owned(bitmap);
    // The stroke-level change is wrapped in a path-level one, which is the form the host starts.
    std::unique_ptr<QZ::FStroke::AidUnitChgBitmap> inner(
        new QZ::FStroke::AidUnitChgBitmap(nullptr, unit, bitmap, refit, keepAspect));
    host.startAid(new QZ::Pinsel::AidPathUnitChgBitmap(nullptr, inner.release()), 0);
    // Ownership can be settled only after the aid has run. Without this test the bitmap would be
    // freed while the unit still uses it, or leak when the unit did not take it.
    if (QZ::FStroke::AidUnitChgBitmap::linked(unit, bitmap))
        owned.release();
}

void retagUnit(QZ::Pinsel &host, Unit *unit, uint32_t kind, uint32_t id, bool keepPayload)
{
    QZ::Array<uint8_t> payload;
    // The payload has to be read before the new tag replaces the old one. Without keepPayload the
    // new tag is made with a null pointer and a count of zero.
    if (keepPayload)
        getUnitTagPayload(unit, payload);
    // No aid means that there is nothing to start, and the unit keeps its tag.
    if (QZ::Pinsel::AidPathUnitChgUsrBuff *aid =
            makeUnitTagAid(nullptr, unit, kind, id, payload.count > 0 ? payload.items : nullptr, payload.count))
        host.startAid(aid, 0);
}

// The page record with the page's photo records: those read are registered
// as files in use of the album and kept by the page; those written are the
// records of the page's photo units.
class PageRecordIO : public PageRecord {
public:
    explicit PageRecordIO(CAlbumPage &page) : page(page) {}

    // Filled by CAlbumPage::write in the order of the photo units; photoCount and writePhoto work
    // by index on it, so its length and order must not change during the write.
    QZ::Array<CAlbumPhotoInfo *> written; // not owned; none where missing

protected:
    void readPhoto(QZ::ARCBase &archive, const CString &albumFolder) override
    {
        std::unique_ptr<CAlbumPhotoInfo> info(new CAlbumPhotoInfo);
        // Its result is not kept: the end marks decide.
        info->read(archive, albumFolder);
        // The page owns the record from here; its destructor offers it to the book or deletes it.
        page.getPhotoInfos().append(info.release());
    }
    int photoCount() const override { return written.count; }
    bool writePhoto(QZ::ARCBase &archive, int index) override
    {
        // An entry is null when no record was found for the unit's id; this reports false for it.
        CAlbumPhotoInfo *info = written[index];
        return info && info->write(archive);
    }
    // The vector layer's stream as stored is kept; the page signs it once
    // the layer is built (CAlbumPage::read).
    FBitmap *readPicture(QZ::ARCBase &archive, int index) override
    {
        // The other pictures, and the vector layer while streams are not kept, are read straight
        // from the archive.
        if (index != kVector || !CAlbumPage::keepWrittenStreams)
            return PageRecord::readPicture(archive, index);
        RecordingArc recording(archive);
        FBitmap *picture = PageRecord::readPicture(recording, index);
        // Reading may change the version and level on the recording wrapper; without copying them
        // back, later reads from the archive would go on with the old values.
        archive.version = recording.version;
        archive.level = recording.level;
        // Only the bytes are stored here. The signature follows at the end of CAlbumPage::read,
        // since the layer still gets changes on the way into the tree.
        if (picture)
            page.writtenVectorStream().bytes.swap(recording.bytes);
        return picture;
    }
    // The vector layer's stream is copied from the last write while the
    // layer is unchanged, else coded into memory and kept.
    bool writePicture(QZ::ARCBase &archive, int index, FBitmap *bitmap) override
    {
        if (index != kVector || !bitmap)
            return PageRecord::writePicture(archive, index, bitmap);
        EncodedStream &kept = page.writtenVectorStream();
        // With keeping switched off, an earlier stream is dropped too, so it cannot be reused
        // after the switch is turned on again.
        if (!CAlbumPage::keepWrittenStreams) {
            kept.clear();
            ++CAlbumPage::streamsEncoded;
            return PageRecord::writePicture(archive, index, bitmap);
        }
        const uint64_t signature = layerStreamSignature(*bitmap);
        // A signature of 0 means that the layer could not be signed; it matches nothing, so such a
        // layer is coded on each write.
        if (signature != 0 && kept.signature == signature) {
            archive.write(kept.bytes.data(), static_cast<int>(kept.bytes.size()));
            return true;
        }
        // Dropped before coding, so that a failed write leaves no old bytes behind.
        kept.clear();
        // Coding into memory first gives one set of bytes for both the archive and the kept copy,
        // and a failure puts nothing of this picture into the archive.
        QZ::BuffArc memory(0, kStreamGrowth);
        if (!PageRecord::writePicture(memory, index, bitmap))
            return false;
        ++CAlbumPage::streamsEncoded;
        archive.write(memory.data(), memory.size());
        // An unsigned layer is written but not kept, because a later write could not tell whether
        // it had changed.
        if (signature != 0) {
            kept.bytes.assign(memory.data(), memory.data() + memory.size());
            kept.signature = signature;
        }
        return true;
    }

private:
    CAlbumPage &page;
};

} // namespace

// Counts the vector layers coded anew over all pages; a write served from kept bytes does not
// raise it.
int CAlbumPage::streamsEncoded = 0;
// Shared by all pages, and consulted both when a vector layer is read and when it is written.
bool CAlbumPage::keepWrittenStreams = true;

// ---- TmpPinsel -------------------------------------------------------------------

CAlbumPage::TmpPinsel::TmpPinsel(FBitmap *bitmap) : QZ::Pinsel(bitmap, nullptr) {}

// Lets go of the document before the base class is torn down; the document belongs to the page's
// vector layer and outlives this host.
CAlbumPage::TmpPinsel::~TmpPinsel() { attach(nullptr); }

// The steps are deleted on arrival, so edits made through this host cannot be undone.
void CAlbumPage::TmpPinsel::takeUndo(const void *, QZ::Pinsel *, FBitmap::UndoAry *step) { delete step; }

// Called with the page's document before the first aid is started, and with null to detach it.
void CAlbumPage::TmpPinsel::attach(Basis *document) { drafter.setBasis(document); }

// ---- Construction ------------------------------------------------------------------

CAlbumPage::CAlbumPage()
    : pageKind(0), reservedA(0), reservedB(0), book(nullptr), pageBitmap(nullptr), viewCache(nullptr),
      thumbnailCache(nullptr), thumbnailBitmap(nullptr), undoControl(nullptr), thumbnailWidth(0), thumbnailHeight(0),
      photoInfos(0, 16), previewBitmap(nullptr), printBitmap(nullptr)
{
    setDefaults();
}

// The marker is off, with full yellow as its opaque colour. read() replaces these values by the
// stored ones.
void CAlbumPage::setDefaults()
{
    markerFlag = false;
    markerLabel = "マーカー";
    markerColour = QZ::WRGBColor(65535, 65535, 0, 65535);
}

void CAlbumPage::resetMarker() { setDefaults(); }

CAlbumPage::CAlbumPage(int kind, int width, int height, int32_t resA, int32_t resB, const CString *texture,
                       const CString *binding, const CString *templ, bool withCaches)
    : CAlbumPage()
{
    // The delegated constructor has already set the pointers to null. Because it has completed,
    // C++ runs the destructor if anything below throws, and that destructor can cope with a
    // half-built page.
    pageKind = kind;
    reservedA = resA;
    reservedB = resB;
    std::unique_ptr<FBitmap> templateBitmap;
    if (templ && !templ->IsEmpty()) {
        templateBitmap.reset(loadBitmapFile(*templ, false, false));
        // A template that cannot be loaded is ignored and its path is not recorded; the page then
        // gets a blank vector layer.
        if (templateBitmap) {
            guarded(false, [&] {
                // Captions of a template are laid out flat (mesh mode 2).
                QZ::Array<Unit *> captions;
                collectLayerUnits(templateBitmap->pathDocument.get(), captions, kCategoryTextObject);
                QZ::FStroke::TextAttrSet flat;
                // Only the text mode is flagged in the mask, so the captions keep their other
                // attributes.
                flat.chip.mask = QZ::FStroke::TextAttrSet::FieldTextMode;
                flat.textMode = 2;
                for (Unit *caption : captions)
                    delete Unit::applyTextAttr(caption, flat, nullptr, false, nullptr, true);
                return true;
            });
            templatePath = *templ;
        }
    }
    const CString none;
    // The tree takes a copy of the template, which is why the template can be freed right after.
    // The result may be null, so the steps below test for it.
    pageBitmap = buildLayerTree(kind, width, height, texture ? *texture : none, binding ? *binding : none,
                                templateBitmap.get(), 0, 1.0f);
    templateBitmap.reset();
    // Gives each empty cell of the template the placeholder picture. The document is null when the
    // tree could not be built, and the step is then skipped.
    if (Basis *document = getVectorDocument()) {
        guarded(false, [&] {
            TmpPinsel host(pageBitmap);
            host.attach(document);
            QZ::Array<KV::UnitInfo> cells;
            collectPageUnits(document, cells, kCategoryEmptyCell);
            const CString cellPath = nullCellPath();
            for (const KV::UnitInfo &cell : cells) {
                // Loaded anew for each cell, since a unit takes over its bitmap and two units must
                // not own the same one.
                FBitmap *picture = loadBitmapFile(cellPath, false, true);
                if (!picture)
                    continue;
                changeUnitBitmap(host, cell.unit, picture, true, false);
                // The cell keeps its id, so captions with the same id still belong to it.
                retagUnit(host, cell.unit, kTagEmptyCell, cell.tagId, false);
            }
            return true;
        });
    }
    // The texture and binding paths are kept as given even when the file could not be loaded and a
    // blank tile is shown; the template path is set only after a successful load.
    if (texture)
        texturePath = *texture;
    if (binding)
        bindingPath = *binding;
    if (withCaches && pageBitmap)
        buildCaches();
}

CAlbumPage::~CAlbumPage()
{
    // The order matters: the undo control goes first, then the caches are taken off the page
    // bitmap while both exist, and only then are the caches and the bitmap deleted.
    delete undoControl;
    undoControl = nullptr;
    if (pageBitmap) {
        if (viewCache)
            pageBitmap->removeCache(viewCache, false, false);
        if (thumbnailCache)
            pageBitmap->removeCache(thumbnailCache, false, false);
    }
    for (int i = photoInfos.count - 1; i >= 0; --i) {
        CAlbumPhotoInfo *info = photoInfos.items[i];
        // The book is asked first; a true result means that it has taken the record over. Without
        // a book, or when it declines, the record is deleted here.
        if (info && !(book && book->addPhotoInfo(info)))
            delete info;
    }
    photoInfos.removeAll();
    delete viewCache;
    delete thumbnailCache;
    delete pageBitmap;
    delete thumbnailBitmap;
    delete previewBitmap;
    delete printBitmap;
}

// ---- Accessors ----------------------------------------------------------------------

void CAlbumPage::getPageSize(int &width, int &height) const
{
    // A page without a bitmap reports 0 x 0.
    width = pageBitmap ? pageBitmap->width : 0;
    height = pageBitmap ? pageBitmap->height : 0;
}

// Returns the first match in reading order, or null; the list may hold null entries. The page
// keeps ownership.
CAlbumPhotoInfo *CAlbumPage::findPhotoInfo(int32_t id) const
{
    for (CAlbumPhotoInfo *info : photoInfos)
        if (info && info->id == id)
            return info;
    return nullptr;
}

// Null when there is no page bitmap or it has too few layers; getVectorDocument passes that null
// on, and its callers test for it.
FBitmap *CAlbumPage::getVectorLayer() const
{
    return pageBitmap && pageBitmap->layerCount() > kVectorLayer ? pageBitmap->layerAt(kVectorLayer) : nullptr;
}

Basis *CAlbumPage::getVectorDocument() const
{
    FBitmap *layer = getVectorLayer();
    return layer ? layer->pathDocument.get() : nullptr;
}

// ---- Building -----------------------------------------------------------------------

FBitmapRoot *CAlbumPage::buildLayerTree(int kind, int width, int height, const CString &texture, const CString &binding,
                                        FBitmap *templ, int quarterTurns, float scale)
{
    // Sizes are cut down to whole pixels but stay at least 1. A 1001 x 700 page at scale 0.5
    // becomes 500 x 350, and with one quarter turn 350 x 500. From here on W and H are the turned
    // sizes.
    int W = std::max(1, int(float(width) * scale));
    int H = std::max(1, int(float(height) * scale));
    if (quarterTurns == 1)
        std::swap(W, H);
    return guarded<FBitmapRoot *>(nullptr, [&]() -> FBitmapRoot * {
        // Each part stays in its own smart pointer until the whole set exists, so an early return
        // frees what was built.
        std::unique_ptr<FBitmapRoot> root(newRootBitmap(W, H));
        if (!root)
            return nullptr;
        std::unique_ptr<FBitmapTexture> textureLayer(new FBitmapTexture(W, H, 1));

        if (std::unique_ptr<FBitmap> picture{loadPicture(texture)}) {
            // Turned before it is measured, so the width tested against the limit and the factors
            // below refer to the turned picture.
            if (quarterTurns != 0)
                rotateBitmap(picture.get(), quarterTurns);
            const int pw = picture->width, ph = picture->height;
            // A small tile only follows the page scale: 200 pixels at 0.5 become 100. The wide
            // cases ignore the scale, as W and H already contain it.
            if (pw <= kWideTexture) {
                if (scale != 1.0f)
                    resizeBitmap(picture.get(), scale, scale);
            } else if (quarterTurns == 0) {
                // One picture covers half of the spread.
                resizeBitmap(picture.get(), float(W) * 0.5f / float(pw), float(H) / float(ph));
            } else {
                // Turned, the halves lie one above the other. For a 700 x 1000 page and a turned
                // picture of 1400 x 2000 the factors are 0.5 and 0.25, giving 700 x 500.
                resizeBitmap(picture.get(), float(W) / float(pw), float(H) * 0.5f / float(ph));
            }
            if (FBitmap *flat = flattenOnWhite(picture.get()))
                textureLayer->setChildAt(0, flat, false);
        }
        // The layer must have a tile, because its size is used for the offsets further down.
        if (!textureLayer->childAt(0)) {
            FBitmap *white = newBitmapRGB(kFallbackTile, kFallbackTile, false, false, 8);
            if (!white)
                return nullptr;
            textureLayer->setChildAt(0, white, false);
        }

        std::unique_ptr<FBitmap> bindingLayer;
        if (std::unique_ptr<FBitmap> picture{loadPicture(binding)}) {
            if (scale != 1.0f)
                resizeBitmap(picture.get(), scale, scale);
            if (quarterTurns != 0)
                rotateBitmap(picture.get(), quarterTurns);
            if (FBitmap *tile = copyWithAlpha(picture.get())) {
                // The strip runs the full length of the fold: across the page when turned, down
                // the page otherwise. Its other side is that of the picture.
                const int lw = quarterTurns == 1 ? W : tile->width;
                const int lh = quarterTurns == 1 ? tile->height : H;
                bindingLayer.reset(new FBitmapTexture(lw, lh, 1));
                bindingLayer->setChildAt(0, tile, false);
            }
        }
        if (!bindingLayer) {
            bindingLayer.reset(newEmptyBinding(H));
            if (!bindingLayer)
                return nullptr;
        }

        std::unique_ptr<FBitmap> vectorLayer(buildVectorLayer(W, H, templ, quarterTurns));
        if (!vectorLayer)
            return nullptr;
        std::unique_ptr<FBitmap> panel(newPanel(kind, W, H, quarterTurns));
        if (!panel)
            return nullptr;

        FBitmap *tile = textureLayer->childAt(0);
        FBitmap *bindingTile = bindingLayer->childAt(0);
        if (quarterTurns == 1) {
            // Dividing by the scale gives back the unscaled width, so the choice is the same for a
            // reduced page. The offset is the remainder of W over the tile width: with W 700 and a
            // 200 pixel tile it is 700 - 3 * 200 = 100, so whole tiles end at the right edge.
            if (float(tile->width) / scale < float(kWideTexture))
                tile->setOffset(QZ::TmpPoint<int>(W - tile->width * (W / tile->width), 0), false);
            // A turned strip lies flat and is centred vertically; the tile gets the opposite
            // offset, as in newBinding.
            const int y = (H - bindingLayer->height) / 2;
            bindingLayer->setOffset(QZ::TmpPoint<int>(0, y), false);
            bindingTile->setOffset(QZ::TmpPoint<int>(0, -y), false);
        } else {
            const int x = (W - bindingLayer->width) / 2;
            bindingLayer->setOffset(QZ::TmpPoint<int>(x, 0), false);
            bindingTile->setOffset(QZ::TmpPoint<int>(-x, 0), false);
        }

        // This order fixes the layer indexes used throughout the class. read() adds the layers in
        // the same order, and write() refuses a page with fewer than four.
        root->addLayer(textureLayer.release(), false);
        root->addLayer(vectorLayer.release(), false);
        root->addLayer(bindingLayer.release(), false);
        root->addLayer(panel.release(), false);
        root->setResolution(100);
        return root.release();
    });
}

FBitmap *CAlbumPage::buildVectorLayer(int width, int height, FBitmap *templ, int quarterTurns)
{
    return guarded<FBitmap *>(nullptr, [&]() -> FBitmap * {
        // A template without a stroke document is no use as a vector layer and falls through to
        // the blank one. The template itself is not changed.
        if (templ) {
            std::unique_ptr<FBitmap> copy(deepCopy(templ));
            if (copy && copy->pathDocument) {
                if (quarterTurns == 1)
                    rotateBitmap(copy.get(), 1);
                // The extra 0.001 lifts factor times old size just above the target, so that
                // cutting to whole pixels does not end one short: 300 to 700 aims at 700.001.
                if (copy->width != width || copy->height != height)
                    resizeBitmap(copy.get(), (float(width) + 0.001f) / float(copy->width),
                                 (float(height) + 0.001f) / float(copy->height));
                // The same value a blank layer's document is attached with; read() and
                // duplicateLayout() set it again on their trees.
                copy->pathDocument.get()->contentMode = -1;
                return copy.release();
            }
        }
        std::unique_ptr<FBitmap> layer(newBitmapRGB(width, height, true, false, 8));
        if (!layer)
            return nullptr;
        layer->attachStrokeDoc(-1);
        return layer.release();
    });
}

CString CAlbumPage::keepLastComponents(const CString &path, int n)
{
    return CAlbumBookInfo::keepLastComponents(path, n);
}

// Stored paths are rebased onto the data folder that read() also passes to the record.
bool CAlbumPage::rebaseStoredPath(CString &path, int n) { return PageRecord::rebaseStoredPath(path, n, dataFolder()); }

// ---- The page record -------------------------------------------------------------

bool CAlbumPage::read(QZ::ARCBase &archive, const CString &albumFolder)
{
    // The record is read completely before the page's own fields are touched; photo records are
    // the exception, as they are appended to the page while reading.
    PageRecordIO record(*this);
    if (!record.read(archive, dataFolder(), albumFolder))
        return false;
    pageKind = record.kind;
    reservedA = record.reservedA;
    reservedB = record.reservedB;
    texturePath = record.texturePath;
    bindingPath = record.bindingPath;
    templatePath = record.templatePath;
    const int32_t width = record.width;
    const int32_t height = record.height;
    std::unique_ptr<FBitmapRoot> root(newRootBitmap(width, height));
    if (!root)
        return false;

    std::unique_ptr<FBitmapTexture> textureLayer(new FBitmapTexture(width, height, 1));
    // Code 1 means that the picture is stored in this record, code 2 that it comes from the
    // texture file or the book. With neither, the blank tile below is used.
    const int32_t textureCode = record.codes[PageRecord::kTexture];
    if (textureCode == 1) {
        if (FBitmap *tile = record.pictures[PageRecord::kTexture].release())
            textureLayer->setChildAt(0, tile, false);
    } else if (textureCode == 2) {
        // The album keeps the cover's texture; a back cover's own texture
        // (another picture) comes from its file, and from the cover's only
        // when that file is gone.
        FBitmap *tile = pageKind == kBackCover ? guarded<FBitmap *>(nullptr, [&] {
            return textureTile(texturePath, width, height);
        })
                                               : nullptr;
        if (!tile && book && book->getCoverPicture())
            tile = deepCopy(book->getCoverPicture());
        if (tile)
            textureLayer->setChildAt(0, tile, false);
    }
    // A page always has a texture tile: a later write of an inner page
    // stores it.
    if (!textureLayer->childAt(0)) {
        FBitmap *white = newBitmapRGB(kFallbackTile, kFallbackTile, false, false, 8);
        if (!white)
            return false;
        textureLayer->setChildAt(0, white, false);
    }

    std::unique_ptr<FBitmap> bindingLayer;
    const int32_t bindingCode = record.codes[PageRecord::kBinding];
    FBitmap *bindingTile = nullptr;
    if (bindingCode == 1) {
        if (FBitmap *stored = record.pictures[PageRecord::kBinding].get())
            bindingTile = deepCopy(stored);
    } else if (bindingCode == 2 && book && book->getBindingPicture()) {
        bindingTile = deepCopy(book->getBindingPicture());
    }
    if (bindingTile)
        bindingLayer.reset(newBinding(bindingTile, width, height));
    else
        bindingLayer.reset(newEmptyBinding(height));
    if (!bindingLayer)
        return false;

    std::unique_ptr<FBitmap> vectorLayer;
    // Moved, not copied: the bytes recorded while reading belong to this very layer.
    if (record.codes[PageRecord::kVector] == 1)
        vectorLayer = std::move(record.pictures[PageRecord::kVector]);
    else
        vectorLayer.reset(buildVectorLayer(width, height, nullptr, 0));
    if (!vectorLayer)
        return false;
    // A stored layer may come without a document, but the document is used without a test once the
    // tree is assembled.
    if (!vectorLayer->pathDocument)
        vectorLayer->attachStrokeDoc(-1);

    std::unique_ptr<FBitmap> panel;
    if (record.codes[PageRecord::kPanel] == 1) {
        panel = std::move(record.pictures[PageRecord::kPanel]);
        // Set from the page width rather than taken from the stored picture; at width 1001 this is
        // 501, the same place newPanel uses.
        if (panel && pageKind == kBackCover)
            panel->setOffset(QZ::TmpPoint<int>(width - width / 2, 0), false);
    } else {
        panel.reset(newPanel(pageKind, width, height, 0));
    }
    if (!panel)
        return false;

    root->addLayer(textureLayer.release(), false);
    root->addLayer(vectorLayer.release(), false);
    root->addLayer(bindingLayer.release(), false);
    root->addLayer(panel.release(), false);
    root->layerAt(kVectorLayer)->pathDocument.get()->contentMode = -1;
    root->setResolution(100);
    // The former tree is given up only now that the new one is complete.
    delete pageBitmap;
    pageBitmap = root.release();

    markerFlag = record.markerFlag;
    markerLabel = record.markerLabel;
    // The record holds three channels, so the colour is made opaque here.
    markerColour =
        QZ::WRGBColor(uint16_t(record.markerRed), uint16_t(record.markerGreen), uint16_t(record.markerBlue), 65535);
    buildCaches();
    // The stored vector stream stands for the layer as built from it.
    if (!vectorStream.bytes.empty()) {
        FBitmap *layer = pageBitmap->layerAt(kVectorLayer);
        // Signed last, after the document and its mode are set, so that the next write of an
        // untouched layer gives the same signature and reuses the bytes. If signing fails, the
        // bytes are dropped and the layer is coded again.
        vectorStream.signature = guarded<uint64_t>(0, [&] { return layerStreamSignature(*layer, false); });
        if (vectorStream.signature == 0)
            vectorStream.clear();
    }
    return true;
}

bool CAlbumPage::write(QZ::ARCBase &archive)
{
    // The layers are fetched by index below, so an incomplete tree is refused before anything is
    // written.
    if (!pageBitmap || pageBitmap->layerCount() < 4)
        return false;
    PageRecordIO record(*this);
    record.kind = pageKind;
    record.reservedA = reservedA;
    record.reservedB = reservedB;
    record.texturePath = texturePath;
    record.bindingPath = bindingPath;
    record.templatePath = templatePath;
    record.width = pageBitmap->width;
    record.height = pageBitmap->height;
    record.markerFlag = markerFlag;
    record.markerLabel = markerLabel;
    record.markerRed = markerColour.red;
    record.markerGreen = markerColour.green;
    record.markerBlue = markerColour.blue;

    // The texture and binding tiles are stored as copies of their own.
    std::unique_ptr<FBitmap> copies[2];
    // The position in this list is also the picture index in the record, so texture has to come
    // before binding.
    const int tileLayers[2] = {kTextureLayer, kBindingLayer};
    for (int i = 0; i < 2; ++i)
        if (PageRecord::writtenCode(pageKind, i) == 1)
            if (FBitmap *tile = pageBitmap->layerAt(tileLayers[i])->childAt(0))
                copies[i].reset(deepCopy(tile));
    // The vector layer is passed as it is, not as a copy, and is signed in writePicture. The last
    // entry is null, so no panel picture is handed over.
    FBitmap *const streams[PageRecord::kPictureCount] = {copies[0].get(), copies[1].get(),
                                                         pageBitmap->layerAt(kVectorLayer), nullptr};

    QZ::Array<KV::UnitInfo> photos;
    collectPageUnits(getVectorDocument(), photos, kCategoryPhoto);
    // A missing record is appended as null, which keeps the list in step with the photo units. In
    // a book the search covers the book's records, otherwise only those of this page.
    for (const KV::UnitInfo &photo : photos)
        record.written.append(book ? book->findPhotoInfo(int32_t(photo.tagId)) : findPhotoInfo(int32_t(photo.tagId)));
    return record.write(archive, streams);
}

// ---- Editing outside the view -----------------------------------------------------

CAlbumPage *CAlbumPage::duplicateLayout()
{
    // Makes a page of the same layout without its photos: photo cells become empty cells with new
    // ids, and captions are tied to the new ids. The book, the photo records and the marker
    // settings are not carried over.
    if (!pageBitmap)
        return nullptr;
    std::unique_ptr<CAlbumPage> copy(new CAlbumPage);
    copy->pageKind = pageKind;
    copy->reservedA = reservedA;
    copy->reservedB = reservedB;
    copy->texturePath = texturePath;
    copy->bindingPath = bindingPath;
    copy->templatePath = templatePath;
    FBitmap *tree = guarded<FBitmap *>(nullptr, [&] { return deepCopy(pageBitmap); });
    if (!tree)
        return nullptr;
    // The cast below is valid only for a root bitmap, so another kind is freed and refused.
    if (tree->kind() != FBitmap::KindRoot) {
        delete tree;
        return nullptr;
    }
    copy->pageBitmap = static_cast<FBitmapRoot *>(tree);
    copy->buildCaches();
    if (viewCache && copy->viewCache && copy->viewCache->scale() != viewCache->scale()) {
        guarded(false, [&] {
            copy->viewCache->setZoom(viewCache->scale());
            return true;
        });
    }
    Basis *document = copy->getVectorDocument();
    // Without a document there are no units to empty, and the copy is returned as it stands.
    if (!document)
        return copy.release();
    document->contentMode = -1;
    guarded(false, [&] {
        TmpPinsel host(copy->pageBitmap);
        host.attach(document);
        QZ::Array<KV::UnitInfo> units;
        // Two passes are needed, since a caption may come before its cell in the list. The
        // collected tag ids are a snapshot and still show the old ids during the second pass.
        collectPageUnits(document, units, kCategoryPhoto | kCategoryEmptyCell | kCategoryTextObject);
        // The ids the cells carry after the first pass (their old id when
        // they could not be emptied).
        QZ::Array<uint32_t> currentIds;
        const CString cellPath = nullCellPath();
        for (const KV::UnitInfo &info : units) {
            // One entry for each unit, captions included, so that an index into units also fits
            // currentIds.
            currentIds.append(info.tagId);
            if (!(info.category & (kCategoryPhoto | kCategoryEmptyCell)))
                continue;
            // From the allocator, not the bare tick count: cells emptied in
            // one loop must not share an id.
            const uint32_t id = uint32_t(CAlbumPhotoInfo::allocateId());
            std::unique_ptr<FBitmap> stored(loadBitmapFile(cellPath, false, false));
            // A cell that cannot be given the placeholder keeps its picture, its tag and its old
            // id.
            if (!stored)
                continue;
            FBitmap *picture = copyWithAlpha(stored.get());
            if (!picture)
                continue;
            changeUnitBitmap(host, info.unit, picture, true, false);
            retagUnit(host, info.unit, kTagEmptyCell, id, false);
            // Recorded only after the cell has really been changed, so captions never follow an id
            // that no cell carries.
            currentIds[currentIds.count - 1] = id;
        }
        for (int i = 0; i < units.count; ++i) {
            if (!(units[i].category & kCategoryTextObject))
                continue;
            uint32_t id = 0;
            // The cell is found by the old id and the caption takes the current one. If a photo
            // cell with id 7 became 41, a caption with id 7 is tagged 41; a caption without a
            // matching cell gets 0.
            for (int k = 0; k < units.count; ++k)
                if ((units[k].category & (kCategoryPhoto | kCategoryEmptyCell)) && units[k].tagId == units[i].tagId) {
                    id = currentIds[k];
                    break;
                }
            // The caption's payload is kept, unlike that of an emptied cell.
            retagUnit(host, units[i].unit, kTagText, id, true);
        }
        return true;
    });
    return copy.release();
}

bool CAlbumPage::changeTexture(const CString &path)
{
    if (!pageBitmap)
        return false;
    return guarded(false, [&] {
        std::unique_ptr<FBitmap> picture(loadPicture(path));
        // An empty path or an unreadable file fails here, with the present texture and its path
        // untouched.
        if (!picture)
            return false;
        if (picture->width > kWideTexture)
            resizeBitmap(picture.get(), float(pageBitmap->width) * 0.5f / float(picture->width),
                         float(pageBitmap->height) / float(picture->height));
        std::unique_ptr<FBitmap> flat(flattenOnWhite(picture.get()));
        if (!flat)
            return false;
        FBitmap *layer = pageBitmap->layerAt(kTextureLayer);
        // Fetched before it is replaced, because the layer does not free the former tile; it is
        // deleted once the new one is in place.
        FBitmap *old = layer->childAt(0);
        layer->setChildAt(0, flat.release(), true);
        delete old;
        texturePath = path;
        return true;
    });
}

bool CAlbumPage::changeBinding(const CString &path)
{
    if (!pageBitmap)
        return false;
    return guarded(false, [&] {
        std::unique_ptr<FBitmap> tile;
        // An empty path is a valid request here and puts in a transparent tile, which removes the
        // binding from view. A path that cannot be loaded leaves the binding as it was.
        if (path.IsEmpty()) {
            tile.reset(newBitmapRGB(kFallbackTile, kFallbackTile, true, false, 8));
        } else {
            std::unique_ptr<FBitmap> picture(loadPicture(path));
            if (!picture)
                return false;
            tile.reset(copyWithAlpha(picture.get()));
        }
        if (!tile)
            return false;
        FBitmap *layer = pageBitmap->layerAt(kBindingLayer);
        FBitmap *old = layer->childAt(0);
        FBitmap *added = tile.release();
        layer->setChildAt(0, added, true);
        delete old;
        bindingPath = path;
        // The new tile starts without the offset the old one had, so the layer is centred again
        // and the tile gets the opposite shift, as when the page is built.
        const int x = (pageBitmap->width - layer->width) / 2;
        layer->setOffset(QZ::TmpPoint<int>(x, 0), true);
        added->setOffset(QZ::TmpPoint<int>(-x, 0), true);
        return true;
    });
}

// ---- Undo ------------------------------------------------------------------------

void CAlbumPage::undo()
{
    // Without an undo control this does nothing, and canUndo and canRedo report false.
    if (undoControl)
        undoControl->undo();
}

void CAlbumPage::redo()
{
    if (undoControl)
        undoControl->redo();
}

bool CAlbumPage::canUndo() const { return undoControl && undoControl->canUndo(false); }
bool CAlbumPage::canRedo() const { return undoControl && undoControl->canRedo(); }

bool CAlbumPage::finishPendingAids()
{
    // The pending work belongs to the book's tool host, not to the temporary hosts used in this
    // class. A page without a book, a host or a bitmap has nothing to finish and returns false.
    QZ::Pinsel *host = book ? book->pageToolHost() : nullptr;
    if (!host || !pageBitmap)
        return false;
    return host->finishPendingAids();
}

// Returns 0 when there is no undo control.
int CAlbumPage::undoGroup(bool open) { return undoControl ? undoControl->undoGroup(open) : 0; }
