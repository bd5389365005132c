// The bitmap record's reading road: frame by version, common part, pixel
// section, with the nesting depth counted over every entry.
#include "framework/bitmap/records/BitmapRecord_p.h"

#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/jpeg/JpegPlanes.h"
#include "framework/bitmap/jpeg/Serializer.h"
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/planes/FBitmapFilterPixBlk.h"
#include "framework/bitmap/planes/FBitmapIndex.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/bitmap/planes/ModelCopy.h"
#include "framework/bitmap/records/ChainArc.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/PlaneValues.h"
#include "framework/core/QZGlobal.h"
#include "framework/core/colour/Palette.h"
#include "framework/stroke/Basis.h"
#include "framework/tiles/TileSet.h"
#include "framework/core/Progress.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace QZ {

namespace BitmapRecordDetail {

void readMarker(ARCBase &a)
{
    const int32_t m = a.readInt32();
    if (m == ARCBase::kEndExtended)
        a.skipBlock();
    else if (m != ARCBase::kEndPlain)
        badData();
}

namespace {

void deleteBasis(FStroke::Basis *doc) { delete doc; }

FBitmap *readOptional(ARCBase &a, Progress *progress)
{
    return readPresenceFlag(a) ? readRecord(a, progress, nullptr) : nullptr;
}

// A mask must be a single plane.
FBitmap *readMask(ARCBase &a, Progress *progress)
{
    std::unique_ptr<FBitmap> m(readOptional(a, progress));
    if (m && !m->isNBit())
        badData();
    return m.release();
}

void readExtension(FBitmap &b, ARCBase &a, PaletteReadTable *table)
{
    const int32_t n = a.readInt32();
    if (n == 0)
        return;
    BuffArc ext;
    readBounded(a, n, ext);
    b.moduleName.readBlob(ext);
    const int32_t params = ext.readInt32();
    if (params < 0 || params > ext.size() - ext.tell())
        badData();
    ext.seek(ext.tell() - 4);
    b.moduleParams.readBlob(ext);
    b.moduleKey = ext.readUInt8();
    const int32_t l2 = ext.readInt32();
    if (l2 < 0 || l2 > ext.size() - ext.tell())
        badData();
    if (l2 == 0)
        return;
    BuffArc cm;
    readBounded(ext, l2, cm);
    b.colorModel.read(cm, table);
    if (ext.tell() == ext.size())
        return;
    const int32_t l3 = ext.readInt32();
    if (l3 < 0 || l3 > ext.size() - ext.tell())
        badData();
    if (l3 == 0)
        return;
    const int32_t serializer = ext.readInt32();
    if (serializer != 0 && serializer != 1)
        badData();
    if (serializer == 1) {
        // The only kind is the JPEG one; another version gives none.
        Serializer *made = Serializer::create(ext);
        b.serializer.reset(static_cast<SerializerJpeg *>(made), [](SerializerJpeg *p) { delete p; });
    }
    ext.skipBlock();
}

// The common part after width and height.
void readCommonRest(FBitmap &b, ARCBase &a, PaletteReadTable *table)
{
    b.unbounded = a.readUInt8();
    b.childPlane = a.readUInt8();
    b.containerAlpha = a.readUInt8();
    b.propertyB = a.readUInt8();
    uint8_t display[FColor::kImageSize];
    a.readExact(display, sizeof display);
    b.displayBlock = FColor::fromImage(display);
    b.propertyC = a.readInt32();
    const int32_t res = a.readInt32();
    if (res >= 0 && res <= 100000) {
        b.resolution = static_cast<float>(res);
    } else {
        float f;
        std::memcpy(&f, &res, sizeof f);
        // Parts take their parent's resolution as a whole number: a value
        // no int holds is damaged data.
        if (!(f > -2147483648.0f && f < 2147483648.0f))
            badData();
        b.resolution = f;
    }
    a.readInt32();
    const uint8_t flagBits = a.readUInt8();
    b.colorsStale = flagBits & 1;
    b.active = (flagBits >> 1) & 1;
    b.propertyD = a.readInt32();
    b.name.readBlob(a);
    {
        WordGuard g(a.version);
        a.version = std::min(a.version, 2);
        b.colorModel.read(a, table);
    }
    const int32_t pathMarker = a.readInt32();
    if (pathMarker == ARCBase::kEndBitmap || pathMarker == ARCBase::kEndExtended) {
        const int32_t n = a.readInt32();
        if (n != 0) {
            BuffArc block;
            readBounded(a, n, block);
            std::unique_ptr<FStroke::Basis> doc(new FStroke::Basis(block, nullptr));
            doc->contentMode = 1;
            doc->editable = b.editable;
            block.skipBlock();
            b.pathDocument.reset(doc.release(), deleteBasis);
            b.attachPathView();
        }
    } else if (pathMarker != ARCBase::kEndPlain) {
        badData();
    }
    // Masks are read outside the stages of the bitmap: they report nothing.
    const int32_t alphaTag = a.readInt32();
    if (b.containerAlpha) {
        if (alphaTag == 1)
            delete readRecord(a, nullptr, nullptr);
        else if (alphaTag != 0 && alphaTag != 2)
            badData();
    } else {
        if (alphaTag != 0 && alphaTag != 1)
            badData();
        if (alphaTag == 1) {
            std::unique_ptr<FBitmap> m(readRecord(a, nullptr, nullptr));
            if (m && !m->isNBit())
                badData();
            if (m)
                b.setAlphaMask(m.release(), false);
        }
    }
    if (FBitmap *clip = readMask(a, nullptr))
        b.setClipMask(clip, false);
    const int32_t extMarker = a.readInt32();
    if (extMarker == ARCBase::kEndExtended)
        readExtension(b, a, table);
    else if (extMarker != ARCBase::kEndPlain)
        badData();
    b.dropCaches();
}

// The planes of a record stored as one JPEG stream (writeJpegPlanes): each
// slot gets an empty plane of its bits, then the stream is decoded into
// them. A stream that does not fit the planes is bad data.
void readJpegPlanes(FBitmap &b, ARCBase &a, Progress *progress, int planes)
{
    a.readInt32(); // storage type
    const int32_t length = a.readInt32();
    if (length < 0)
        badData();
    for (int i = 0; i < planes; ++i) {
        const int slot = b.appendChild();
        if (b.childCount() != i + 1)
            badData();
        b.sendEvent(FBitmap::EvChildSlotAppended, nullptr, slot);
        const int32_t bits = a.readInt32();
        if (bits != 0 && bits != 1 && bits != 8 && bits != 16)
            badData();
        if (bits != 0)
            b.setChildAt(slot, FBitmap::newPlane(b.width, b.height, b.createFlags, bits, nullptr), false);
    }
    a.skipBlock();
    const int32_t stream = a.readInt32();
    if (stream < 0)
        badData();
    if (!decodeJpegPlanes(a, progress, &b, stream))
        badData();
    a.skipBlock();
    a.skipBlock();
}

// The plane slots, in a stage of their own (progress is none for groups).
void readPlanes(FBitmap &b, ARCBase &a, Progress *progress, int32_t planes)
{
    ProgressStage stage(progress, planes);
    if (b.serializer) {
        readJpegPlanes(b, a, progress, planes);
        for (int i = 0; i < planes; ++i)
            stage.step();
        return;
    }
    for (int i = 0; i < planes; ++i) {
        // Each slot costs at least its presence word, so a lying count ends
        // at the end of the data.
        const int32_t presence = readPresenceFlag(a);
        const int slot = b.appendChild();
        if (b.childCount() != i + 1)
            badData();
        b.sendEvent(FBitmap::EvChildSlotAppended, nullptr, slot);
        if (presence == 1) {
            std::unique_ptr<FBitmap> plane(readRecord(a, progress, nullptr));
            if (plane) {
                FBitmap *p = plane.release();
                b.setChildAt(slot, p, false);
                if (b.childAt(slot) != p) {
                    delete p;
                    badData();
                }
            }
        }
        stage.step();
    }
}

// The layer slots, in a stage of their own (progress is none for
// multi-plane containers).
void readLayers(FBitmap &b, ARCBase &a, Progress *progress, PaletteReadTable *table)
{
    const int32_t layers = a.readInt32();
    if (layers < 0)
        badData();
    ProgressStage stage(progress, layers);
    for (int i = 0; i < layers; ++i) {
        FBitmap *layer = readPresenceFlag(a) ? readRecord(a, progress, table) : nullptr;
        if (layer)
            b.addLayer(layer, false);
        else
            b.layers.append(nullptr);
        stage.step();
    }
}

// The records of planes and layers get the progress object only where
// their level has a stage: planes but for groups, layers but for
// multi-plane containers.
void readPixelData(FBitmap &b, ARCBase &a, Progress *progress, PaletteReadTable *table)
{
    const int32_t planes = a.readInt32();
    if (planes < 0)
        badData();
    if (b.isMLT()) {
        const int need = b.kind() == FBitmap::KindRGB ? 3 : b.kind() == FBitmap::KindCMYK ? 4 : -1;
        // An adjustment layer keeps at most its one plane slot.
        const int most = b.isFilterLayer() ? 1 : BitmapRecord::kMaxPlanes;
        if ((need >= 0 && planes != need) || planes > most)
            badData();
    }
    readPlanes(b, a, b.isGroup() ? nullptr : progress, planes);
    readMarker(a);
    readLayers(b, a, b.isMLT() ? nullptr : progress, table);
    readMarker(a);
}

// Records nest in records, also through the readers of other libraries
// (a filter's record holds bitmap records): the depth is counted here, over
// every entry into the reader.
int nesting = 0;

struct Nesting {
    Nesting()
    {
        if (nesting > BitmapRecord::kMaxDepth)
            badData();
        ++nesting;
    }
    ~Nesting() { --nesting; }
    Nesting(const Nesting &) = delete;
    Nesting &operator=(const Nesting &) = delete;
};

} // namespace

FBitmap *readRecord(ARCBase &a, Progress *progress, PaletteReadTable *table)
{
    Nesting nested;
    std::unique_ptr<PaletteReadTable> ownTable;
    if (!table) {
        ownTable.reset(new PaletteReadTable);
        table = ownTable.get();
    }
    int32_t kind = a.readInt32();
    int32_t size = -1;
    if (kind >= kKindBase) {
        kind -= kKindBase;
        size = a.readInt32();
        if (size < 0)
            badData();
    }
    const Entry *entry = findEntry(kind);
    // A kind whose record came after version 0 never has a version-0
    // record.
    if (entry && size < 0 && entry->sinceVersion > 0)
        entry = nullptr;
    if (!entry) {
        // Without a size word there is no way past the record.
        if (size < 0)
            badData();
        a.skip(size);
        return nullptr;
    }
    const int32_t blend = a.readInt32();
    const uint16_t opacity = static_cast<uint16_t>(a.readInt16());
    const int32_t propertyA = a.readInt32();
    const int32_t ox = a.readInt32();
    const int32_t oy = a.readInt32();
    const uint8_t shown = a.readUInt8();
    const uint8_t visible = a.readUInt8();
    const uint8_t editable = a.readUInt8();
    const uint8_t createFlags = a.readUInt8();
    const int32_t w = a.readInt32();
    const int32_t h = a.readInt32();
    if (w < 0 || h < 0 || w > BitmapRecord::kMaxSide || h > BitmapRecord::kMaxSide)
        badData();
    // Offsets are summed up the tree and moved by tiles: keep the sums in
    // range.
    if (ox < -BitmapRecord::kMaxOffset || ox > BitmapRecord::kMaxOffset || oy < -BitmapRecord::kMaxOffset ||
        oy > BitmapRecord::kMaxOffset)
        badData();
    std::unique_ptr<FBitmap> b(entry->make(w, h, createFlags));
    if (!b)
        QZGlobal::throwError(ErrNoMemory);
    b->blendMode = blend;
    b->opacity = opacity;
    b->propertyA = propertyA;
    b->offset = FBitmap::Point(ox, oy);
    b->shown = shown;
    b->visible = visible;
    b->editable = shown == 0 ? 1 : editable;
    // One stage per bitmap: a step for the planes unless it is a group, one
    // for the layers unless it is a multi-plane container.
    ProgressStage stage(progress, (b->isGroup() ? 0 : 1) + (b->isMLT() ? 0 : 1));
    readCommonRest(*b, a, table);
    entry->readBody(*b, a, table, progress);
    readPixelData(*b, a, progress, table);
    readMarker(a);
    // A loaded bitmap carries no serializer.
    b->serializer.reset();
    return b.release();
}

} // namespace BitmapRecordDetail

} // namespace QZ
