#pragma once
// The album view's geometry, apart from its window: where the page sits in
// the client area, at which zoom, with which scroll bars; the zoom steps and
// the scroll positions. The window code measures, these compute.
#include <cstdint>

namespace ViewLayout {

// Blank pixels the layout keeps around the page.
constexpr int kPageMargin = 16;

struct Size {
    int cx = 0, cy = 0;
};
struct Point {
    int x = 0, y = 0;
};

// One scroll bar's settings.
struct Bar {
    bool shown = false;
    int min = 0, max = 0, page = 0, pos = 0;
};

struct Input {
    bool autoFit = true;
    Size pageSize;        // W, H in page pixels
    double zoom = 1.0;    // manual: the page display cache's zoom
    Point scrollCentre;   // as left by the last layout or scroll
    bool hBarBefore = false, vBarBefore = false;
    // The client size as measured when the run begins, and as it would be
    // with no bars, the horizontal one, the vertical one and both.
    Size client;
    Size noBars, hBarOnly, vBarOnly, bothBars;
};

struct Result {
    bool done = false;    // false: the run ends early and changes nothing
    float zoom = 0;
    double zoomExact = 0; // what the book's setDisplayZoom gets in auto-fit
    Point pageOrigin;
    Point scrollCentre;
    int margins[4] = {0, 0, 0, 0}; // left, top, right, bottom, each >= 16
    Bar hBar, vBar;                 // auto-fit: both hidden at position 0
    double rulerOriginX = 0, rulerOriginY = 0;
};

// The layout of the page in the client area; done is false for a client
// area under 1 pixel wide or high, or a page without area.
Result compute(const Input &in);

// The nine zoom steps, largest first; any other step only re-lays out.
constexpr int kZoomStepCount = 9;
double zoomStep(int step);
// The step that shows z, -1 for a zoom between the steps.
int stepOf(double z);
// The steps that zooming in and out go to from z, a zoom between the steps
// or one of them (the first comparison in double precision, the others on
// z's single-precision copy).
int stepAbove(double z);
int stepBelow(double z);
bool canZoomIn(double z);
bool canZoomOut(double z);

// The scroll bar position after a scroll code (SB_LINEUP ... SB_BOTTOM),
// clamped to [min, max - page]; trackPos is the message's position.
int scrollPosition(unsigned code, int pos, int min, int max, unsigned page, int trackPos);
// The page point at the window centre and the page origin along one axis
// for a bar position at zoom z in a client extent.
void scrollAxis(int clientExtent, int pos, double z, int &centre, int &origin);

// Page pixels of a client point and the page rectangle of a client
// rectangle (ends truncated toward zero); zeros for a zoom not above 0.
void clientToPage(int x, int y, Point origin, float zoom, float &px, float &py);
void clientRectToPage(const int in[4], Point origin, float zoom, int out[4]);

} // namespace ViewLayout
