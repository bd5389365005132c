#pragma once
// The arithmetic of the ruler strips (CmeterH, CmeterV): the tick intervals
// chosen from the zoom, the crossing test of the millimetre scale and the
// ticks with their numbers for every screen pixel of a strip. Portable, so
// that the painting only draws what these give.
#include <string>
#include <vector>

namespace CmeterTicks {

enum Unit { kPagePixels = 0, kMillimetres = 1 };
enum Kind { kNone = 0, kMinor = 1, kMiddle = 2, kMajor = 3 };

// Page pixels, or micrometres on the millimetre scale.
struct Intervals {
    int minor, middle, major;
};

// Page-pixel intervals by the zoom (screen pixels per page pixel).
Intervals pixelIntervals(float zoom);

// The width of "-99999" in micrometres of the page: floor(labelWidth / zoom
// * 25400 / resolution).
int labelMicrometres(int labelWidth, float zoom, float resolution);
// Micrometre intervals whose major step exceeds a label's width b.
Intervals millimetreIntervals(int b);

// The tolerant floor of the scales: the truncated value, lowered by one when
// it exceeds v by more than 0.00001.
int floorOf(double v);

// Whether the pixel from t to c (t != c, both micrometres) crosses a
// multiple of the step; multiple is that multiple, as a magnitude on the
// negative side (0 when the pixel spans the origin).
bool crosses(int t, int c, int step, int &multiple);

struct Tick {
    int p;          // screen pixel along the strip, from -labelWidth
    Kind kind;
    std::string number; // at a major tick
};

// The ticks of a strip of the given length: unit, offset (page pixels at the
// strip's first pixel), zoom, resolution (page pixels per inch) and the
// width of "-99999" in the strip's font. Pixels run from -labelWidth to
// length - 1, so that a number whose tick lies before the strip can still
// show its end. Intervals are those the ticks were taken at.
std::vector<Tick> ticks(int unit, float offset, float zoom, int resolution, int length, int labelWidth,
                        Intervals *intervals = nullptr);

} // namespace CmeterTicks
