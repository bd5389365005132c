// Bitmap objects and the bitmap attributes: the raster inside the object's
// record (a QZF stream at the version it is read with), documents at every
// archive version, clones, relinking, content sizes and the frame's values.
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/files/QZF.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/Polygon.h"
#include "framework/stroke/AttrBitmap.h"
#include "framework/stroke/AttrRoad.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Bitmap.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/UnitBez.h"
#include "framework/tiles/Plane8.h"
#include "tests/stroke/StrokeTestKit.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace QZ;
using namespace QZ::FStroke;
using StrokeTest::Bytes;

namespace {

using BPt = FBitmap::Point;

// A row of 70 and three rows make 210 samples per plane; these two sizes also set the numbers
// expected in the round trip tests.
constexpr int kW = 70, kH = 3;

// An 8-bit RGB picture with an 8-bit alpha mask and one 16-bit layer, every
// sample different, wider than a tile.
FBitmap *rasterWithLayer()
{
    std::unique_ptr<FBitmap> b(new FBitmapRGB(kW, kH, 1, 8, true));
    for (int c = 0; c < 3; ++c) {
        Plane8 p(kW, kH);
        p.allocate(false);
        // The index runs over the whole plane, 0 to 209, and the cast wraps modulo 256: sample 100
        // of plane 1 is 300 + 70 = 370, stored as 114. The offset of 70 per plane makes swapped
        // planes show up.
        for (int i = 0; i < kW * kH; ++i)
            p.data[i] = static_cast<uint8_t>(i * 3 + c * 70);
        b->childAt(c)->writeRect8(BPt(0, 0), BPt(0, 0), kW, kH, p, false);
    }
    b->createAlphaMask(0xFFFF, 8);
    std::vector<uint16_t> alpha(kW);
    // The ramp ends at 69 * 900 = 62100, so it stays within 16 bits. Only row 1 receives it; rows
    // 0 and 2 keep what createAlphaMask left there.
    for (int x = 0; x < kW; ++x)
        alpha[x] = static_cast<uint16_t>(x * 900);
    b->writeAlphaSpan(BPt(0, 1), kW, alpha.data(), false);
    FBitmap *layer = FBitmap::newPlane(kW, kH, 0, 16, nullptr);
    std::vector<uint16_t> row(kW);
    for (int y = 0; y < kH; ++y) {
        // The step of 257 changes the high and the low byte together, so a layer cut down to 8
        // bits would not compare equal. The largest value, at (69, 2), is 4097 + 17733 + 14 =
        // 21844, which needs no wrapping.
        for (int x = 0; x < kW; ++x)
            row[x] = static_cast<uint16_t>(0x1001 + x * 257 + y * 7);
        const uint16_t *rows[1] = {row.data()};
        layer->writeSpan(BPt(0, y), kW, rows, false);
    }
    b->addLayer(layer, false);
    // The caller takes over the raster: the tests either hold it in a unique_ptr or hand it to a
    // Bitmap.
    return b.release();
}

// The raster's record at the version the objects store it with: equal
// records hold equal pixels, masks and layers.
std::string recordOf(FBitmap &b)
{
    BuffArc a;
    // The version has to be set before save, since the bytes are compared with a slice of a stored
    // object, and that slice is written at this version whatever version the enclosing archive
    // has.
    a.version = 9999;
    b.save(a, nullptr, nullptr, nullptr);
    return StrokeTest::bytesOf(a);
}

// Every sample of the planes, the alpha mask and the layers, in order.
std::vector<uint16_t> pixelsOf(FBitmap &b)
{
    std::vector<FBitmap *> parts;
    for (int i = 0; i < b.childCount(); ++i)
        parts.push_back(b.childAt(i));
    // The mask is added even when it is null, so that its place in the sequence is fixed.
    parts.push_back(b.alphaMask);
    for (int i = 0; i < b.layerCount(); ++i)
        parts.push_back(b.layerAt(i));
    std::vector<uint16_t> v;
    for (FBitmap *p : parts) {
        // A 1 or 0 goes ahead of the samples of each part. A missing part therefore leaves a trace
        // in the result, and two rasters that differ only in having a mask do not compare equal.
        v.push_back(p ? 1 : 0);
        if (p)
            for (int y = 0; y < p->height; ++y)
                for (int x = 0; x < p->width; ++x)
                    v.push_back(p->getSample(BPt(x, y)));
    }
    return v;
}

// Version 0 is the default; a test that reloads at another version has to pass the same one again
// when it compares the saved bytes.
std::string saved(Base &o, int version = 0)
{
    BuffArc a;
    a.version = version;
    o.save(a);
    return StrokeTest::bytesOf(a);
}

// The common record of an unnamed object without links, with a referrer
// list.
Bytes &common(Bytes &b, std::vector<int32_t> refs = {})
{
    // The sixth word is the number of referrers and their ids follow it directly, so an empty list
    // is a 0 with nothing after it. The buffer is returned so that callers can append the fields
    // of their own kind in the same expression.
    b.i32(0).i32(0).i32(-1).i32(-1).i32(0).i32(static_cast<int32_t>(refs.size()));
    for (int32_t r : refs)
        b.i32(r);
    return b.i32(99999998).i32(0);
}

std::vector<Base *> creationOrder(const Basis &doc)
{
    // Walks from the oldest object to the newest until newerThan gives null. Tests rely on this
    // order when they pick objects by index.
    std::vector<Base *> v;
    for (Base *o = doc.oldest(); o; o = doc.newerThan(o))
        v.push_back(o);
    return v;
}

// A document with a bitmap object shown by an attribute on one segment.
struct PictureDoc {
    Basis doc;
    Bitmap *object;
    AttrBitmap *attr;
    explicit PictureDoc(FBitmap *raster, bool frame = false)
    {
        // The order of the link calls fixes the creation order: the bitmap is 0, the attribute 1,
        // the points 2 to 5 and the unit 6. Tests index and cast by these positions, so a new
        // object belongs at the end.
        object = new Bitmap(raster);
        doc.link(object);
        // The frame's arguments are the object, type 1, sizes 10 and 20, width 5, first parameter
        // 20, second parameter 0 and angle 0.
        attr = frame ? new AttrBitmapFrame(object, 1, 10, 20, 5, 20, 0, 0) : new AttrBitmap(object);
        doc.link(attr);
        Pt *p[4];
        for (int i = 0; i < 4; ++i) {
            // The points zigzag through (0,0), (10,10), (20,0) and (30,10).
            p[i] = new Pt(static_cast<float>(i * 10), static_cast<float>(i % 2 * 10));
            doc.link(p[i]);
        }
        auto *u = new UnitBez(p[0], p[1], p[2], p[3]);
        doc.link(u);
        u->setAttr(attr, 0);
    }
};

std::unique_ptr<Basis> readDoc(const std::string &bytes)
{
    // An Err thrown while the document is being built passes straight through to the caller, which
    // is how the tests for bad data see it.
    BuffArc a;
    StrokeTest::load(a, bytes);
    return std::make_unique<Basis>(a, nullptr);
}

TmpPolyPolygon<float> square(float l, float t, float r, float b)
{
    TmpPolyPolygon<float> curves;
    TmpPolygon<float> poly;
    // Two opposite corners are enough here, because the callers look only at the bounding box of
    // the curves.
    poly.append(TmpPoint<float>(l, t));
    poly.append(TmpPoint<float>(r, b));
    curves.append(poly);
    return curves;
}

} // namespace

TEST(StrokeBitmap, RasterWithAlphaAndSixteenBitLayerRoundTrips)
{
    // A second raster built the same way serves as the reference, since the first one belongs to
    // the object under test.
    std::unique_ptr<FBitmap> expected(rasterWithLayer());
    Bitmap object(rasterWithLayer());
    const std::string bytes = saved(object);

    // Flags 1, then a QZF stream at version 9999: major 2, the main chunk
    // first (no caller block, no thumbnail), the end chunk; three 0 words.
    Bytes head;
    common(head).i32(1);
    ASSERT_EQ(bytes.substr(0, head.s.size()), head.s);
    // Offsets from here on count from the start of the stream: 16 bytes of signature, 16 of
    // version, 20 of chunk header, and the raster's record at 52.
    const std::string stream = bytes.substr(head.s.size());
    EXPECT_EQ(stream.substr(0, 16), std::string("Morlang\0qzf\0\0\0\0\0", 16));
    EXPECT_EQ(stream.substr(16, 16), std::string("\x02", 1) + std::string(15, '\0'));
    Bytes main;
    main.i32(1).i32(-1).i32(FBitmap::KindRGB).i32(kW).i32(kH);
    EXPECT_EQ(stream.substr(32, 20), main.s);
    const std::string record = recordOf(*expected);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both binary records, which
    // EXPECT_EQ would do.
    EXPECT_TRUE(stream.substr(52, record.size()) == record);
    Bytes tail;
    // The first two words are the end chunk, the other three belong to the object's record after
    // the stream.
    tail.i32(255).i32(0).i32(0).i32(0).i32(0);
    EXPECT_EQ(stream.substr(52 + record.size()), tail.s);

    BuffArc a;
    StrokeTest::load(a, bytes);
    Bitmap back(a, nullptr);
    // The reader must consume the record to its last byte; a field left unread would shift
    // everything that follows it in a document.
    EXPECT_EQ(a.tell(), a.size());
    ASSERT_NE(back.raster, nullptr);
    EXPECT_TRUE(recordOf(*back.raster) == record);
    ASSERT_EQ(back.raster->layerCount(), 1);
    EXPECT_EQ(back.raster->layerAt(0)->getSample(BPt(69, 2)), 0x1001 + 69 * 257 + 14);
    EXPECT_TRUE(saved(back) == bytes);
}

TEST(StrokeBitmap, WithoutRasterWritesFlagsZeroAndHasNoContentSize)
{
    // The object is declared before the attributes that point at it, so it is destroyed after
    // them.
    Bitmap object(nullptr);
    AttrBitmap attr(&object);
    Bytes want;
    // The first 0 is the flags word, and the three closing words follow at once because there is
    // no stream between them.
    common(want).i32(0).i32(0).i32(0).i32(0);
    EXPECT_EQ(saved(object), want.s);

    BuffArc a;
    StrokeTest::load(a, want.s);
    Bitmap back(a, nullptr);
    EXPECT_EQ(back.raster, nullptr);
    // The -1 values show that a failing contentSize leaves its outputs alone.
    float w = -1, h = -1;
    EXPECT_FALSE(attr.contentSize(w, h));
    EXPECT_EQ(w, -1);
    AttrBitmap none(nullptr);
    EXPECT_FALSE(none.contentSize(w, h));
    EXPECT_EQ(none.getFBitmap(), nullptr);
    // The attribute joined the object's referrers, as does its clone.
    EXPECT_EQ(object.referrerCount(), 1);
    std::unique_ptr<Attr> clone(attr.cloneAttr());
    EXPECT_EQ(object.referrerCount(), 2);
    EXPECT_EQ(static_cast<AttrBitmap *>(clone.get())->bitmapObject, &object);
}

TEST(StrokeBitmap, DocumentsAtEveryArchiveVersionReloadTheSamePixels)
{
    PictureDoc pd(rasterWithLayer(), true);
    const std::string record = recordOf(*pd.object->raster);
    // The archive version varies while the raster's record must stay the same, because the stream
    // inside the object carries its own version.
    for (int version : {0, 2, 10000}) {
        SCOPED_TRACE(version);
        const std::string bytes = saved(pd.doc, version);
        std::unique_ptr<Basis> back = readDoc(bytes);
        const std::vector<Base *> objs = creationOrder(*back);
        // One bitmap, one attribute, four points and one unit.
        ASSERT_EQ(objs.size(), 7u);
        ASSERT_EQ(objs[0]->kind(), KindBitmap);
        auto *object = static_cast<Bitmap *>(objs[0]);
        ASSERT_EQ(objs[1]->kind(), KindAttrBitmapFrame);
        auto *frame = static_cast<AttrBitmapFrame *>(objs[1]);
        ASSERT_NE(object->raster, nullptr);
        EXPECT_TRUE(recordOf(*object->raster) == record);
        // At (3, 1) the layer holds 4097 + 771 + 7 = 4875.
        EXPECT_EQ(object->raster->layerAt(0)->getSample(BPt(3, 1)), 0x1001 + 3 * 257 + 7);
        EXPECT_EQ(frame->bitmapObject, object);
        EXPECT_EQ(frame->getFBitmap(), object->raster);
        EXPECT_EQ(frame->frameSizeY, 20.0f);
        EXPECT_EQ(frame->mask, -1);
        // One referrer, not two: the list read from the record and the relinking of the attribute
        // must not both add an entry.
        ASSERT_EQ(object->referrerCount(), 1);
        EXPECT_EQ((*object->referrers)[0], frame);
        EXPECT_TRUE(saved(*back, version) == bytes);
    }
    // The copy through memory carries the raster too.
    std::unique_ptr<Basis> copy(pd.doc.duplicate());
    // The bitmap was linked first, so it is the oldest object of the copy as well.
    auto *object = static_cast<Bitmap *>(copy->oldest());
    ASSERT_NE(object->raster, nullptr);
    EXPECT_TRUE(recordOf(*object->raster) == record);
}

TEST(StrokeBitmap, CloneHasAnIndependentRaster)
{
    Bitmap object(rasterWithLayer());
    const std::vector<uint16_t> before = pixelsOf(*object.raster);
    std::unique_ptr<Base> c(object.clone());
    auto *copy = static_cast<Bitmap *>(c.get());
    EXPECT_EQ(copy->kind(), KindBitmap);
    // A clone belongs to no document until it is linked, so the test has to delete it itself.
    EXPECT_EQ(copy->owner, nullptr);
    ASSERT_NE(copy->raster, nullptr);
    EXPECT_NE(copy->raster, object.raster);
    EXPECT_TRUE(pixelsOf(*copy->raster) == before);
    // Writes one layer sample in the copy. The original keeps 0x1001 at (0, 0), which a shared
    // layer would not.
    const uint16_t value[1] = {0x4321};
    const uint16_t *rows[1] = {value};
    copy->raster->layerAt(0)->writeSpan(BPt(0, 0), 1, rows, false);
    EXPECT_EQ(copy->raster->layerAt(0)->getSample(BPt(0, 0)), 0x4321);
    EXPECT_EQ(object.raster->layerAt(0)->getSample(BPt(0, 0)), 0x1001);
    EXPECT_TRUE(pixelsOf(*object.raster) == before);
    Bitmap empty(nullptr);
    std::unique_ptr<Base> emptyCopy(empty.clone());
    EXPECT_EQ(static_cast<Bitmap *>(emptyCopy.get())->raster, nullptr);
}

TEST(StrokeBitmap, WithoutRasterOperationsARasterNeitherSavesNorReads)
{
    Bitmap object(rasterWithLayer());
    // The bytes have to be taken while the operations are still installed, as saving a raster
    // needs them.
    const std::string bytes = saved(object);
    const Bitmap::RasterOps *ops = Bitmap::rasterOps();
    ASSERT_NE(ops, nullptr);
    // The operations are one static setting shared by all Bitmap objects, so the old pointer is
    // kept and put back at the end. The checks in between are non-fatal; a failed one does not
    // leave the function before the restore.
    Bitmap::setRasterOps(nullptr);
    BuffArc out;
    EXPECT_THROW(object.save(out), Err);
    EXPECT_THROW(object.clone(), Err);
    BuffArc in;
    StrokeTest::load(in, bytes);
    // A try block is used in place of EXPECT_THROW so that the error's value can be checked too.
    try {
        Bitmap back(in, nullptr);
        ADD_FAILURE() << "read";
    } catch (Err e) {
        EXPECT_EQ(e, ErrBadData);
    }
    // An object without a raster needs none of them.
    Bitmap empty(nullptr);
    BuffArc fine;
    empty.save(fine);
    Bitmap::setRasterOps(ops);
}

TEST(StrokeBitmap, AttributesRelinkToBitmapObjectsOnly)
{
    // An attribute (used by a unit) whose object id is -1, the id of a
    // skipped record, or an object of another kind.
    auto doc = [](int32_t id) {
        Bytes b;
        common(b).i32(0).i32(50).u8(0).u8(0);
        for (int i = 0; i < 7; ++i)
            b.f32(0);
        b.f32(0).i32(0).i32(8).i32(0).i32(0);
        // The 7 equals the number of records that follow: one skipped, one attribute, four points
        // and one unit. Ids are positions in this sequence counted from 0, and the skipped record
        // uses one up. The attribute is therefore 1, the points are 2 to 5 and the unit is 6.
        b.i32(99999999).i32(7);
        // The record that gets skipped: kind 999 with a length of 4 and one word of content. The
        // length lets a reader step over a kind it does not know.
        b.i32(999).i32(4).i32(0);
        Bytes attr;
        common(attr).i32(99999998).i32(8).i32(0).i32(0).i32(id).i32(0).i32(0).i32(0);
        // Each record is its kind, its length in bytes and its content. The content is built in a
        // buffer of its own because the length has to be written ahead of it.
        b.i32(515).i32(static_cast<int32_t>(attr.s.size())).raw(attr.s);
        for (int i = 0; i < 4; ++i) {
            Bytes p;
            // The referrer list names id 6, the unit, which in turn names points 2 to 5 below.
            common(p, {6}).f32(static_cast<float>(i)).f32(0).i32(0);
            b.i32(2).i32(static_cast<int32_t>(p.s.size())).raw(p.s);
        }
        Bytes u;
        common(u).i32(-1).i32(1).i32(16).i32(3).i32(-1).i32(-1).i32(8).i32(0).i32(0);
        u.i32(2).i32(3).i32(4).i32(5).u8(1).u8(0).i32(10).u8(0).u8(2).i32(0).i32(0);
        b.i32(257).i32(static_cast<int32_t>(u.s.size())).raw(u.s);
        return b.i32(0).i32(0).i32(99999999).s;
    };
    for (int32_t id : {-1, 0}) {
        std::unique_ptr<Basis> d = readDoc(doc(id));
        // The skipped record creates no object, so the attribute is the oldest one although its id
        // is 1.
        auto *attr = static_cast<AttrBitmap *>(d->oldest());
        ASSERT_EQ(attr->kind(), KindAttrBitmap);
        EXPECT_EQ(attr->bitmapObject, nullptr);
        float w, h;
        EXPECT_FALSE(attr->contentSize(w, h));
    }
    // Id 2 is a point and so the wrong kind, 7 is one past the last record, and -2 is negative
    // without being the -1 that stands for no object.
    for (int32_t id : {2, 7, -2}) {
        try {
            readDoc(doc(id));
            ADD_FAILURE() << id;
        } catch (Err e) {
            EXPECT_EQ(e, ErrBadData) << id;
        }
    }
}

TEST(StrokeBitmap, ContentSizeFollowsTheResolutions)
{
    // The expected size is pixels * document resolution / raster resolution: 100 * 100 / 200 = 50
    // and 60 * 100 / 200 = 30. The second case gives 1 * 10 / 100 = 0.1 and is raised to 1. When
    // either resolution is 0 or there is no owner, the pixel size is returned unscaled.
    const struct {
        int w, h;
        float rasterRes, docRes;
        bool owned;
        float cw, ch;
    } cases[] = {
        {100, 60, 200, 100, true, 50, 30},
        {1, 1, 100, 10, true, 1, 1},
        {100, 60, 200, 0, true, 100, 60},   // document resolution unset
        {100, 60, 0, 100, true, 100, 60},   // raster resolution unset
        {100, 60, 200, 100, false, 100, 60}, // no owner document
        {3, 3, 2, 3, true, 4, 4},           // 4.5 truncates
    };
    for (const auto &c : cases) {
        // The document is declared first so that it outlives the attributes whose owner points at
        // it.
        Basis doc;
        doc.resolution = c.docRes;
        FBitmap *raster = FBitmap::newPlane(c.w, c.h, 0, 8, nullptr);
        raster->resolution = c.rasterRes;
        Bitmap object(raster);
        AttrBitmap attr(&object);
        AttrBitmapFrame frame(&object, 0, 1, 1, 1, 1, 0, 0);
        if (c.owned)
            attr.owner = frame.owner = &doc;
        // Both kinds of attribute must give the same size; the frame's own values play no part in
        // it.
        for (Attr *a : {static_cast<Attr *>(&attr), static_cast<Attr *>(&frame)}) {
            float w = 0, h = 0;
            ASSERT_TRUE(a->contentSize(w, h));
            EXPECT_EQ(w, c.cw) << c.w << "x" << c.h;
            EXPECT_EQ(h, c.ch) << c.w << "x" << c.h;
        }
    }
    Bitmap object(FBitmap::newPlane(10, 10, 0, 8, nullptr));
    // An unbounded raster has no content size, even though the plane was made with 10 by 10
    // pixels.
    object.raster->unbounded = 1;
    AttrBitmap attr(&object);
    float w, h;
    EXPECT_FALSE(attr.contentSize(w, h));
}

TEST(StrokeBitmap, PlainAttributeRecordAndValues)
{
    Basis doc;
    Bitmap object(nullptr);
    object.owner = &doc;
    // The attribute's record stores the id of its object, here the 4 in the fifth word after the
    // common part. An attribute without an object stores -1 there.
    object.id = 4;
    AttrBitmap attr(&object);
    Bytes want;
    common(want).i32(99999998).i32(8).i32(0).i32(0).i32(4).i32(0).i32(0).i32(0);
    EXPECT_EQ(saved(attr), want.s);
    object.owner = nullptr;
    ObjectList list;
    // The bitmap object is handed out through the same list as points, so a caller must not assume
    // that each entry is a Pt.
    attr.collectPoints(list);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list[0], &object);
    // Null means that the transform changes nothing in the attribute. A plain bitmap attribute
    // gives null even for a scale of 2 with the flag set.
    EXPECT_EQ(attr.transformed(1.0f, 2, 2, nullptr, true), nullptr);
    // The bounds are those of the curves, with no margin added.
    const FloatRect r = attr.paintBounds(square(1, 2, 3, 4));
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.bottom, 4);
}

TEST(StrokeFrame, PaintBoundsByType)
{
    // Type 0 widens the box by the two sizes, each on its own axis. Type 1 widens it by their sum,
    // 10 + 20 = 30, on all sides, in either order. The width of 100 in these rows would show if it
    // leaked in. The other types, negative ones included, give 7 for a width of 5.
    const struct {
        int32_t type;
        float sx, sy, width;
        float dx, dy;
    } cases[] = {
        {0, 4, 6, 100, 4, 6},
        {1, 10, 20, 100, 30, 30},
        {1, 20, 10, 100, 30, 30},
        {2, 10, 20, 5, 7, 7},
        {-3, 10, 20, 5, 7, 7},
    };
    for (const auto &c : cases) {
        AttrBitmapFrame f(nullptr, c.type, c.sx, c.sy, c.width, 20, 0, 0);
        const FloatRect r = f.paintBounds(square(0, 0, 100, 50));
        EXPECT_TRUE(r.isValid());
        EXPECT_EQ(r.left, -c.dx) << c.type;
        EXPECT_EQ(r.right, 100 + c.dx) << c.type;
        EXPECT_EQ(r.top, -c.dy) << c.type;
        EXPECT_EQ(r.bottom, 50 + c.dy) << c.type;
    }
    AttrBitmapFrame f(nullptr, 1, 10, 20, 5, 20, 0, 0);
    // Without curves there is nothing to widen, and the margin alone must not turn an empty box
    // into a valid one.
    EXPECT_FALSE(f.paintBounds(TmpPolyPolygon<float>()).isValid());
}

TEST(StrokeFrame, Transformed)
{
    AttrBitmapFrame f(nullptr, 1, 10, 20, 5, 8, 3, 350);
    // The last argument decides whether the values follow the scale. With false a scale of 2
    // changes nothing, and with true a scale of 1 changes nothing, so both calls return null and
    // the caller goes on using the attribute it has.
    EXPECT_EQ(f.transformed(0, 2, 2, nullptr, false), nullptr);
    EXPECT_EQ(f.transformed(0, 1, 1, nullptr, true), nullptr);
    // Doubling reaches both sizes, the width and the first parameter, while the second parameter
    // and the angle stay as they were.
    std::unique_ptr<Attr> scaled(f.transformed(0, 2, 2, nullptr, true));
    ASSERT_NE(scaled, nullptr);
    auto *s = static_cast<AttrBitmapFrame *>(scaled.get());
    EXPECT_EQ(s->frameSizeX, 20);
    EXPECT_EQ(s->frameSizeY, 40);
    EXPECT_EQ(s->frameWidth, 10);
    EXPECT_EQ(s->frameParamA, 16);
    EXPECT_EQ(s->frameParamB, 3);
    EXPECT_EQ(s->frameAngle, 350);
    // The smaller signed scale.
    std::unique_ptr<Attr> mirrored(f.transformed(0, -1, 3, nullptr, true));
    // Of -1 and 3 the smaller is -1, so the size of 10 becomes -10; the sign is kept.
    EXPECT_EQ(static_cast<AttrBitmapFrame *>(mirrored.get())->frameSizeX, -10);
    // The turn is given in radians and the angle is held in degrees: pi / 9 is 20 degrees, and 350
    // + 20 = 370 wraps to 10. The turn applies although the last argument is false.
    std::unique_ptr<Attr> turned(f.transformed(static_cast<float>(3.141592653589 / 9), 1, 1, nullptr, false));
    ASSERT_NE(turned, nullptr);
    EXPECT_NEAR(static_cast<AttrBitmapFrame *>(turned.get())->frameAngle, 10.0f, 1e-4);
    EXPECT_EQ(static_cast<AttrBitmapFrame *>(turned.get())->frameSizeX, 10);
    // A full turn backwards gives 350 - 360 = -10, which is brought back into range as 350.
    std::unique_ptr<Attr> back(f.transformed(static_cast<float>(-2 * 3.141592653589), 1, 1, nullptr, false));
    EXPECT_NEAR(static_cast<AttrBitmapFrame *>(back.get())->frameAngle, 350.0f, 1e-3);
}

TEST(StrokeFrame, ValueSets)
{
    Bitmap object(nullptr);
    AttrBitmapFrame a(&object, 2, 1, 2, 3, 4, 5, 6);
    a.frameWord3 = 9;
    const uint8_t user[3] = {1, 2, 3};
    a.setUserData(user, 3);
    // A partial mask is set so that the copies below can show that they start with all bits set
    // and do not inherit it.
    a.mask = 0x3;

    // copyValues takes the values and the user data but not the object, so the object's referrer
    // count stays at 1. cloneAttr below keeps the object.
    std::unique_ptr<AttrBitmapFrame> values(a.copyValues());
    EXPECT_EQ(values->bitmapObject, nullptr);
    EXPECT_EQ(values->mask, -1);
    EXPECT_EQ(values->frameType, 2);
    EXPECT_EQ(values->frameAngle, 6);
    EXPECT_EQ(values->frameWord3, 9u);
    ASSERT_EQ(values->userSize, 3);
    EXPECT_EQ(values->userData[2], 3);
    EXPECT_EQ(object.referrerCount(), 1);

    std::unique_ptr<Attr> clone(a.cloneAttr());
    auto *c = static_cast<AttrBitmapFrame *>(clone.get());
    EXPECT_EQ(c->bitmapObject, &object);
    EXPECT_EQ(c->mask, -1);
    EXPECT_EQ(c->frameParamB, 5);
    EXPECT_EQ(c->frameWord3, 9u);
    EXPECT_EQ(c->userSize, 3);

    // Equal values with other user data: the value groups stay, the sign
    // bit goes.
    AttrBitmapFrame b(nullptr, 2, 1, 2, 3, 4, 5, 99);
    const uint8_t other[3] = {1, 2, 4};
    b.setUserData(other, 3);
    AttrBitmapFrame i(nullptr, 2, 1, 2, 3, 4, 5, 0);
    i.setUserData(user, 3);
    // The angles differ here, 0 against 99, yet no bit is lost for it: the angle takes no part in
    // the comparison.
    i.intersectValues(b);
    EXPECT_EQ(static_cast<uint32_t>(i.mask), 0x7FFFFFFFu);
    // Intersecting only clears bits, so the mask is filled again before the next case.
    i.mask = -1;
    b.setUserData(user, 3);
    b.frameWidth = 7;
    b.frameType = 0;
    i.intersectValues(b);
    // Bits 0x1 and 0x8 are gone, for the changed type and width. The sign bit stays because the
    // user data is equal again.
    EXPECT_EQ(static_cast<uint32_t>(i.mask), 0xFFFFFFF6u);
    // Having no user data on both sides counts as equal.
    AttrBitmapFrame noUser(nullptr, 2, 1, 2, 3, 4, 5, 0), noUser2(nullptr, 2, 1, 2, 3, 4, 5, 0);
    noUser.intersectValues(noUser2);
    EXPECT_EQ(noUser.mask, -1);

    // Each group of the other's mask.
    AttrBitmapFrame target(nullptr, 0, 10, 20, 30, 40, 50, 60);
    AttrBitmapFrame from(nullptr, 1, 11, 21, 31, 41, 51, 61);
    // Bit 0x2 selects the first size and 0x10 the first parameter. These and the user data are
    // taken over; the type, the second size, the second parameter and the angle keep the target's
    // values.
    from.mask = 0x2 | 0x10 | AttrBitmapFrame::MaskUserData;
    from.setUserData(other, 3);
    target.applyValues(from);
    EXPECT_EQ(target.frameType, 0);
    EXPECT_EQ(target.frameSizeX, 11);
    EXPECT_EQ(target.frameSizeY, 20);
    EXPECT_EQ(target.frameParamA, 41);
    EXPECT_EQ(target.frameParamB, 50);
    EXPECT_EQ(target.frameAngle, 60);
    ASSERT_EQ(target.userSize, 3);
    EXPECT_EQ(target.userData[2], 4);
}

TEST(StrokeFrame, RecordBytes)
{
    AttrBitmapFrame f(nullptr, 2, 1.5f, 2.5f, 3, 4, 5, 45);
    f.frameWord1 = 1;
    f.frameWord4 = 0xFFFFFFFFu;
    // The mask has no place in the record, so after reading it is -1 and not 3.
    f.mask = 3;
    Bytes want;
    common(want).i32(99999998).i32(8).i32(0).i32(0).i32(-1).i32(0).i32(0).i32(0);
    // The seven frame values come first, then the words: frameWord1 is 1, the next two are 0, and
    // frameWord4 with all bits set has the same bytes as -1.
    want.i32(2).f32(1.5f).f32(2.5f).f32(3).f32(4).f32(5).f32(45).i32(1).i32(0).i32(0).i32(-1).i32(0);
    const std::string bytes = saved(f);
    EXPECT_EQ(bytes, want.s);
    BuffArc a;
    StrokeTest::load(a, bytes);
    AttrBitmapFrame back(a, nullptr);
    EXPECT_EQ(back.mask, -1);
    EXPECT_EQ(back.frameWord4, 0xFFFFFFFFu);
    EXPECT_TRUE(saved(back) == bytes);
}

// The document of tests/data/stroke/make_fixtures.py: a bitmap object whose
// raster is the records writer's RGB picture with alpha, a frame attribute
// and a road with two labelled items.
TEST(StrokeBitmap, IndependentWriterDocumentReadsAndSavesBack)
{
    const std::string file = QZTest::readFileBytes(QZTest::fixturePath("stroke/bitmap_road.fstroke"));
    ASSERT_FALSE(file.empty());
    std::unique_ptr<Basis> doc = readDoc(file);
    const std::vector<Base *> objs = creationOrder(*doc);
    std::string kinds;
    for (Base *o : objs)
        kinds += std::to_string(o->kind()) + " ";
    // The kinds in creation order also justify the casts below: 0 is the bitmap, 1 the frame, 6 a
    // unit and 7 the road.
    EXPECT_EQ(kinds, "768 516 2 2 2 2 257 517 2 2 2 2 2 2 2 257 257 ");

    auto *object = static_cast<Bitmap *>(objs[0]);
    ASSERT_NE(object->raster, nullptr);
    FBitmap &raster = *object->raster;
    EXPECT_EQ(raster.kind(), FBitmap::KindRGB);
    EXPECT_EQ(raster.width, 2);
    EXPECT_STREQ(raster.name.c_str(), "rgb");
    EXPECT_EQ(raster.childAt(1)->getSample(BPt(1, 1)), 0x4040);
    ASSERT_NE(raster.alphaMask, nullptr);
    EXPECT_EQ(raster.alphaMask->getSample(BPt(0, 0)), 0x8080);

    auto *frame = static_cast<AttrBitmapFrame *>(objs[1]);
    EXPECT_EQ(frame->bitmapObject, object);
    EXPECT_EQ(frame->frameType, 2);
    EXPECT_EQ(frame->frameSizeX, 12.5f);
    EXPECT_EQ(frame->frameAngle, 45.0f);
    EXPECT_EQ(frame->frameWord4, 4u);
    EXPECT_EQ(frame->userSize, 2);
    // The unit must point at the very attribute in the list, not at an equal copy.
    EXPECT_EQ(static_cast<Unit *>(objs[6])->attrs[0], frame);

    auto *road = static_cast<AttrRoad *>(objs[7]);
    EXPECT_EQ(road->roadClass, 3);
    EXPECT_EQ(road->roadWordB, 2);
    EXPECT_EQ(road->roadWordA, 9);
    EXPECT_EQ(road->roadNumber, 4);
    EXPECT_EQ(road->marked, 1);
    EXPECT_EQ(road->width, 12.0f);
    EXPECT_EQ(road->roadValue9, 8u);
    EXPECT_EQ(road->lineScale, 1.5f);
    ASSERT_EQ(road->numberList.count, 2);
    EXPECT_EQ(road->numberList[1], 6);
    ASSERT_EQ(road->items.count, 2);
    EXPECT_EQ(road->items[1]->segment, 1);
    EXPECT_EQ(road->items[1]->itemColour1, 0x00FF00u);
    EXPECT_EQ(road->items[1]->sizeRules[1].value, 50.0f);
    // The labels are checked for null and for being strings before their fields are read.
    for (RoadItem *item : road->items) {
        ASSERT_NE(item->label, nullptr);
        EXPECT_TRUE(item->label->isString());
    }
    EXPECT_EQ(road->items[1]->label->alignment, 2);
    EXPECT_EQ(road->items[1]->label->runs.count, 2);
    EXPECT_EQ(road->dependentCount(), 2);

    // Saving gives back the file byte for byte, so a field that is read but not kept would show up
    // here even if no line above looks at it.
    EXPECT_TRUE(saved(*doc) == file);
}

TEST(StrokeBitmap, EveryTruncationOfTheDocumentIsBadData)
{
    const std::string full = QZTest::readFileBytes(QZTest::fixturePath("stroke/bitmap_road.fstroke"));
    // Covers each proper prefix, from no bytes up to one short of the whole. A prefix that reads
    // without error is reported and the loop goes on, while a wrong error code ends the test at
    // once.
    for (size_t n = 0; n < full.size(); ++n) {
        try {
            readDoc(full.substr(0, n));
            ADD_FAILURE() << "read " << n << " bytes";
        } catch (Err e) {
            ASSERT_EQ(e, ErrBadData) << n;
        }
    }
}
