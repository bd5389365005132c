#pragma once
// The QZB layered picture: a tree of nodes of 8-bit planes (up to three
// colour planes, an alpha and a clip mask), each with its blend mode,
// opacity, visibility, lock and child nodes. Built from a layer tree,
// written to and read from an archive, converted back into a layer tree.
#include "framework/core/AlignedBuf.h"
#include "framework/core/Array.h"
#include "framework/core/String.h"

#include <cstdint>

namespace QZ {

class ARCBase;
class FBitmap;
class Plane8;

class QZB : public Array<QZB *> {
public:
    enum NodeKind { NodeRGB = 0, NodePlane = 1, NodeGroup = 2 };
    // The plane slots of a node; a file may fill at most this many.
    static constexpr int kPlaneSlots = 4;
    // Nesting of child nodes a reader follows.
    static constexpr int kMaxDepth = 64;

    QZB();
    // Reads a node and its subtree (read's failures).
    explicit QZB(ARCBase &archive);
    // A node tree from a layer tree. Groups give group nodes, single planes
    // plane nodes, RGB containers RGB nodes; every other kind (texture,
    // simple colour, CMYK, multi-channel, gradient, filter) is flattened to
    // an RGB node of its colours, keeping its masks, properties and layers.
    explicit QZB(FBitmap *bitmap);
    // With ownsContent, the planes, masks and children are deleted.
    ~QZB();
    QZB(const QZB &) = delete;
    QZB &operator=(const QZB &) = delete;

    void reset();
    void write(ARCBase &archive) const;
    // Resets, then reads a node. ErrBadData for a wrong magic, a version
    // above 0x0100, a node kind or plane count the format does not define,
    // a negative size, count or length, nesting deeper than kMaxDepth, or
    // short data (the node is then left reset; the subtree read is freed).
    void read(ARCBase &archive);
    // The header and the fields up to the string list; the same failures.
    static void readHeaderOnly(ARCBase &archive, QZB &node);
    // The thumbnail size of a parts picture: the longer side becomes 128
    // when both sides exceed 128 (the other scaled in float, at least 1),
    // else the full size.
    static void thumbnailSize(int width, int height, int &thumbWidth, int &thumbHeight);
    // A new layer tree, or none for an unknown node kind.
    FBitmap *toBitmap() const;

    void setName(const char *text) { name.set(text); }
    const char *getName() const { return name.c_str(); }
    void setVisible(bool v) { visible = v; }
    bool getVisible() const { return visible != 0; }
    void setEditable(bool e) { editable = e; }
    bool getEditable() const { return editable != 0; }
    void setOpacity(uint8_t o) { opacity = o; }
    uint8_t getOpacity() const { return opacity; }

    static Plane8 *readPlane(ARCBase &archive);
    static void writePlane(ARCBase &archive, const Plane8 *plane);

    Plane8 *planes[kPlaneSlots];
    Plane8 *alphaMask;
    Plane8 *clipMask;
    int32_t propertyA;
    int32_t nodeKind;
    int32_t propertyB;
    int32_t planeCount;
    int32_t bits;
    int32_t propertyC;
    int32_t propertyD;
    int32_t width;
    int32_t height;
    int32_t blendMode;
    uint8_t opacity;
    String name;
    uint8_t further[8];
    uint8_t visible;
    uint8_t editable;
    String text;
    Array<String *> strings;     // owned
    Array<AlignedBuf *> blobs1;  // owned
    Array<AlignedBuf *> blobs2;  // owned
    uint8_t ownsContent;

private:
    void freeContent();
    void readFields(ARCBase &archive);
    void readNode(ARCBase &archive, int depth);
};

// The picture as a QZB file (fails as the archive does).
void saveQZB(FBitmap *bitmap, ARCBase &archive);
// The picture of a QZB file, or none for an unknown node kind. Throws as
// QZB::read does.
FBitmap *loadQZB(ARCBase &archive);

} // namespace QZ
