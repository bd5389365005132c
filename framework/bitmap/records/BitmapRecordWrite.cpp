// The bitmap record's writing road: frame by version, common part, pixel
// section, and the level-mask conversion of layers the target cannot take.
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

namespace {

// The string goes out as a length word and then its bytes with no terminator, so an empty one is
// just a length of 0 and its text pointer is never touched.
void writeString(ARCBase &a, const String &s)
{
    if (s.isEmpty()) {
        a.writeInt32(0);
        return;
    }
    a.writeInt32(s.length);
    a.write(s.text, s.length);
}

// ---- The converted copy ---------------------------------------------------

// A bitmap of type RGB (2) or grey (1) with source's pixels, size and flags.
FBitmap *convertedCopy(FBitmap &source, int type, int bits)
{
    // The unique_ptr frees the copy if copyPixelsAs throws; on success release() hands it to the
    // caller, who owns it. Any type other than RGB ends up as a single plane.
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
    // With no root, itself as root or an unbounded root, the size becomes 0 by 0; the tile loop
    // below then does not run and the layer is written empty.
    if (b.unbounded) {
        w = b.root && b.root != &b && !b.root->unbounded ? b.root->width : 0;
        h = b.root && b.root != &b && !b.root->unbounded ? b.root->height : 0;
    }
    w = std::max(w, 0);
    h = std::max(h, 0);
    const int type = b.colors().kind;
    // Colours are gathered at 16 bits in the layer's own model and reduced to 8-bit RGB once, by
    // convertedCopy at the end. Kinds other than RGB and CMYK use a single plane.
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
    // Tiles are 64 pixels square and a partial edge still gets one: a 100 by 70 layer visits (0,
    // 0), (64, 0), (0, 64) and (64, 64).
    for (int y = 0; y < h; y += 64)
        for (int x = 0; x < w; x += 64) {
            const FBitmap::Point p(x, y);
            TileSet16 planes;
            b.getPlaneTiles(planes, p);
            FBitmap::Tile16 cover;
            b.coverageTile(cover, p, FBitmap::CoverOwnAlpha);
            const int n = wide->channelCount();
            // The layer may deliver fewer planes than wide has channels; zero tiles make up the
            // difference, so putPlaneTiles gets at least one tile per channel.
            while (planes.count < n)
                planes.add(FBitmap::Tile16(0));
            wide->putPlaneTiles(planes, p, false);
            alpha->putTile(cover, p, false);
        }
    std::unique_ptr<FBitmap> flat(convertedCopy(*wide, ColorModel::KindRGB, 8));
    // The flat layer takes the mask over, hence release(). The fields copied below matter because
    // writeRecord is given flat as both props and pixels, and so reads every property from it and
    // none from b.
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
    // Declared after flat, lend is destroyed first, also when writeRecord throws. The borrowed
    // clip mask is therefore detached before flat is deleted, and stays with b alone.
    struct Lend {
        ~Lend() { flat->clipMask = nullptr; }
        FBitmap *flat;
    } lend{flat.get()};
    flat->clipMask = b.clipMask;
    // The flat layer lives only for this call, so its palettes are tracked in a table of its own
    // and leave no entries in a table used by other records.
    PaletteWriteTable fresh;
    writeRecord(*flat, *flat, a, progress, nullptr, &fresh, static_cast<uint8_t>(1 | (b.active ? 2 : 0)));
}


// Writes a flag word, 0 for absent or 1 for present, and the record only after a 1. Neither a keep
// list nor a palette table is handed on to the nested save.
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
    // Fields keep their place in every version and only their values adapt: up to version 2 the
    // blend mode is translated to its older code, and up to version 1 the shown and editable bytes
    // both repeat visible.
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
        // The model is written here in a form no newer than version 2, whatever the target's
        // version; from version 3 on it is written again at full version in the extension block
        // below. The guard puts the version back at the end of this scope, which the later writes
        // rely on.
        WordGuard g(a.version);
        a.version = std::min(a.version, 2);
        model.write(a, true, table);
    }
    if (v == 0) {
        a.writeInt32(ARCBase::kEndPlain);
    } else {
        a.writeInt32(v >= 4 ? ARCBase::kEndBitmap : ARCBase::kEndExtended);
        if (FStroke::Basis *doc = props.pathDocument.get()) {
            // The document is saved to memory first because its size has to precede it. The
            // closing zero word counts as part of the block: a document of 100 bytes gives a size
            // of 104. Without a document the size is 0 and nothing follows.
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
        // Masks are grey, and grey (1) is bit value 2 in the level mask. Setting it keeps a target
        // that takes only RGB layers from having its masks converted; the guard then restores the
        // caller's level.
        WordGuard g(a.level);
        if (a.level != -1)
            a.level |= 2;
        // A 2 takes the place of the 0 or 1 that writeOptional would write, and no mask record
        // follows it, even if alphaMask is set.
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
    // From version 1 on this marker is followed by a sized block. Versions 1 and 2 leave it empty
    // with a size of 0; from version 3 it holds the module data, the full colour model and the
    // serializer part, in that order.
    a.writeInt32(ARCBase::kEndExtended);
    if (v < 3) {
        a.writeInt32(0);
        return;
    }
    BuffArc ext;
    ext.version = a.version;
    ext.level = a.level;
    writeString(ext, props.moduleName);
    props.moduleParams.write(ext);
    ext.writeUInt8(props.moduleKey);
    // Here the model goes out at the target's real version, in a block with its own size word. The
    // version and level must be copied by hand, since a new BuffArc does not take them from a.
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
        // These two zero words are the 8 bytes that the size just written announces.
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
    // The body is collected in memory so that its size can go before it. Three 8-bit planes and a
    // stream of 1000 bytes give the words 8, 8, 8 and 0, the stream size, the stream and a last
    // zero: 12 + 4 + 4 + 1000 + 4 = 1024 bytes.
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
        // As with the masks, the grey bit is set only while the planes are written. The layers
        // further down are saved after the guard has ended, so they are again measured against the
        // caller's level.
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
        // A missing layer still writes its 0 flag, so the number of entries matches the count
        // above. Layers share keep and table with this record, unlike planes and masks.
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
    // The pixels written are those of the layer's document as it stands.
    props.renderStrokeDoc();
    const int v = target.version;
    // Version 0 stores the plain kind and has no 16-bit kind, so that one is stored as 8-bit.
    // Later versions add kKindBase, so kind 3 would be stored as 8195.
    int kind = pixels.kind();
    if (v == 0 && kind == FBitmap::Kind16Bit)
        kind = FBitmap::Kind8Bit;
    target.writeInt32(v == 0 ? kind : kind + kKindBase);

    // From version 1 on a size word precedes the body, but the size is known only afterwards. A
    // random-access target gets a zero placeholder to be patched; any other target has the body
    // buffered in a ChainArc, which needs the version and level because the writers below branch
    // on them.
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
            // The size leaves out its own four bytes: a size word at 100 and an end at 154 give
            // 154 - 100 - 4 = 50. The seek after it returns to the end, so that the next write
            // does not overwrite the body.
            target.writeInt32(end - sizeAt - 4);
            target.seek(end);
        }
    } else {
        if (v >= 1)
            target.writeInt32(chain->total);
        chain->copyTo(target);
    }
}

} // namespace

void saveRecord(FBitmap &b, ARCBase &a, Progress *progress, Array<FBitmap *> *keep, PaletteWriteTable *table)
{
    // A call without a table starts a new one, which is then passed down to the layers and dies
    // with this call.
    std::unique_ptr<PaletteWriteTable> ownTable;
    if (!table) {
        ownTable.reset(new PaletteWriteTable);
        table = ownTable.get();
    }
    // A bitmap listed in keep is written in its own colour model whatever the target accepts. The
    // guard lasts to the end of the function, so the level of -1 also holds for everything nested
    // in its record.
    WordGuard level(a.level);
    if (keep && keep->find(&b) >= 0)
        a.level = -1;

    const int type = b.colors().kind;
    const uint8_t flagBits = static_cast<uint8_t>(((b.colorsStale || b.isIndex()) ? 1 : 0) | (b.active ? 2 : 0));
    // Bit n of the level stands for colour kind n, and the range test keeps the shift inside an
    // int. With a level of 4, RGB (4 & 4) is accepted and grey (4 & 2) is not.
    const bool accepted = a.level == -1 || (type >= 0 && type < 31 && (a.level & (1 << type)) != 0);
    // A version-0 reader has no size word to skip a kind it does not know by:
    // such a layer goes flattened to RGB.
    const bool unreadable = a.version == 0 && !BitmapRecord::readableAt(b.kind(), 0);
    if (unreadable && b.hasGeneratedTile(FBitmap::Point(0, 0))) {
        saveGeneratedFlat(b, a, progress);
        return;
    }
    if ((b.hasPlanes() && !b.isFilterLayer() && !accepted) || unreadable) {
        // RGB is preferred when the target takes it and grey is the fallback; an unreadable kind
        // always becomes RGB.
        const int to = unreadable || (a.level & (1 << ColorModel::KindRGB)) ? ColorModel::KindRGB : ColorModel::KindGray;
        // Sixteen bits survive only outside version 0, and only for a 16-bit NBit bitmap or an MLT
        // whose first plane is 16-bit.
        int bits = 8;
        if (a.version != 0 && b.isNBit() && b.kind() == FBitmap::Kind16Bit)
            bits = 16;
        else if (a.version != 0 && b.isMLT() && b.childAt(0) && b.childAt(0)->kind() == FBitmap::Kind16Bit)
            bits = 16;
        std::unique_ptr<FBitmap> copy(convertedCopy(b, to, bits));
        PaletteWriteTable fresh;
        // Only the pixels come from the copy; properties, masks and layers are still read from b.
        writeRecord(b, *copy, a, progress, nullptr, &fresh, static_cast<uint8_t>(1 | (b.active ? 2 : 0)));
        return;
    }
    writeRecord(b, b, a, progress, keep, table, flagBits);
}

} // namespace BitmapRecordDetail

} // namespace QZ
