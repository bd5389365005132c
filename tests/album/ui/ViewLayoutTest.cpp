// The album view's geometry without a window: auto-fit and manual layouts
// with their scroll bars and kept centres, the conversions, the zoom steps
// and the scroll positions.
#include "album/ui/ViewLayout.h"

#include <gtest/gtest.h>

using namespace ViewLayout;

namespace {

constexpr int kBar = 16; // scroll bar thickness of these cases

// A client area of w x h with no bars shown before the run.
Input client(int w, int h, int pageW, int pageH)
{
    Input in;
    in.pageSize = Size{pageW, pageH};
    in.client = Size{w, h};
    in.noBars = Size{w, h};
    in.hBarOnly = Size{w, h - kBar};
    in.vBarOnly = Size{w - kBar, h};
    in.bothBars = Size{w - kBar, h - kBar};
    return in;
}

} // namespace

TEST(ViewLayout, AutoFitCentresThePageWithSixteenPixelMargins)
{
    const Result r = compute(client(532, 432, 1000, 800));
    ASSERT_TRUE(r.done);
    EXPECT_FLOAT_EQ(r.zoom, 0.5f);
    EXPECT_EQ(r.pageOrigin.x, 16);
    EXPECT_EQ(r.pageOrigin.y, 16);
    for (int m : r.margins)
        EXPECT_EQ(m, 16);
    EXPECT_EQ(r.scrollCentre.x, 500);
    EXPECT_EQ(r.scrollCentre.y, 400);
    EXPECT_FALSE(r.hBar.shown);
    EXPECT_FALSE(r.vBar.shown);
    EXPECT_DOUBLE_EQ(r.rulerOriginX, -32.0);
    EXPECT_DOUBLE_EQ(r.rulerOriginY, -32.0);
}

TEST(ViewLayout, AutoFitNarrowerThanHighFillsTheWidthAndCentresVertically)
{
    // zx = 500 / 1000 = 0.5 < zy = 400 / 500 = 0.8.
    const Result r = compute(client(532, 432, 1000, 500));
    ASSERT_TRUE(r.done);
    EXPECT_FLOAT_EQ(r.zoom, 0.5f);
    EXPECT_EQ(r.pageOrigin.x, 16);
    EXPECT_EQ(r.pageOrigin.y, 216 - 125);
    EXPECT_EQ(r.margins[0], 16);
    EXPECT_EQ(r.margins[2], 16);
    EXPECT_EQ(r.margins[1], 91);
    EXPECT_EQ(r.margins[3], 432 - 250 - 91);
}

TEST(ViewLayout, AutoFitRaisesMarginsAndHandsTheRulerTheRaisedOnes)
{
    // zy = 400 / 888 < zx: the page's top lands at 216 - 444 * zy, a hair
    // under 16, so the top margin is raised to 16 while the origin is not.
    const Result r = compute(client(532, 432, 1000, 888));
    ASSERT_TRUE(r.done);
    EXPECT_FLOAT_EQ(r.zoom, static_cast<float>(400.0 / 888));
    EXPECT_LE(r.pageOrigin.y, 16);
    EXPECT_EQ(r.margins[1], 16);
    EXPECT_EQ(r.margins[0], r.pageOrigin.x);
    EXPECT_DOUBLE_EQ(r.rulerOriginY, -16 / static_cast<double>(r.zoom));
    EXPECT_DOUBLE_EQ(r.rulerOriginX, -r.pageOrigin.x / static_cast<double>(r.zoom));
    const Result tiny = compute(client(40, 40, 1000, 800));
    ASSERT_TRUE(tiny.done);
    for (int m : tiny.margins)
        EXPECT_GE(m, 16);
}

TEST(ViewLayout, ClientOfThirtyTwoPixelsOrLessGivesZeroConversions)
{
    for (int side : {32, 20}) {
        const Result r = compute(client(side, side, 1000, 800));
        ASSERT_TRUE(r.done);
        EXPECT_LE(r.zoom, 0.0f) << side;
        float x = 1, y = 1;
        clientToPage(100, 50, r.pageOrigin, r.zoom, x, y);
        EXPECT_EQ(x, 0.0f);
        EXPECT_EQ(y, 0.0f);
        const int in[4] = {0, 0, side, side};
        int out[4] = {1, 1, 1, 1};
        clientRectToPage(in, r.pageOrigin, r.zoom, out);
        for (int v : out)
            EXPECT_EQ(v, 0);
    }
}

TEST(ViewLayout, EmptyClientOrPageEndsTheRunEarly)
{
    EXPECT_FALSE(compute(client(0, 300, 1000, 800)).done);
    EXPECT_FALSE(compute(client(300, 0, 1000, 800)).done);
    EXPECT_FALSE(compute(client(300, 300, 0, 0)).done);
}

TEST(ViewLayout, ManualZoomSmallerThanTheWindowShowsNoBarsAndCentres)
{
    Input in = client(800, 600, 1000, 800);
    in.autoFit = false;
    in.zoom = 0.5;
    in.scrollCentre = Point{123, 45}; // forgotten: no bar shows
    in.hBarBefore = in.vBarBefore = true;
    const Result r = compute(in);
    ASSERT_TRUE(r.done);
    EXPECT_FALSE(r.hBar.shown);
    EXPECT_FALSE(r.vBar.shown);
    EXPECT_EQ(r.scrollCentre.x, 500);
    EXPECT_EQ(r.scrollCentre.y, 400);
    EXPECT_EQ(r.pageOrigin.x, 400 - 250);
    EXPECT_EQ(r.pageOrigin.y, 300 - 200);
    EXPECT_EQ(r.margins[0], 150);
    EXPECT_EQ(r.margins[2], 800 - 500 - 150);
}

TEST(ViewLayout, ManualBarsFollowEachOther)
{
    struct Case {
        int w, h;
        double zoom;
        bool hBar, vBar;
    } cases[] = {
        // need 1032 x 832 at 1.0
        {1100, 900, 1.0, false, false},
        {1000, 900, 1.0, true, false},  // short in width, height still fits with the bar
        {1000, 840, 1.0, true, true},   // the horizontal bar takes the room the height had
        {1100, 800, 1.0, false, true},  // short in height only
        {1040, 800, 1.0, true, true},   // the vertical bar makes the width short
        {600, 500, 1.0, true, true},
    };
    for (const Case &c : cases) {
        Input in = client(c.w, c.h, 1000, 800);
        in.autoFit = false;
        in.zoom = c.zoom;
        const Result r = compute(in);
        EXPECT_EQ(r.hBar.shown, c.hBar) << c.w << "x" << c.h;
        EXPECT_EQ(r.vBar.shown, c.vBar) << c.w << "x" << c.h;
    }
}

TEST(ViewLayout, ManualBarGivesRangePageAndPosition)
{
    Input in = client(600, 500, 1000, 800);
    in.autoFit = false;
    in.zoom = 2.0;
    const Result r = compute(in);
    ASSERT_TRUE(r.hBar.shown && r.vBar.shown);
    // First layout with the bars: the page's middle at the window's middle.
    EXPECT_EQ(r.scrollCentre.x, 500);
    EXPECT_EQ(r.pageOrigin.x, 292 - 1000);
    EXPECT_EQ(r.hBar.min, 0);
    EXPECT_EQ(r.hBar.max, 2032);
    EXPECT_EQ(r.hBar.page, 584);
    EXPECT_EQ(r.hBar.pos, 16 - r.pageOrigin.x);
    EXPECT_EQ(r.vBar.max, 1632);
    EXPECT_EQ(r.vBar.page, 484);
    EXPECT_DOUBLE_EQ(r.rulerOriginX, -r.pageOrigin.x / 2.0);
    // Margins from the client as measured at the start, raised to 16.
    EXPECT_EQ(r.margins[0], 16);
    EXPECT_EQ(r.margins[2], 16);
}

TEST(ViewLayout, ManualCentreSurvivesWhileTheBarStaysClampedToSixteenPixels)
{
    Input in = client(600, 500, 1000, 800);
    in.autoFit = false;
    in.zoom = 2.0;
    in.hBarBefore = in.vBarBefore = true;
    // availW 584, half 292, needW 2032.
    struct Case {
        int centre, expected;
    } cases[] = {
        {300, 300},                       // inside: kept
        {900, (2032 - 292 - 16) / 2},     // right edge would show more than 16 pixels
        {50, (292 - 16) / 2},             // left edge likewise
        {(2032 - 292 - 16) / 2, 862},     // exactly at the right limit: kept
    };
    for (const Case &c : cases) {
        in.scrollCentre = Point{c.centre, 400};
        const Result r = compute(in);
        EXPECT_EQ(r.scrollCentre.x, c.expected) << c.centre;
        EXPECT_EQ(r.pageOrigin.x, 292 - c.expected * 2) << c.centre;
        EXPECT_GE(r.hBar.pos, 0);
        EXPECT_LE(r.hBar.pos, r.hBar.max - r.hBar.page);
    }
    // Without the bar before the run the centre goes back to the middle.
    in.hBarBefore = false;
    in.scrollCentre = Point{300, 400};
    EXPECT_EQ(compute(in).scrollCentre.x, 500);
}

TEST(ViewLayout, ClientRectToPageTruncatesTowardZero)
{
    struct Case {
        int origin;
        float zoom;
        int in[4];
        int out[4];
    } cases[] = {
        {16, 0.5f, {0, 0, 100, 100}, {-32, -32, 170, 170}},
        // (0 - 16) / 3 = -5.33: toward zero is -5, not -6.
        {16, 3.0f, {0, 0, 100, 100}, {-5, -5, 28, 28}},
        {16, 3.0f, {16, 17, 18, 19}, {0, 0, 1, 1}},
        // The right and bottom edges are inclusive: one pixel more.
        {0, 1.0f, {0, 0, 10, 10}, {0, 0, 11, 11}},
        {0, 0.0f, {0, 0, 10, 10}, {0, 0, 0, 0}},
        {0, -1.0f, {0, 0, 10, 10}, {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        int out[4];
        clientRectToPage(c.in, Point{c.origin, c.origin}, c.zoom, out);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(out[i], c.out[i]) << "zoom " << c.zoom << " edge " << i;
    }
    float x, y;
    clientToPage(116, 66, Point{16, 16}, 0.5f, x, y);
    EXPECT_FLOAT_EQ(x, 200.0f);
    EXPECT_FLOAT_EQ(y, 100.0f);
}

TEST(ViewZoom, StepsInAndOut)
{
    struct Case {
        double from, in, out;
    } cases[] = {
        {1.0, 1.5, 0.75}, {0.62, 0.75, 0.5}, {4.0, 4.0, 2.0},   {2.0, 4.0, 1.5}, {1.5, 2.0, 1.0},
        {0.75, 1.0, 0.5}, {0.5, 0.75, 0.3},  {0.3, 0.5, 0.2},   {0.2, 0.3, 0.1}, {0.1, 0.2, 0.1},
        {0.05, 0.1, 0.1}, {5.0, 4.0, 4.0},   {0.5f, 0.75, 0.3}, {0.3f, 0.5, 0.2},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(zoomStep(stepAbove(c.from)), c.in) << c.from;
        EXPECT_DOUBLE_EQ(zoomStep(stepBelow(c.from)), c.out) << c.from;
    }
    // Every step goes to its neighbour.
    for (int i = 1; i < kZoomStepCount; ++i)
        EXPECT_DOUBLE_EQ(zoomStep(stepAbove(zoomStep(i))), zoomStep(i - 1)) << i;
    for (int i = 0; i + 1 < kZoomStepCount; ++i)
        EXPECT_DOUBLE_EQ(zoomStep(stepBelow(zoomStep(i))), zoomStep(i + 1)) << i;
    EXPECT_EQ(zoomStep(-1), 0.0);
    EXPECT_EQ(zoomStep(9), 0.0);
    for (int i = 0; i < kZoomStepCount; ++i)
        EXPECT_EQ(stepOf(zoomStep(i)), i);
    EXPECT_EQ(stepOf(0.62), -1);
}

TEST(ViewZoom, EnabledBetweenTheEndSteps)
{
    EXPECT_FALSE(canZoomIn(4.0));
    EXPECT_TRUE(canZoomIn(2.0));
    EXPECT_FALSE(canZoomOut(0.1));
    EXPECT_TRUE(canZoomOut(0.2));
    EXPECT_TRUE(canZoomOut(4.0));
}

TEST(ViewScroll, PositionsAfterEachCode)
{
    // range 0..2032, page 584: line 29, half 292; last position 1448.
    struct Case {
        unsigned code;
        int pos, track, expected;
    } cases[] = {
        {0, 500, 0, 471},  {1, 500, 0, 529},  {2, 500, 0, 208},   {3, 500, 0, 792}, {4, 500, 1000, 1000},
        {5, 500, 7, 7},    {6, 500, 0, 0},    {7, 500, 0, 1448},  {8, 500, 0, 500}, {1, 1440, 0, 1448},
        {3, 1300, 0, 1448}, {0, 10, 0, 0},    {2, 100, 0, 0},     {4, 500, 3000, 1448},
    };
    for (const Case &c : cases)
        EXPECT_EQ(scrollPosition(c.code, c.pos, 0, 2032, 584, c.track), c.expected) << c.code << " " << c.pos;
    // A page larger than the range stays at the minimum.
    EXPECT_EQ(scrollPosition(1, 0, 0, 100, 200, 0), 0);
}

TEST(ViewScroll, AxisFromPosition)
{
    int centre = 0, origin = 0;
    scrollAxis(584, 724, 2.0, centre, origin);
    EXPECT_EQ(centre, (292 + 724 - 16) / 2);
    EXPECT_EQ(origin, 292 - centre * 2);
    // Back to the layout's position: 16 - origin.
    EXPECT_EQ(16 - origin, 724);
}
