// The built-in kinds of the bitmap record (the generated kinds register
// theirs from their own library), and the record form installed in the layer
// object.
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

template <class B>
FBitmap *makePlane(int w, int h, uint8_t flags)
{
    return new B(w, h, flags);
}

// The cast is unchecked. It holds because install registers makePlane and readPlaneBody with the
// same B for a kind, and readRecord takes both functions from one entry.
template <class B>
void readPlaneBody(FBitmap &b, ARCBase &a, PaletteReadTable *, Progress *progress)
{
    static_cast<B &>(b).readBody(a, progress);
}

FBitmap *makeMLT(int w, int h, uint8_t flags) { return new FBitmapMLT(w, h, flags); }
// The new container must have no plane slots yet: readPlanes appends them one by one and treats a
// child count other than i + 1 as bad data.
FBitmap *makeRGB(int w, int h, uint8_t flags) { return new FBitmapRGB(w, h, flags, 8, false); }
FBitmap *makeCMYK(int w, int h, uint8_t flags) { return new FBitmapCMYK(w, h, flags, 8, false); }
// The body readers of the three multi-plane kinds are static and do not get the bitmap. Its planes
// follow later, in readPixelData.
void readMLTBody(FBitmap &, ARCBase &a, PaletteReadTable *, Progress *) { FBitmapMLT::readBody(a); }
void readRGBBody(FBitmap &, ARCBase &a, PaletteReadTable *, Progress *) { FBitmapRGB::readBody(a); }
void readCMYKBody(FBitmap &, ARCBase &a, PaletteReadTable *, Progress *) { FBitmapCMYK::readBody(a); }
FBitmap *makeFilter(int w, int h, uint8_t flags) { return new FBitmapFilterPixBlk(w, h, flags); }
void readFilterBody(FBitmap &b, ARCBase &a, PaletteReadTable *, Progress *)
{
    static_cast<FBitmapFilterPixBlk &>(b).readBody(a);
}
FBitmap *makeIndex(int w, int h, uint8_t flags) { return new FBitmapIndex(w, h, flags); }
// The table is the one readRecord hands down through the layers. Records of planes and masks are
// read with a null table and so start their own.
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
    // An empty block is valid and means the same as the plain marker: the group has no explicit
    // model.
    if (n == 0)
        return;
    // The model is parsed from a separate buffer, so bytes behind it that this code does not read
    // are dropped with the buffer and do not upset the reading of a.
    BuffArc block;
    readBounded(a, n, block);
    const int32_t present = block.readInt32();
    if (present != 0 && present != 1)
        badData();
    if (present == 1) {
        // Reading can throw, so the new model is held here and replaces the group's old one only
        // once it is complete.
        std::unique_ptr<ColorModel> model(new ColorModel(ColorModel::KindNone));
        model->read(block, table);
        delete g.explicitModel;
        g.explicitModel = model.release();
        // Overrides the flag that readCommonRest took from the record, as the model has just
        // changed.
        g.colorsStale = 1;
    }
}

// The root body after the group body: settings, tint, then (from version 1)
// the path documents with the current one.
void readRootBody(FBitmap &b, ARCBase &a, PaletteReadTable *table, Progress *progress)
{
    // A root record begins with a complete group body, so this must run before any of the root's
    // own fields are read.
    readGroupBody(b, a, table, progress);
    auto &r = static_cast<FBitmapRoot &>(b);
    r.currentChannel = a.readInt16();
    // The byte is not used, but it has to be read to keep the following fields in place.
    a.readUInt8();
    r.composeMode = a.readUInt8();
    r.channelDisplay = a.readInt32();
    r.channelTint.red.read(a);
    r.channelTint.green.read(a);
    r.channelTint.blue.read(a);
    r.channelTintLevel.read(a);
    const int32_t marker = a.readInt32();
    // Here and in the extended case the word just read was already the body's end marker, so both
    // return without the readMarker at the bottom.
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
    // The document is built only to move the archive past its bytes and is deleted at once, so a
    // root from such a record gets no documents. The count is ignored, even when it is 0.
    if (a.version <= 0) {
        // Such a writer kept one document whatever the count said.
        delete new FStroke::Basis(a, nullptr);
    } else {
        // Each document costs its bytes, so a lying count ends at the end of
        // the data.
        for (int i = 0; i < n; ++i) {
            std::unique_ptr<FStroke::Basis> doc(new FStroke::Basis(a, nullptr));
            // Room is asked for while doc still owns the document, so a failure here does not leak
            // it.
            r.documents.reserve(1);
            r.addDocument(doc.release());
        }
        // An index outside the list, such as -1 or 3 with three documents, is not an error. It
        // leaves currentDocument as the constructor or addDocument set it.
        if (current >= 0 && current < r.documents.count)
            r.currentDocument = r.documents.items[current];
    }
    // Only the branch with documents gets here; its end marker comes after the last document.
    readMarker(a);
}

FBitmap *readTop(ARCBase &a, Progress *progress, PaletteReadTable *table) { return readRecord(a, progress, table); }

// Returns a value only so that the initialiser of a constant can call it. All kinds here use the
// default sinceVersion 0, so readableAt accepts them from version 0 on.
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
    // Saving and loading through FBitmap reach this library only by these two functions, so they
    // must be set before the first bitmap is saved or read.
    FBitmap::setRecordForm(saveRecord, readTop);
    return true;
}

// Initialising this constant is what runs install. It has internal linkage, so the extern "C"
// constant at the end gives the linker a name to ask for.
const bool installed = install();

} // namespace

} // namespace BitmapRecordDetail

} // namespace QZ

// The symbol the link options name, so that the linker takes this file.
extern "C" const bool qz_bitmap_records_form = QZ::BitmapRecordDetail::installed;
