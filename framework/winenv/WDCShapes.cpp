// Outline shapes on the drawing surface and the composition of a picture
// with the overlays of a view cache.
#include "framework/winenv/WDC.h"

#include "framework/display/cache/CacheView.h"
#include "framework/stroke/GStroke.h"

#include "platform/mfc/win32/Gdi.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace QZ {

namespace {

POINT floorPoint(const TmpPoint<float> &p)
{
    POINT q;
    q.x = static_cast<LONG>(std::floor(p.x));
    q.y = static_cast<LONG>(std::floor(p.y));
    return q;
}

// The pen, the brush and what they replaced, for one drawPath call.
class ShapeTools {
public:
    ShapeTools(CDC *dc, uint32_t colour) : dc(dc), pen(PS_SOLID, 0, colour), brush(colour)
    {
        oldPen = dc->SelectObject(pen.m_hObject);
        oldBrush = dc->SelectObject(::GetStockObject(NULL_BRUSH));
    }
    ~ShapeTools()
    {
        dc->SelectObject(oldPen);
        dc->SelectObject(oldBrush);
    }
    ShapeTools(const ShapeTools &) = delete;
    ShapeTools &operator=(const ShapeTools &) = delete;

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
    device->SetStretchBltMode(WHITEONBLACK);
    const POINT at = floorPoint(label.place(label.position, scale, &position));
    int w = extent.cx, h = extent.cy;
    if (!label.anchored) {
        w = static_cast<int>(static_cast<float>(extent.cx) * scale);
        h = static_cast<int>(static_cast<float>(extent.cy) * scale);
    }
    device->StretchBlt(at.x, at.y, w, h, &memory, 0, 0, extent.cx, extent.cy, SRCINVERT);
    memory.SelectObject(old);
}

} // namespace

void WDC::drawPath(const Array<GStroke *> &shapes, const TmpPoint<int> &position, float scale, uint32_t colour)
{
    ShapeTools tools(device, colour);
    Array<POINT> points(2000, 2000);
    Array<INT> rings(10000, 10000);
    const TmpPoint<float> at(static_cast<float>(position.x), static_cast<float>(position.y));
    auto place = [&](const GStroke &s, const TmpPoint<float> &p) { return floorPoint(s.place(p, scale, &at)); };
    for (GStroke *shape : shapes) {
        if (!shape)
            continue;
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
                    if (ring.count <= 0)
                        continue;
                    for (const TmpPoint<float> &p : ring)
                        points.append(place(*pp, p));
                    int n = ring.count;
                    if (ring.closed && !pp->styleFlag) {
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
                device->PolyBezier(points.items, points.count);
            }
            break;
        case 10:
            if (auto *k = dynamic_cast<GStrokeActualKnots *>(shape)) {
                if (k->filled)
                    tools.filled();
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
                for (int i = 0; i + 1 < l->count; i += 2) {
                    const POINT a = place(*l, l->items[i]), b = place(*l, l->items[i + 1]);
                    device->MoveTo(a.x, a.y);
                    device->LineTo(b.x, b.y);
                }
            }
            break;
        case 12:
            if (auto *l = dynamic_cast<GStrokeLines *>(shape)) {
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

// The working record of one blitWithOverlays call: the image device the
// picture is composed on, the XOR layer, and the saved origins. Every
// bitmap and memory device goes with the record.
struct WDC::OverlayCanvas {
    OverlayCanvas(CDC *target, const TmpPoint<int> &areaOrigin, const TmpPoint<int> &offset, int sw, int sh, int tw,
                  int th, const BITMAPINFO *header, const void *bits)
        : target(target), sourceWidth(sw), sourceHeight(sh), targetWidth(tw), targetHeight(th),
          targetX(areaOrigin.x + offset.x), targetY(areaOrigin.y + offset.y), areaX(areaOrigin.x),
          areaY(areaOrigin.y), imageSurface(bits ? &imageDevice : target), xorSurface(&xorDevice), header(header),
          bits(bits)
    {
    }
    ~OverlayCanvas()
    {
        // A pass that failed leaves the target's origin and mix mode as found.
        endInverting();
        if (imageOld)
            imageDevice.SelectObject(imageOld);
        if (xorOld)
            xorDevice.SelectObject(xorOld);
    }
    OverlayCanvas(const OverlayCanvas &) = delete;
    OverlayCanvas &operator=(const OverlayCanvas &) = delete;

    void putPicture(CDC *dc, int x, int y)
    {
        if (sourceWidth == targetWidth && sourceHeight == targetHeight)
            dc->SetDIBitsToDevice(x, y, static_cast<DWORD>(targetWidth), static_cast<DWORD>(targetHeight), 0, 0, 0,
                                  static_cast<UINT>(sourceHeight), bits, header, DIB_RGB_COLORS);
        else
            dc->StretchDIBits(x, y, targetWidth, targetHeight, 0, 0, sourceWidth, sourceHeight, bits, header,
                              DIB_RGB_COLORS, SRCCOPY);
    }

    void prepareImage()
    {
        if (imagePrepared)
            return;
        imagePrepared = 1;
        if (!bits)
            return;
        imageBitmap.CreateCompatibleBitmap(target, targetWidth, targetHeight);
        imageDevice.CreateCompatibleDC(target);
        imageOld = imageDevice.SelectObject(imageBitmap.m_hObject);
        putPicture(&imageDevice, 0, 0);
    }

    void prepareXor()
    {
        if (xorPrepared)
            return;
        xorPrepared = 1;
        xorBitmap.CreateCompatibleBitmap(target, targetWidth, targetHeight);
        xorDevice.CreateCompatibleDC(target);
        xorOld = xorDevice.SelectObject(xorBitmap.m_hObject);
        xorDevice.FillSolidRect(0, 0, targetWidth, targetHeight, 0);
        xorDevice.SetViewportOrg(-areaX, -areaY);
    }

    void applyXor()
    {
        if (!xorPrepared)
            return;
        xorDevice.SetViewportOrg(0, 0);
        if (bits)
            imageDevice.BitBlt(0, 0, targetWidth, targetHeight, &xorDevice, 0, 0, SRCINVERT);
        else
            target->BitBlt(targetX, targetY, targetWidth, targetHeight, &xorDevice, 0, 0, SRCINVERT);
        xorDevice.SelectObject(xorOld);
        xorOld = nullptr;
        xorBitmap.DeleteObject();
    }

    void beginInverting()
    {
        if (inverting)
            return;
        prepareImage();
        inverting = 1;
        // SetROP2 gives 0 when it fails: the copy mode is then put back.
        const int found = imageSurface.setROP(2);
        savedMode = found ? found : R2_COPYPEN;
        if (bits) {
            imageDevice.SetViewportOrg(-areaX, -areaY);
        } else {
            savedOrigin = target->GetViewportOrg();
            target->SetViewportOrg(targetX - areaX, targetY - areaY);
        }
    }

    void endInverting()
    {
        if (!inverting)
            return;
        inverting = 0;
        if (bits)
            imageDevice.SetViewportOrg(0, 0);
        else
            target->SetViewportOrg(savedOrigin.x, savedOrigin.y);
        imageSurface.device->SetROP2(savedMode);
    }

    void transferImage()
    {
        if (!imagePrepared || !bits)
            return;
        target->BitBlt(targetX, targetY, targetWidth, targetHeight, &imageDevice, 0, 0, SRCCOPY);
        imageDevice.SelectObject(imageOld);
        imageOld = nullptr;
        imageBitmap.DeleteObject();
    }

    uint8_t imagePrepared = 0, xorPrepared = 0, inverting = 0;
    CBitmap imageBitmap;
    CDC imageDevice;
    HGDIOBJ imageOld = nullptr;
    CBitmap xorBitmap;
    CDC xorDevice;
    HGDIOBJ xorOld = nullptr;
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
};

namespace overlays {

namespace {

// Owns the shape copies a view hands out for one drawing.
struct ShapeCopies {
    Array<GStroke *> list;
    ShapeCopies() : list(0, 100) {}
    ~ShapeCopies()
    {
        for (GStroke *s : list)
            delete s;
    }
};

} // namespace

// A path view's outline segments and guides inside area, XOR-combined
// through the layer.
void xorPathView(PathViewTmp &view, const FloatRect &area, WDC::OverlayCanvas &canvas)
{
    const TmpPoint<int> origin(0, 0);
    TmpPolygon<float> segments(false, 0, 10000);
    view.collectOutlines(segments, area);
    if (segments.count > 0) {
        canvas.prepareXor();
        view.drawOutlineList(canvas.xorSurface, origin, segments, 0xFFFFFF);
    }
    ShapeCopies guides;
    view.collectGuides(guides.list, area);
    if (guides.list.count > 0) {
        canvas.prepareXor();
        canvas.xorSurface.drawPath(guides.list, origin, view.zoom(), 0xFFFFFF);
    }
}

void xorStrokeView(CacheViewBase::StrokeViewTmp &view, const FloatRect &area, WDC::OverlayCanvas &canvas)
{
    ShapeCopies guides;
    view.collectGuides(guides.list, area);
    if (guides.list.count > 0) {
        canvas.prepareXor();
        canvas.xorSurface.drawPath(guides.list, TmpPoint<int>(0, 0), static_cast<float>(view.scale), 0xFFFFFF);
    }
}

// The views' track shapes, drawn with the inverting mix on the image.
void invertPathViewShapes(PathViewTmp &view, WDC::OverlayCanvas &canvas)
{
    ShapeCopies shapes;
    view.collectTrackShapes(shapes.list);
    if (shapes.list.count <= 0)
        return;
    canvas.beginInverting();
    view.drawShapeList(canvas.imageSurface, TmpPoint<int>(0, 0), shapes.list, 0xFFFFFF);
}

void invertStrokeViewShapes(CacheViewBase::StrokeViewTmp &view, WDC::OverlayCanvas &canvas)
{
    ShapeCopies shapes;
    view.collectTrackShapes(shapes.list);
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
    if (margin.isValid()) {
        l += margin.left;
        t += margin.top;
        r += margin.right;
        b += margin.bottom;
    }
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
    OverlayCanvas canvas(device, areaOrigin, offset, sourceWidth, sourceHeight, targetWidth, targetHeight, header,
                         bits);
    if (view) {
        const int lists = view->outlineListCount();
        const int paths = view->pathViews.count;
        CacheViewBase::StrokeViewTmp *sv = view->strokeView;
        if (lists > 0 || paths > 0 || sv) {
            const float zoom = static_cast<float>(view->scale());
            FloatRect area(static_cast<float>(areaOrigin.x) / zoom, static_cast<float>(areaOrigin.y) / zoom,
                           static_cast<float>(areaOrigin.x + targetWidth) / zoom,
                           static_cast<float>(areaOrigin.y + targetHeight) / zoom);
            area.left -= 1;
            area.top -= 1;
            area.right += 1;
            area.bottom += 1;
            const TmpPoint<int> origin(0, 0);

            if (paths > 0 || sv) {
                if (view->isOverlayOn())
                    for (PathViewTmp *pv : view->pathViews)
                        if (pv && pv->shown)
                            overlays::xorPathView(*pv, area, canvas);
                if (sv && sv->shown && sv->bitmap && sv->bitmap->visible)
                    overlays::xorStrokeView(*sv, area, canvas);
            }
            if (canvas.xorPrepared) {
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
            canvas.endInverting();
        }
    }
    if (canvas.imagePrepared) {
        canvas.transferImage();
    } else if (bits) {
        canvas.putPicture(device, canvas.targetX, canvas.targetY);
    }
}

} // namespace QZ
