// The ruler strips' arithmetic, worked by hand: the page-pixel intervals by
// zoom, the millimetre intervals by the width of "-99999", the crossing
// test, and the ticks with their numbers of small strips in both units,
// with a negative origin and the pixel skipped after a tick.
#include "album/dialogs/CmeterTicks.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using CmeterTicks::Intervals;
using CmeterTicks::Tick;

std::string text(const Intervals &iv)
{
    return std::to_string(iv.minor) + " " + std::to_string(iv.middle) + " " + std::to_string(iv.major);
}

TEST(CmeterTicks, PagePixelIntervalsByZoom)
{
    const struct {
        float zoom;
        const char *want; // minor middle major
    } cases[] = {
        // Below 1: k = trunc(1 / s + 0.67).
        {0.9f, "5 10 50"},     // k 1 (1.78)
        {0.76f, "5 10 50"},    // k 1 (1.99)
        {0.75f, "10 50 100"},  // k 2 (2.003)
        {0.5f, "10 50 100"},   // k 2
        {0.4f, "20 100 200"},  // k 3
        {0.25f, "20 100 200"}, // k 4
        {0.2f, "50 100 200"},  // k 5
        {1 / 6.0f, "50 100 500"}, // k 6
        {0.125f, "50 100 500"},   // k 8
        {0.1f, "100 500 1000"},   // k 10
        {0.01f, "100 500 1000"},
        // From 1: k = trunc(s + 0.5).
        {1.0f, "5 10 50"},
        {1.49f, "5 10 50"},
        {1.5f, "5 10 20"}, // k 2
        {2.0f, "5 10 20"},
        {2.5f, "2 10 20"}, // k 3
        {4.0f, "2 10 20"},
        {4.5f, "1 5 10"},  // k 5
        {16.0f, "1 5 10"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.want, text(CmeterTicks::pixelIntervals(c.zoom))) << c.zoom;
}

TEST(CmeterTicks, MillimetreIntervalsByLabelWidth)
{
    const struct {
        int width;
        float zoom, resolution;
        int b;
        const char *want; // micrometres: minor middle major
    } cases[] = {
        {40, 1, 180, 5644, "1000 5000 10000"}, // 40 x 141.1 um
        {40, 16, 180, 352, "100 100 500"},     // leading 5: minor = middle
        {30, 1, 100, 7620, "1000 5000 10000"}, // the editing window at 1.0
        {30, 0.5f, 100, 15240, "2000 10000 20000"},
        {30, 2, 100, 3810, "1000 1000 5000"},
        {0, 1, 100, 0, "10 50 100"},
    };
    for (const auto &c : cases) {
        const int b = CmeterTicks::labelMicrometres(c.width, c.zoom, c.resolution);
        EXPECT_EQ(c.b, b) << c.width << " at " << c.zoom;
        EXPECT_EQ(c.want, text(CmeterTicks::millimetreIntervals(b))) << c.width << " at " << c.zoom;
    }
    // The major step is the first that exceeds b.
    const struct {
        int b;
        const char *want;
    } steps[] = {
        {99, "10 50 100"},         {100, "20 100 200"},         {199, "20 100 200"},
        {200, "100 100 500"},      {999, "100 500 1000"},       {499999, "100000 100000 500000"},
        {500000, "100000 500000 1000000"}, {5000000, "100000 500000 1000000"},
    };
    for (const auto &s : steps)
        EXPECT_EQ(s.want, text(CmeterTicks::millimetreIntervals(s.b))) << s.b;
}

TEST(CmeterTicks, FloorToleratesTinyExcess)
{
    EXPECT_EQ(2, CmeterTicks::floorOf(2.7));
    EXPECT_EQ(-3, CmeterTicks::floorOf(-2.7));
    EXPECT_EQ(-2, CmeterTicks::floorOf(-2.000001)); // within 0.00001
    EXPECT_EQ(-3, CmeterTicks::floorOf(-2.0001));
    EXPECT_EQ(0, CmeterTicks::floorOf(-0.000001));
}

TEST(CmeterTicks, CrossingTable)
{
    const struct {
        int t, c, step;
        bool crossed;
        int multiple;
    } cases[] = {
        {-141, 141, 1000, true, 0},    // spans the origin
        {-1, 1, 7, true, 0},
        {1000, 1141, 1000, true, 1000}, // starts on the multiple
        {900, 1041, 1000, true, 1000},  // runs over it
        {859, 1000, 1000, false, 0},    // ends on it: the next pixel takes it
        {0, 141, 1000, true, 0},
        {100, 241, 1000, false, 0},
        {-450, -250, 200, true, 400},   // magnitudes on the negative side
        {-1141, -1000, 1000, true, 1000}, // ends on it
        {-1000, -859, 1000, false, 0},  // starts on it: the pixel before took it
        {-141, 0, 1000, false, 0},
        {-5080, -4939, 5000, true, 5000},
        {-5222, -5080, 5000, false, 0},
    };
    for (const auto &c : cases) {
        int m = -1;
        const bool crossed = CmeterTicks::crosses(c.t, c.c, c.step, m);
        EXPECT_EQ(c.crossed, crossed) << c.t << " to " << c.c << " by " << c.step;
        if (c.crossed && crossed) {
            EXPECT_EQ(c.multiple, m) << c.t << " to " << c.c << " by " << c.step;
        }
    }
}

// "p kind[number]" for each tick from the first pixel on: n minor, m middle,
// M major.
std::string listed(const std::vector<Tick> &ticks, int from = -100000)
{
    std::ostringstream out;
    for (const Tick &t : ticks) {
        if (t.p < from)
            continue;
        out << t.p << " " << " nmM"[t.kind];
        if (!t.number.empty())
            out << "[" << t.number << "]";
        out << ", ";
    }
    return out.str();
}

TEST(CmeterTicks, StripsTable)
{
    const struct {
        const char *what;
        int unit;
        float offset, zoom;
        int resolution, length, labelWidth;
        const char *want;
    } cases[] = {
        // 141.1 um a pixel; minor every 1000 um (p = k x 7.087), 5000 a
        // middle at -36 (-5080 exactly at its start), 0 at the first pixel.
        {"millimetres at 180 dpi", 1, 0, 1, 180, 80, 40,
         "-36 m, -29 n, -22 n, -15 n, -8 n, 0 M[0], 7 n, 14 n, 21 n, 28 n, 35 m, 42 n, 49 n, 56 n, 63 n, 70 M[10], 77 n, "},
        // 8.82 um a pixel: a 500 um major shown with one decimal; 100 um
        // steps are middle ticks.
        {"millimetres at 16", 1, 0, 16, 180, 120, 40,
         "-35 m, -23 m, -12 m, 0 M[0.0], 11 m, 22 m, 34 m, 45 m, 56 M[0.5], 68 m, 79 m, 90 m, 102 m, 113 M[1.0], "},
        // The origin half a pixel into pixel 10: 0 at the crossing, 10 mm
        // either side without a sign.
        {"negative origin", 1, -10.5f, 1, 100, 60, 30,
         "-29 M[10], -25 n, -21 n, -18 n, -14 n, -10 m, -6 n, -2 n, 2 n, 6 n, 10 M[0], 14 n, 18 n, 22 n, 26 n, 30 m, "
         "34 n, 38 n, 41 n, 45 n, 49 M[10], 53 n, 57 n, "},
        // Page pixels at 2: a new coordinate every second pixel.
        {"page pixels at 2", 0, 3, 2, 180, 60, 20, "-16 n, -6 M[0], 4 n, 14 m, 24 n, 34 M[20], 44 n, 54 m, "},
        // Page pixels at 0.5: 2 a pixel; ticks where the coordinate is
        // within 2 of a multiple.
        {"page pixels at 0.5", 0, 0, 0.5f, 180, 60, 20,
         "-15 n, -10 n, -5 n, 0 M[0], 5 n, 10 n, 15 n, 20 n, 25 m, 30 n, 35 n, 40 n, 45 n, 50 M[100], 55 n, "},
        // Page pixels at 0.3: 100003 at pixel 1 is within 3.3 of a
        // multiple of 20, but the pixel after a tick is skipped.
        {"skip after a tick", 0, 0, 0.3f, 180, 8, 2, "0 M[0], 6 n, "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.want,
                  listed(CmeterTicks::ticks(c.unit, c.offset, c.zoom, c.resolution, c.length, c.labelWidth)))
            << c.what;
}

TEST(CmeterTicks, NumbersAtEachScaleAndNoTicksWithoutAScale)
{
    // Millimetres at 180 dpi, 40 pixels of label: whole millimetres at 1,
    // tenths at 16 (the done tables' numbers).
    Intervals iv{};
    auto one = CmeterTicks::ticks(1, 0, 1, 180, 400, 40, &iv);
    EXPECT_EQ("1000 5000 10000", text(iv));
    std::string numbers;
    for (const Tick &t : one)
        if (t.kind == CmeterTicks::kMajor)
            numbers += t.number + " ";
    EXPECT_EQ("0 10 20 30 40 50 ", numbers);
    auto sixteen = CmeterTicks::ticks(1, 0, 16, 180, 400, 40, &iv);
    EXPECT_EQ("100 100 500", text(iv));
    numbers.clear();
    for (const Tick &t : sixteen)
        if (t.kind == CmeterTicks::kMajor)
            numbers += t.number + " ";
    EXPECT_EQ("0.0 0.5 1.0 1.5 2.0 2.5 3.0 3.5 ", numbers);

    EXPECT_TRUE(CmeterTicks::ticks(1, 0, 0, 100, 100, 30).empty());
    EXPECT_TRUE(CmeterTicks::ticks(0, 0, -1, 100, 100, 30).empty());
    EXPECT_TRUE(CmeterTicks::ticks(1, 0, 1, 0, 100, 30).empty());
}

} // namespace
