/*
 * Computes the tick marks and numbers of a ruler strip, in page pixels or millimetres. ticks
 * chooses the three intervals from the zoom, or from the width a label covers, and then walks the
 * strip pixel by pixel, adding a tick where a multiple of an interval falls. The walk begins a
 * label's width before the strip, so a number that starts outside can still reach into it.
 */
#include "album/dialogs/CmeterTicks.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace CmeterTicks {

// Below zoom 1 the choice follows page pixels per screen pixel: 0.4 gives 2.5 + 0.67, so k = 3 and
// {20, 100, 200}. From 1 up it follows the rounded zoom. zoom must be above 0, which ticks checks.
Intervals pixelIntervals(float zoom)
{
    if (zoom < 1) {
        const int k = static_cast<int>(1.0 / zoom + 0.67);
        if (k <= 1)
            return {5, 10, 50};
        if (k == 2)
            return {10, 50, 100};
        if (k <= 4)
            return {20, 100, 200};
        if (k == 5)
            return {50, 100, 200};
        if (k <= 8)
            return {50, 100, 500};
        return {100, 500, 1000};
    }
    const int k = static_cast<int>(zoom + 0.5);
    if (k <= 1)
        return {5, 10, 50};
    if (k == 2)
        return {5, 10, 20};
    if (k <= 4)
        return {2, 10, 20};
    return {1, 5, 10};
}

// Rounds down with a small tolerance: -2.5 becomes -3, but -0.000001 stays 0, so rounding noise
// does not move a tick.
int floorOf(double v)
{
    int c = static_cast<int>(v);
    if (c - v > 0.00001)
        --c;
    return c;
}

// 30 pixels at zoom 1 and resolution 254 cover 30 * 100 = 3000 micrometres.
int labelMicrometres(int labelWidth, float zoom, float resolution)
{
    return floorOf(labelWidth * (1.0 / zoom) * (25400.0 / resolution));
}

// Takes the first major interval strictly wider than the label: 1500 gives {200, 1000, 2000}. A
// leading 5 divides into fifths, so 3000 gives {1000, 1000, 5000} and the middle kind hides the
// minor one.
Intervals millimetreIntervals(int b)
{
    static const int majors[] = {100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000, 200000, 500000};
    int major = 1000000;
    for (int m : majors)
        if (m > b) {
            major = m;
            break;
        }
    int lead = major;
    while (lead >= 10)
        lead /= 10;
    if (lead == 5)
        return {major / 5, major / 5, major};
    return {major / 10, major / 2, major};
}

// Tells whether a multiple of d lies in the pixel from t to c and puts it in m, which counts only
// on true. With d = 100, 980 to 1020 finds 1000. For 980 to 1000 the answer is false, as the next
// pixel starts at 1000 and takes it.
bool crosses(int t, int c, int d, int &m)
{
    if (t < 0 && c > 0) {
        m = 0;
        return true;
    }
    if (t >= 0) {
        if (t % d < c % d) {
            m = t;
            return t % d == 0;
        }
        m = c - c % d;
        return c % d != 0;
    }
    // Both ends at or below zero: the magnitudes, mirrored.
    const int top = -t, bottom = std::abs(c);
    // Here the multiple at c counts and the one at t does not: -1020 to -1000 finds 1000. Zero is
    // left to the pixel that starts there.
    if (bottom % d < top % d) {
        m = bottom;
        return bottom != 0 && bottom % d == 0;
    }
    m = top - top % d;
    return top % d != 0;
}

namespace {

std::string integerText(int v)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", v);
    return text;
}

void pagePixels(std::vector<Tick> &out, const Intervals &iv, double o, double s, int length, int w)
{
    // At this scale neighbouring screen pixels may share a page pixel, so a tick goes on the first
    // one where the value changes.
    if (s >= 1) {
        int previous = floorOf(o + -w / s);
        for (int p = -w + 1; p < length; ++p) {
            const int c = floorOf(o + p / s);
            if (c == previous)
                continue;
            previous = c;
            if (c % iv.major == 0)
                out.push_back({p, kMajor, integerText(std::abs(c))});
            else if (c % iv.middle == 0)
                out.push_back({p, kMiddle, {}});
            else if (c % iv.minor == 0)
                out.push_back({p, kMinor, {}});
        }
        return;
    }
    // Shifted by 100000 so that the remainders are taken of positive numbers.
    const double near = 1 / s;
    int previous = static_cast<int>(o + -w / s + 100000 + 0.5);
    for (int p = -w + 1; p < length; ++p) {
        const int c = static_cast<int>(o + p / s + 100000 + 0.5);
        if (c == previous)
            continue;
        previous = c;
        Kind kind = kNone;
        // One step covers near page pixels, so a remainder below it means a multiple was just
        // reached or passed: at s = 0.5 remainders 0 and 1 qualify.
        if (c % iv.major < near)
            kind = kMajor;
        else if (c % iv.middle < near)
            kind = kMiddle;
        else if (c % iv.minor < near)
            kind = kMinor;
        if (kind == kNone)
            continue;
        // The number drops the remainder and the shift: 100301 with major 100 is labelled 300.
        out.push_back({p, kind, kind == kMajor ? integerText(std::abs(c - c % iv.major - 100000)) : std::string()});
        ++p; // the pixel after a tick stays empty
    }
}

void millimetres(std::vector<Tick> &out, const Intervals &iv, double o, double s, double res, int length, int w)
{
    auto micrometres = [&](int p) { return floorOf((o + p / s) * 25400 / res); };
    int lastStart = micrometres(-w);
    for (int p = -w + 1; p < length; ++p) {
        const int t = micrometres(p), c = micrometres(p + 1);
        // Skips a pixel that spans no whole micrometre or starts where the last examined one did,
        // so no multiple is marked twice.
        if (t == c || t == lastStart)
            continue;
        lastStart = t;
        int m = 0;
        Kind kind = kNone;
        // Tested from the widest interval down, because a major multiple is usually one of the
        // smaller intervals too.
        if (crosses(t, c, iv.major, m))
            kind = kMajor;
        else if (crosses(t, c, iv.middle, m))
            kind = kMiddle;
        else if (crosses(t, c, iv.minor, m))
            kind = kMinor;
        if (kind == kNone)
            continue;
        std::string number;
        if (kind == kMajor) {
            // m is in micrometres: 1500 with a major interval of 500 reads 1.5, while intervals
            // from 1000 up need no decimals.
            const double mm = std::fabs(m * 0.001);
            char text[32];
            if (iv.major >= 1000)
                std::snprintf(text, sizeof text, "%d", static_cast<int>(mm));
            else
                std::snprintf(text, sizeof text, "%.1f", mm);
            number = text;
        }
        out.push_back({p, kind, number});
    }
}

} // namespace

std::vector<Tick> ticks(int unit, float offset, float zoom, int resolution, int length, int labelWidth,
                        Intervals *intervals)
{
    // When the scale is refused below, *intervals is left as the caller had it.
    std::vector<Tick> out;
    // A strip that was never given a usable scale shows no ticks.
    if (!(zoom > 0) || (unit == kMillimetres && resolution <= 0))
        return out;
    const double s = zoom, o = offset;
    if (unit == kPagePixels) {
        const Intervals iv = pixelIntervals(zoom);
        if (intervals)
            *intervals = iv;
        pagePixels(out, iv, o, s, length, labelWidth);
        return out;
    }
    const Intervals iv = millimetreIntervals(labelMicrometres(labelWidth, zoom, static_cast<float>(resolution)));
    if (intervals)
        *intervals = iv;
    millimetres(out, iv, o, s, static_cast<float>(resolution), length, labelWidth);
    return out;
}

} // namespace CmeterTicks
