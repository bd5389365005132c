// Outline shapes on the drawing surface and the overlay composition of one
// picture rectangle: recorded device calls and pixels read back.
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/core/Err.h"
#include "framework/winenv/WDC.h"
#include "framework/display/cache/CacheView.h"
#include "framework/display/cache/DisplayTileCache.h"
#include "framework/stroke/GStroke.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/UnitBez.h"
#include "tests/winenv/MemorySurface.h"

#include "platform/mfc/win32/Gdi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace QZ;

namespace {

using FP = TmpPoint<float>;
using IP = TmpPoint<int>;

// Keeps the recorded order and drops state calls such as SetROP2. A kind has to be the whole first
// word of a record: "LineTo 3 -1" counts, while a longer call name that merely starts with the
// same letters does not.
std::vector<std::string> drawing(const CDC &dc)
{
    // Only the calls that put something on the device.
    static const char *kinds[] = {"MoveTo", "LineTo", "Rectangle", "Ellipse", "Polyline", "Polygon", "PolyPolygon",
                                  "PolyPolyline", "PolyBezier", "StretchBlt", "BitBlt", "SetDIBitsToDevice",
                                  "StretchDIBits"};
    std::vector<std::string> out;
    for (const std::string &s : dc.GetRecording())
        for (const char *k : kinds)
            if (s.rfind(k, 0) == 0 && (s.size() == std::strlen(k) || s[std::strlen(k)] == ' ')) {
                out.push_back(s);
                break;
            }
    return out;
}

// A shape of a kind the surface does not draw.
class OddShape : public GStroke {
public:
    // The tests pass 2 and 13, two kinds that drawPath() passes over.
    explicit OddShape(int k) : k(k) {}
    int32_t kind() const override { return k; }
    int32_t hash() const override { return 0; }
    GStroke *clone() const override { return new OddShape(k); }
    int k;
};

// Owns the shapes of one list.
struct Shapes {
    // The list holds raw pointers, so each shape must be allocated with new and stand in it once.
    Array<GStroke *> list;
    ~Shapes()
    {
        for (GStroke *s : list)
            delete s;
    }
    // Hands the shape back under its own type, so a test can still set fields such as anchor or
    // positions; the list deletes it.
    template <class S>
    S *add(S *s)
    {
        list.append(s);
        return s;
    }
};

// The caller owns the result. The shape's constructor takes fill before closed, the reverse of the
// order here.
GStrokePolygon *polygon(std::initializer_list<FP> points, bool closed, uint8_t fill)
{
    auto *g = new GStrokePolygon(fill, closed);
    for (FP p : points)
        g->append(p);
    return g;
}

// In the plain cases a device coordinate is the shape's coordinate times scale plus position,
// floored and not truncated: -0.5 becomes -1, where a cast to int would give 0. Knots and anchored
// shapes follow rules of their own, traced at their cases.
TEST(ShapeDraw, KindsAndRounding)
{
    struct Case {
        const char *name;
        std::function<GStroke *()> make;
        float scale;
        IP position;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"line floors both ends", [] { return new GStrokeLine(FP(-0.5f, 2.5f), FP(3.9f, -0.1f)); }, 1, IP(0, 0),
         {"MoveTo -1 2", "LineTo 3 -1"}},
        {"line at scale and position", [] { return new GStrokeLine(FP(1, 2), FP(3, 4)); }, 2, IP(10, 20),
         {"MoveTo 12 24", "LineTo 16 28"}},
        {"oval outline", [] { return new GStrokeOval(FloatRect(0, 0, 4.5f, 3), 0); }, 1, IP(1, 1),
         {"Ellipse 1 1 5 4"}},
        {"filled rectangle", [] { return new GStrokeRect(FloatRect(-0.5f, 0, 2, 2), 1); }, 1, IP(0, 0),
         {"Rectangle -1 0 2 2"}},
        {"closed polygon outline gets its first point again",
         [] { return polygon({FP(0, 0), FP(4, 0), FP(4, 4)}, true, 0); }, 1, IP(0, 0),
         {"Polyline 0,0 4,0 4,4 0,0"}},
        {"filled closed polygon keeps three points", [] { return polygon({FP(0, 0), FP(4, 0), FP(4, 4)}, true, 1); },
         1, IP(0, 0), {"Polygon 0,0 4,0 4,4"}},
        {"open polygon", [] { return polygon({FP(0, 0), FP(-0.5f, 1)}, false, 0); }, 1, IP(0, 0),
         {"Polyline 0,0 -1,1"}},
        {"empty polygon", [] { return polygon({}, true, 0); }, 1, IP(0, 0), {}},
        {"knots ignore position: scale 2, size 6 around (10, 10)",
         [] {
             // The centre (10, 10) scales to (20, 20) while the size 6 stays, so the square runs
             // from 20 - 3 = 17 to 20 + 3 = 23.
             auto *k = new GStrokeActualKnots(6, 0, -1);
             k->positions.append(FP(10, 10));
             return k;
         },
         2, IP(100, 100), {"Rectangle 17 17 23 23"}},
        {"five points of lines draw two segments",
         [] {
             // Points are used in pairs, so the fifth, (9, 9), has no partner and draws nothing.
             auto *l = new GStrokeLines(-1);
             for (FP p : {FP(0, 0), FP(1, 1), FP(2, 2), FP(3, 3), FP(9, 9)})
                 l->append(p);
             return l;
         },
         1, IP(0, 0), {"MoveTo 0 0", "LineTo 1 1", "MoveTo 2 2", "LineTo 3 3"}},
        {"beziers in fours, a short tail ignored",
         [] {
             // Points 0 to 3 make one curve; the two left over are too few for another.
             auto *l = new GStrokeBeziers(-1);
             for (int i = 0; i < 6; ++i)
                 l->append(FP(static_cast<float>(i), 0));
             return l;
         },
         1, IP(0, 0), {"PolyBezier 0,0 1,0 2,0 3,0"}},
        {"bezier chain",
         [] {
             auto *b = new GStrokeBezier(0, false);
             for (FP p : {FP(0, 0), FP(1, 1), FP(2, 1), FP(3.5f, 0)})
                 b->append(p);
             return b;
         },
         1, IP(0, 0), {"PolyBezier 0,0 1,1 2,1 3,0"}},
        {"anchored square keeps its size",
         [] {
             // The anchor (10, 20) scales to (20, 40) and the position adds (1, 1). The sides -3
             // and 5 are then added unscaled: 18 to 26 across, 38 to 46 down.
             auto *r = new GStrokeRect(FloatRect(-3, -3, 5, 5), 0);
             r->anchored = 1;
             r->anchor = FP(10, 20);
             return r;
         },
         2, IP(1, 1), {"Rectangle 18 38 26 46"}},
    };
    for (const Case &c : cases) {
        // No device is attached to this context, so a case is judged by its recorded calls alone.
        CDC dc;
        dc.StartRecording();
        WDC surface(&dc);
        Shapes s;
        s.add(c.make());
        surface.drawPath(s.list, c.position, c.scale, 0xFF);
        EXPECT_EQ(drawing(dc), c.calls) << c.name;
    }
}

// One unknown shape stands first and one between the lines, so a loop that stopped at an unknown
// kind, instead of going on to the next shape, would lose a line.
TEST(ShapeDraw, UnknownKindsAreSkipped)
{
    CDC dc;
    dc.StartRecording();
    WDC surface(&dc);
    Shapes s;
    s.add(new OddShape(2));
    s.add(new GStrokeLine(FP(0, 0), FP(1, 1)));
    s.add(new OddShape(13));
    s.add(new GStrokeLine(FP(2, 2), FP(3, 3)));
    surface.drawPath(s.list, IP(0, 0), 1, 0);
    EXPECT_EQ(drawing(dc), (std::vector<std::string>{"MoveTo 0 0", "LineTo 1 1", "MoveTo 2 2", "LineTo 3 3"}));
}

TEST(ShapeDraw, PolyPolygonSkipsEmptyRings)
{
    auto ring = [](std::initializer_list<FP> points, bool closed) {
        TmpPolygon<float> p(closed);
        for (FP q : points)
            p.append(q);
        return p;
    };
    // Three rings go in, but the recorded count is 2 in both forms, as the empty one is left out.
    // PolyPolyline does not close figures, so the closed ring repeats 0,0 at its end; the open
    // ring gets no such point, and the filled form needs none.
    for (uint8_t fill : {0, 1}) {
        CDC dc;
        dc.StartRecording();
        WDC surface(&dc);
        Shapes s;
        auto *pp = s.add(new GStrokePolyPolygon(fill));
        pp->add(ring({FP(0, 0), FP(2, 0), FP(2, 2)}, true));
        pp->add(ring({}, true));
        pp->add(ring({FP(5, 5), FP(6.5f, 5)}, false));
        surface.drawPath(s.list, IP(0, 0), 1, 0);
        if (fill)
            EXPECT_EQ(drawing(dc), std::vector<std::string>{"PolyPolygon 2 0,0 2,0 2,2 5,5 6,5"});
        else
            EXPECT_EQ(drawing(dc), std::vector<std::string>{"PolyPolyline 2 0,0 2,0 2,2 0,0 5,5 6,5"});
    }
}

TEST(ShapeDraw, PenAndBrushComeBack)
{
    MemorySurface m(8, 8);
    WDC surface(&m.dc);
    // The handles are noted before drawing, so a pen or brush that drawPath() left selected would
    // show up as a different handle afterwards.
    HGDIOBJ pen = ::GetCurrentObject(m.dc.m_hDC, OBJ_PEN), brush = ::GetCurrentObject(m.dc.m_hDC, OBJ_BRUSH);
    Shapes s;
    s.add(new GStrokeRect(FloatRect(1, 1, 6, 6), 1));
    auto *k = s.add(new GStrokeActualKnots(2, 1, -1));
    k->positions.append(FP(2, 2));
    surface.drawPath(s.list, IP(0, 0), 1, RGB(255, 0, 0));
    EXPECT_EQ(::GetCurrentObject(m.dc.m_hDC, OBJ_PEN), pen);
    EXPECT_EQ(::GetCurrentObject(m.dc.m_hDC, OBJ_BRUSH), brush);
    const std::vector<uint8_t> px = m.pixels();
    // Filled without an outline: red inside, the right and bottom edges left.
    EXPECT_EQ(px[3 * (3 * 8 + 3)], 255);
    // Index 3 * (3 * 8 + 3) = 81 is the red byte of pixel (3, 3). Red is 255 on the white page
    // too, so it is the green byte at 0 that proves the fill.
    EXPECT_EQ(px[3 * (3 * 8 + 3) + 1], 0);
}

TEST(ShapeDraw, TextLabelsAreMeasuredAndXorCombined)
{
    MemorySurface m(200, 60);
    m.dc.StartRecording();
    WDC surface(&m.dc);
    // The extent depends on the font of the device, so the expected calls are built from the
    // measured size and not written out as constants.
    const CSize extent = m.dc.GetTextExtent("Ab", 2);
    ASSERT_GT(extent.cx, 0);
    Shapes s;
    auto *anchored = s.add(new GStrokeString("Ab", FP(2, 3)));
    anchored->anchored = 1;
    anchored->anchor = FP(10, 5);
    s.add(new GStrokeString("Ab", FP(1.5f, 1)));
    // A label with null text must add no call: only two are expected for the three shapes.
    s.add(new GStrokeString(nullptr, FP(0, 0)));
    surface.drawPath(s.list, IP(1, 1), 2, 0);
    char a[96], b[96];
    // Anchored: at (2 + 2*10, 3 + 2*5) + (1, 1), measured size; else x 2.
    std::snprintf(a, sizeof a, "StretchBlt 23 14 %ld %ld 0 0 %ld %ld 660046", static_cast<long>(extent.cx),
                  static_cast<long>(extent.cy), static_cast<long>(extent.cx), static_cast<long>(extent.cy));
    // The label without an anchor scales in place and size: x is 1.5 * 2 + 1 = 4, y is 1 * 2 + 1 =
    // 3, and both extents double.
    std::snprintf(b, sizeof b, "StretchBlt 4 3 %ld %ld 0 0 %ld %ld 660046", static_cast<long>(2 * extent.cx),
                  static_cast<long>(2 * extent.cy), static_cast<long>(extent.cx), static_cast<long>(extent.cy));
    EXPECT_EQ(drawing(m.dc), (std::vector<std::string>{a, b}));
    // XOR on white: some pixels of the label turned black, and drawing
    // the same list again gives the white page back.
    std::vector<uint8_t> px = m.pixels();
    int dark = 0;
    // Steps by whole triples and looks at the red byte, so a dark pixel is counted once.
    for (size_t i = 0; i < px.size(); i += 3)
        dark += px[i] == 0;
    EXPECT_GT(dark, 0);
    // XOR with the same image twice cancels out, even where the two labels overlap, so every byte
    // must be 255 again.
    surface.drawPath(s.list, IP(1, 1), 2, 0);
    px = m.pixels();
    for (size_t i = 0; i < px.size(); ++i)
        ASSERT_EQ(px[i], 255) << i;
}

TEST(ShapeDraw, ListBounds)
{
    Shapes s;
    // An empty list has no bounds, which is reported as an invalid rectangle.
    EXPECT_FALSE(shapeListBounds(s.list, 1).isValid());
    s.add(new OddShape(2)); // invalid bounds
    s.add(new GStrokeLine(FP(5, 5), FP(1, 2))); // unordered, copied as it is
    auto sides = [](const FloatRect &r) { return std::vector<float>{r.left, r.top, r.right, r.bottom}; };
    FloatRect b = shapeListBounds(s.list, 1);
    // Valid does not mean ordered: left is 5 and right is 1 here.
    EXPECT_TRUE(b.isValid());
    EXPECT_EQ(sides(b), (std::vector<float>{5, 5, 1, 2}));
    // Normalised, this line is (6, 0, 7, 1). United with (5, 5, 1, 2), the smaller left and top
    // and the larger right and bottom give (5, 0, 7, 2).
    s.add(new GStrokeLine(FP(7, 0), FP(6, 1)));
    b = shapeListBounds(s.list, 1);
    // The first copied as it is; later ones normalised and united into it.
    EXPECT_EQ(sides(b), (std::vector<float>{5, 0, 7, 2}));
}

// ---- blitWithOverlays -----------------------------------------------------

struct Picture24 {
    // Fills the buffer, row padding included, with one value. All channels and rows are alike, so
    // neither byte order nor the bottom-up row order affects what the tests read. A width of 10
    // gives a stride of 32, and 8 rows make 256 bytes.
    Picture24(int w, int h, uint8_t grey) : w(w), h(h), stride(((3 * w + 3) / 4) * 4), bits(stride * h, grey)
    {
        header = {};
        header.biSize = 40;
        header.biWidth = w;
        header.biHeight = h;
        header.biPlanes = 1;
        header.biBitCount = 24;
    }
    // A 24-bit DIB needs no colour table, so the header alone can stand for a BITMAPINFO. The
    // pointer is good only as long as the picture lives.
    const BITMAPINFO *info() const { return reinterpret_cast<const BITMAPINFO *>(&header); }
    // Members are initialised in declaration order, and bits is sized from stride, so stride has
    // to stay ahead of it.
    int w, h, stride;
    std::vector<uint8_t> bits;
    BITMAPINFOHEADER header;
};

// configure() is called on the class and not on an object, so the same settings are applied before
// and after each test to keep one test from affecting the next.
struct PoolOff : ::testing::Test {
    PoolOff() { DisplayTileCache::configure(0, 10000); }
    ~PoolOff() override { DisplayTileCache::configure(0, 10000); }
};
using Overlays = PoolOff;

// Compares the whole recording and not only drawing(), so even a stray state call would fail. The
// first target is (3, 4) + (10, 20) = (13, 24).
TEST_F(Overlays, PictureAloneIsOneTransfer)
{
    Picture24 pic(10, 8, 0x80);
    CDC dc;
    dc.StartRecording();
    WDC surface(&dc);
    surface.blitWithOverlays(IP(3, 4), IP(10, 20), 10, 8, 10, 8, pic.info(), pic.bits.data(), nullptr);
    EXPECT_EQ(dc.GetRecording(), std::vector<std::string>{"SetDIBitsToDevice 13 24 10 8 0 0 0 8 header 10 8"});
    dc.ClearRecording();
    // The target is twice the source size, which calls for StretchDIBits in place of
    // SetDIBitsToDevice.
    surface.blitWithOverlays(IP(0, 0), IP(1, 2), 10, 8, 20, 16, pic.info(), pic.bits.data(), nullptr);
    EXPECT_EQ(dc.GetRecording(),
              std::vector<std::string>{"StretchDIBits 1 2 20 16 0 0 10 8 CC0020 header 10 8"});
    dc.ClearRecording();
    // With neither picture nor view there is nothing to draw, and the device must not be touched
    // at all.
    surface.blitWithOverlays(IP(0, 0), IP(1, 2), 10, 8, 10, 8, nullptr, nullptr, nullptr);
    EXPECT_TRUE(dc.GetRecording().empty());
}

// Composing off screen would end in a BitBlt, so a lone SetDIBitsToDevice shows that the picture
// went straight to the device.
TEST_F(Overlays, EmptyOverlaysMakeNoMemoryDevice)
{
    FBitmapRoot root(64, 64, 0);
    CacheView view(&root, 1.0, 0, true);
    Picture24 pic(16, 16, 0x80);
    CDC dc;
    dc.StartRecording();
    WDC surface(&dc);
    surface.blitWithOverlays(IP(0, 0), IP(0, 0), 16, 16, 16, 16, pic.info(), pic.bits.data(), &view);
    EXPECT_EQ(drawing(dc), std::vector<std::string>{"SetDIBitsToDevice 0 0 16 16 0 0 0 16 header 16 16"});

    // An outline list away from the area needs nothing either.
    Array<GStroke *> away;
    // The rectangle starts at 40, while the area drawn ends at 16.
    away.append(new GStrokeRect(FloatRect(40, 40, 50, 50), 0));
    root.setOutlineShapes(away, 0, false);
    dc.ClearRecording();
    surface.blitWithOverlays(IP(0, 0), IP(0, 0), 16, 16, 16, 16, pic.info(), pic.bits.data(), &view);
    EXPECT_EQ(drawing(dc), std::vector<std::string>{"SetDIBitsToDevice 0 0 16 16 0 0 0 16 header 16 16"});
}

TEST_F(Overlays, OutlinesInvertThePictureOffScreen)
{
    FBitmapRoot root(64, 64, 0);
    CacheView view(&root, 1.0, 0, true);
    Array<GStroke *> list;
    list.append(new GStrokeRect(FloatRect(12, 12, 18, 18), 0));
    root.setOutlineShapes(list, 0, false);
    Picture24 pic(16, 16, 0x30);
    MemorySurface m(40, 40);
    m.dc.StartRecording();
    WDC surface(&m.dc);
    // Area (10, 10)-(26, 26) of the view shown at (20, 20).
    surface.blitWithOverlays(IP(10, 10), IP(10, 10), 16, 16, 16, 16, pic.info(), pic.bits.data(), &view);
    // A single copy reaches the device, so the picture is never visible there without its outline.
    EXPECT_EQ(drawing(m.dc), std::vector<std::string>{"BitBlt 20 20 16 16 0 0 CC0020"});
    const std::vector<uint8_t> px = m.pixels();
    // Reads the red byte only, which is enough for a grey picture. View coordinates are shifted by
    // 10 here, so the outline's corner (12, 12) is at (22, 22), and the inverse of 0x30 is 0xCF.
    auto at = [&](int x, int y) { return px[static_cast<size_t>(3 * (y * 40 + x))]; };
    EXPECT_EQ(at(22, 22), 0xCF) << "on the outline: inverted";
    EXPECT_EQ(at(24, 24), 0x30) << "inside: the picture";
    EXPECT_EQ(at(21, 21), 0x30);
    EXPECT_EQ(at(19, 19), 255) << "outside the rectangle: untouched";
}

TEST_F(Overlays, OutlinesWithoutPictureGoStraightToTheDevice)
{
    FBitmapRoot root(64, 64, 0);
    CacheView view(&root, 1.0, 0, true);
    Array<GStroke *> list;
    list.append(new GStrokeRect(FloatRect(12, 12, 18, 18), 0));
    root.setOutlineShapes(list, 0, false);
    MemorySurface m(40, 40);
    ::SetViewportOrgEx(m.dc.m_hDC, 3, 4, nullptr);
    m.dc.StartRecording();
    WDC surface(&m.dc);
    surface.blitWithOverlays(IP(10, 10), IP(5, 5), 16, 16, 16, 16, nullptr, nullptr, &view);
    // drawing() would drop the origin and mix mode calls, and their order around the Rectangle is
    // what matters here.
    std::vector<std::string> origins;
    for (const std::string &s : m.dc.GetRecording())
        if (s.rfind("SetViewportOrg", 0) == 0 || s.rfind("Rectangle", 0) == 0 || s.rfind("SetROP2", 0) == 0)
            origins.push_back(s);
    // The shape keeps its view coordinates and the origin moves it: target (15, 15) less area
    // origin (10, 10) is (5, 5). That replaces the caller's (3, 4), which is put back after the
    // drawing, as is the mix mode.
    EXPECT_EQ(origins, (std::vector<std::string>{"SetROP2 6", "SetViewportOrg 5 5", "Rectangle 12 12 18 18",
                                                 "SetViewportOrg 3 4", "SetROP2 13"}));
    POINT o;
    ::GetViewportOrgEx(m.dc.m_hDC, &o);
    EXPECT_EQ(o.x, 3);
    EXPECT_EQ(o.y, 4);
    ::SetViewportOrgEx(m.dc.m_hDC, 0, 0, nullptr);
    const std::vector<uint8_t> px = m.pixels();
    // View (12, 12) lands at target position - area origin + (12, 12).
    EXPECT_EQ(px[static_cast<size_t>(3 * (17 * 40 + 17))], 0);
    // This pixel lies inside the outline, which covers 17 to 22 on the device, and stays white
    // because only the border is inverted.
    EXPECT_EQ(px[static_cast<size_t>(3 * (19 * 40 + 19))], 255);
}

// A failure while the track shapes are inverted straight on the device
// leaves its origin and mix mode as they were found.
TEST_F(Overlays, AFailedInvertingPassRestoresOriginAndMixMode)
{
    struct FailingView : CacheViewBase::StrokeViewTmp {
        using StrokeViewTmp::StrokeViewTmp;
        // Throws in the middle of the pass, when the origin and mix mode have already been changed
        // for it.
        void drawTrackShapes(DCBase &, const Offset &, uint32_t) override { throw ErrNoMemory; }
    };
    FBitmapRoot root(64, 64, 0);
    FStroke::Basis doc;
    CacheView view(&root, 1.0, 0, true);
    view.strokeView = new FailingView(&doc, 0, &root, &view);
    view.strokeView->showTrackShape(GStrokeRect(FloatRect(12, 12, 18, 18), 0));
    MemorySurface m(40, 40);
    ::SetViewportOrgEx(m.dc.m_hDC, 3, 4, nullptr);
    ::SetROP2(m.dc.m_hDC, R2_MERGEPEN);
    WDC surface(&m.dc);
    // The error has to reach the caller; restoring the device must not swallow it.
    EXPECT_THROW(surface.blitWithOverlays(IP(10, 10), IP(5, 5), 16, 16, 16, 16, nullptr, nullptr, &view), Err);
    POINT o;
    ::GetViewportOrgEx(m.dc.m_hDC, &o);
    EXPECT_EQ(o.x, 3);
    EXPECT_EQ(o.y, 4);
    // R2_MERGEPEN is not the mode of a new context, so resetting to the default instead of the
    // mode found would fail here.
    EXPECT_EQ(::GetROP2(m.dc.m_hDC), R2_MERGEPEN);
}

// A vector document's view: its outline segments go through the XOR layer,
// its track shapes are inverted on the image, all in one transfer.
TEST_F(Overlays, PathViewsComposeTheirOutlinesAndTrackShapes)
{
    FBitmapRoot root(64, 64, 0);
    FStroke::Basis doc;
    // Two segments from (0, 10) to (20, 10), bulging down to y 12 at x 5.
    auto point = [&](float x, float y) {
        auto *p = new FStroke::Pt(x, y);
        doc.link(p);
        return p;
    };
    FStroke::Pt *start = point(0, 10);
    FStroke::UnitBez *previous = nullptr;
    for (int i = 0; i < 2; ++i) {
        const float x = 10.0f * i;
        FStroke::Pt *h1 = point(x + 3, 12), *h2 = point(x + 7, 12), *end = point(x + 10, 10);
        auto *u = new FStroke::UnitBez(start, h1, h2, end);
        doc.link(u);
        if (previous)
            previous->linkAfter(u);
        previous = u;
        // The next segment starts at the very same point object, so the two form one chain.
        start = end;
    }
    CacheView view(&root, 1.0, 0, true);
    view.addPathView(&doc);
    ASSERT_EQ(view.pathViews.count, 1);
    PathViewTmp *pv = view.pathViews.items[0];
    pv->shown = 1;
    view.overlayOn = true;
    pv->showTrackShape(GStrokeRect(FloatRect(30, 30, 40, 40), 0));
    Picture24 pic(64, 64, 0x30);
    MemorySurface m(64, 64);
    m.dc.StartRecording();
    WDC surface(&m.dc);
    surface.blitWithOverlays(IP(0, 0), IP(0, 0), 64, 64, 64, 64, pic.info(), pic.bits.data(), &view);
    EXPECT_EQ(drawing(m.dc), std::vector<std::string>{"BitBlt 0 0 64 64 0 0 CC0020"});
    std::vector<uint8_t> px = m.pixels();
    // Captures px by reference, so it reads the new pixels once px is assigned again below;
    // column() relies on this.
    auto at = [&](int x, int y) { return px[static_cast<size_t>(3 * (y * 64 + x))]; };
    // Gives rows 8 to 14 as text: '#' for the inverted picture, '.' for the plain picture and '?'
    // for a value that is neither. The first curve's middle is at x 5 and y (10 + 3 * 12 + 3 * 12
    // + 10) / 8 = 11.5, drawn on row 12, which is index 4 of the string.
    auto column = [&](int x) {
        std::string out;
        for (int y = 8; y < 15; ++y)
            out += at(x, y) == 0xCF ? '#' : at(x, y) == 0x30 ? '.' : '?';
        return out;
    };
    EXPECT_EQ(column(5), "....#..") << "the outline, XOR-combined";
    EXPECT_EQ(column(40), ".......");
    EXPECT_EQ(at(30, 35), 0xCF) << "the track shape, inverted";
    EXPECT_EQ(at(35, 35), 0x30);

    // Hidden, the view adds nothing but its track shapes.
    pv->shown = 0;
    m.dc.ClearRecording();
    // The picture is laid down afresh, so the earlier outline disappears without being undone, and
    // the track shape is inverted once again instead of cancelling itself.
    surface.blitWithOverlays(IP(0, 0), IP(0, 0), 64, 64, 64, 64, pic.info(), pic.bits.data(), &view);
    px = m.pixels();
    EXPECT_EQ(column(5), ".......");
    EXPECT_EQ(at(30, 35), 0xCF);
}

// Before tiles are shown, a view's pending shapes are toggled on the device
// and the area it reports changed is marked, with the handles' room.
TEST_F(Overlays, ViewRefreshDrawsPendingShapesAndMarksDirtyAreas)
{
    FBitmapRoot root(256, 64, 0);
    FStroke::Basis doc;
    CacheView view(&root, 1.0, 0, true);
    view.addPathView(&doc);
    PathViewTmp *pv = view.pathViews.items[0];
    view.edgeTop = view.edgeLeft = view.edgeRight = view.edgeBottom = false;
    // Whatever the new view already reports as changed is discarded here, and the stale marks are
    // cleared below, so the marks read at the end come from this test's own rectangle.
    pv->takeDirtyRect(nullptr);
    view.displayStale->setAll(false);
    pv->showTrackShape(GStrokeRect(FloatRect(1, 2, 5, 6), 0));
    // Tiles are 64 pixels wide, so 100 to 130 touches tile 1 (64 to 127) and tile 2 (128 to 191).
    // The track shape lies in tile 0, which must stay unmarked: toggling a shape does not make its
    // tile stale.
    pv->addDirtyRect(FloatRect(100, 0, 130, 10));
    CDC dc;
    dc.StartRecording();
    WDC surface(&dc);
    EXPECT_EQ(surface.drawCacheView(IP(10, 10), &view, 0, nullptr), 0);
    EXPECT_EQ(drawing(dc), std::vector<std::string>{"Rectangle 11 12 15 16"});
    // A shape left pending would be toggled a second time by the next refresh and vanish.
    EXPECT_EQ(pv->pendingCount(), 0);
    std::vector<int> marked;
    for (int x = 0; x < 4; ++x)
        marked.push_back(view.displayStale->isTileSet(IP(x, 0)));
    EXPECT_EQ(marked, (std::vector<int>{0, 1, 1, 0}));
}

} // namespace
