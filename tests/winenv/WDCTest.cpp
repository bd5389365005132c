// The drawing surface: the recorded calls of a recording device context and
// pixels read back from a memory device context under Wine.
#include "framework/winenv/WDC.h"
#include "tests/winenv/MemorySurface.h"

#include "platform/mfc/win32/Gdi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QZ;

namespace {

using FP = TmpPoint<float>;

// Checks the surface from two sides: the text of the calls it makes on a recording CDC, and the
// pixels it leaves in a MemorySurface. Recording is started before anything is drawn, and
// recorded() then picks out one kind of call in its original order. The exact strings fix both the
// choice of call and the rounding of coordinates.
std::vector<std::string> recorded(const CDC &dc, const char *prefix)
{
    std::vector<std::string> out;
    // rfind from position 0 can match only at the start, so this is a prefix test. "PolyBezier"
    // would also pick up "PolyBezierTo", hence the trailing space one caller passes.
    for (const std::string &s : dc.GetRecording())
        if (s.rfind(prefix, 0) == 0)
            out.push_back(s);
    return out;
}

TEST(WDC, ClosedPolylinePassesItsFirstPointAgain)
{
    CDC dc;
    dc.StartRecording();
    WDC surface(&dc);
    TmpPolygon<float> tri(true);
    tri.append(FP(1, 1));
    tri.append(FP(10.9f, 1));
    tri.append(FP(-0.7f, 2.9f));
    surface.polyline(tri, 0xFF);
    tri.closed = false;
    surface.polyline(tri, 0xFF);
    // An empty polygon must record nothing, so three calls to polyline leave two entries.
    TmpPolygon<float> none;
    surface.polyline(none, 0xFF);
    const std::vector<std::string> calls = recorded(dc, "Polyline");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "Polyline 1,1 10,1 0,2 1,1");
    EXPECT_EQ(calls[1], "Polyline 1,1 10,1 0,2");
}

TEST(WDC, FloatListsTruncateTowardZero)
{
    CDC dc;
    dc.StartRecording();
    WDC surface(&dc);
    // The first point goes out as a MoveTo and the other three as one PolyBezierTo. Truncation
    // turns -0.7 into 0, where rounding down would give -1, and 3.99 into 3.
    TmpBezier<float> seg = {{FP(-0.7f, 2.9f), FP(1.5f, -1.2f), FP(2, 2), FP(3.99f, 0)}};
    surface.bezierSegments(&seg, 0, 1);
    // A count of 0 must not even record the MoveTo.
    surface.bezierSegments(&seg, 0, 0);
    Array<TmpLine<float>> lines;
    lines.append(TmpLine<float>{FP(-0.7f, 0.2f), FP(2.9f, -2.9f)});
    surface.lineSegments(lines, 0);
    TmpPolygon<float> chain;
    for (FP p : {FP(-0.7f, 0), FP(1, 1), FP(2, 2), FP(2.9f, 3)})
        chain.append(p);
    surface.polyBezier(chain, 0);
    EXPECT_EQ(recorded(dc, "PolyBezierTo"), std::vector<std::string>{"PolyBezierTo 1,-1 2,2 3,0"});
    EXPECT_EQ(recorded(dc, "PolyBezier "), std::vector<std::string>{"PolyBezier 0,0 1,1 2,2 2,3"});
    // One MoveTo comes from the curve segment and one from the line; polyBezier passes its start
    // point within its own call.
    EXPECT_EQ(recorded(dc, "MoveTo"), (std::vector<std::string>{"MoveTo 0 2", "MoveTo 0 0"}));
    EXPECT_EQ(recorded(dc, "LineTo"), std::vector<std::string>{"LineTo 2 -2"});
}

TEST(WDC, PlaneTransferKeepsRowsAndStride)
{
    // Width 5: a row stride of 16 bytes; the top source row lands on top.
    const int w = 5, h = 3;
    std::vector<uint8_t> planes(3 * w * h);
    // The planes lie one after another, each with its own pattern, so swapped planes or rows show
    // up. Target pixel (4, 2) is source (2, 1), i = 7: 70, 248, 22.
    for (int i = 0; i < w * h; ++i) {
        planes[static_cast<size_t>(i)] = static_cast<uint8_t>(10 * i);
        planes[static_cast<size_t>(w * h + i)] = static_cast<uint8_t>(255 - i);
        planes[static_cast<size_t>(2 * w * h + i)] = static_cast<uint8_t>(i * 3 + 1);
    }
    MemorySurface m(8, 6);
    WDC surface(&m.dc);
    surface.drawPlanes(TmpPoint<int>(2, 1), planes.data(), w, h);
    const std::vector<uint8_t> px = m.pixels();
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint8_t *p = &px[static_cast<size_t>(3 * (y * 8 + x))];
            const int sx = x - 2, sy = y - 1;
            if (sx >= 0 && sx < w && sy >= 0 && sy < h) {
                const int i = sy * w + sx;
                EXPECT_EQ(p[0], planes[static_cast<size_t>(i)]) << x << "," << y;
                EXPECT_EQ(p[1], planes[static_cast<size_t>(w * h + i)]) << x << "," << y;
                EXPECT_EQ(p[2], planes[static_cast<size_t>(2 * w * h + i)]) << x << "," << y;
            } else {
                // Red in the source stays at or below 140, so a stray pixel outside the rectangle
                // can't pass for the background's 255.
                EXPECT_EQ(p[0], 255) << x << "," << y;
            }
        }

    // 16-bit planes give their high bytes.
    std::vector<uint16_t> r(4, 0x12FF), g(4, 0x3400), b(4, 0xAB01);
    // 0x12FF must come out as 0x12; rounding would give 0x13.
    MemorySurface m2(2, 2);
    WDC s2(&m2.dc);
    s2.drawRGBPlanes16(TmpPoint<int>(0, 0), r.data(), g.data(), b.data(), 2, 2);
    EXPECT_EQ(m2.pixels(), (std::vector<uint8_t>{0x12, 0x34, 0xAB, 0x12, 0x34, 0xAB, 0x12, 0x34, 0xAB, 0x12, 0x34, 0xAB}));
}

TEST(WDC, MixModes)
{
    MemorySurface m(4, 4);
    WDC surface(&m.dc);
    // Only mode 1 selects copying. 13 is the Windows value of R2_COPYPEN itself, so its row shows
    // that modes are not passed straight through.
    const struct {
        int mode, rop;
    } cases[] = {{1, R2_COPYPEN}, {0, R2_NOT}, {2, R2_NOT}, {-5, R2_NOT}, {13, R2_NOT}};
    for (const auto &c : cases) {
        surface.setROP(c.mode);
        EXPECT_EQ(::GetROP2(m.dc.m_hDC), c.rop) << c.mode;
    }
    // The result is the Windows code, not the mode number. This call also leaves the copying mix
    // on, which the colour checks below need.
    EXPECT_EQ(surface.setROP(1), R2_NOT); // the previous mix
    // Filled rectangles have no outline; the pen and brush come back.
    HGDIOBJ pen = ::GetCurrentObject(m.dc.m_hDC, OBJ_PEN), brush = ::GetCurrentObject(m.dc.m_hDC, OBJ_BRUSH);
    surface.fillRect(0, 0, 3, 3, RGB(255, 0, 0));
    // Drawn after the fill and one pixel larger: (3, 0) is reached by the frame alone, while (1,
    // 1) keeps the fill.
    surface.frameRect(0, 0, 4, 4, RGB(0, 0, 255));
    EXPECT_EQ(::GetCurrentObject(m.dc.m_hDC, OBJ_PEN), pen);
    EXPECT_EQ(::GetCurrentObject(m.dc.m_hDC, OBJ_BRUSH), brush);
    const std::vector<uint8_t> px = m.pixels();
    EXPECT_EQ(px[3 * (1 * 4 + 1)], 255); // inside the fill: red
    EXPECT_EQ(px[3 * (1 * 4 + 1) + 1], 0);
    EXPECT_EQ(px[3 * (0 * 4 + 3) + 2], 255); // the frame: blue
}

} // namespace
