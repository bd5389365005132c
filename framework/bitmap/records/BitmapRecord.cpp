// The bitmap record: frame by version, common part, pixel section, the
// factory and the level-mask conversion of layers the target cannot take.
#include "framework/bitmap/records/BitmapRecord.h"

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
#include "framework/tools/base/Progress.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace QZ {

namespace {

constexpr int32_t kKindBase = 8192;

struct Entry {
    int kind;
    BitmapRecord::Make make;
    BitmapRecord::ReadBody readBody;
    int sinceVersion;
};

std::vector<Entry> &registry()
{
    static std::vector<Entry> entries;
    return entries;
}

const Entry *findEntry(int kind)
{
    for (const Entry &e : registry())
        if (e.kind == kind)
            return &e;
    return nullptr;
}

void badData() { QZGlobal::throwError(ErrBadData); }

// Restores an archive word however the scope ends.
struct WordGuard {
    WordGuard(int &w) : word(w), saved(w) {}
    ~WordGuard() { word = saved; }
    int &word;
    int saved;
};

void deleteBasis(FStroke::Basis *doc) { delete doc; }

void writeString(ARCBase &a, const String &s)
{
    if (s.isEmpty()) {
        a.writeInt32(0);
        return;
    }
    a.writeInt32(s.length);
    a.write(s.text, s.length);
}

// Copies n bytes of the archive into a buffer (version and level of the
// archive), in pieces, so that a lying length costs no more memory than
// the bytes that are really there.
void readBlockInto(ARCBase &a, int32_t n, BuffArc &out)
{
    if (n < 0)
        badData();
    uint8_t piece[16384];
    while (n > 0) {
        const int k = std::min<int32_t>(n, static_cast<int32_t>(sizeof piece));
        a.readExact(piece, k);
        out.write(piece, k);
        n -= k;
    }
    out.version = a.version;
    out.level = a.level;
    out.seek(0);
}

void readMarker(ARCBase &a)
{
    const int32_t m = a.readInt32();
    if (m == ARCBase::kEndExtended)
        a.skipBlock();
    else if (m != ARCBase::kEndPlain)
        badData();
}

// ---- The converted copy ---------------------------------------------------

// A bitmap of type RGB (2) or grey (1) with source's pixels, size and flags.
FBitmap *convertedCopy(FBitmap &source, int type, int bits)
{
    std::unique_ptr<FBitmap> c;
    if (type == ColorModel::KindRGB)
        c.reset(new FBitmapRGB(source.width, source.height, source.createFlags, bits, true));
    else
        c.reset(FBitmap::newPlane(source.width, source.height, source.createFlags, bits, nullptr));
    if (!c)
        QZGlobal::throwError(ErrNoMemory);
    copyPixelsAs(source, *c, type);
    return c.release();
}

void writeRecord(FBitmap &props, FBitmap &pixels, ARCBase &target, Progress *progress, Array<FBitmap *> *keep,
                 PaletteWriteTable *table, uint8_t flagBits);

// The pixels a generated layer (texture, gradient) shows over its own box
// (a layer without a box of its own: its root's), as an 8-bit RGB layer with
// an alpha mask of the generated coverage and the layer's properties. The
// clip mask stays the layer's: the caller lends it for the write.
FBitmap *generatedFlat(FBitmap &b)
{
    int w = b.width, h = b.height;
    if (b.unbounded) {
        w = b.root && b.root != &b && !b.root->unbounded ? b.root->width : 0;
        h = b.root && b.root != &b && !b.root->unbounded ? b.root->height : 0;
    }
    w = std::max(w, 0);
    h = std::max(h, 0);
    const int type = b.colors().kind;
    std::unique_ptr<FBitmap> wide;
    if (type == ColorModel::KindRGB)
        wide.reset(new FBitmapRGB(w, h, b.createFlags, 16, true));
    else if (type == ColorModel::KindCMYK)
        wide.reset(new FBitmapCMYK(w, h, b.createFlags, 16, true));
    else
        wide.reset(FBitmap::newPlane(w, h, b.createFlags, 16, nullptr));
    std::unique_ptr<FBitmap> alpha(FBitmap::newPlane(w, h, b.createFlags, 8, nullptr));
    if (!wide || !alpha)
        QZGlobal::throwError(ErrNoMemory);
    for (int y = 0; y < h; y += 64)
        for (int x = 0; x < w; x += 64) {
            const FBitmap::Point p(x, y);
            TileSet16 planes;
            b.getPlaneTiles(planes, p);
            FBitmap::Tile16 cover;
            b.coverageTile(cover, p, FBitmap::CoverOwnAlpha);
            const int n = wide->channelCount();
            while (planes.count < n)
                planes.add(FBitmap::Tile16(0));
            wide->putPlaneTiles(planes, p, false);
            alpha->putTile(cover, p, false);
        }
    std::unique_ptr<FBitmap> flat(convertedCopy(*wide, ColorModel::KindRGB, 8));
    flat->setAlphaMask(alpha.release(), false);
    flat->blendMode = b.blendMode;
    flat->opacity = b.opacity;
    flat->propertyA = b.propertyA;
    flat->propertyB = b.propertyB;
    flat->propertyC = b.propertyC;
    flat->propertyD = b.propertyD;
    flat->offset = b.offset;
    flat->shown = b.shown;
    flat->visible = b.visible;
    flat->editable = b.editable;
    flat->childPlane = b.childPlane;
    flat->name = b.name;
    flat->displayBlock = b.displayBlock;
    flat->resolution = b.resolution;
    flat->active = b.active;
    return flat.release();
}

void saveGeneratedFlat(FBitmap &b, ARCBase &a, Progress *progress)
{
    std::unique_ptr<FBitmap> flat(generatedFlat(b));
    struct Lend {
        ~Lend() { flat->clipMask = nullptr; }
        FBitmap *flat;
    } lend{flat.get()};
    flat->clipMask = b.clipMask;
    PaletteWriteTable fresh;
    writeRecord(*flat, *flat, a, progress, nullptr, &fresh, static_cast<uint8_t>(1 | (b.active ? 2 : 0)));
}


void writeOptional(ARCBase &a, FBitmap *b, Progress *progress)
{
    if (!b) {
        a.writeInt32(0);
        return;
    }
    a.writeInt32(1);
    b->save(a, progress, nullptr, nullptr);
}

// The common part of props's record, with the colour model and kind of
// pixels (the same bitmap unless a converted copy stands in for it).
void writeCommon(ARCBase &a, FBitmap &props, FBitmap &pixels, uint8_t flagBits, PaletteWriteTable *table,
                 Progress *progress)
{
    const int v = a.version;
    a.writeInt32(v <= 2 ? BitmapRecord::olderBlendCode(props.blendMode) : props.blendMode);
    a.writeInt16(static_cast<int16_t>(props.opacity));
    a.writeInt32(props.propertyA);
    a.writeInt32(props.offset.x);
    a.writeInt32(props.offset.y);
    a.writeUInt8(v <= 1 ? props.visible : props.shown);
    a.writeUInt8(props.visible);
    a.writeUInt8(v <= 1 ? props.visible : props.editable);
    a.writeUInt8(pixels.createFlags);
    a.writeInt32(pixels.width);
    a.writeInt32(pixels.height);
    a.writeUInt8(pixels.unbounded);
    a.writeUInt8(props.childPlane);
    a.writeUInt8(props.containerAlpha);
    a.writeUInt8(props.propertyB);
    uint8_t display[FColor::kImageSize];
    props.displayBlock.toImage(display);
    a.write(display, sizeof display);
    a.writeInt32(props.propertyC);
    a.writeFloat(props.resolution);
    a.writeInt32(0);
    a.writeUInt8(flagBits);
    a.writeInt32(props.propertyD);
    writeString(a, props.name);
    ColorModel &model = pixels.colors();
    {
        WordGuard g(a.version);
        a.version = std::min(a.version, 2);
        model.write(a, true, table);
    }
    if (v == 0) {
        a.writeInt32(ARCBase::kEndPlain);
    } else {
        a.writeInt32(v >= 4 ? ARCBase::kEndBitmap : ARCBase::kEndExtended);
        if (FStroke::Basis *doc = props.pathDocument.get()) {
            BuffArc block;
            block.version = a.version;
            block.level = a.level;
            doc->save(block);
            block.writeInt32(0);
            a.writeInt32(block.size());
            a.write(block.data(), block.size());
        } else {
            a.writeInt32(0);
        }
    }
    {
        WordGuard g(a.level);
        if (a.level != -1)
            a.level |= 2;
        if (props.containerAlpha) {
            a.writeInt32(2);
        } else {
            writeOptional(a, props.alphaMask, progress);
        }
        writeOptional(a, props.clipMask, progress);
    }
    if (v == 0) {
        a.writeInt32(ARCBase::kEndPlain);
        return;
    }
    a.writeInt32(ARCBase::kEndExtended);
    if (v < 3) {
        a.writeInt32(0);
        return;
    }
    BuffArc ext;
    ext.version = a.version;
    ext.level = a.level;
    writeString(ext, props.moduleName);
    ext.writeInt32(props.moduleParams.count);
    if (props.moduleParams.count > 0)
        ext.write(props.moduleParams.data, props.moduleParams.count);
    ext.writeUInt8(props.moduleKey);
    BuffArc cm;
    cm.version = a.version;
    cm.level = a.level;
    model.write(cm, true, table);
    ext.writeInt32(cm.size());
    ext.write(cm.data(), cm.size());
    if (const SerializerJpeg *serializer = props.serializer.get()) {
        BuffArc part;
        part.version = a.version;
        part.level = a.level;
        part.writeInt32(1);
        serializer->writeRecord(part);
        part.writeInt32(0);
        ext.writeInt32(part.size());
        ext.write(part.data(), part.size());
    } else {
        // No serializer: the planes go as records.
        ext.writeInt32(8);
        ext.writeInt32(0);
        ext.writeInt32(0);
    }
    a.writeInt32(ext.size());
    a.write(ext.data(), ext.size());
}

// The planes as one JPEG stream: storage type 2, then a block of the bits of
// each plane slot, an empty block, the stream as a block and an empty
// block; then an empty block. A failed encode is ErrJpeg.
void writeJpegPlanes(FBitmap &pixels, ARCBase &a, int planes)
{
    a.writeInt32(2);
    BuffArc body;
    body.version = a.version;
    body.level = a.level;
    for (int i = 0; i < planes; ++i) {
        const FBitmap *p = pixels.childAt(i);
        const int kind = p ? p->kind() : 0;
        body.writeInt32(kind == FBitmap::Kind1Bit ? 1 : kind == FBitmap::Kind16Bit ? 16 : p ? 8 : 0);
    }
    body.writeInt32(0);
    BuffArc stream;
    if (!encodeJpegPlanes(pixels, stream, pixels.serializer.get(), nullptr))
        QZGlobal::throwError(ErrJpeg);
    body.writeInt32(stream.size());
    body.write(stream.data(), stream.size());
    body.writeInt32(0);
    a.writeInt32(body.size());
    a.write(body.data(), body.size());
    a.writeInt32(0);
}

// The pixel section: pixels's planes (with single planes accepted whatever
// the level) and props's layers, each with its end marker; one step of the
// record's stage per plane and per layer.
void writePixelData(FBitmap &props, FBitmap &pixels, ARCBase &a, ProgressStage &stage, Array<FBitmap *> *keep,
                    PaletteWriteTable *table)
{
    const int planes = pixels.childCount();
    a.writeInt32(planes);
    if (pixels.serializer && a.version >= 3) {
        writeJpegPlanes(pixels, a, planes);
        for (int i = 0; i < planes; ++i)
            stage.step();
    } else {
        WordGuard g(a.level);
        if (a.level != -1)
            a.level |= 2;
        for (int i = 0; i < planes; ++i) {
            writeOptional(a, pixels.childAt(i), nullptr);
            stage.step();
        }
    }
    a.writeEndMarker();
    const int layers = props.layerCount();
    a.writeInt32(layers);
    for (int i = 0; i < layers; ++i) {
        FBitmap *l = props.layerAt(i);
        if (!l) {
            a.writeInt32(0);
        } else {
            a.writeInt32(1);
            l->save(a, nullptr, keep, table);
        }
        stage.step();
    }
    a.writeEndMarker();
}

void writeRecord(FBitmap &props, FBitmap &pixels, ARCBase &target, Progress *progress, Array<FBitmap *> *keep,
                 PaletteWriteTable *table, uint8_t flagBits)
{
    const int v = target.version;
    int kind = pixels.kind();
    if (v == 0 && kind == FBitmap::Kind16Bit)
        kind = FBitmap::Kind8Bit;
    target.writeInt32(v == 0 ? kind : kind + kKindBase);

    const bool direct = target.isRandomAccess();
    int sizeAt = 0;
    std::unique_ptr<ChainArc> chain;
    if (direct) {
        sizeAt = target.tell();
        if (v >= 1)
            target.writeInt32(0);
    } else {
        chain.reset(new ChainArc(BitmapRecord::kBufferBlock));
        chain->version = target.version;
        chain->level = target.level;
    }
    ARCBase &a = direct ? target : *chain;

    const int planes = pixels.childCount();
    const int layers = props.layerCount();
    ProgressStage stage(progress, planes + layers + (props.alphaMask ? 1 : 0) + (props.clipMask ? 1 : 0));

    writeCommon(a, props, pixels, flagBits, table, nullptr);
    pixels.saveBody(a, nullptr, table);
    writePixelData(props, pixels, a, stage, keep, table);
    a.writeEndMarker();

    if (direct) {
        if (v >= 1) {
            const int end = target.tell();
            if (!target.seek(sizeAt))
                badData();
            target.writeInt32(end - sizeAt - 4);
            target.seek(end);
        }
    } else {
        if (v >= 1)
            target.writeInt32(chain->total);
        chain->copyTo(target);
    }
}

void saveRecord(FBitmap &b, ARCBase &a, Progress *progress, Array<FBitmap *> *keep, PaletteWriteTable *table)
{
    std::unique_ptr<PaletteWriteTable> ownTable;
    if (!table) {
        ownTable.reset(new PaletteWriteTable);
        table = ownTable.get();
    }
    WordGuard level(a.level);
    if (keep && keep->find(&b) >= 0)
        a.level = -1;

    const int type = b.colors().kind;
    const uint8_t flagBits = static_cast<uint8_t>(((b.colorsStale || b.isIndex()) ? 1 : 0) | (b.active ? 2 : 0));
    const bool accepted = a.level == -1 || (type >= 0 && type < 31 && (a.level & (1 << type)) != 0);
    // A version-0 reader has no size word to skip a kind it does not know by:
    // such a layer goes flattened to RGB.
    const bool unreadable = a.version == 0 && !BitmapRecord::readableAt(b.kind(), 0);
    if (unreadable && b.hasGeneratedTile(FBitmap::Point(0, 0))) {
        saveGeneratedFlat(b, a, progress);
        return;
    }
    if ((b.hasPlanes() && !b.isFilterLayer() && !accepted) || unreadable) {
        const int to = unreadable || (a.level & (1 << ColorModel::KindRGB)) ? ColorModel::KindRGB : ColorModel::KindGray;
        int bits = 8;
        if (a.version != 0 && b.isNBit() && b.kind() == FBitmap::Kind16Bit)
            bits = 16;
        else if (a.version != 0 && b.isMLT() && b.childAt(0) && b.childAt(0)->kind() == FBitmap::Kind16Bit)
            bits = 16;
        std::unique_ptr<FBitmap> copy(convertedCopy(b, to, bits));
        PaletteWriteTable fresh;
        writeRecord(b, *copy, a, progress, nullptr, &fresh, static_cast<uint8_t>(1 | (b.active ? 2 : 0)));
        return;
    }
    writeRecord(b, b, a, progress, keep, table, flagBits);
}

// ---- Reading ----------------------------------------------------------------

FBitmap *readRecord(ARCBase &a, Progress *progress, PaletteReadTable *table);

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
    readBlockInto(a, n, ext);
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
    readBlockInto(ext, l2, cm);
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
            readBlockInto(a, n, block);
            std::unique_ptr<FStroke::Basis> doc(new FStroke::Basis(block, nullptr));
            doc->contentMode = 1;
            doc->editable = b.editable;
            block.skipBlock();
            b.pathDocument.reset(doc.release(), deleteBasis);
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

// ---- The built-in kinds ------------------------------------------------------

template <class B>
FBitmap *makePlane(int w, int h, uint8_t flags)
{
    return new B(w, h, flags);
}

template <class B>
void readPlaneBody(FBitmap &b, ARCBase &a, PaletteReadTable *, Progress *progress)
{
    static_cast<B &>(b).readBody(a, progress);
}

FBitmap *makeMLT(int w, int h, uint8_t flags) { return new FBitmapMLT(w, h, flags); }
FBitmap *makeRGB(int w, int h, uint8_t flags) { return new FBitmapRGB(w, h, flags, 8, false); }
FBitmap *makeCMYK(int w, int h, uint8_t flags) { return new FBitmapCMYK(w, h, flags, 8, false); }
void readMLTBody(FBitmap &, ARCBase &a, PaletteReadTable *, Progress *) { FBitmapMLT::readBody(a); }
void readRGBBody(FBitmap &, ARCBase &a, PaletteReadTable *, Progress *) { FBitmapRGB::readBody(a); }
void readCMYKBody(FBitmap &, ARCBase &a, PaletteReadTable *, Progress *) { FBitmapCMYK::readBody(a); }
FBitmap *makeFilter(int w, int h, uint8_t flags) { return new FBitmapFilterPixBlk(w, h, flags); }
void readFilterBody(FBitmap &b, ARCBase &a, PaletteReadTable *, Progress *)
{
    static_cast<FBitmapFilterPixBlk &>(b).readBody(a);
}
FBitmap *makeIndex(int w, int h, uint8_t flags) { return new FBitmapIndex(w, h, flags); }
void readIndexBody(FBitmap &b, ARCBase &a, PaletteReadTable *table, Progress *progress)
{
    static_cast<FBitmapIndex &>(b).readIndexBody(a, table, progress);
}

FBitmap *makeGroup(int w, int h, uint8_t flags) { return new FBitmapGroup(w, h, flags); }
FBitmap *makeRoot(int w, int h, uint8_t flags) { return new FBitmapRoot(w, h, flags); }

// The group body: the explicit model, when there is one, in a block whose
// extension is skipped.
void readGroupBody(FBitmap &b, ARCBase &a, PaletteReadTable *table, Progress *)
{
    auto &g = static_cast<FBitmapGroup &>(b);
    const int32_t marker = a.readInt32();
    if (marker == FBitmapGroup::kBodyPlain)
        return;
    if (marker != FBitmapGroup::kBodyBlock)
        badData();
    const int32_t n = a.readInt32();
    if (n == 0)
        return;
    BuffArc block;
    readBlockInto(a, n, block);
    const int32_t present = block.readInt32();
    if (present != 0 && present != 1)
        badData();
    if (present == 1) {
        std::unique_ptr<ColorModel> model(new ColorModel(ColorModel::KindNone));
        model->read(block, table);
        delete g.explicitModel;
        g.explicitModel = model.release();
        g.colorsStale = 1;
    }
}

// The root body after the group body: settings, tint, then (from version 1)
// the path documents with the current one.
void readRootBody(FBitmap &b, ARCBase &a, PaletteReadTable *table, Progress *progress)
{
    readGroupBody(b, a, table, progress);
    auto &r = static_cast<FBitmapRoot &>(b);
    r.currentChannel = a.readInt16();
    a.readUInt8();
    r.composeMode = a.readUInt8();
    r.channelDisplay = a.readInt32();
    r.channelTint.red.read(a);
    r.channelTint.green.read(a);
    r.channelTint.blue.read(a);
    r.channelTintLevel.read(a);
    const int32_t marker = a.readInt32();
    if (marker == ARCBase::kEndPlain)
        return;
    if (marker == ARCBase::kEndExtended) {
        a.skipBlock();
        return;
    }
    if (marker != FBitmapRoot::kDocumentsMarker)
        badData();
    const int32_t n = a.readInt32();
    if (n < 0)
        badData();
    const int32_t current = a.readInt32();
    if (a.version <= 0) {
        // Such a writer kept one document whatever the count said.
        delete new FStroke::Basis(a, nullptr);
    } else {
        // Each document costs its bytes, so a lying count ends at the end of
        // the data.
        for (int i = 0; i < n; ++i) {
            std::unique_ptr<FStroke::Basis> doc(new FStroke::Basis(a, nullptr));
            r.documents.reserve(1);
            r.addDocument(doc.release());
        }
        if (current >= 0 && current < r.documents.count)
            r.currentDocument = r.documents.items[current];
    }
    readMarker(a);
}

FBitmap *readTop(ARCBase &a, Progress *progress, PaletteReadTable *table) { return readRecord(a, progress, table); }

bool install()
{
    BitmapRecord::registerKind(FBitmap::KindGroup, makeGroup, readGroupBody);
    BitmapRecord::registerKind(FBitmap::KindRoot, makeRoot, readRootBody);
    BitmapRecord::registerKind(FBitmap::Kind1Bit, makePlane<FBitmap1Bit>, readPlaneBody<FBitmap1Bit>);
    BitmapRecord::registerKind(FBitmap::Kind8Bit, makePlane<FBitmap8Bit>, readPlaneBody<FBitmap8Bit>);
    BitmapRecord::registerKind(FBitmap::Kind16Bit, makePlane<FBitmap16Bit>, readPlaneBody<FBitmap16Bit>);
    BitmapRecord::registerKind(FBitmap::KindMLT, makeMLT, readMLTBody);
    BitmapRecord::registerKind(FBitmap::KindRGB, makeRGB, readRGBBody);
    BitmapRecord::registerKind(FBitmap::KindCMYK, makeCMYK, readCMYKBody);
    BitmapRecord::registerKind(FBitmap::KindFilter, makeFilter, readFilterBody);
    BitmapRecord::registerKind(FBitmap::KindIndex, makeIndex, readIndexBody);
    FBitmap::setRecordForm(saveRecord, readTop);
    return true;
}

const bool installed = install();

} // namespace

void BitmapRecord::registerKind(int kind, Make make, ReadBody readBody, int sinceVersion)
{
    for (Entry &e : registry()) {
        if (e.kind == kind) {
            e.make = make;
            e.readBody = readBody;
            e.sinceVersion = sinceVersion;
            return;
        }
    }
    registry().push_back(Entry{kind, make, readBody, sinceVersion});
}

bool BitmapRecord::knowsKind(int kind) { return findEntry(kind) != nullptr; }

bool BitmapRecord::readableAt(int kind, int version)
{
    const Entry *e = findEntry(kind);
    return e && version >= e->sinceVersion;
}

void BitmapRecord::save(FBitmap &bitmap, ARCBase &archive, Progress *progress, Array<FBitmap *> *keepColors,
                        PaletteWriteTable *table)
{
    saveRecord(bitmap, archive, progress, keepColors, table);
}

FBitmap *BitmapRecord::read(ARCBase &archive, Progress *progress, PaletteReadTable *table)
{
    return readRecord(archive, progress, table);
}

int32_t BitmapRecord::olderBlendCode(int32_t code)
{
    switch (code) {
    case 11: return 1029;
    case 12: return 1030;
    case 13: return 1031;
    case 14: return 1032;
    case 15: return 2;
    case 1030: return 8;
    case 4096: return 1;
    default: return code;
    }
}

} // namespace QZ

// The symbol the link options name, so that the linker takes this file.
extern "C" const bool qz_bitmap_records_form = QZ::installed;
