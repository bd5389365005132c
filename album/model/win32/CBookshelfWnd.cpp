/*
 * Shows the albums of a root folder as book spines on a shelf and turns mouse input into opening,
 * reordering, scrolling and menu commands. Handlers change state such as the hovered spine, scroll
 * offset or drop position and then request a repaint. OnPaint calls drawShelf, which lays out the
 * shelf, compares a snapshot of the state with the one last composed and rebuilds the changed
 * columns of a back buffer. Rendered spines are cached in the index entries and the empty shelf in
 * a frame bitmap, so hovering and dragging mostly copy pixels. Spines are addressed by their
 * number in the index, so a change of order must reset the stored numbers.
 */
#include "album/model/win32/CBookshelfWnd.h"

#include "album/model/AlbumFiles.h"
#include "album/model/AlbumPlatform_p.h"
#include "album/model/CLumoroApp.h"
#include "album/model/LumoroHost.h"
#include "album/model/win32/PageSurface_p.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "platform/mfc/win32/Controls.h"
#include "platform/mfc/win32/Menu.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

IMPLEMENT_DYNAMIC(CBookshelfWnd, CWnd)

namespace {

// Bitmap resources of the frame and the scroll bar.
enum : int {
    kCornerTopLeft = 280,
    kCornerTopRight = 281,
    kCornerBottomLeft = 282,
    kCornerBottomRight = 283,
    kEdgeTop = 284,
    kEdgeLeft = 285,
    kEdgeBottom = 286,
    kEdgeRight = 287,
    kBackground = 288,
    kTrackCapLeft = 313,
    kTrackCapRight = 314,
    kThumbLeft = 315,
    kThumbMiddle = 316,
    kThumbRight = 317,
    kArrowLeft = 318,
    kArrowRight = 319,
};

// Each colour channel of a 0x00RRGGBB pixel through f.
template <typename F>
inline uint32_t mapChannels(uint32_t p, F f)
{
    // Nothing masks the results, so f has to return 0 to 255; a larger value would spill into the
    // next channel. The top byte comes out as 0.
    return static_cast<uint32_t>(f(int(p >> 16 & 0xFF))) << 16 | static_cast<uint32_t>(f(int(p >> 8 & 0xFF))) << 8 |
           static_cast<uint32_t>(f(int(p & 0xFF)));
}

// A top-down 32-bit DIB section; its pixels in *bits.
HBITMAP newDib(int w, int h, uint32_t **bits)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    // The negative height puts row 0 at the top. At 32 bits a row has no padding, so the pixel
    // code in this class finds row y at bits + y * w.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    *bits = bitmap ? static_cast<uint32_t *>(pixels) : nullptr;
    return bitmap;
}

// Divisors of the ten rows below the shelf top (darkest first) and of the
// ten right-most columns of a spine (lightest first).
const double kTopShade[10] = {3.25, 2.8, 2.4, 2.05, 1.75, 1.5, 1.3, 1.15, 1.08, 1.03};
const double kRightShade[10] = {1.03, 1.08, 1.15, 1.3, 1.5, 1.75, 2.05, 2.4, 2.8, 3.25};
// Added to the ten left-most columns of a spine: a channel of 100 becomes 215 in column 0 and 105
// in column 9. renderSpine caps the sum at 255.
const int kLeftLight[10] = {115, 95, 75, 60, 45, 30, 20, 15, 10, 5};

// A selected DC over a bitmap, given back on every way out.
class BitmapDC {
public:
    explicit BitmapDC(HBITMAP bitmap) : dc_(CreateCompatibleDC(nullptr))
    {
        // A bitmap can be selected into one memory DC at a time, so an object of this class should
        // end its scope before the same bitmap is selected again or deleted.
        old_ = dc_ ? SelectObject(dc_, bitmap) : nullptr;
    }
    ~BitmapDC()
    {
        if (dc_) {
            // The former bitmap goes back first; a bitmap still selected into a DC cannot be
            // deleted by its owner.
            SelectObject(dc_, old_);
            DeleteDC(dc_);
        }
    }
    // A copy would delete the same DC a second time.
    BitmapDC(const BitmapDC &) = delete;
    BitmapDC &operator=(const BitmapDC &) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ old_;
};

} // namespace

CBookshelfWnd::~CBookshelfWnd()
{
    // A drag can still be running when the window goes; it has to end before its image list is
    // freed.
    if (dragImage) {
        CImageList::EndDrag();
        delete dragImage;
    }
    if (backBuffer)
        DeleteObject(backBuffer);
    if (frameCache)
        DeleteObject(frameCache);
    if (popOut)
        DeleteObject(popOut);
    for (HBITMAP b : frameBitmaps)
        if (b)
            DeleteObject(b);
}

BOOL CBookshelfWnd::Create(LPCSTR, LPCSTR windowName, DWORD style, const RECT &rect, CWnd *parent, UINT id, void *)
{
    static LPCSTR cls = nullptr;
    // The class name argument is ignored: one window class, registered at the first call, serves
    // every bookshelf window. It asks for double clicks and has no background brush, as the
    // painting covers the whole client area.
    if (!cls)
        cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
    return CWnd::CreateEx(0, cls, windowName, style, rect, parent, id);
}

void CBookshelfWnd::setRootFolder(const CString &path)
{
    // The same path again does nothing; refresh is the way to rescan. The path has to end with a
    // separator, because folder names are appended to it directly.
    if (path == rootFolder)
        return;
    rootFolder = path;
    reload();
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

void CBookshelfWnd::refresh()
{
    reload();
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

void CBookshelfWnd::reload()
{
    hoveredSpine = -1;
    // The entries are new: nothing of the last composition stands.
    composed.valid = false;
    // The pop-out cache is matched by entry address, and a new entry may be allocated where an old
    // one stood.
    popOutEntry = nullptr;
    // No root yet: nothing to list (an empty root would name the current
    // folder).
    if (rootFolder.IsEmpty()) {
        index.clear();
        return;
    }
    // The index file is written just when the rebuild reports true.
    if (index.rebuild(rootFolder))
        index.save(rootFolder);
}

// ---- geometry -----------------------------------------------------------------------

void CBookshelfWnd::updateLayout(int width, int height)
{
    // Derives all geometry from the client size. Hit tests and scrolling use these stored values,
    // so they describe the last layout until the next drawShelf.
    clientWidth = width;
    clientHeight = height;
    innerWidth = width - 2 * kBorder;
    innerHeight = height - 2 * kBorder;
    trackLength = width - 84;
    trackY = height - 16;
    // A spine is a twelfth of the inner height wide: 600 pixels of height give spines of 50.
    const int spineWidth = innerHeight / 12;
    for (AlbumIndexEntry *e : index)
        e->displayWidth = spineWidth;

    // Scrolls far enough to show the hovered spine whole, its 4 extra pop-out pixels on the right
    // included. A spine starting 10 pixels left of the border lowers the offset by 10. During a
    // drag the shelf stays where it is.
    if (!dragging && hoveredSpine >= 0 && hoveredSpine < index.count) {
        const int left = kBorder - scrollOffset + hoveredSpine * spineWidth;
        if (left < kBorder)
            scrollOffset -= kBorder - left;
        else if (left + spineWidth + 4 > width - kBorder)
            scrollOffset += left + spineWidth + 4 - (width - kBorder);
    }

    // The 4 pixels at the end leave room for the last spine's pop-out: 20 spines at an inner
    // height of 600 give 1004.
    contentWidth = index.count * innerHeight / 12 + 4;
    if (contentWidth > innerWidth) {
        scrollBarShown = true;
        scrollOffset = std::max(0, std::min(scrollOffset, contentWidth - innerWidth));
        // The 16 pixels are the least thumb length, kept out of the proportion so that the thumb
        // ends exactly at the track's end. With a track of 816, content 1000 and inner width 500,
        // span is 800 and the thumb 416 long; the largest offset, 500, puts it at 400, and 400 +
        // 416 = 816.
        const int span = trackLength - 16;
        thumbPosition = scrollOffset * span / contentWidth;
        // A shelf scrolled by a few pixels of very wide content would round to 0; the thumb still
        // shows that it has left the start.
        if (scrollOffset != 0 && thumbPosition < 1)
            thumbPosition = 1;
        thumbLength = span * innerWidth / contentWidth + 16;
    } else {
        scrollBarShown = false;
        scrollOffset = 0;
        thumbPosition = 0;
        thumbLength = 0;
    }
}

int CBookshelfWnd::hitTestSpine(int x, int y) const
{
    // Returns the spine's number, or -1 outside the inner area or past the last spine. The extra
    // width of a popped-out spine is not considered, so the cursor there counts for the next
    // spine.
    const CRect inner(kBorder, kBorder, clientWidth - kBorder, clientHeight - kBorder);
    if (!inner.PtInRect(CPoint(x, y)) || index.count == 0)
        return -1;
    int left = kBorder - scrollOffset;
    for (int i = 0; i < index.count; ++i) {
        const int w = index[i]->displayWidth;
        // Both ends are excluded: the column where a spine begins belongs to no spine.
        if (left < x && x < left + w)
            return i;
        left += w;
    }
    return -1;
}

int CBookshelfWnd::hitTestScrollBar(int x, int y) const
{
    if (!scrollBarShown)
        return kPartNone;
    const CPoint p(x, y);
    const CRect track(trackX, trackY, trackX + trackLength, trackY + trackHeight);
    if (track.PtInRect(p)) {
        const CRect thumb(trackX + thumbPosition, trackY, trackX + thumbPosition + thumbLength, trackY + trackHeight);
        if (thumb.PtInRect(p))
            return kPartThumb;
        // The thumb is already ruled out, so a point at or beyond its left end must lie to its
        // right.
        return x >= trackX + thumbPosition ? kPartTrackRight : kPartTrackLeft;
    }
    // These rectangles include the track, but a point on the track has returned above; what
    // remains of the first is the left arrow, and of the second the right one.
    if (CRect(track.left - arrowWidth, track.top, track.right, track.bottom).PtInRect(p))
        return kPartLeftArrow;
    if (CRect(track.left - arrowWidth, track.top, track.right + arrowWidth, track.bottom).PtInRect(p))
        return kPartRightArrow;
    return kPartNone;
}

void CBookshelfWnd::scrollBy(int dx)
{
    // Keeps the offset between 0 and the hidden width. With content 1000, inner width 800 and
    // offset 190, a step of 40 stops at 200; content that fits leaves 0.
    const int most = std::max(0, contentWidth - innerWidth);
    scrollOffset = std::max(0, std::min(scrollOffset + dx, most));
}

// ---- painting -----------------------------------------------------------------------

HBITMAP CBookshelfWnd::resourceBitmap(int id)
{
    // Ids 280 to 288 map to slots 0 to 8 and 313 to 319 to slots 10 to 16. An id outside the array
    // gives no bitmap, which the drawing helpers skip.
    const int slot = id < 300 ? id - kCornerTopLeft : id - kTrackCapLeft + 10;
    if (slot < 0 || slot >= static_cast<int>(sizeof frameBitmaps / sizeof frameBitmaps[0]))
        return nullptr;
    // Loaded at first use and kept until the destructor. A failed load leaves the slot empty, so
    // the next call tries again.
    if (!frameBitmaps[slot])
        frameBitmaps[slot] = static_cast<HBITMAP>(
            LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    return frameBitmaps[slot];
}

void CBookshelfWnd::drawBitmap(HDC dc, int id, int x, int y)
{
    HBITMAP b = resourceBitmap(id);
    if (!b)
        return;
    BITMAP info;
    GetObject(b, sizeof info, &info);
    BitmapDC src(b);
    BitBlt(dc, x, y, info.bmWidth, info.bmHeight, src.get(), 0, 0, SRCCOPY);
}

void CBookshelfWnd::stretchBitmap(HDC dc, int id, int x0, int y0, int x1, int y1)
{
    HBITMAP b = resourceBitmap(id);
    if (!b || x1 <= x0 || y1 <= y0)
        return;
    BITMAP info;
    GetObject(b, sizeof info, &info);
    BitmapDC src(b);
    SetStretchBltMode(dc, HALFTONE);
    // Halftone stretching expects the brush origin to be set again after the mode, or its pattern
    // may be misaligned.
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchBlt(dc, x0, y0, x1 - x0, y1 - y0, src.get(), 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
}

void CBookshelfWnd::stretchColumn(HDC dc, int id, int x0, int y0, int x1, int y1)
{
    HBITMAP b = resourceBitmap(id);
    if (!b || x1 <= x0 || y1 <= y0)
        return;
    BITMAP info;
    GetObject(b, sizeof info, &info);
    // The shortcut below holds for a source one pixel wide; a wider one has differing columns and
    // takes the normal stretch.
    if (info.bmWidth != 1) {
        stretchBitmap(dc, id, x0, y0, x1, y1);
        return;
    }
    // Every column of the stretch is the same: one is stretched, the others
    // copied from it, doubling the copied width each time.
    stretchBitmap(dc, id, x0, y0, x0 + 1, y1);
    // For a width of 100 the copies are 1, 2, 4, 8, 16 and 32 columns wide, which makes 64, and
    // the last is cut to the 36 still open.
    for (int done = 1; done < x1 - x0; done *= 2)
        BitBlt(dc, x0 + done, y0, std::min(done, x1 - x0 - done), y1 - y0, dc, x0, y0, SRCCOPY);
}

CBookshelfWnd::Composed CBookshelfWnd::currentState() const
{
    Composed state;
    state.valid = true;
    state.width = backWidth;
    state.height = backHeight;
    state.offset = scrollOffset;
    // Numbers without effect on the picture become -1, so that a stale hover number, or a press
    // without a drag, does not count as a difference.
    state.hovered = hoveredSpine >= 0 && hoveredSpine < index.count ? hoveredSpine : -1;
    state.dragging = dragging;
    state.pressed = dragging ? pressedSpine : -1;
    state.drop = dragging ? dropPosition : -1;
    // Each entry is paired with its bitmap: a changed order, a removed album and a newly rendered
    // spine all make the lists differ. The entry pointers are compared, not followed.
    state.spines.reserve(static_cast<size_t>(index.count));
    for (const AlbumIndexEntry *e : index)
        state.spines.emplace_back(e, e->cachedSpine);
    return state;
}

bool CBookshelfWnd::drawShelf()
{
    CRect client;
    GetClientRect(&client);
    const int W = client.Width(), H = client.Height();
    // The layout may change the scroll offset, so it must run before the state is captured. The
    // function returns true when it changed the back buffer, and false when nothing differed or
    // nothing could be drawn.
    updateLayout(W, H);
    if (W <= 0 || H <= 0)
        return false;
    if (!backBuffer || backWidth != W || backHeight != H) {
        if (backBuffer)
            DeleteObject(backBuffer);
        composed.valid = false;
        backBuffer = newDib(W, H, &backBits);
        // After a failed allocation the stored size is 0, so the next paint tries again. A new
        // buffer holds no picture yet, hence the composition was marked invalid.
        backWidth = backBuffer ? W : 0;
        backHeight = backBuffer ? H : 0;
        if (!backBuffer)
            return false;
    }
    // Comes after the back buffer, since drawFrame takes its size from it.
    if (!frameCache || frameWidth != W || frameHeight != H) {
        composed.valid = false;
        drawFrame();
    }
    if (!frameCache)
        return false;
    Composed now = currentState();
    // Hover and drop position are left out here on purpose of the partial path: when they alone
    // differ, just the columns around their old and new places are composed again.
    const bool same = composed.valid && now.width == composed.width && now.height == composed.height &&
                      now.offset == composed.offset && now.dragging == composed.dragging &&
                      now.pressed == composed.pressed && now.spines == composed.spines;
    if (same && now.hovered == composed.hovered && now.drop == composed.drop)
        return false;
    const int w = innerHeight / 12;
    // The column spans to compose again, whole when anything but the hover
    // or the drop position changed.
    std::vector<std::pair<int, int>> spans;
    if (!same || w <= 0) {
        spans.emplace_back(0, W);
    } else {
        auto spineLeft = [&](int i) { return kBorder - scrollOffset + i * w; };
        // A hovered spine pops out over the first columns of the next one,
        // which its shadow darkens.
        for (int hovered : {composed.hovered, now.hovered})
            if (hovered >= 0)
                spans.emplace_back(spineLeft(hovered), spineLeft(hovered) + 2 * w + 4);
        // The drop bar stands at the edge between two spines.
        const int reach = std::max(w, 3);
        // Both the old bar, to erase it, and the new one need their columns. The bar is 3 pixels
        // wide and lies right of its edge, or left of it after the last spine, which a reach of at
        // least 3 covers on both sides.
        for (int drop : {composed.drop, now.drop})
            if (drop >= 0)
                spans.emplace_back(spineLeft(drop) - reach, spineLeft(drop) + reach);
        for (auto &span : spans) {
            span.first = std::max(span.first, 0);
            span.second = std::min(span.second, W);
        }
        // Sorted spans can be joined in one pass, so no column is composed twice. With spines 50
        // wide, moving the hover from spine 2 to 3 gives 100 to 204 and 150 to 254 from the first
        // spine's left, joined into 100 to 254.
        std::sort(spans.begin(), spans.end());
        std::vector<std::pair<int, int>> merged;
        for (const auto &span : spans) {
            if (span.second <= span.first)
                continue;
            if (!merged.empty() && span.first <= merged.back().second)
                merged.back().second = std::max(merged.back().second, span.second);
            else
                merged.push_back(span);
        }
        spans.swap(merged);
    }
    {
        BitmapDC mem(backBuffer);
        HDC dc = mem.get();
        for (const auto &span : spans) {
            // The order matters: copyFrame restores the shelf where no spine will stand, and
            // drawSpines then overwrites the other columns.
            copyFrame(span.first, span.second);
            drawSpines(span.first, span.second);
        }
        // Over the bar's own pixels the bar draws the same again.
        if (scrollBarShown)
            drawScrollBar(dc);
        GdiFlush();
    }
    // The spines rendered by this composition are part of what it shows.
    composed = currentState();
    return true;
}

void CBookshelfWnd::drawFrame()
{
    const int W = backWidth, H = backHeight;
    // The frame depends on the window size alone, so it is drawn once per size and then copied
    // from.
    if (frameCache)
        DeleteObject(frameCache);
    frameCache = newDib(W, H, &frameBits);
    frameWidth = frameCache ? W : 0;
    frameHeight = frameCache ? H : 0;
    if (!frameCache)
        return;
    BitmapDC mem(frameCache);
    HDC dc = mem.get();
    const int B = kBorder;
    drawBitmap(dc, kCornerTopLeft, 0, 0);
    drawBitmap(dc, kCornerTopRight, W - B, 0);
    drawBitmap(dc, kCornerBottomLeft, 0, H - B);
    drawBitmap(dc, kCornerBottomRight, W - B, H - B);
    stretchBitmap(dc, kEdgeTop, B, 0, W - B, B);
    stretchBitmap(dc, kEdgeBottom, B, H - B, W - B, H);
    stretchBitmap(dc, kEdgeLeft, 0, B, B, H - B);
    stretchBitmap(dc, kEdgeRight, W - B, B, W, H - B);
    stretchColumn(dc, kBackground, B, B, W - B, H - B);
    // GDI may still hold drawing calls in its batch, while copyFrame reads these pixels directly.
    GdiFlush();
}

void CBookshelfWnd::copyFrame(int x0, int x1)
{
    const int W = backWidth, H = backHeight;
    const int h = innerHeight, w = h / 12;
    // The columns of the inner area the spines drawn next cover (the
    // dragged one's slot and a spine without an image do not).
    std::vector<uint8_t> covered(static_cast<size_t>(W), 0);
    // This loop has to choose the same spines and columns as drawSpines. A column marked here but
    // not drawn there would keep its old pixels, and one left unmarked would be copied needlessly.
    if (w > 0) {
        int left = kBorder - scrollOffset;
        for (int i = 0; i < index.count; ++i, left += w) {
            AlbumIndexEntry *e = index[i];
            const int right = left + w;
            if ((dragging && i == pressedSpine) || right <= 21)
                continue;
            if (left > W - kBorder)
                break;
            // A missing or wrongly sized spine is rendered now, because whether it has an image
            // decides if its columns need the shelf behind them.
            if (!e->cachedSpine || e->cachedWidth != w || e->cachedHeight != h)
                renderSpine(e, w, h);
            if (!e->cachedSpine)
                continue;
            const int x0 = hoveredSpine >= 0 && i == hoveredSpine + 1 ? left + 4 : left;
            const int x1 = i == hoveredSpine ? right + 4 : right;
            for (int x = std::max(x0, kBorder); x < std::min(x1, W - kBorder); ++x)
                covered[static_cast<size_t>(x)] = 1;
        }
    }
    x0 = std::max(x0, 0);
    x1 = std::min(x1, W);
    std::vector<std::pair<int, int>> open;
    // Gathers neighbouring uncovered columns into runs, so that each row below needs one copy per
    // run instead of one per pixel.
    for (int x = x0; x < x1;) {
        if (covered[static_cast<size_t>(x)]) {
            ++x;
            continue;
        }
        int end = x;
        while (end < x1 && !covered[static_cast<size_t>(end)])
            ++end;
        open.emplace_back(x, end);
        x = end;
    }
    GdiFlush();
    for (int y = 0; y < H; ++y) {
        uint32_t *to = backBits + static_cast<size_t>(y) * W;
        const uint32_t *from = frameBits + static_cast<size_t>(y) * W;
        // The border rows are restored across the whole span, covered columns too: a pop-out is 14
        // rows taller than a spine and reaches into them.
        if (y < kBorder || y >= H - kBorder) {
            if (x1 > x0)
                std::memcpy(to + x0, from + x0, static_cast<size_t>(x1 - x0) * 4);
            continue;
        }
        for (const auto &run : open)
            std::memcpy(to + run.first, from + run.first, static_cast<size_t>(run.second - run.first) * 4);
    }
}

void CBookshelfWnd::drawSpines(int spanLeft, int spanRight)
{
    const int W = backWidth;
    const int h = innerHeight;
    const int w = h / 12;
    // A window too low for a spine width of at least 1 has nothing to draw.
    if (w <= 0 || index.count == 0)
        return;
    // Spines stay inside the inner area and inside the span. Pixels beyond the span are not
    // refreshed in this pass, and shading them would darken them once more.
    const int clipLeft = std::max(kBorder, spanLeft), clipRight = std::min(W - kBorder, spanRight);
    if (clipRight <= clipLeft)
        return;
    // Pixel work on the back buffer within [x0, x1) x [y0, y1).
    auto forPixels = [&](int x0, int x1, int y0, int y1, auto f) {
        x0 = std::max(x0, clipLeft);
        x1 = std::min(x1, clipRight);
        y0 = std::max(y0, 0);
        y1 = std::min(y1, backHeight);
        for (int y = y0; y < y1; ++y) {
            uint32_t *row = backBits + static_cast<size_t>(y) * backWidth;
            for (int x = x0; x < x1; ++x)
                row[x] = f(row[x], x, y);
        }
    };
    int left = kBorder - scrollOffset;
    for (int i = 0; i < index.count; ++i, left += w) {
        AlbumIndexEntry *e = index[i];
        const int right = left + w;
        // The dragged spine moves with the cursor as a drag image, so its slot shows the shelf.
        if (dragging && i == pressedSpine)
            continue;
        if (right <= 21)
            continue;
        if (left > W - kBorder || left >= clipRight)
            break;
        // Wholly left of the span, its pop-out included.
        if (left + w + 4 <= clipLeft)
            continue;
        if (!e->cachedSpine || e->cachedWidth != w || e->cachedHeight != h)
            renderSpine(e, w, h);
        if (!e->cachedSpine)
            continue;
        const bool hovered = i == hoveredSpine;
        int cx0, cx1;
        if (hovered) {
            // The columns are cut to the span, and the copy below starts as many columns into the
            // source as were cut off on the left.
            cx0 = std::max(left, clipLeft);
            cx1 = std::min(right + 4, clipRight);
            if (cx1 > cx0 && renderPopOut(e, w, h)) {
                // The pop-out starts at row 12 and must end within the back buffer.
                const int rows = std::min(h + 14, backHeight - 12);
                for (int y = 0; y < rows; ++y)
                    std::memcpy(backBits + static_cast<size_t>(y + 12) * backWidth + cx0,
                                popOutBits + static_cast<size_t>(y) * (w + 4) + (cx0 - left),
                                static_cast<size_t>(cx1 - cx0) * 4);
            }
        } else {
            // The 4 columns a popped-out spine takes from its right neighbour are left alone, as
            // the neighbour is drawn after it.
            const int x0 = hoveredSpine >= 0 && i == hoveredSpine + 1 ? left + 4 : left;
            cx0 = std::max(x0, clipLeft);
            cx1 = std::min(right, clipRight);
            GdiFlush();
            DIBSECTION section;
            // GetObject fills the whole structure just for a DIB section, so the size check
            // assures that bmBits points at pixels.
            if (cx1 > cx0 &&
                GetObject(static_cast<HBITMAP>(e->cachedSpine), sizeof section, &section) == sizeof section) {
                const uint32_t *spine = static_cast<const uint32_t *>(section.dsBm.bmBits);
                const int rows = std::min(h, backHeight - kBorder);
                for (int y = 0; y < rows; ++y)
                    std::memcpy(backBits + static_cast<size_t>(y + kBorder) * backWidth + cx0,
                                spine + static_cast<size_t>(y) * w + (cx0 - left), static_cast<size_t>(cx1 - cx0) * 4);
            }
            // The upper edge is darkened here and not in the cached spine, since a popped-out
            // spine goes without it. A channel of 200 becomes 61 in the first row and 194 in the
            // tenth; the ten rows match the table's length.
            forPixels(cx0, cx1, kBorder, std::min(kBorder + 10, kBorder + h), [](uint32_t p, int, int y) {
                const double d = kTopShade[y - kBorder];
                return mapChannels(p, [d](int v) { return static_cast<int>(v / d); });
            });
        }
        // Halves three channels at once; the mask removes the bit that slides in from the channel
        // above. 0xFF8041 shifts to 0x7FC020 and is masked to 0x7F4020.
        auto halve = [](uint32_t p, int, int) { return (p >> 1) & 0x7F7F7F; };
        // The first spine gets a shadow from the shelf's side over its left quarter, 12 columns of
        // 50.
        if (i == 0 && !hovered)
            forPixels(std::max(left, cx0), std::min(left + w / 4, cx1), kBorder, kBorder + h, halve);
        // The popped-out spine throws a shadow over the first two thirds of its neighbour, 33
        // columns of 50 less the 4 it hides. When the hovered spine is the dragged one it is not
        // drawn, and so has no shadow.
        if (hoveredSpine >= 0 && i == hoveredSpine + 1 && !(dragging && i == pressedSpine + 1))
            forPixels(std::max(left, cx0), std::min(left + 2 * w / 3, cx1), kBorder, kBorder + h, halve);
    }
    if (dragging && dropPosition >= 0) {
        const int edge = kBorder - scrollOffset + dropPosition * w;
        // A position after the last spine moves the bar 3 pixels left, so that it ends at the last
        // spine's edge. The colour is red, as these pixels are 0x00RRGGBB.
        const int x0 = dropPosition < index.count ? edge : edge - 3;
        forPixels(std::max(x0, clipLeft), std::min(x0 + 3, clipRight), kBorder, kBorder + h,
                  [](uint32_t, int, int) { return 0xFF0000u; });
    }
}

void CBookshelfWnd::drawScrollBar(HDC dc)
{
    const int H = backHeight;
    const RECT black = {42, H - 12, 42 + trackLength, H - 10};
    const RECT brown = {42, H - 10, 42 + trackLength, H - 6};
    SetBkColor(dc, RGB(0, 0, 0));
    // An opaque text call without text fills the rectangle with the background colour and needs no
    // brush.
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &black, nullptr, 0, nullptr);
    SetBkColor(dc, RGB(145, 82, 61));
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &brown, nullptr, 0, nullptr);
    drawBitmap(dc, kTrackCapLeft, 42, H - 12);
    drawBitmap(dc, kTrackCapRight, 42 + trackLength - 2, H - 12);
    drawBitmap(dc, kArrowLeft, 29, H - 16);
    drawBitmap(dc, kArrowRight, 43 + trackLength, H - 16);
    const int x = trackX + thumbPosition;
    drawBitmap(dc, kThumbLeft, x, trackY);
    // The thumb's ends are 4 pixels wide each and the middle is stretched between them; the 16
    // pixels added in updateLayout leave it at least 8.
    stretchBitmap(dc, kThumbMiddle, x + 4, trackY, x + thumbLength - 4, trackY + 14);
    drawBitmap(dc, kThumbRight, x + thumbLength - 4, trackY);
}

bool CBookshelfWnd::renderPopOut(const AlbumIndexEntry *entry, int w, int h)
{
    // The last pop-out is used again while the entry, its spine bitmap and the size are all the
    // same. Returns whether popOutBits can be copied from.
    if (popOut && popOutEntry == entry && popOutSpine == entry->cachedSpine && popOutWidth == w + 4 &&
        popOutHeight == h + 14)
        return true;
    if (popOut)
        DeleteObject(popOut);
    // Cleared before the attempt, so that a failure further down cannot pass for a valid cache on
    // the next call.
    popOutEntry = popOutSpine = nullptr;
    popOut = newDib(w + 4, h + 14, &popOutBits);
    popOutWidth = popOut ? w + 4 : 0;
    popOutHeight = popOut ? h + 14 : 0;
    if (!popOut || !entry->cachedSpine)
        return false;
    {
        BitmapDC src(static_cast<HBITMAP>(entry->cachedSpine));
        BitmapDC dst(popOut);
        SetStretchBltMode(dst.get(), HALFTONE);
        SetBrushOrgEx(dst.get(), 0, 0, nullptr);
        // Enlarges the finished spine, title and side shading included: 50 by 600 becomes 54 by
        // 614.
        StretchBlt(dst.get(), 0, 0, w + 4, h + 14, src.get(), 0, 0, w, h, SRCCOPY);
        GdiFlush();
    }
    popOutEntry = entry;
    popOutSpine = entry->cachedSpine;
    return true;
}

void CBookshelfWnd::renderSpine(AlbumIndexEntry *entry, int w, int h)
{
    // The pop-out was made from the bitmap deleted next, and a new bitmap may receive the same
    // handle, which the cache check could not tell apart.
    if (entry == popOutEntry)
        popOutEntry = nullptr;
    deleteDeviceBitmap(entry->cachedSpine);
    entry->cachedSpine = nullptr;
    entry->cachedWidth = entry->cachedHeight = 0;
    // Leaves the entry without an image; the callers test cachedSpine after this and skip such a
    // spine.
    if (w <= 0 || h <= 0 || !entry->displayRoot)
        return;
    uint32_t *bits = nullptr;
    HBITMAP bitmap = newDib(w, h, &bits);
    if (!bitmap)
        return;
    {
        BitmapDC dc(bitmap);
        // A tiled design is drawn straight into the spine at its own scale. Another one is first
        // drawn at its design size, at least 1 by 1, and then stretched to the spine.
        if (entry->tiled) {
            drawPageBitmap(CDC::FromHandle(dc.get()), 0, 0, entry->displayRoot);
        } else {
            const int sw = std::max(1, entry->spineWidth), sh = std::max(1, entry->spineHeight);
            uint32_t *unused = nullptr;
            HBITMAP picture = newDib(sw, sh, &unused);
            if (picture) {
                {
                    BitmapDC pdc(picture);
                    drawPageBitmap(CDC::FromHandle(pdc.get()), 0, 0, entry->displayRoot);
                    SetStretchBltMode(dc.get(), HALFTONE);
                    SetBrushOrgEx(dc.get(), 0, 0, nullptr);
                    StretchBlt(dc.get(), 0, 0, w, h, pdc.get(), 0, 0, sw, sh, SRCCOPY);
                }
                DeleteObject(picture);
            }
        }
        drawSpineTitle(dc.get(), entry, w);
        // The title and picture must have reached the pixels before the loop below changes them
        // directly.
        GdiFlush();
    }
    // Shades both sides into the cached bitmap, so it is done once per rendering.
    for (int y = 0; y < h; ++y) {
        uint32_t *row = bits + static_cast<size_t>(y) * w;
        for (int k = 0; k < 10 && k < w; ++k) {
            const int add = kLeftLight[k];
            row[k] = mapChannels(row[k], [add](int v) { return std::min(255, v + add); });
        }
        for (int k = 0; k < 10; ++k) {
            // The ten columns end at the right edge: for a width of 50 they are 40 to 49. Narrower
            // spines than ten columns skip those that would fall left of the row.
            const int x = w - 10 + k;
            if (x < 0)
                continue;
            const double d = kRightShade[k];
            row[x] = mapChannels(row[x], [d](int v) { return static_cast<int>(v / d); });
        }
    }
    // The entry now holds the bitmap, which stays until the next rendering deletes it.
    entry->cachedSpine = bitmap;
    entry->cachedWidth = w;
    entry->cachedHeight = h;
}

void CBookshelfWnd::drawSpineTitle(HDC dc, const AlbumIndexEntry *entry, int w)
{
    const int fontHeight = 2 * w / 3;
    // The angle is in tenths of a degree: 270 degrees makes the line run downwards, and the face
    // name with @ gives glyphs turned for vertical text.
    HFONT font = CreateFontA(fontHeight, 0, 2700, 0, 700, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "@ＭＳ Ｐゴシック");
    if (!font)
        return;
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    // In turned text the glyphs extend to the left of x, so x is the right edge of a centred line:
    // a width of 60 gives a font of 40 and x = 50, with 10 pixels free on each side.
    const int x = fontHeight + (w - fontHeight) / 2;
    const CString &title = entry->title;
    // Black goes first and the title colour one pixel further right and down, which leaves a dark
    // edge that keeps the title legible on any picture.
    SetTextColor(dc, RGB(0, 0, 0));
    TextOutA(dc, x, 50, title, title.GetLength());
    SetTextColor(dc, static_cast<COLORREF>(entry->titleColour & 0xFFFFFF));
    TextOutA(dc, x + 1, 51, title, title.GetLength());
    SelectObject(dc, old);
    DeleteObject(font);
}

void CBookshelfWnd::OnPaint()
{
    CPaintDC paint(this);
    // The result is not used: a part of the window that was uncovered needs copying even when the
    // composition is unchanged.
    drawShelf();
    if (!backBuffer)
        return;
    // Only the area to paint (the paint's DC is clipped to it anyway).
    RECT area = {0, 0, backWidth, backHeight};
    IntersectRect(&area, &area, &paint.m_ps.rcPaint);
    if (IsRectEmpty(&area))
        return;
    BitmapDC mem(backBuffer);
    BitBlt(paint.GetSafeHdc(), area.left, area.top, area.right - area.left, area.bottom - area.top, mem.get(),
           area.left, area.top, SRCCOPY);
}

// ---- mouse --------------------------------------------------------------------------

void CBookshelfWnd::passOn(UINT message, UINT flags, CPoint point)
{
    DefWindowProc(message, flags, MAKELPARAM(point.x, point.y));
}

void CBookshelfWnd::OnLButtonDown(UINT flags, CPoint point)
{
    if (!menuOpen) {
        const int spine = hitTestSpine(point.x, point.y);
        // Off the spines the press may be for the scroll bar. Its first step happens at once; the
        // timer repeats it after 500 ms and then faster.
        if (spine < 0) {
            const int part = hitTestScrollBar(point.x, point.y);
            pressedScrollPart = part;
            if (part != kPartNone) {
                SetCapture();
                SetTimer(kScrollTimer, 500, nullptr);
                switch (part) {
                case kPartLeftArrow:
                    scrollBy(-4);
                    break;
                case kPartRightArrow:
                    scrollBy(4);
                    break;
                case kPartTrackLeft:
                    scrollBy(-40);
                    break;
                case kPartTrackRight:
                    scrollBy(40);
                    break;
                case kPartThumb:
                    // The distance from the thumb's left end to the cursor, so that the thumb does
                    // not jump when the drag begins.
                    thumbGrabOffset = point.x - (trackX + thumbPosition);
                    break;
                }
                Invalidate(FALSE);
            }
        } else {
            // The press just arms: the first move away from this point starts a drag, and a
            // release without one opens the album. The hover timer stops so that the highlighted
            // spine stays as it is meanwhile.
            pressedSpine = spine;
            pressPoint = point;
            dragging = false;
            pressedOnSpine = true;
            SetCapture();
            KillTimer(kHoverTimer);
            hoverTimerRunning = false;
        }
    }
    passOn(WM_LBUTTONDOWN, flags, point);
}

int CBookshelfWnd::findDropPosition(int cursorX) const
{
    if (pressedSpine < 0 || pressedSpine >= index.count)
        return -1;
    // Probes the shelf at both edges of the dragged outline, in a fixed row, so the cursor's
    // height plays no part. The result is the number of the spine to insert before, the count for
    // the end, or -1 for none.
    const int w = index[pressedSpine]->displayWidth;
    const int left = cursorX - w / 2;
    const int right = left + w + 1;
    const int a = hitTestSpine(left, kDropProbeY);
    const int b = hitTestSpine(right, kDropProbeY);
    int drop = -1;
    // The probes lie w + 1 apart, too far for one spine to hold both, so the spine under the right
    // one is where the gap closes: 2 on the left and 3 on the right give 3.
    if (a >= 0 && b >= 0)
        drop = b;
    else if (a == index.count - 1 && b < 0)
        drop = index.count;
    else if (a < 0 && b == 0)
        drop = 0;
    // Inserting before itself or before its right neighbour leaves the spine in place: for spine
    // 3, positions 3 and 4 are no move.
    if (drop == pressedSpine || drop == pressedSpine + 1)
        drop = -1;
    return drop;
}

void CBookshelfWnd::OnMouseMove(UINT flags, CPoint point)
{
    if (!menuOpen) {
        // A mouse move message can arrive without any movement, so the point is compared;
        // otherwise a plain click could turn into a drag.
        if (pressedOnSpine && point != pressPoint && pressedSpine >= 0 && pressedSpine < index.count) {
            if (!dragging) {
                const AlbumIndexEntry *e = index[pressedSpine];
                if (e->cachedSpine) {
                    const int w = e->cachedWidth, h = e->cachedHeight;
                    // The spine's cached bitmap becomes the picture carried by the cursor. Without
                    // one the drag still works, just without a picture.
                    dragImage = new CImageList;
                    dragImage->Create(w, h, ILC_COLOR32 | ILC_MASK, 1, 1);
                    HDC screen = ::GetDC(m_hWnd);
                    HBITMAP mask = CreateCompatibleBitmap(screen, w, h);
                    ::ReleaseDC(m_hWnd, screen);
                    {
                        BitmapDC mdc(mask);
                        const RECT all = {0, 0, w, h};
                        SetBkColor(mdc.get(), RGB(128, 128, 128));
                        ExtTextOutA(mdc.get(), 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
                    }
                    // The image list copies both bitmaps, so the mask is freed right after. It had
                    // to leave its DC before this call, which the block above ensures.
                    dragImage->Add(CBitmap::FromHandle(static_cast<HBITMAP>(e->cachedSpine)),
                                   CBitmap::FromHandle(mask));
                    DeleteObject(mask);
                }
                dragging = true;
                // Painted at once, with dragging already set, so that the emptied slot is on
                // screen before the drag image appears over it.
                RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                // The image keeps this row for the whole drag and slides sideways only.
                dragRow = point.y;
                if (dragImage) {
                    dragImage->BeginDrag(0, CPoint(e->cachedWidth / 2, point.y - kBorder));
                    CImageList::DragEnter(this, CPoint(point.x, dragRow));
                }
            } else {
                const int x = std::max(0, std::min(static_cast<int>(point.x), clientWidth));
                CImageList::DragMove(CPoint(x, dragRow));
                const int drop = findDropPosition(point.x);
                if (drop != dropPosition) {
                    dropPosition = drop;
                    // The drag image keeps a copy of the screen beneath it. It is hidden while the
                    // shelf repaints, or it would later put back old pixels.
                    CImageList::DragShowNolock(FALSE);
                    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                    CImageList::DragShowNolock(TRUE);
                }
            }
            ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
        } else if (!pressedOnSpine && !hoverTimerRunning) {
            // Hovering is polled by a timer started here; OnTimer stops it when the cursor has
            // left the client area, and the next move starts it again.
            SetTimer(kHoverTimer, 100, nullptr);
            hoverTimerRunning = true;
        }
    }
    passOn(WM_MOUSEMOVE, flags, point);
}

void CBookshelfWnd::endDrag()
{
    if (dragImage) {
        // Leaving the window comes before ending the drag and freeing the list. The drop position
        // is left for OnLButtonUp, which still needs it.
        CImageList::DragLeave(this);
        CImageList::EndDrag();
        delete dragImage;
        dragImage = nullptr;
    }
    dragging = false;
}

void CBookshelfWnd::OnLButtonUp(UINT flags, CPoint point)
{
    if (menuOpen) {
        passOn(WM_LBUTTONUP, flags, point);
        return;
    }
    if (pressedScrollPart != kPartNone) {
        ReleaseCapture();
        pressedScrollPart = kPartNone;
        KillTimer(kScrollTimer);
    }
    if (pressedOnSpine) {
        pressedOnSpine = false;
        ReleaseCapture();
        if (dragging) {
            endDrag();
            // The move reads both stored numbers, so they are reset after it. The hover number
            // goes too, as it may now name another album.
            if (dropPosition >= 0)
                index.move(pressedSpine, dropPosition);
            index.save(rootFolder);
            dropPosition = -1;
            hoveredSpine = -1;
            Invalidate(FALSE);
        } else {
            // No drag means the cursor has not left the press point, so this finds the spine that
            // was pressed.
            const int spine = hitTestSpine(point.x, point.y);
            if (spine >= 0)
                openAlbum(spine);
        }
        pressedSpine = -1;
    }
}

void CBookshelfWnd::OnRButtonDown(UINT flags, CPoint point) { passOn(WM_RBUTTONDOWN, flags, point); }

void CBookshelfWnd::OnRButtonUp(UINT flags, CPoint point)
{
    if (!menuOpen) {
        // The menu commands run later and find their spine from this point, not from where the
        // cursor is by then.
        menuPoint = point;
        CMenu menu;
        if (menu.LoadMenu(kMenuId)) {
            if (CMenu *popup = menu.GetSubMenu(0)) {
                // Outside a spine the three commands that need an album are greyed; the sort
                // commands stay available.
                if (hitTestSpine(point.x, point.y) < 0)
                    for (UINT id : {kCmdOpen, kCmdDelete, kCmdDuplicate})
                        popup->EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
                CPoint screen = point;
                ClientToScreen(&screen);
                // The popup menu runs its own message loop. The flag makes the mouse and hover
                // handlers stand still during it, so the highlight does not wander.
                menuOpen = true;
                popup->TrackPopupMenu(TPM_LEFTBUTTON, screen.x, screen.y, this);
                menuOpen = false;
            }
        }
    }
    passOn(WM_RBUTTONUP, flags, point);
}

BOOL CBookshelfWnd::OnSetCursor(CWnd *, UINT, UINT)
{
    if (dragging) {
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
        return TRUE;
    }
    return static_cast<BOOL>(Default());
}

void CBookshelfWnd::OnTimer(UINT_PTR id)
{
    CPoint cursor;
    ::GetCursorPos(&cursor);
    // The cursor is read from the system, since a timer message carries no mouse position, and it
    // is turned into client coordinates for the hit tests.
    ScreenToClient(&cursor);
    if (id == kHoverTimer) {
        hoverTimerRunning = true;
        if (menuOpen)
            return;
        CRect client;
        GetClientRect(&client);
        if (client.PtInRect(cursor)) {
            const int spine = hitTestSpine(cursor.x, cursor.y);
            // Repaints when the spine under the cursor changes, not at each tick.
            if (spine != hoveredSpine) {
                hoveredSpine = spine;
                Invalidate(FALSE);
            }
        } else {
            KillTimer(kHoverTimer);
            hoverTimerRunning = false;
            if (hoveredSpine != -1) {
                hoveredSpine = -1;
                Invalidate(FALSE);
            }
        }
    } else if (id == kScrollTimer) {
        // Setting a timer with the same id replaces it: after the first delay of 500 ms the action
        // repeats every 50 ms.
        SetTimer(kScrollTimer, 50, nullptr);
        const int most = std::max(0, contentWidth - innerWidth);
        if (pressedScrollPart == kPartThumb) {
            // Turns the thumb's wanted left end into an offset. With 500 hidden pixels, a track of
            // 816 and a thumb of 416, span is 400 and a left end at 100 gives 125. The product is
            // taken in 64 bits, as it can exceed an int.
            const int newLeft = cursor.x - thumbGrabOffset - trackX;
            const int span = trackLength - thumbLength;
            if (newLeft <= 0 || span <= 0)
                scrollOffset = 0;
            else
                scrollOffset = std::min(most, static_cast<int>(static_cast<long long>(most) * newLeft / span));
            Invalidate(FALSE);
        } else if (pressedScrollPart != kPartNone && hitTestScrollBar(cursor.x, cursor.y) == pressedScrollPart) {
            // Indexed by the part number, so a change to those constants needs the same change
            // here.
            static const int step[] = {0, -4, 4, 0, -40, 40};
            scrollBy(step[pressedScrollPart]);
            Invalidate(FALSE);
        }
    }
}

// ---- commands -----------------------------------------------------------------------

void CBookshelfWnd::openAlbum(int spine)
{
    // An entry without a folder name has nothing on disk to open.
    if (spine < 0 || spine >= index.count || index[spine]->folderName.IsEmpty())
        return;
    if (CLumoroApp *app = CLumoroApp::get())
        app->openAlbumFolder(rootFolder + index[spine]->folderName);
}

void CBookshelfWnd::OnOpenAlbum() { openAlbum(hitTestSpine(menuPoint.x, menuPoint.y)); }

void CBookshelfWnd::OnDeleteAlbum()
{
    const int spine = hitTestSpine(menuPoint.x, menuPoint.y);
    if (spine < 0 || index[spine]->folderName.IsEmpty())
        return;
    if (AfxMessageBox("削除してもよろしいですか？", MB_YESNO) != IDYES)
        return;
    // Detaching takes the entry out of the index and leaves it to this method, which deletes it at
    // the end.
    AlbumIndexEntry *entry = index.detach(spine);
    // The cached pop-out must not be matched by a later entry at the same address.
    if (entry == popOutEntry)
        popOutEntry = nullptr;
    const CString name = entry->folderName;
    hoveredSpine = -1;
    index.save(rootFolder);
    const bool deleted = deleteFolderTree(rootFolder + name);
    Invalidate(TRUE);
    LumoroFrameHost *frames = LumoroFrameHost::installed();
    // The last album is kept with a closing backslash, which the entry's folder name lacks. The
    // path is forgotten so that it does not point to the deleted album.
    if (frames->lastAlbumPath() == rootFolder + name + "\\")
        frames->setLastAlbumPath(CString());
    delete entry;
    if (!deleted) {
        AfxMessageBox("アルバムを削除できませんでした。", MB_OK | MB_ICONEXCLAMATION);
        // What is left of the folder shows as the rescan finds it.
        refresh();
    }
}

void CBookshelfWnd::OnDuplicateAlbum()
{
    const int spine = hitTestSpine(menuPoint.x, menuPoint.y);
    if (spine < 0 || index[spine]->folderName.IsEmpty())
        return;
    if (AfxMessageBox("複製を作りますか？", MB_YESNO) != IDYES)
        return;
    CString name, target;
    for (;;) {
        SYSTEMTIME now;
        GetLocalTime(&now);
        // The name joins the local date with the tick count, padded to eight digits: a count of
        // 123456 ends the name in 00123456.
        name.Format("Lumoro_%04d%02d%02d_%08d", now.wYear, now.wMonth, now.wDay, static_cast<int>(GetTickCount()));
        target.Format("%s%s\\", static_cast<LPCSTR>(rootFolder), static_cast<LPCSTR>(name));
        if (GetFileAttributesA(target) == INVALID_FILE_ATTRIBUTES)
            break;
        // The name is taken; a short wait lets the tick count move on, so that a later round tries
        // another.
        Sleep(1);
    }
    const CString copy = rootFolder + name;
    if (!copyFolderTree(rootFolder + index[spine]->folderName, copy)) {
        // A half copy is no album: it goes again.
        deleteFolderTree(copy);
        AfxMessageBox("アルバムを複製できませんでした。", MB_OK | MB_ICONEXCLAMATION);
    }
    // Runs after success and failure alike: the rescan lists the new folder, or whatever is left
    // of the copy.
    refresh();
}

void CBookshelfWnd::OnSortAscending()
{
    index.sortByTitle(true);
    // The number would now point to whichever album the sort has put there. The new order is saved
    // at once, so it outlasts the window.
    hoveredSpine = -1;
    index.save(rootFolder);
    Invalidate(TRUE);
}

void CBookshelfWnd::OnSortDescending()
{
    index.sortByTitle(false);
    hoveredSpine = -1;
    index.save(rootFolder);
    Invalidate(TRUE);
}

BEGIN_MESSAGE_MAP(CBookshelfWnd, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_TIMER()
ON_WM_SETCURSOR()
ON_COMMAND(CBookshelfWnd::kCmdOpen, OnOpenAlbum)
ON_COMMAND(CBookshelfWnd::kCmdDelete, OnDeleteAlbum)
ON_COMMAND(CBookshelfWnd::kCmdDuplicate, OnDuplicateAlbum)
ON_COMMAND(CBookshelfWnd::kCmdSortAscending, OnSortAscending)
ON_COMMAND(CBookshelfWnd::kCmdSortDescending, OnSortDescending)
END_MESSAGE_MAP()
