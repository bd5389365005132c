/*
 * Draws lines, shapes, curves and RGB pixel planes on a Windows device context through CDC. The
 * outline and fill methods create a pen or brush for the call and select it through Selection,
 * which puts the previous object back on return. Float points are cut to whole device coordinates
 * by toDevice. The plane methods all end in transfer, which packs the three planes into a 24-bit
 * bitmap and sends it in one call. Only transfer tests for a null device; the other drawing
 * methods need one that is set.
 */
#include "framework/winenv/WDC.h"

#include "framework/core/Err.h"
#include "framework/core/Memory.h"
#include "framework/core/ScratchBuf.h"

#include "platform/mfc/win32/Gdi.h"

#include <cstring>

namespace QZ {

namespace {

// An object selected for one drawing call; the previous one comes back on
// every way out.
class Selection {
public:
    // Declare a Selection after the pen or brush it selects: locals are destroyed in reverse
    // order, so the object is out of the device before its own destructor deletes it. With a null
    // object, or a failed selection, old is null and nothing is restored.
    Selection(CDC *dc, HGDIOBJ object) : dc(dc), old(object ? dc->SelectObject(object) : nullptr) {}
    ~Selection()
    {
        if (old)
            dc->SelectObject(old);
    }
    Selection(const Selection &) = delete;
    Selection &operator=(const Selection &) = delete;

private:
    CDC *dc;
    HGDIOBJ old;
};

// Truncation toward zero, as every float list reaches the device.
POINT toDevice(const TmpPoint<float> &p)
{
    POINT q;
    q.x = static_cast<LONG>(p.x);
    q.y = static_cast<LONG>(p.y);
    return q;
}

// The BGR rows of a bottom-up 24-bit transfer: source row 0 is the buffer's
// last row.
template <typename S, typename Byte>
void transfer(CDC *device, const TmpPoint<int> &position, const S *red, const S *green, const S *blue, int width,
              int height, Byte byteOf)
{
    // Empty sizes and a missing device are accepted and draw nothing.
    if (!device || width <= 0 || height <= 0)
        return;
    // Bitmap rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
    // The 64-bit arithmetic keeps a large width from overflowing before the size check.
    const int64_t stride = ((3 * static_cast<int64_t>(width) + 3) / 4) * 4;
    const int64_t bytes = stride * height;
    // The buffer size is passed as an int, so anything larger is not drawn.
    if (bytes > 0x7FFFFFFF)
        return;
    ScratchBuffer buffer;
    try {
        buffer.init(static_cast<int>(bytes));
    } catch (Err) {
        return; // no memory: nothing drawn
    }
    uint8_t *out = buffer.bytes();
    for (int y = 0; y < height; ++y) {
        // The first source row lands at the end of the buffer: with a height of 3, row 0 is
        // written at 2 * stride.
        uint8_t *row = out + stride * (height - 1 - y);
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) {
            // The bitmap format stores blue first, so the planes are written in reverse order.
            row[3 * x] = byteOf(blue[at + x]);
            row[3 * x + 1] = byteOf(green[at + x]);
            row[3 * x + 2] = byteOf(red[at + x]);
        }
        // Clears the 0 to 3 padding bytes, which the loop above does not write.
        std::memset(row + 3 * width, 0, static_cast<size_t>(stride - 3 * width));
    }
    BITMAPINFOHEADER h;
    std::memset(&h, 0, sizeof h);
    h.biSize = 40;
    h.biWidth = width;
    // A positive height marks the bitmap as bottom-up, matching the row order written above;
    // changing one without the other would turn the picture upside down.
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(bytes);
    h.biXPelsPerMeter = 1;
    h.biYPelsPerMeter = 1;
    // The header alone can stand in for a BITMAPINFO because uncompressed 24-bit pixels have no
    // colour table. Pixels are copied one to one, without scaling.
    if (device->m_hDC)
        ::SetDIBitsToDevice(device->m_hDC, position.x, position.y, static_cast<DWORD>(width),
                            static_cast<DWORD>(height), 0, 0, 0, static_cast<UINT>(height), out,
                            reinterpret_cast<const BITMAPINFO *>(&h), DIB_RGB_COLORS);
}

} // namespace

// A mode other than 1 inverts what is on the device and ignores the pen's colour, so drawing the
// same line twice restores the picture. Answers the previous mode.
int WDC::setROP(int mode) { return device->SetROP2(mode == 1 ? R2_COPYPEN : R2_NOT); }
int WDC::saveDC() { return device->SaveDC(); }
void WDC::restoreDC(int saved) { device->RestoreDC(saved); }
// Can only shrink the clip region; to widen it again, call saveDC before and restoreDC after. The
// right and bottom edges are outside the region.
void WDC::clipRect(const IntRect &r) { device->IntersectClipRect(r.left, r.top, r.right, r.bottom); }
void WDC::moveTo(int x, int y) { device->MoveTo(x, y); }

// Starts at the device's current position, so moveTo or an earlier lineTo must come first. The end
// pixel is not drawn, but becomes the new position.
void WDC::lineTo(int x, int y, uint32_t colour)
{
    // Width 0 gives a pen one pixel wide whatever the device's mapping.
    CPen pen(PS_SOLID, 0, colour);
    Selection s(device, pen.m_hObject);
    device->LineTo(x, y);
}

uint32_t WDC::setPixel(int x, int y, uint32_t colour) { return device->SetPixel(x, y, colour); }

void WDC::line(int x1, int y1, int x2, int y2, uint32_t colour)
{
    moveTo(x1, y1);
    lineTo(x2, y2, colour);
}

void WDC::frameRect(int left, int top, int right, int bottom, uint32_t colour)
{
    CPen pen(PS_SOLID, 0, colour);
    Selection p(device, pen.m_hObject);
    // Without the null brush, Rectangle would also paint the inside with whatever brush is
    // selected.
    Selection b(device, ::GetStockObject(NULL_BRUSH));
    device->Rectangle(left, top, right, bottom);
}

void WDC::fillRect(int left, int top, int right, int bottom, uint32_t colour)
{
    CBrush brush(colour);
    Selection b(device, brush.m_hObject);
    // Without an outline the shape is one pixel smaller to the right and bottom: 0, 0, 10, 10
    // covers 9 x 9 pixels.
    Selection p(device, ::GetStockObject(NULL_PEN));
    device->Rectangle(left, top, right, bottom);
}

void WDC::frameEllipse(int left, int top, int right, int bottom, uint32_t colour)
{
    CPen pen(PS_SOLID, 0, colour);
    Selection p(device, pen.m_hObject);
    Selection b(device, ::GetStockObject(NULL_BRUSH));
    device->Ellipse(left, top, right, bottom);
}

void WDC::fillEllipse(int left, int top, int right, int bottom, uint32_t colour)
{
    CBrush brush(colour);
    Selection b(device, brush.m_hObject);
    // Keeps the device's current pen from drawing a border around the filled ellipse.
    Selection p(device, ::GetStockObject(NULL_PEN));
    device->Ellipse(left, top, right, bottom);
}

void WDC::polyline(const TmpPolygon<float> &polygon, uint32_t colour)
{
    if (polygon.count <= 0)
        return;
    CPen pen(PS_SOLID, 0, colour);
    Selection p(device, pen.m_hObject);
    Selection b(device, ::GetStockObject(NULL_BRUSH));
    // One extra place for the closing point.
    Array<POINT> pts(polygon.count + 1, 16);
    for (int i = 0; i < polygon.count; ++i)
        pts.append(toDevice(polygon.items[i]));
    // Polyline does not close the figure itself, so the first point is repeated: a closed square
    // of 4 points is sent as 5.
    if (polygon.closed)
        pts.append(pts.items[0]);
    device->Polyline(pts.items, pts.count);
}

// Expects a start point and then three points per curve, so 3n + 1 in all: 7 points make two
// curves. The closed flag is not used; a closed path has to include its end point.
void WDC::polyBezier(const TmpPolygon<float> &polygon, uint32_t colour)
{
    if (polygon.count <= 0)
        return;
    CPen pen(PS_SOLID, 0, colour);
    Selection p(device, pen.m_hObject);
    // Frees the block on every way out. It keeps the raw address, since the aligned one may lie
    // past the start; 8 bytes hold one POINT and the extra 32 leave room for the alignment.
    struct Block {
        void *raw;
        ~Block() { memFree(raw); }
    } block{memAllocBlock(static_cast<size_t>(polygon.count) * 8 + 32)};
    POINT *pts = static_cast<POINT *>(alignUp32(block.raw));
    for (int i = 0; i < polygon.count; ++i)
        pts[i] = toDevice(polygon.items[i]);
    device->PolyBezier(pts, polygon.count);
}

void WDC::bezierSegments(const TmpBezier<float> *segments, uint32_t colour, int count)
{
    if (count <= 0)
        return;
    CPen pen(PS_SOLID, 0, colour);
    Selection p(device, pen.m_hObject);
    for (int i = 0; i < count; ++i) {
        const POINT start = toDevice(segments[i].p[0]);
        const POINT rest[3] = {toDevice(segments[i].p[1]), toDevice(segments[i].p[2]), toDevice(segments[i].p[3])};
        // Each segment sets its own start, so neighbours need not touch; PolyBezierTo then takes
        // only the two control points and the end.
        device->MoveTo(start.x, start.y);
        device->PolyBezierTo(rest, 3);
    }
}

void WDC::lineSegments(const Array<TmpLine<float>> &segments, uint32_t colour)
{
    CPen pen(PS_SOLID, 0, colour);
    Selection p(device, pen.m_hObject);
    for (int i = 0; i < segments.count; ++i) {
        const POINT a = toDevice(segments.items[i].a), b = toDevice(segments.items[i].b);
        device->MoveTo(a.x, a.y);
        // The pixel at b is left out, so a segment whose ends fall on the same pixel draws
        // nothing.
        device->LineTo(b.x, b.y);
    }
}

// The planes lie one after another without gaps, red, green, blue: at 100 x 50, green starts at
// byte 5000 and blue at 10000.
void WDC::drawPlanes(const TmpPoint<int> &position, const uint8_t *planes, int width, int height)
{
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    drawRGBPlanes(position, planes, planes + n, planes + 2 * n, width, height);
}

void WDC::drawRGBPlanes(const TmpPoint<int> &position, const uint8_t *red, const uint8_t *green,
                        const uint8_t *blue, int width, int height)
{
    transfer(device, position, red, green, blue, width, height, [](uint8_t v) { return v; });
}

void WDC::drawRGBPlanes16(const TmpPoint<int> &position, const uint16_t *red, const uint16_t *green,
                          const uint16_t *blue, int width, int height)
{
    // Keeps the high byte without rounding: 0x80FF becomes 0x80.
    transfer(device, position, red, green, blue, width, height,
             [](uint16_t v) { return static_cast<uint8_t>(v >> 8); });
}

} // namespace QZ
