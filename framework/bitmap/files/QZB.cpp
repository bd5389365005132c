/*
 * Converts between a layer tree of FBitmap objects and a tree of QZB nodes, and stores the nodes
 * in an archive. Saving builds the complete node tree from the bitmap and then writes it
 * recursively; loading reads nodes recursively and then builds new bitmaps from them. The write
 * and read sides share no field table, so a change to the order or width of a field in write must
 * be matched in readFields or readNode. Planes, masks and children are raw pointers owned by their
 * node, and freeContent must run before they are overwritten.
 */
#include "framework/bitmap/files/QZB.h"

#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/base/FBitmapGroup.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/bitmap/records/BitmapCopy.h"
#include "framework/bitmap/records/BitmapRecord.h"
#include "framework/core/ARCBase.h"
#include "framework/core/Err.h"
#include "framework/tiles/Plane8.h"

#include <cstring>
#include <memory>
#include <vector>

namespace QZ {

namespace {

constexpr int kHeaderSize = 32;
const char kMagic[16] = {'M', 'o', 'r', 'l', 'a', 'n', 'g', 0, 'q', 'z', 'b', 0, 0, 0, 0, 0};
constexpr int kVersion = 0x0100;

using Pt = FBitmap::Point;

// A null source or an empty size still gives a Plane8 of the requested size, just without the
// allocate and read steps. The slot is therefore non-null and writePlane marks it as present.
Plane8 *planeFrom(FBitmap *b, int w, int h)
{
    std::unique_ptr<Plane8> p(new Plane8(w, h));
    if (b && w > 0 && h > 0) {
        p->allocate(true);
        b->readRect8(Pt{0, 0}, Pt{0, 0}, w, h, *p);
    }
    return p.release();
}

// Length prefix, then the bytes. With n 0 only the prefix goes out and bytes is not touched.
void writeBlock(ARCBase &a, const void *bytes, int n)
{
    a.writeInt32(n);
    if (n > 0)
        a.write(bytes, n);
}

AlignedBuf *readBlob(ARCBase &a)
{
    const int32_t n = a.readInt32();
    if (n < 0)
        throw ErrBadData;
    // The bytes land in a vector first, so the AlignedBuf is created only once readBounded has
    // returned, and a throw there leaves nothing to free.
    std::vector<uint8_t> bytes;
    readBounded(a, n, bytes);
    std::unique_ptr<AlignedBuf> b(new AlignedBuf());
    b->allocBytes(n);
    if (n > 0)
        std::memcpy(b->data, bytes.data(), static_cast<size_t>(n));
    return b.release();
}

// Blobs go into the caller's list one by one; after a throw those already appended stay there, and
// read deletes them.
void readBlobList(ARCBase &a, Array<AlignedBuf *> &list)
{
    const int32_t count = a.readInt32();
    if (count < 0)
        throw ErrBadData;
    for (int32_t i = 0; i < count; ++i)
        list.append(readBlob(a));
}

// Example: "abc" is stored as the length 4 followed by its three letters and a zero byte.
void writeString(ARCBase &a, const String &s)
{
    // The length counts the terminator; an empty text is 0.
    if (s.isEmpty())
        a.writeInt32(0);
    else
        writeBlock(a, s.text, static_cast<int>(std::strlen(s.text)) + 1);
}

// This calls String's own member, not the readBlob above, which returns a buffer.
void readString(ARCBase &a, String &s) { s.readBlob(a); }

} // namespace

QZB::QZB() : Array<QZB *>(0, 16), alphaMask(nullptr), clipMask(nullptr), ownsContent(1)
{
    // reset leaves pointers alone and freeContent deletes whatever they hold, so the slots must be
    // null from the start.
    for (Plane8 *&p : planes)
        p = nullptr;
    reset();
}

QZB::QZB(ARCBase &archive) : QZB() { read(archive); }

// Because this delegates to QZB(), the object counts as constructed once that returns, and a throw
// from the body also runs the destructor. The freeContent in the handler is then followed by a
// second one, which finds null pointers.
QZB::QZB(FBitmap *b) : QZB()
{
    if (!b)
        return;
    try {
        width = b->width;
        height = b->height;
        if (b->isGroup()) {
            nodeKind = NodeGroup;
            planeCount = 0;
        } else if (b->isNBit()) {
            nodeKind = NodePlane;
            planeCount = 1;
            planes[0] = planeFrom(b, width, height);
        } else {
            nodeKind = NodeRGB;
            planeCount = 3;
            // Other kinds go as their colours in RGB; a kind without a
            // colour copy leaves the planes unfilled.
            std::unique_ptr<FBitmap> flat;
            // rgb only borrows: it points at the source itself or at the copy held by flat, so
            // flat has to live until the three planes are read.
            FBitmap *rgb = b;
            if (b->kind() != FBitmap::KindRGB) {
                flat.reset(copyTreeFrom(*b, nullptr, 2, 8, false, false, false, false, nullptr, nullptr));
                rgb = flat && flat->kind() == FBitmap::KindRGB ? flat.get() : nullptr;
            }
            for (int i = 0; i < 3; ++i)
                planes[i] = planeFrom(rgb ? rgb->childAt(i) : nullptr, width, height);
        }
        // Masks are read at the node's size, not at a size of their own.
        if (b->alphaMask)
            alphaMask = planeFrom(b->alphaMask, width, height);
        if (b->clipMask)
            clipMask = planeFrom(b->clipMask, width, height);
        blendMode = b->blendMode;
        // Keeps the high byte of the 16-bit opacity: 0x8000 becomes 128 and 0xFFFF becomes 255.
        opacity = static_cast<uint8_t>(b->opacity >> 8);
        visible = b->visible ? 1 : 0;
        editable = b->editable ? 1 : 0;
        name.set(b->name.text);
        // Recurses through the constructor for each layer; null layers are passed over, so count
        // can be lower than layerCount.
        for (int i = 0; i < b->layerCount(); ++i)
            if (FBitmap *l = b->layerAt(i))
                append(new QZB(l));
    } catch (...) {
        freeContent();
        throw;
    }
}

// ownsContent covers planes, masks and children only; the strings and both blob lists are deleted
// whatever its value.
QZB::~QZB()
{
    if (ownsContent)
        freeContent();
    strings.deleteAll();
    blobs1.deleteAll();
    blobs2.deleteAll();
}

// Does not look at ownsContent, so callers decide. Pointers are nulled after deletion, which makes
// a repeated call harmless.
void QZB::freeContent()
{
    for (Plane8 *&p : planes) {
        delete p;
        p = nullptr;
    }
    delete alphaMask;
    delete clipMask;
    alphaMask = clipMask = nullptr;
    deleteAll();
}

// Sets the plain fields to those of an empty 8-bit RGB node. It frees nothing and leaves pointers,
// lists, name and text as they are, so content has to be released separately.
void QZB::reset()
{
    propertyA = 0;
    nodeKind = NodeRGB;
    propertyB = 0;
    planeCount = 3;
    bits = 8;
    propertyC = propertyD = 0;
    width = height = 0;
    blendMode = 1;
    opacity = 255;
    std::memset(further, 0, sizeof further);
    visible = 1;
    editable = 1;
}

void QZB::writePlane(ARCBase &a, const Plane8 *p)
{
    a.writeUInt8(p ? 1 : 0);
    if (p)
        p->write(a, nullptr);
}

// Only bit 0 of the presence byte counts: 3 means a plane follows, 2 means none.
Plane8 *QZB::readPlane(ARCBase &a)
{
    if (!(a.readUInt8() & 1))
        return nullptr;
    return new Plane8(a, nullptr);
}

void QZB::write(ARCBase &a) const
{
    uint8_t h[kHeaderSize] = {};
    std::memcpy(h, kMagic, sizeof kMagic);
    // The version goes out high byte first, 0x0100 as 1 then 0, and readFields rebuilds it as
    // h[16] * 256 + h[17].
    h[16] = kVersion >> 8;
    h[17] = kVersion & 0xFF;
    a.write(h, kHeaderSize);
    for (int i = 0; i < 4; ++i)
        a.writeInt32(0);
    // These zeros are lengths of empty blocks, unlike the four plain words before them: the reader
    // passes them with skipBlock.
    for (int i = 0; i < 4; ++i)
        a.writeInt32(0);
    a.writeInt32(propertyA);
    a.writeInt32(nodeKind);
    a.writeInt32(propertyB);
    a.writeInt32(planeCount);
    a.writeInt32(bits);
    a.writeInt32(propertyC);
    a.writeInt32(propertyD);
    a.writeInt32(width);
    a.writeInt32(height);
    a.writeInt32(blendMode);
    a.writeUInt8(opacity);
    a.write(further, sizeof further);
    a.writeUInt8(visible);
    a.writeUInt8(editable);
    writeString(a, text);
    a.writeInt32(strings.count);
    for (int i = 0; i < strings.count; ++i)
        writeString(a, *strings.items[i]);
    // An empty slot still writes its presence byte, since the reader expects planeCount of them.
    // The second bound keeps the loop inside the array, as planeCount is a public field.
    for (int i = 0; i < planeCount && i < kPlaneSlots; ++i)
        writePlane(a, planes[i]);
    writePlane(a, alphaMask);
    writePlane(a, clipMask);
    for (const Array<AlignedBuf *> *list : {&blobs1, &blobs2}) {
        a.writeInt32(list->count);
        for (int i = 0; i < list->count; ++i)
            writeBlock(a, list->items[i]->data, list->items[i]->count);
    }
    // Each child is a complete node with its own 32-byte header, because readNode starts every
    // level with readFields.
    a.writeInt32(count);
    for (int i = 0; i < count; ++i)
        items[i]->write(a);
    // An empty closing block, consumed by the skipBlock at the end of readNode.
    a.writeInt32(0);
}

// Reads the part shared by readNode and readHeaderOnly, ending after the string list. Strings are
// appended, so the list should be empty on entry.
void QZB::readFields(ARCBase &a)
{
    uint8_t h[kHeaderSize];
    a.readExact(h, kHeaderSize);
    // A damaged file is a failure, not an empty picture.
    if (std::memcmp(h, kMagic, sizeof kMagic) != 0 || h[16] * 256 + h[17] > kVersion)
        throw ErrBadData;
    for (int i = 0; i < 4; ++i)
        a.readInt32();
    for (int i = 0; i < 4; ++i)
        a.skipBlock();
    propertyA = a.readInt32();
    nodeKind = a.readInt32();
    propertyB = a.readInt32();
    planeCount = a.readInt32();
    // The node has four slots and the format fills none, one or three.
    if (planeCount != 0 && planeCount != 1 && planeCount != 3)
        throw ErrBadData;
    bits = a.readInt32();
    propertyC = a.readInt32();
    propertyD = a.readInt32();
    width = a.readInt32();
    height = a.readInt32();
    // Checked before any plane is read or any bitmap of this size is created.
    if (width < 0 || height < 0 || width > BitmapRecord::kMaxSide || height > BitmapRecord::kMaxSide)
        throw ErrBadData;
    blendMode = a.readInt32();
    opacity = a.readUInt8();
    a.readExact(further, sizeof further);
    visible = a.readUInt8();
    editable = a.readUInt8();
    readString(a, text);
    const int32_t n = a.readInt32();
    if (n < 0)
        throw ErrBadData;
    for (int32_t i = 0; i < n; ++i) {
        // The unique_ptr holds the string until the list takes it, so a throw in readString does
        // not leak it.
        std::unique_ptr<String> s(new String());
        readString(a, *s);
        strings.append(s.release());
    }
}

// Expects a node without content, since plane and mask pointers are overwritten without being
// freed. The root has depth 0, so depth 64 is still accepted and 65 throws.
void QZB::readNode(ARCBase &a, int depth)
{
    if (depth > kMaxDepth)
        throw ErrBadData;
    readFields(a);
    for (int i = 0; i < planeCount; ++i)
        planes[i] = readPlane(a);
    alphaMask = readPlane(a);
    clipMask = readPlane(a);
    readBlobList(a, blobs1);
    readBlobList(a, blobs2);
    const int32_t children = a.readInt32();
    if (children < 0)
        throw ErrBadData;
    for (int32_t i = 0; i < children; ++i) {
        // The child joins the list only when complete; if a deeper level throws, each partly read
        // node is freed by its own unique_ptr on the way up.
        std::unique_ptr<QZB> child(new QZB());
        child->readNode(a, depth + 1);
        append(child.release());
    }
    a.skipBlock();
}

void QZB::read(ARCBase &a)
{
    // Old content goes first, because reset and readNode would otherwise lose the pointers.
    freeContent();
    strings.deleteAll();
    blobs1.deleteAll();
    blobs2.deleteAll();
    text.set(nullptr);
    reset();
    try {
        readNode(a, 0);
    } catch (...) {
        freeContent();
        strings.deleteAll();
        blobs1.deleteAll();
        blobs2.deleteAll();
        reset();
        throw;
    }
}

// Example: 1024 x 256 gives factors 0.125 and 0.5; the smaller wins and the result is 128 x 32. A
// 4000 x 100 picture keeps its size, as one side is within 128.
void QZB::thumbnailSize(int width, int height, int &thumbWidth, int &thumbHeight)
{
    thumbWidth = width;
    thumbHeight = height;
    if (width <= 128 || height <= 128)
        return;
    const float fx = 128.0f / static_cast<float>(width);
    const float fy = 128.0f / static_cast<float>(height);
    if (fx <= fy) {
        thumbWidth = 128;
        thumbHeight = static_cast<int>(fx * static_cast<float>(height));
    } else {
        thumbWidth = static_cast<int>(fy * static_cast<float>(width));
        thumbHeight = 128;
    }
    // Truncation can reach 0: for 40000 x 200 the height is 0.0032 * 200 = 0.64, which becomes 0
    // and is raised to 1.
    if (thumbWidth < 1)
        thumbWidth = 1;
    if (thumbHeight < 1)
        thumbHeight = 1;
}

// Leaves the archive just after the string list; planes, masks, blobs and children are not read.
void QZB::readHeaderOnly(ARCBase &a, QZB &node)
{
    node.freeContent();
    node.strings.deleteAll();
    node.reset();
    try {
        node.readFields(a);
    } catch (...) {
        node.strings.deleteAll();
        node.reset();
        throw;
    }
}

FBitmap *QZB::toBitmap() const
{
    std::unique_ptr<FBitmap> b;
    switch (nodeKind) {
    case NodeRGB:
        b.reset(new FBitmapRGB(width, height, 1, 8, true));
        // Each plane is written with its own width and height, which come from the plane and not
        // from the node's fields.
        for (int i = 0; i < 3; ++i)
            if (planes[i] && b->childAt(i))
                b->childAt(i)->writeRect8(Pt{0, 0}, Pt{0, 0}, planes[i]->width, planes[i]->height, *planes[i],
                                          false);
        break;
    case NodePlane:
        b.reset(FBitmap::newPlane(width, height, 1, 8, nullptr));
        if (b && planes[0])
            b->writeRect8(Pt{0, 0}, Pt{0, 0}, planes[0]->width, planes[0]->height, *planes[0], false);
        break;
    case NodeGroup:
        b.reset(new FBitmapGroup(width, height, 1));
        break;
    // An unknown kind yields no bitmap. For a root that is the result of loadQZB; for a child the
    // parent simply adds no layer.
    default:
        return nullptr;
    }
    if (!b)
        return nullptr;
    if (alphaMask) {
        b->createAlphaMask(0, 8);
        if (b->alphaMask)
            b->alphaMask->writeRect8(Pt{0, 0}, Pt{0, 0}, alphaMask->width, alphaMask->height, *alphaMask, false);
    }
    if (clipMask) {
        b->createClipMask(0, 8);
        if (b->clipMask)
            b->clipMask->writeRect8(Pt{0, 0}, Pt{0, 0}, clipMask->width, clipMask->height, *clipMask, false);
    }
    b->setBlendMode(blendMode, nullptr);
    // Multiplying by 257 spreads 8 bits over 16, so 255 becomes 65535 and 128 becomes 32896.
    b->setOpacity(static_cast<uint16_t>(opacity * 257), false);
    b->changeVisible(visible != 0, true);
    b->setEditable(editable != 0);
    if (!name.isEmpty())
        b->setName(name.text);
    for (int i = 0; i < count; ++i)
        if (FBitmap *l = items[i]->toBitmap())
            b->addLayer(l, false);
    return b.release();
}

void saveQZB(FBitmap *bitmap, ARCBase &archive)
{
    // The whole node tree exists before the first byte is written, so a failed conversion leaves
    // the archive untouched.
    QZB node(bitmap);
    node.write(archive);
}

FBitmap *loadQZB(ARCBase &archive)
{
    QZB node(archive);
    return node.toBitmap();
}

} // namespace QZ
