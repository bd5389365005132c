/*
 * Turns measured client sizes, a zoom and a scroll centre into a page position, bar settings,
 * margins and ruler origins. Auto-fit derives the zoom from the client size; a manual layout takes
 * it as given, decides which bars show, then places each axis separately. After a scroll,
 * scrollPosition yields the bar position and scrollAxis turns it back into a centre and origin by
 * the same margin relation the layout uses. No layout is remembered between calls, so the caller
 * carries the scroll centre and bar flags into the next run.
 */
#include "album/ui/ViewLayout.h"

#include <cmath>

namespace ViewLayout {

namespace {

int truncInt(double v) { return static_cast<int>(v); }

int atLeastMargin(int v) { return v < kPageMargin ? kPageMargin : v; }

// One axis of a manual layout: the centre (kept only while the bar was
// already shown, and clamped so that at most 16 pixels beyond the page
// show), the origin and the bar.
void manualAxis(int pageExtent, int need, int avail, bool barBefore, bool barNow, double z, int &centre, int &origin,
                Bar &bar)
{
    if (!barBefore || need <= avail) {
        centre = pageExtent / 2;
    } else {
        const int half = avail / 2;
        const double s = centre * z;
        // For a 1000-pixel page at zoom 1 with 500 available, need is 1032 and the centre stays
        // within 234 to 766. At 766 the origin is -516, so the page ends at 484, 16 short of the
        // client edge.
        if (s + half + kPageMargin > need)
            centre = truncInt((need - half - kPageMargin) / z);
        else if (s - half < -kPageMargin)
            centre = truncInt((half - kPageMargin) / z);
    }
    origin = truncInt(avail / 2 - centre * z);
    bar.shown = barNow;
    bar.min = 0;
    bar.max = need;
    bar.page = avail;
    // Position 0 means an origin of 16; the origin of -516 above gives 532, which is max less
    // page.
    bar.pos = kPageMargin - origin;
}

} // namespace

Result compute(const Input &in)
{
    Result r;
    const int W = in.pageSize.cx, H = in.pageSize.cy;
    if (in.client.cx < 1 || in.client.cy < 1 || W <= 0 || H <= 0)
        return r;
    r.done = true;
    r.scrollCentre = in.scrollCentre;

    if (in.autoFit) {
        const int w = in.noBars.cx, h = in.noBars.cy;
        const double zx = static_cast<double>(w - 2 * kPageMargin) / W;
        const double zy = static_cast<double>(h - 2 * kPageMargin) / H;
        // The tighter axis decides: a 1000 by 500 page in 832 by 632 gives 0.8 and 1.2, so 0.8 is
        // used. A client narrower than 32 pixels makes this negative, hence the zoom test before
        // the ruler divisions.
        r.zoomExact = zy < zx ? zy : zx;
        r.zoom = static_cast<float>(r.zoomExact);
        r.scrollCentre = Point{W / 2, H / 2};
        r.pageOrigin.x = truncInt(w / 2 - r.scrollCentre.x * static_cast<double>(r.zoom));
        r.pageOrigin.y = truncInt(h / 2 - r.scrollCentre.y * static_cast<double>(r.zoom));
        const int left = atLeastMargin(r.pageOrigin.x), top = atLeastMargin(r.pageOrigin.y);
        r.margins[0] = left;
        r.margins[1] = top;
        r.margins[2] = atLeastMargin(truncInt(w - std::ceil(r.zoom * static_cast<double>(W)) - r.pageOrigin.x));
        r.margins[3] = atLeastMargin(truncInt(h - std::ceil(r.zoom * static_cast<double>(H)) - r.pageOrigin.y));
        // Hidden bars at position 0.
        r.hBar = Bar{};
        r.vBar = Bar{};
        if (r.zoom > 0) {
            r.rulerOriginX = -left / static_cast<double>(r.zoom);
            r.rulerOriginY = -top / static_cast<double>(r.zoom);
        }
        return r;
    }

    const double z = in.zoom;
    r.zoomExact = z;
    r.zoom = static_cast<float>(z);
    const int needW = truncInt(std::ceil(W * z) + 2 * kPageMargin);
    const int needH = truncInt(std::ceil(H * z) + 2 * kPageMargin);

    bool hBar = false, vBar = false;
    const Size &none = in.noBars;
    // A bar on one axis takes room from the other, so the second test uses the size left by the
    // first bar. With needs of 900 by 590 and 800 by 600 free, the horizontal bar may cut the
    // height to 583 and so bring up the vertical one.
    if (none.cx < needW && none.cy < needH) {
        hBar = vBar = true;
    } else if (none.cx < needW) {
        hBar = true;
        vBar = in.hBarOnly.cy < needH;
    } else if (none.cy < needH) {
        vBar = true;
        hBar = in.vBarOnly.cx < needW;
    }
    const Size avail = hBar && vBar ? in.bothBars : hBar ? in.hBarOnly : vBar ? in.vBarOnly : none;

    manualAxis(W, needW, avail.cx, in.hBarBefore, hBar, z, r.scrollCentre.x, r.pageOrigin.x, r.hBar);
    manualAxis(H, needH, avail.cy, in.vBarBefore, vBar, z, r.scrollCentre.y, r.pageOrigin.y, r.vBar);

    if (z > 0) {
        r.rulerOriginX = -r.pageOrigin.x / z;
        r.rulerOriginY = -r.pageOrigin.y / z;
    }
    r.margins[0] = atLeastMargin(r.pageOrigin.x);
    r.margins[1] = atLeastMargin(r.pageOrigin.y);
    r.margins[2] = atLeastMargin(truncInt(in.client.cx - std::ceil(W * z) - r.pageOrigin.x));
    r.margins[3] = atLeastMargin(truncInt(in.client.cy - std::ceil(H * z) - r.pageOrigin.y));
    return r;
}

namespace {

const double kSteps[kZoomStepCount] = {4.0, 2.0, 1.5, 1.0, 0.75, 0.5, 0.3, 0.2, 0.1};

} // namespace

double zoomStep(int step) { return step >= 0 && step < kZoomStepCount ? kSteps[step] : 0.0; }

int stepOf(double z)
{
    // The match is exact, so pass the double: 0.3, 0.2 and 0.1 change when rounded to float and
    // would give -1, while 0.5 and the larger steps survive.
    for (int i = 0; i < kZoomStepCount; ++i)
        if (kSteps[i] == z)
            return i;
    return -1;
}

int stepAbove(double z)
{
    if (z >= 1.9999)
        return 0;
    const float f = static_cast<float>(z);
    // Thresholds just under each step, from the top.
    static const struct {
        float at;
        int step;
    } rows[] = {{1.4999f, 1}, {0.9999f, 2}, {0.7499f, 3}, {0.4999f, 4}, {0.2999f, 5}, {0.1999f, 6}, {0.0999f, 7}};
    // The first row reached wins, so the order matters. From 0.6 the 0.4999 row gives step 4,
    // 0.75; from exactly 1.0 the 0.9999 row gives step 2, 1.5, not 1.0 again.
    for (const auto &row : rows)
        if (f >= row.at)
            return row.step;
    return kZoomStepCount - 1;
}

int stepBelow(double z)
{
    if (z <= 0.2001)
        return kZoomStepCount - 1;
    const float f = static_cast<float>(z);
    static const struct {
        float at;
        int step;
    } rows[] = {{0.3001f, 7}, {0.5001f, 6}, {0.7501f, 5}, {1.0001f, 4}, {1.5001f, 3}, {2.0001f, 2}, {4.0001f, 1}};
    // Here thresholds lie just over each step and rise: 0.6 stops at 0.7501 for step 5, 0.5, and
    // 1.0 stops at 1.0001 for step 4, 0.75.
    for (const auto &row : rows)
        if (f <= row.at)
            return row.step;
    return 0;
}

bool canZoomIn(double z) { return z < 3.9999; }
bool canZoomOut(double z) { return z > 0.1001; }

int scrollPosition(unsigned code, int pos, int min, int max, unsigned page, int trackPos)
{
    // The steps are unsigned divisions, rounded down.
    const int line = static_cast<int>(page / 20), half = static_cast<int>(page / 2);
    switch (code) {
    case 0: pos -= line; break;       // SB_LINEUP
    case 1: pos += line; break;       // SB_LINEDOWN
    case 2: pos -= half; break;       // SB_PAGEUP
    case 3: pos += half; break;       // SB_PAGEDOWN
    case 4: case 5: pos = trackPos; break; // SB_THUMBPOSITION, SB_THUMBTRACK
    case 6: pos = min; break;         // SB_TOP
    case 7: pos = max; break;         // SB_BOTTOM
    default: break;
    }
    // The lower bound is applied last and wins when the page is larger than the range: max 400 and
    // page 500 give -100, then min.
    const int last = max - static_cast<int>(page);
    if (pos > last)
        pos = last;
    if (pos < min)
        pos = min;
    return pos;
}

void scrollAxis(int clientExtent, int pos, double z, int &centre, int &origin)
{
    if (z <= 0)
        return;
    // Reverses the layout's bar position: extent 500, position 532 and zoom 1 give centre 766 and
    // origin -516.
    const int half = clientExtent / 2;
    centre = truncInt((half + pos - kPageMargin) / z);
    origin = truncInt(half - centre * z);
}

void clientToPage(int x, int y, Point origin, float zoom, float &px, float &py)
{
    // Written as a negation so that a NaN zoom is caught as well as zero and negative ones.
    if (!(zoom > 0)) {
        px = py = 0;
        return;
    }
    px = (x - origin.x) / zoom;
    py = (y - origin.y) / zoom;
}

void clientRectToPage(const int in[4], Point origin, float zoom, int out[4])
{
    if (!(zoom > 0)) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    out[0] = static_cast<int>((in[0] - origin.x) / zoom);
    out[1] = static_cast<int>((in[1] - origin.y) / zoom);
    // The far edges gain one client pixel before dividing: at zoom 2 and origin 16, an edge at 115
    // gives 50 instead of 49.
    out[2] = static_cast<int>((in[2] - origin.x + 1) / zoom);
    out[3] = static_cast<int>((in[3] - origin.y + 1) / zoom);
}

} // namespace ViewLayout
