// Outline shapes on the drawing surface and the composition of a picture
// with the overlays of a view cache.
#include "framework/winenv/WDC.h"

#include "framework/display/cache/CacheView.h"
#include "framework/stroke/GStroke.h"

#include "platform/mfc/win32/Gdi.h"

#include <cmath>
#include <cstring>
#include <algorithm>
#include <memory>
#include <vector>

namespace QZ {

namespace {

// Draws shape lists with GDI and composes a picture with the overlays of a view. composeOverlays
// first collects what goes into the XOR layer together with the box of pixels it can touch, draws
// it white on black, and combines the layer with the image. Outline lists and track shapes are
// then inverted straight on the image, which goes to the device in one transfer. OverlayCanvas
// carries the state of these steps and undoes it when an exception passes. addShapePixels must
// place points just as drawPath does, because the layer is cut to its box. Two static surfaces are
// lent to one composition at a time.
POINT floorPoint(const TmpPoint<float> &p)
{
    POINT q;
    // A plain cast would round toward zero and pull -0.5 to 0; floor gives -1, so spacing stays
    // even across zero.
    q.x = static_cast<LONG>(std::floor(p.x));
    q.y = static_cast<LONG>(std::floor(p.y));
    return q;
}

// The pen, the brush and what they replaced, for one drawPath call.
class ShapeTools {
public:
    // Starts in the outlined state: a solid pen of width 0, which GDI draws one pixel wide, and
    // the null brush. The colour brush is made here but selected only by filled().
    ShapeTools(CDC *dc, uint32_t colour) : dc(dc), pen(PS_SOLID, 0, colour), brush(colour)
    {
        oldPen = dc->SelectObject(pen.m_hObject);
        oldBrush = dc->SelectObject(::GetStockObject(NULL_BRUSH));
    }
    // Runs before the members are destroyed, so the pen and the brush are out of the device when
    // they are deleted.
    ~ShapeTools()
    {
        dc->SelectObject(oldPen);
        dc->SelectObject(oldBrush);
    }
    ShapeTools(const ShapeTools &) = delete;
    ShapeTools &operator=(const ShapeTools &) = delete;

    // The null pen leaves the shape without a border. outlined() must follow the filled shape, or
    // the later ones in the list would be filled too.
    void filled()
    {
        dc->SelectObject(::GetStockObject(NULL_PEN));
        dc->SelectObject(brush.m_hObject);
    }
    void outlined()
    {
        dc->SelectObject(pen.m_hObject);
        dc->SelectObject(::GetStockObject(NULL_BRUSH));
    }

private:
    CDC *dc;
    CPen pen;
    CBrush brush;
    HGDIOBJ oldPen, oldBrush;
};

// The text is drawn white on black into a one-bit bitmap and combined with the device by XOR. GDI
// shows the 0 bits of such a source in the target's text colour and the 1 bits in its background
// colour; with black and white there, the letters invert what is under them. The colour given to
// drawPath plays no part.
void drawLabel(CDC *device, const GStrokeString &label, const TmpPoint<float> &position, float scale)
{
    if (label.isEmpty())
        return;
    const CSize extent = device->GetTextExtent(label.c_str(), label.size());
    if (extent.cx <= 0 || extent.cy <= 0)
        return;
    CBitmap mask;
    mask.CreateBitmap(extent.cx, extent.cy, 1, 1, nullptr);
    CDC memory;
    memory.CreateCompatibleDC(device);
    HGDIOBJ old = memory.SelectObject(mask.m_hObject);
    memory.SetBkColor(0);
    memory.SetTextColor(0xFFFFFF);
    memory.TextOut(0, 0, label.c_str(), label.size());
    // Keeps thin white strokes when the label is shrunk. The mode stays set on the device; for a
    // kept surface giveBack resets it.
    device->SetStretchBltMode(WHITEONBLACK);
    const POINT at = floorPoint(label.place(label.position, scale, &position));
    int w = extent.cx, h = extent.cy;
    // An anchored label keeps its size at every scale. Others follow it: 80 x 16 at 0.5 is shown
    // as 40 x 8.
    if (!label.anchored) {
        w = static_cast<int>(static_cast<float>(extent.cx) * scale);
        h = static_cast<int>(static_cast<float>(extent.cy) * scale);
    }
    device->StretchBlt(at.x, at.y, w, h, &memory, 0, 0, extent.cx, extent.cy, SRCINVERT);
    // The bitmap must be out of the device before it is deleted.
    memory.SelectObject(old);
}

} // namespace

void WDC::drawPath(const Array<GStroke *> &shapes, const TmpPoint<int> &position, float scale, uint32_t colour)
{
    ShapeTools tools(device, colour);
    // Both buffers serve the whole list and are emptied before each shape that uses them.
    Array<POINT> points(2000, 2000);
    Array<INT> rings(10000, 10000);
    const TmpPoint<float> at(static_cast<float>(position.x), static_cast<float>(position.y));
    auto place = [&](const GStroke &s, const TmpPoint<float> &p) { return floorPoint(s.place(p, scale, &at)); };
    for (GStroke *shape : shapes) {
        if (!shape)
            continue;
        // The kind picks the branch and the cast confirms the class; a shape whose kind and class
        // disagree is skipped. A kind added here needs its branch in addShapePixels too.
        switch (shape->kind()) {
        case 3:
            if (auto *l = dynamic_cast<GStrokeLine *>(shape)) {
                const POINT a = place(*l, l->p0), b = place(*l, l->p1);
                device->MoveTo(a.x, a.y);
                device->LineTo(b.x, b.y);
            }
            break;
        case 4:
        case 5:
            if (auto *o = dynamic_cast<GStrokeOval *>(shape)) {
                const POINT a = place(*o, TmpPoint<float>(o->rect.left, o->rect.top));
                const POINT b = place(*o, TmpPoint<float>(o->rect.right, o->rect.bottom));
                if (o->styleFlag)
                    tools.filled();
                if (shape->kind() == 4)
                    device->Ellipse(a.x, a.y, b.x, b.y);
                else
                    device->Rectangle(a.x, a.y, b.x, b.y);
                // Back to pen and null brush for the next shape.
                if (o->styleFlag)
                    tools.outlined();
            }
            break;
        case 6:
            if (auto *g = dynamic_cast<GStrokePolygon *>(shape)) {
                if (g->count <= 0)
                    break;
                points.removeAll();
                for (const TmpPoint<float> &p : *g)
                    points.append(place(*g, p));
                if (g->styleFlag) {
                    // The null brush stays: the ring shows as a closed outline.
                    device->Polygon(points.items, points.count);
                } else {
                    // Polyline does not close a ring by itself, so the first point is added again.
                    if (g->closed)
                        points.append(points.items[0]);
                    device->Polyline(points.items, points.count);
                }
            }
            break;
        case 7:
            if (auto *pp = dynamic_cast<GStrokePolyPolygon *>(shape)) {
                points.removeAll();
                rings.removeAll();
                for (const TmpPolygon<float> &ring : *pp) {
                    // Empty rings are left out, so no count of 0 reaches GDI.
                    if (ring.count <= 0)
                        continue;
                    for (const TmpPoint<float> &p : ring)
                        points.append(place(*pp, p));
                    int n = ring.count;
                    if (ring.closed && !pp->styleFlag) {
                        // The ring's own first point: a ring of 4 that starts at index 10 leaves
                        // the count at 14, and 14 - 4 = 10. The count passed on grows with it.
                        // Filled rings need none of this, as PolyPolygon closes them.
                        points.append(points.items[points.count - ring.count]);
                        ++n;
                    }
                    rings.append(n);
                }
                if (points.count <= 0)
                    break;
                if (pp->styleFlag) {
                    device->PolyPolygon(points.items, rings.items, rings.count);
                } else {
                    // PolyPolyline takes its counts as DWORD, PolyPolygon as INT.
                    Array<DWORD> counts(rings.count, 16);
                    for (INT n : rings)
                        counts.append(static_cast<DWORD>(n));
                    device->PolyPolyline(points.items, counts.items, counts.count);
                }
            }
            break;
        case 8:
            if (auto *label = dynamic_cast<GStrokeString *>(shape))
                drawLabel(device, *label, at, scale);
            break;
        case 9:
            if (auto *b = dynamic_cast<GStrokePolygon *>(shape)) {
                if (b->count <= 0)
                    break;
                points.removeAll();
                for (const TmpPoint<float> &p : *b)
                    points.append(place(*b, p));
                // GDI reads the points as one start, then two controls and an end for each curve,
                // so 1 + 3n of them.
                device->PolyBezier(points.items, points.count);
            }
            break;
        case 10:
            if (auto *k = dynamic_cast<GStrokeActualKnots *>(shape)) {
                if (k->filled)
                    tools.filled();
                // The size is in pixels and is not scaled. A knot at 10 with scale 2 and size 5
                // runs from floor(17.5) = 17 to floor(22.5) = 22.
                const float half = k->size * 0.5f;
                for (const TmpPoint<float> &p : k->positions) {
                    // Knots ignore the position and any display offset.
                    const float sx = p.x * scale, sy = p.y * scale;
                    device->Rectangle(static_cast<int>(std::floor(sx - half)), static_cast<int>(std::floor(sy - half)),
                                      static_cast<int>(std::floor(sx + half)),
                                      static_cast<int>(std::floor(sy + half)));
                }
                if (k->filled)
                    tools.outlined();
            }
            break;
        case 11:
            if (auto *l = dynamic_cast<GStrokeLines *>(shape)) {
                // Each pair of points is a line of its own. A point left over is ignored: 5 points
                // make 2 lines.
                for (int i = 0; i + 1 < l->count; i += 2) {
                    const POINT a = place(*l, l->items[i]), b = place(*l, l->items[i + 1]);
                    device->MoveTo(a.x, a.y);
                    device->LineTo(b.x, b.y);
                }
            }
            break;
        case 12:
            if (auto *l = dynamic_cast<GStrokeLines *>(shape)) {
                // Each four points are a separate curve, not joined to the one before. Of 10
                // points the last 2 are ignored.
                for (int i = 0; i + 3 < l->count; i += 4) {
                    const POINT seg[4] = {place(*l, l->items[i]), place(*l, l->items[i + 1]),
                                          place(*l, l->items[i + 2]), place(*l, l->items[i + 3])};
                    device->PolyBezier(seg, 4);
                }
            }
            break;
        default:
            break;
        }
    }
}

// composeOverlays uses this to pass over lists that lie away from the area, so the zoom must be
// the one the shapes are drawn at.
FloatRect shapeListBounds(const Array<GStroke *> &shapes, float zoom)
{
    FloatRect out;
    for (GStroke *shape : shapes) {
        if (!shape)
            continue;
        FloatRect b;
        shape->displayBounds(b, zoom);
        if (!b.isValid())
            continue;
        if (!out.isValid()) {
            out = b;
            continue;
        }
        b.normalize();
        out.left = std::min(out.left, b.left);
        out.top = std::min(out.top, b.top);
        out.right = std::max(out.right, b.right);
        out.bottom = std::max(out.bottom, b.bottom);
    }
    return out;
}

namespace {

// The pixels (view pixels, drawn at position (0, 0)) that a drawing can
// touch: the box of its placed points, grown for the pen's rounding.
// Unbounded when the extent cannot be told from the points (text labels,
// points that are not finite).
struct PixelBox {
    // The edges are whole pixel coordinates and inclusive. Doubles hold large floored values that
    // would not fit an int.
    double left = 0, top = 0, right = 0, bottom = 0;
    // While any is false no point has been added and the edges mean nothing; once unbounded is
    // true the edges are not used.
    bool any = false, unbounded = false;

    void add(double x, double y)
    {
        // Where such a point lands is not told by its value.
        if (!std::isfinite(x) || !std::isfinite(y))
            unbounded = true;
        // The first point sets all four edges, otherwise the box would also reach to (0, 0).
        if (!any) {
            left = right = x;
            top = bottom = y;
            any = true;
            return;
        }
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    void addPlaced(const GStroke &s, const TmpPoint<float> &p, float scale)
    {
        // No position is given because the layer's shapes are drawn at (0, 0). The rounding must
        // match floorPoint.
        const TmpPoint<float> q = s.place(p, scale, nullptr);
        add(std::floor(q.x), std::floor(q.y));
    }
};

// What drawPath draws of the list, point by point as it places them.
void addShapePixels(PixelBox &box, const Array<GStroke *> &shapes, float scale)
{
    // Too large a box costs only time, but a point missing here could have its pixels cut off at
    // the layer's edge.
    for (GStroke *shape : shapes) {
        if (!shape)
            continue;
        switch (shape->kind()) {
        case 3:
            if (auto *l = dynamic_cast<GStrokeLine *>(shape)) {
                box.addPlaced(*l, l->p0, scale);
                box.addPlaced(*l, l->p1, scale);
            }
            break;
        case 4:
        case 5:
            if (auto *o = dynamic_cast<GStrokeOval *>(shape)) {
                box.addPlaced(*o, TmpPoint<float>(o->rect.left, o->rect.top), scale);
                box.addPlaced(*o, TmpPoint<float>(o->rect.right, o->rect.bottom), scale);
            }
            break;
        case 6:
        // A Bezier curve stays within the hull of its control points, so their box holds the curve
        // as well.
        case 9:
            if (auto *g = dynamic_cast<GStrokePolygon *>(shape))
                for (const TmpPoint<float> &p : *g)
                    box.addPlaced(*g, p, scale);
            break;
        case 7:
            if (auto *pp = dynamic_cast<GStrokePolyPolygon *>(shape))
                for (const TmpPolygon<float> &ring : *pp)
                    for (const TmpPoint<float> &p : ring)
                        box.addPlaced(*pp, p, scale);
            break;
        case 8:
            // The size of a text depends on the font in the device, which is not at hand here. An
            // empty label draws nothing and adds nothing.
            if (auto *label = dynamic_cast<GStrokeString *>(shape))
                if (!label->isEmpty())
                    box.unbounded = true;
            break;
        case 10:
            if (auto *k = dynamic_cast<GStrokeActualKnots *>(shape)) {
                // The same corners as drawPath gives to Rectangle, without place().
                const float half = k->size * 0.5f;
                for (const TmpPoint<float> &p : k->positions) {
                    const float sx = p.x * scale, sy = p.y * scale;
                    box.add(std::floor(sx - half), std::floor(sy - half));
                    box.add(std::floor(sx + half), std::floor(sy + half));
                }
            }
            break;
        case 11:
            if (auto *l = dynamic_cast<GStrokeLines *>(shape))
                for (int i = 0; i + 1 < l->count; i += 2) {
                    box.addPlaced(*l, l->items[i], scale);
                    box.addPlaced(*l, l->items[i + 1], scale);
                }
            break;
        case 12:
            if (auto *l = dynamic_cast<GStrokeLines *>(shape))
                for (int i = 0; i + 3 < l->count; i += 4)
                    for (int k = 0; k < 4; ++k)
                        box.addPlaced(*l, l->items[i + k], scale);
            break;
        default:
            break;
        }
    }
}

// A path view's outline segments, four points each, at its scale.
void addSegmentPixels(PixelBox &box, const TmpPolygon<float> &segments, float scale)
{
    // Drops an unfinished last segment: 10 points count as 8.
    const int n = 4 * (segments.count / 4);
    for (int i = 0; i < n; ++i)
        box.add(std::floor(segments[i].x * scale), std::floor(segments[i].y * scale));
}

// The format of the bitmaps compatible with a device, as far as a kept
// bitmap can stand for a new one; false for devices whose bitmaps are not
// kept (printers, palettes, monochrome).
struct SurfaceFormat {
    // kind tells where the format was read: 1 from a screen device, 2 from a DIB section, 3 from
    // another bitmap in a memory device. Formats of different kinds are never equal, even at the
    // same depth.
    int kind = 0, bits = 0;
    DWORD masks[3] = {0, 0, 0};
    bool operator==(const SurfaceFormat &o) const
    {
        return kind == o.kind && bits == o.bits && masks[0] == o.masks[0] && masks[1] == o.masks[1] &&
               masks[2] == o.masks[2];
    }
};

// Reads what a bitmap compatible with dc would look like. For a memory device that follows from
// the bitmap selected in it, not from the device.
bool keptFormat(HDC dc, SurfaceFormat &out)
{
    const DWORD type = ::GetObjectType(dc);
    if (type == OBJ_DC) {
        if (::GetDeviceCaps(dc, TECHNOLOGY) != DT_RASDISPLAY)
            return false;
        out.kind = 1;
        out.bits = ::GetDeviceCaps(dc, BITSPIXEL) * ::GetDeviceCaps(dc, PLANES);
        // Up to 8 bits a bitmap may depend on a palette, which this record does not hold.
        return out.bits > 8;
    }
    if (type != OBJ_MEMDC)
        return false;
    HGDIOBJ bitmap = ::GetCurrentObject(dc, OBJ_BITMAP);
    DIBSECTION dib;
    std::memset(&dib, 0, sizeof dib);
    // GetObject answers the full DIBSECTION size for a DIB section and the size of a BITMAP for
    // other bitmaps. The BITMAP is the first member, so one buffer serves both.
    const int size = bitmap ? ::GetObjectA(bitmap, sizeof dib, &dib) : 0;
    if (size == static_cast<int>(sizeof dib)) {
        out.kind = 2;
        out.bits = dib.dsBm.bmBitsPixel;
        // Two 16-bit layouts can share a depth and differ in how the bits are split, so the masks
        // take part in the comparison.
        if (dib.dsBmih.biCompression == BI_BITFIELDS)
            for (int i = 0; i < 3; ++i)
                out.masks[i] = dib.dsBitfields[i];
        return out.bits > 8;
    }
    // No bitmap or a failed query: the format is unknown and nothing is kept.
    if (size < static_cast<int>(sizeof(BITMAP)))
        return false;
    out.kind = 3;
    out.bits = dib.dsBm.bmBitsPixel * dib.dsBm.bmPlanes;
    return out.bits > 8;
}

// A memory device with a compatible bitmap of at least the asked size,
// kept from one transfer to the next on the thread that made it; made
// again when the target's format changes or the size outgrows it.
class KeptSurface {
public:
    ~KeptSurface() { release(); }

    // The device, or null when the caller makes its own (another thread,
    // a format not kept, the surface in use, the device not made).
    CDC *take(CDC *target, int width, int height)
    {
        // While a composition holds the surface, one nested in it gets null here and works on its
        // own bitmap.
        if (busy || width <= 0 || height <= 0)
            return nullptr;
        const DWORD thread = ::GetCurrentThreadId();
        // The owner is set by the first successful take and not reset by release(), so the surface
        // stays with that thread.
        if (owner && owner != thread)
            return nullptr;
        SurfaceFormat f;
        if (!keptFormat(target->m_hDC, f))
            return nullptr;
        if (!device.m_hDC || !(f == format) || width > capacityW || height > capacityH) {
            int w = std::max(width, capacityW), h = std::max(height, capacityH);
            // Growing to the larger of old and new in each direction avoids remaking, unless the
            // result is over four times the asked area. From 1024 x 64, asking 512 x 128 gives
            // 1024 x 128; from 2048 x 64, asking 64 x 1024 gives just 64 x 1024.
            if (!(f == format) || static_cast<int64_t>(w) * h > 4 * static_cast<int64_t>(width) * height) {
                w = width;
                h = height;
            }
            release();
            if (!device.CreateCompatibleDC(target))
                return nullptr;
            if (!bitmap.CreateCompatibleBitmap(target, w, h)) {
                // Without its bitmap the device is given up too, so the next take starts afresh
                // and does not find a half-made surface.
                device.DeleteDC();
                return nullptr;
            }
            old = device.SelectObject(bitmap.m_hObject);
            // Recorded only after both were made; release() above has cleared the old format and
            // size.
            format = f;
            capacityW = w;
            capacityH = h;
        }
        owner = thread;
        busy = true;
        return &device;
    }
    // The device's state back to a new device's, as the next caller
    // expects it (a text label leaves its stretch mode).
    void giveBack(CDC *taken)
    {
        // A device this store did not lend is left alone.
        if (taken == &device) {
            device.SetViewportOrg(0, 0);
            device.SetStretchBltMode(BLACKONWHITE);
            device.SetROP2(R2_COPYPEN);
            device.SetBkColor(0xFFFFFF);
            device.SetTextColor(0);
            busy = false;
        }
    }
    // Meant for the time between compositions, as it takes the bitmap away from a device still
    // lent out. The old bitmap is selected back first, because a bitmap still in a device cannot
    // be deleted.
    void release()
    {
        if (device.m_hDC) {
            if (old)
                device.SelectObject(old);
            device.DeleteDC();
        }
        old = nullptr;
        bitmap.DeleteObject();
        capacityW = capacityH = 0;
        format = SurfaceFormat();
    }

private:
    CDC device;
    CBitmap bitmap;
    HGDIOBJ old = nullptr;
    SurfaceFormat format;
    // The real bitmap size, which may be larger than what was asked; users keep to the part they
    // asked for.
    int capacityW = 0, capacityH = 0;
    DWORD owner = 0;
    bool busy = false;
};

// The composed image and the XOR layer of the view refreshes (freed at
// exit, or by WDC::releaseOverlaySurfaces).
KeptSurface &keptImage()
{
    static KeptSurface s;
    return s;
}
KeptSurface &keptLayer()
{
    static KeptSurface s;
    return s;
}

} // namespace

void WDC::releaseOverlaySurfaces()
{
    keptImage().release();
    keptLayer().release();
}

// The working record of one blitWithOverlays call: the image device the
// picture is composed on, the XOR layer, and the saved origins. The plain
// record makes both for the call over the whole area; the other keeps them
// between calls and makes the XOR layer only over what is drawn into it.
// Every bitmap and memory device made for the call goes with the record.
struct WDC::OverlayCanvas {
    // Makes no bitmap and draws nothing yet. With a picture the image surface stands for the
    // memory device, without one for the target itself, so overlays are then drawn straight onto
    // it.
    OverlayCanvas(CDC *target, const TmpPoint<int> &areaOrigin, const TmpPoint<int> &offset, int sw, int sh, int tw,
                  int th, const BITMAPINFO *header, const void *bits, bool plain)
        : target(target), sourceWidth(sw), sourceHeight(sh), targetWidth(tw), targetHeight(th),
          targetX(areaOrigin.x + offset.x), targetY(areaOrigin.y + offset.y), areaX(areaOrigin.x),
          areaY(areaOrigin.y), imageSurface(bits ? &imagePart.device : target), xorSurface(&layerPart.device),
          header(header),
          bits(bits), plain(plain)
    {
    }
    ~OverlayCanvas()
    {
        // A pass that failed leaves the target's origin and mix mode as found.
        endInverting();
        // Does nothing harmful when the part was finished earlier: its pointers are null by then.
        imagePart.finish(keptImage());
        layerPart.finish(keptLayer());
    }
    OverlayCanvas(const OverlayCanvas &) = delete;
    OverlayCanvas &operator=(const OverlayCanvas &) = delete;

    void putPicture(CDC *dc, int x, int y)
    {
        // Equal sizes are copied pixel by pixel, others are stretched. The header may be wider
        // than sourceWidth, as the bands are; only the asked width is shown.
        if (sourceWidth == targetWidth && sourceHeight == targetHeight)
            dc->SetDIBitsToDevice(x, y, static_cast<DWORD>(targetWidth), static_cast<DWORD>(targetHeight), 0, 0, 0,
                                  static_cast<UINT>(sourceHeight), bits, header, DIB_RGB_COLORS);
        else
            dc->StretchDIBits(x, y, targetWidth, targetHeight, 0, 0, sourceWidth, sourceHeight, bits, header,
                              DIB_RGB_COLORS, SRCCOPY);
    }

    // A memory device over a bitmap: the kept one, or one made for the call.
    struct Part {
        CBitmap bitmap;
        CDC device;
        HGDIOBJ old = nullptr;
        // Set while the device is borrowed from a KeptSurface; the part's own bitmap and device
        // are then unused.
        CDC *kept = nullptr;

        CDC &dc() { return kept ? *kept : device; }
        // store: where a kept device is taken from; null makes one.
        CDC *make(KeptSurface *store, CDC *target, int width, int height)
        {
            // take() may answer null, and the part then makes its own as if no store were given.
            if (store)
                kept = store->take(target, width, height);
            if (kept)
                return kept;
            // Compatible with the target, not with the new memory device, which starts with a
            // one-bit bitmap and would give a monochrome one.
            bitmap.CreateCompatibleBitmap(target, width, height);
            device.CreateCompatibleDC(target);
            old = device.SelectObject(bitmap.m_hObject);
            return &device;
        }
        // A kept device goes back to its store, a made one's bitmap away.
        void finish(KeptSurface &store)
        {
            if (kept) {
                store.giveBack(kept);
                kept = nullptr;
                return;
            }
            // Deselected first, as a bitmap in use cannot be deleted. The device itself goes with
            // the part.
            if (old)
                device.SelectObject(old);
            old = nullptr;
            bitmap.DeleteObject();
        }
    };

    CDC &image() { return imagePart.dc(); }
    CDC &layer() { return layerPart.dc(); }

    void prepareImage()
    {
        if (imagePrepared)
            return;
        // Set even when there is no picture. composeOverlays then calls transferImage, which has
        // nothing to copy because the overlays are on the target already.
        imagePrepared = 1;
        if (!bits)
            return;
        // Pointed again at the device in use, since a kept one is not the one the constructor
        // named.
        imageSurface.device = imagePart.make(plain ? nullptr : &keptImage(), target, targetWidth, targetHeight);
        putPicture(&image(), 0, 0);
    }

    // The layer over (x, y, width, height) of the target area.
    void prepareXor(int x, int y, int width, int height)
    {
        if (xorPrepared)
            return;
        xorPrepared = 1;
        xorX = x;
        xorY = y;
        xorW = width;
        xorH = height;
        xorSurface.device = layerPart.make(plain ? nullptr : &keptLayer(), target, width, height);
        // Black leaves a pixel unchanged under XOR. A kept surface still holds the last call's
        // drawing, so it must be cleared.
        layer().FillSolidRect(0, 0, width, height, 0);
        // Shapes come in view coordinates, and this origin moves them onto the layer. With areaX
        // 640 and x 10, view pixel 655 falls on layer pixel 5.
        layer().SetViewportOrg(-areaX - x, -areaY - y);
    }

    void applyXor()
    {
        if (!xorPrepared)
            return;
        // The source corner of BitBlt goes through the viewport origin too, so it must be zero
        // before the copy.
        layer().SetViewportOrg(0, 0);
        if (bits)
            image().BitBlt(xorX, xorY, xorW, xorH, &layer(), 0, 0, SRCINVERT);
        else
            target->BitBlt(targetX + xorX, targetY + xorY, xorW, xorH, &layer(), 0, 0, SRCINVERT);
        // Given back as soon as it is used, not at the end of the composition.
        layerPart.finish(keptLayer());
    }

    void beginInverting()
    {
        if (inverting)
            return;
        // The image must exist first, because this can change the device imageSurface draws on.
        prepareImage();
        // Raised before mode and origin change, so that the destructor puts them back if a later
        // step throws.
        inverting = 1;
        // SetROP2 gives 0 when it fails: the copy mode is then put back.
        const int found = imageSurface.setROP(2);
        savedMode = found ? found : R2_COPYPEN;
        if (bits) {
            // View pixel areaX falls on column 0 of the image, where putPicture laid the left
            // edge.
            image().SetViewportOrg(-areaX, -areaY);
        } else {
            savedOrigin = target->GetViewportOrg();
            // The difference is the caller's offset. It replaces the target's own origin, which
            // endInverting sets again.
            target->SetViewportOrg(targetX - areaX, targetY - areaY);
        }
    }

    void endInverting()
    {
        if (!inverting)
            return;
        // Lowered first, so the second call from the destructor does nothing.
        inverting = 0;
        if (bits)
            image().SetViewportOrg(0, 0);
        else
            target->SetViewportOrg(savedOrigin.x, savedOrigin.y);
        imageSurface.device->SetROP2(savedMode);
    }

    void transferImage()
    {
        // Without a picture everything was drawn on the target and there is nothing to copy.
        if (!imagePrepared || !bits)
            return;
        target->BitBlt(targetX, targetY, targetWidth, targetHeight, &image(), 0, 0, SRCCOPY);
        imagePart.finish(keptImage());
    }

    // Each step sets its mark and returns at once when called again, so several overlays can ask
    // for the same step.
    uint8_t imagePrepared = 0, xorPrepared = 0, inverting = 0;
    Part imagePart;
    Part layerPart;
    CDC *target;
    int sourceWidth, sourceHeight, targetWidth, targetHeight;
    int targetX, targetY;
    int areaX, areaY;
    WDC imageSurface;
    WDC xorSurface;
    const BITMAPINFO *header;
    const void *bits;
    CPoint savedOrigin;
    int savedMode = R2_COPYPEN;
    bool plain;
    // The layer's rectangle, counted from the area's corner and not in view coordinates.
    int xorX = 0, xorY = 0, xorW = 0, xorH = 0;
};

namespace overlays {

namespace {

// Owns the shape copies a view hands out for one drawing.
struct ShapeCopies {
    Array<GStroke *> list;
    ShapeCopies() : list(0, 100) {}
    // Runs also when collecting or drawing throws, so the copies are not lost.
    ~ShapeCopies()
    {
        for (GStroke *s : list)
            delete s;
    }
};

} // namespace

// What goes into the XOR layer, in drawing order: a path view's outline
// segments, or a list of guide shapes at a scale.
struct XorItem {
    // Not null for outline segments, which this view then draws itself; null for guide shapes, the
    // only items that use scale.
    PathViewTmp *segmentsOf = nullptr;
    TmpPolygon<float> segments;
    ShapeCopies shapes;
    float scale = 1;
    XorItem() : segments(false, 0, 10000) {}
};

struct XorPass {
    // Held by pointer, as an item must not be copied: two ShapeCopies would delete the same
    // shapes.
    std::vector<std::unique_ptr<XorItem>> items;
    // Must be complete before the layer is made, so all items are collected first and drawn
    // afterwards.
    PixelBox box;

    // White on the black layer: in the XOR that follows a white pixel inverts the image and a
    // black one leaves it.
    void draw(WDC &surface)
    {
        const TmpPoint<int> origin(0, 0);
        for (const std::unique_ptr<XorItem> &item : items) {
            if (item->segmentsOf)
                item->segmentsOf->drawOutlineList(surface, origin, item->segments, 0xFFFFFF);
            else
                surface.drawPath(item->shapes.list, origin, item->scale, 0xFFFFFF);
        }
    }
};

void collectGuides(FStroke::View &view, const FloatRect &area, float scale, XorPass &pass)
{
    std::unique_ptr<XorItem> item(new XorItem);
    view.collectGuides(item->shapes.list, area);
    if (item->shapes.list.count <= 0)
        return;
    item->scale = scale;
    // The same scale serves the box and the drawing; with two different ones the layer would lie
    // in the wrong place.
    addShapePixels(pass.box, item->shapes.list, scale);
    pass.items.push_back(std::move(item));
}

// A path view's outline segments and guides inside area.
void collectPathViewXor(PathViewTmp &view, const FloatRect &area, XorPass &pass)
{
    std::unique_ptr<XorItem> item(new XorItem);
    view.collectOutlines(item->segments, area);
    if (item->segments.count > 0) {
        item->segmentsOf = &view;
        addSegmentPixels(pass.box, item->segments, static_cast<float>(view.scale));
        pass.items.push_back(std::move(item));
    }
    collectGuides(view, area, view.zoom(), pass);
}

void collectStrokeViewXor(CacheViewBase::StrokeViewTmp &view, const FloatRect &area, XorPass &pass)
{
    collectGuides(view, area, static_cast<float>(view.scale), pass);
}

// The views' track shapes, drawn with the inverting mix on the image.
void invertPathViewShapes(PathViewTmp &view, WDC::OverlayCanvas &canvas)
{
    ShapeCopies shapes;
    view.collectTrackShapes(shapes.list);
    if (shapes.list.count <= 0)
        return;
    // Asked for only when there is something to draw. If nothing calls for the image, the picture
    // goes to the device without the detour through a bitmap.
    canvas.beginInverting();
    view.drawShapeList(canvas.imageSurface, TmpPoint<int>(0, 0), shapes.list, 0xFFFFFF);
}

void invertStrokeViewShapes(CacheViewBase::StrokeViewTmp &view, WDC::OverlayCanvas &canvas)
{
    ShapeCopies shapes;
    view.collectTrackShapes(shapes.list);
    // The copies only tell whether there is anything to draw; the view draws the shapes itself.
    if (shapes.list.count <= 0)
        return;
    canvas.beginInverting();
    view.drawTrackShapes(canvas.imageSurface, TmpPoint<int>(0, 0), 0xFFFFFF);
}

// The pending shapes toggled, and the area the view reports changed marked
// for showing (display pixels, with the room the view asks for).
void pathViewPending(PathViewTmp &view, WDC &surface, const TmpPoint<int> &offset, CacheView &owner)
{
    view.drawPending(surface, offset, 0);
    FloatRect margin;
    const FloatRect dirty = view.takeDirtyRect(&margin);
    if (!dirty.isValid())
        return;
    const float zoom = static_cast<float>(owner.scale());
    float l = dirty.left * zoom, t = dirty.top * zoom, r = dirty.right * zoom, b = dirty.bottom * zoom;
    // The margin is in display pixels and is added after the zoom: a right edge of 100 at zoom 2
    // with margin 3 becomes 203.
    if (margin.isValid()) {
        l += margin.left;
        t += margin.top;
        r += margin.right;
        b += margin.bottom;
    }
    // Marks tiles for the search in drawCacheView, which therefore runs after this.
    if (owner.displayStale)
        owner.displayStale->setRect(IntRect(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r),
                                            static_cast<int>(b)),
                                    true);
}

void strokeViewPending(CacheViewBase::StrokeViewTmp &view, WDC &surface, const TmpPoint<int> &offset)
{
    view.drawPending(surface, offset, 0);
}

} // namespace overlays

void WDC::blitWithOverlays(const TmpPoint<int> &areaOrigin, const TmpPoint<int> &offset, int sourceWidth,
                           int sourceHeight, int targetWidth, int targetHeight, const tagBITMAPINFO *header,
                           const void *bits, CacheViewBase *view)
{
    composeOverlays(areaOrigin, offset, sourceWidth, sourceHeight, targetWidth, targetHeight, header, bits, view,
                    false);
}

void WDC::blitWithOverlaysPlain(const TmpPoint<int> &areaOrigin, const TmpPoint<int> &offset, int sourceWidth,
                                int sourceHeight, int targetWidth, int targetHeight, const tagBITMAPINFO *header,
                                const void *bits, CacheViewBase *view)
{
    composeOverlays(areaOrigin, offset, sourceWidth, sourceHeight, targetWidth, targetHeight, header, bits, view,
                    true);
}

void WDC::composeOverlays(const TmpPoint<int> &areaOrigin, const TmpPoint<int> &offset, int sourceWidth,
                          int sourceHeight, int targetWidth, int targetHeight, const tagBITMAPINFO *header,
                          const void *bits, CacheViewBase *view, bool plain)
{
    // Its destructor restores the target's mode and origin and releases the bitmaps on every way
    // out.
    OverlayCanvas canvas(device, areaOrigin, offset, sourceWidth, sourceHeight, targetWidth, targetHeight, header,
                         bits, plain);
    if (view) {
        const int lists = view->outlineListCount();
        const int paths = view->pathViews.count;
        CacheViewBase::StrokeViewTmp *sv = view->strokeView;
        if (lists > 0 || paths > 0 || sv) {
            const float zoom = static_cast<float>(view->scale());
            // The area in bitmap units, one unit wider on each side so that shapes just over the
            // edge are found. Origin 640 and width 128 at zoom 2 give 320 to 384, widened to 319
            // to 385.
            FloatRect area(static_cast<float>(areaOrigin.x) / zoom, static_cast<float>(areaOrigin.y) / zoom,
                           static_cast<float>(areaOrigin.x + targetWidth) / zoom,
                           static_cast<float>(areaOrigin.y + targetHeight) / zoom);
            area.left -= 1;
            area.top -= 1;
            area.right += 1;
            area.bottom += 1;
            const TmpPoint<int> origin(0, 0);

            if (paths > 0 || sv) {
                overlays::XorPass pass;
                // This switch governs the path views alone; the stroke view is asked for its own
                // marks below.
                if (view->isOverlayOn())
                    for (PathViewTmp *pv : view->pathViews)
                        if (pv && pv->shown)
                            overlays::collectPathViewXor(*pv, area, pass);
                if (sv && sv->shown && sv->bitmap && sv->bitmap->visible)
                    overlays::collectStrokeViewXor(*sv, area, pass);
                if (!pass.items.empty()) {
                    // Text or points that are not finite can land anywhere, so the layer then
                    // covers the whole area.
                    if (plain || pass.box.unbounded) {
                        canvas.prepareXor(0, 0, targetWidth, targetHeight);
                    } else if (pass.box.any) {
                        // Two pixels of room for the pens' rounding, the box
                        // cut to the area.
                        const double ax = areaOrigin.x, ay = areaOrigin.y;
                        // Relative to the area, with the right edge made exclusive: box 650 to 660
                        // at ax 640 gives 8 to 23, a layer 15 pixels wide.
                        const double l = std::max(pass.box.left - 2 - ax, 0.0);
                        const double t = std::max(pass.box.top - 2 - ay, 0.0);
                        const double r = std::min(pass.box.right + 3 - ax, static_cast<double>(targetWidth));
                        const double b = std::min(pass.box.bottom + 3 - ay, static_cast<double>(targetHeight));
                        // A box that misses the area needs no layer, and the items are not drawn.
                        if (r > l && b > t)
                            canvas.prepareXor(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r - l),
                                              static_cast<int>(b - t));
                    }
                    if (canvas.xorPrepared)
                        pass.draw(canvas.xorSurface);
                }
            }
            if (canvas.xorPrepared) {
                // The layer is combined with the image, so the picture must be in it first.
                canvas.prepareImage();
                canvas.applyXor();
            }

            FloatRect want = area;
            want.normalize();
            for (int i = 0; i < lists; ++i) {
                CacheViewBase::ShapeList *list = view->outlineList(i);
                if (!list || list->count <= 0)
                    continue;
                FloatRect b = shapeListBounds(*list, zoom);
                if (!b.isValid())
                    continue;
                b.normalize();
                // Boxes that merely touch count as meeting, so a shape on the edge is drawn.
                if (b.right >= want.left && b.left <= want.right && b.bottom >= want.top && b.top <= want.bottom) {
                    canvas.beginInverting();
                    canvas.imageSurface.drawPath(*list, origin, zoom, 0xFFFFFF);
                }
            }
            for (PathViewTmp *pv : view->pathViews)
                if (pv)
                    overlays::invertPathViewShapes(*pv, canvas);
            if (sv)
                overlays::invertStrokeViewShapes(*sv, canvas);
            // Must come before the transfer, which reads the image from (0, 0) and needs its
            // origin back at zero.
            canvas.endInverting();
        }
    }
    // With nothing composed, the picture goes straight to the device without a bitmap in between.
    if (canvas.imagePrepared) {
        canvas.transferImage();
    } else if (bits) {
        canvas.putPicture(device, canvas.targetX, canvas.targetY);
    }
}

} // namespace QZ
