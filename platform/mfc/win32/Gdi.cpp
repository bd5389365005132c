#include "platform/mfc/win32/Gdi.h"

#include "platform/mfc/win32/ThreadState_p.h"

#include "platform/mfc/win32/Wnd.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

namespace {

// Wrappers of handles we do not own, made by FromHandle and freed at idle
// time (CWinThread::OnIdle) without touching the handles.
std::unordered_map<HGDIOBJ, CGdiObject *> &tempObjects()
{
    // Each thread has its own map, so a wrapper obtained on one thread is not found or freed by
    // another.
    thread_local std::unordered_map<HGDIOBJ, CGdiObject *> *map = nullptr;
    return qzThreadObject(map);
}
std::unordered_map<HDC, CDC *> &tempDCs()
{
    thread_local std::unordered_map<HDC, CDC *> *map = nullptr;
    return qzThreadObject(map);
}

// Picks the class from the handle's real type, so a caller may cast the result, for example the
// pen that SelectObject returns, to CPen. An unknown or invalid handle gets the plain base class.
CGdiObject *newWrapperFor(HGDIOBJ h)
{
    switch (::GetObjectType(h)) {
    case OBJ_PEN:
    case OBJ_EXTPEN:
        return new CPen;
    case OBJ_BRUSH:
        return new CBrush;
    case OBJ_FONT:
        return new CFont;
    case OBJ_BITMAP:
        return new CBitmap;
    case OBJ_REGION:
        return new CRgn;
    case OBJ_PAL:
        return new CPalette;
    default:
        return new CGdiObject;
    }
}

} // namespace

// Frees whatever handle is still held. Code that wraps a handle it doesn't own must clear or
// detach it before the wrapper is destroyed.
CGdiObject::~CGdiObject() { DeleteObject(); }

// A null handle is refused, which is how the creation methods below report a GDI failure. An
// object that already holds a handle needs DeleteObject or Detach first, because the old value is
// simply replaced.
BOOL CGdiObject::Attach(HGDIOBJ object)
{
    if (!object)
        return FALSE;
    m_hObject = object;
    return TRUE;
}

// Hands ownership to the caller, who must now delete the handle; the wrapper can be filled again.
HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    // Detached before the call, so the wrapper is empty whatever GDI answers and the destructor
    // can't delete the handle a second time.
    const BOOL ok = ::DeleteObject(Detach());
    return ok;
}

int CGdiObject::GetObject(int size, LPVOID buffer) const { return ::GetObjectA(m_hObject, size, buffer); }

// Windows owns stock objects and deleting one does no harm, so the destructor needs no special
// case for them.
BOOL CGdiObject::CreateStockObject(int index) { return Attach(::GetStockObject(index)); }

// Looks only in the temporary map, so for a handle that a CPen of the program owns it still
// returns a different object with the same handle. Compare handles, not pointers. Repeated calls
// return the same wrapper until DeleteTempMap runs.
CGdiObject *CGdiObject::FromHandle(HGDIOBJ object)
{
    if (!object)
        return nullptr;
    auto &map = tempObjects();
    auto it = map.find(object);
    if (it != map.end())
        return it->second;
    CGdiObject *w = newWrapperFor(object);
    w->m_hObject = object;
    map[object] = w;
    return w;
}

void CGdiObject::DeleteTempMap()
{
    auto &map = tempObjects();
    for (auto &e : map) {
        // Cleared first, because the destructor would otherwise delete a handle that belongs to
        // someone else.
        e.second->m_hObject = nullptr;
        delete e.second;
    }
    map.clear();
}

// A failure is not thrown; it shows only as a null m_hObject.
CPen::CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
BOOL CPen::CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }

CBrush::CBrush(COLORREF color) { CreateSolidBrush(color); }
BOOL CBrush::CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
BOOL CBrush::CreatePatternBrush(CBitmap *bitmap)
{
    return bitmap && Attach(::CreatePatternBrush(static_cast<HBITMAP>(bitmap->m_hObject)));
}
// The system's own brush follows later changes of that colour, while a solid brush made from the
// colour's present value would not.
BOOL CBrush::CreateSysColorBrush(int index) { return Attach(::GetSysColorBrush(index)); }

BOOL CFont::CreateFontIndirect(const LOGFONTA *lf) { return Attach(::CreateFontIndirectA(lf)); }

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, LPCSTR faceName)
{
    return Attach(::CreateFontA(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                                outPrecision, clipPrecision, quality, pitchAndFamily, faceName));
}

// The size is in tenths of a point, so 120 asks for 12 points. Apart from the character set, the
// other attributes stay zero, which leaves the choice to the font mapper.
BOOL CFont::CreatePointFont(int pointSize, LPCSTR faceName, CDC *dc)
{
    LOGFONTA lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = pointSize;
    if (faceName)
        lstrcpynA(lf.lfFaceName, faceName, LF_FACESIZE);
    return CreatePointFontIndirect(&lf, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONTA *in, CDC *dc)
{
    // lfHeight holds tenths of a point: turn it into device units of the DC
    // (logical pixels per inch), as a character height (negative).
    LOGFONTA lf = *in;
    // Prefers the attribute DC, the one used for measuring, then the output DC. With neither, the
    // screen's resolution is used and that DC is released below.
    HDC hdc = dc && dc->m_hAttribDC ? dc->m_hAttribDC : dc ? dc->m_hDC : nullptr;
    HDC screen = hdc ? nullptr : ::GetDC(nullptr);
    HDC use = hdc ? hdc : screen;
    // An inch has 72 points, so 720 tenths: size 120 at 96 pixels per inch gives 96 * 120 / 720 =
    // 16.
    POINT pt = {0, ::MulDiv(::GetDeviceCaps(use, LOGPIXELSY), lf.lfHeight, 720)};
    POINT origin = {0, 0};
    if (hdc) {
        ::DPtoLP(hdc, &pt, 1);
        ::DPtoLP(hdc, &origin, 1);
    }
    // The absolute value covers mapping modes whose y axis points up. A negative height asks for
    // the character height, while a positive one would mean the cell height with its internal
    // leading.
    lf.lfHeight = -std::abs(pt.y - origin.y);
    if (screen)
        ::ReleaseDC(nullptr, screen);
    return CreateFontIndirect(&lf);
}

BOOL CBitmap::LoadBitmap(UINT id) { return LoadBitmap(MAKEINTRESOURCEA(id)); }
BOOL CBitmap::LoadBitmap(LPCSTR name) { return Attach(::LoadBitmapA(AfxGetResourceHandle(), name)); }
BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void *bits)
{
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}
// The colour format follows the bitmap selected into the given DC. A new memory DC holds a
// monochrome one, so pass the window or screen DC to get a colour bitmap.
BOOL CBitmap::CreateCompatibleBitmap(CDC *dc, int width, int height)
{
    return dc && Attach(::CreateCompatibleBitmap(dc->m_hDC, width, height));
}
// These are the optional dimensions stored with SetBitmapDimensionEx, zero if none were set. The
// size in pixels comes from GetObject with a BITMAP.
CSize CBitmap::GetBitmapDimension() const
{
    SIZE s = {0, 0};
    ::GetBitmapDimensionEx(static_cast<HBITMAP>(m_hObject), &s);
    return CSize(s);
}

BOOL CRgn::CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
BOOL CRgn::CreateRectRgnIndirect(LPCRECT rect) { return Attach(::CreateRectRgnIndirect(rect)); }
BOOL CRgn::CreateEllipticRgn(int l, int t, int r, int b) { return Attach(::CreateEllipticRgn(l, t, r, b)); }
BOOL CRgn::CreatePolygonRgn(const POINT *points, int count, int fillMode)
{
    return Attach(::CreatePolygonRgn(points, count, fillMode));
}
// The result is written into this object's region, which must already exist, for example as an
// empty rectangle region. The second source may be null for RGN_COPY, which reads only the first.
int CRgn::CombineRgn(const CRgn *a, const CRgn *b, int mode)
{
    return ::CombineRgn(static_cast<HRGN>(m_hObject), a ? static_cast<HRGN>(a->m_hObject) : nullptr,
                        b ? static_cast<HRGN>(b->m_hObject) : nullptr, mode);
}
int CRgn::GetRgnBox(LPRECT rect) const { return ::GetRgnBox(static_cast<HRGN>(m_hObject), rect); }
BOOL CRgn::PtInRegion(int x, int y) const { return ::PtInRegion(static_cast<HRGN>(m_hObject), x, y); }
// Changes the existing region in place, so the handle stays the same and must already be valid.
void CRgn::SetRectRgn(int l, int t, int r, int b) { ::SetRectRgn(static_cast<HRGN>(m_hObject), l, t, r, b); }
int CRgn::OffsetRgn(int dx, int dy) { return ::OffsetRgn(static_cast<HRGN>(m_hObject), dx, dy); }

BOOL CPalette::CreatePalette(const LOGPALETTE *palette) { return Attach(::CreatePalette(palette)); }
BOOL CPalette::CreateHalftonePalette(CDC *dc) { return dc && Attach(::CreateHalftonePalette(dc->m_hDC)); }
UINT CPalette::GetPaletteEntries(UINT start, UINT count, PALETTEENTRY *entries) const
{
    return ::GetPaletteEntries(static_cast<HPALETTE>(m_hObject), start, count, entries);
}
UINT CPalette::SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY *entries)
{
    return ::SetPaletteEntries(static_cast<HPALETTE>(m_hObject), start, count, entries);
}
int CPalette::GetEntryCount() const
{
    // For a palette GetObject fills in just a 16-bit entry count. It stays zero if the call fails.
    WORD n = 0;
    ::GetObjectA(m_hObject, sizeof n, &n);
    return n;
}

// ---- CDC ----------------------------------------------------------------------

CDC::~CDC()
{
    // Only right for a DC that was created. The classes that borrow a window's DC detach it in
    // their own destructors, which run first, so this finds nothing to delete.
    if (m_hDC)
        ::DeleteDC(Detach());
}

BOOL CDC::Attach(HDC dc)
{
    if (!dc)
        return FALSE;
    // Drawing goes to m_hDC, while capabilities, coordinate conversion and text measuring read
    // m_hAttribDC. Both start as the same handle.
    m_hDC = m_hAttribDC = dc;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC h = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    return h;
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    return ::DeleteDC(Detach());
}

BOOL CDC::CreateCompatibleDC(CDC *dc)
{
    Record("CreateCompatibleDC");
    // Without a source DC the new one matches the screen.
    return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr));
}

BOOL CDC::CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA *init)
{
    return Attach(::CreateDCA(driver, device, output, init));
}

// An information context answers queries about the device but can't be drawn on.
BOOL CDC::CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA *init)
{
    return Attach(::CreateICA(driver, device, output, init));
}

// Works like CGdiObject::FromHandle: the wrapper is temporary, is shared by later calls on this
// thread, and must not be deleted by the caller.
CDC *CDC::FromHandle(HDC dc)
{
    if (!dc)
        return nullptr;
    auto &map = tempDCs();
    auto it = map.find(dc);
    if (it != map.end())
        return it->second;
    CDC *w = new CDC;
    w->Attach(dc);
    map[dc] = w;
    return w;
}

void CDC::DeleteTempMap()
{
    auto &map = tempDCs();
    for (auto &e : map) {
        // Detached so that the destructor doesn't delete a DC this code did not create.
        e.second->Detach();
        delete e.second;
    }
    map.clear();
}

// Adds one formatted line to the log while recording is on. The callers build their arguments in
// either case, so the point lists cost time even when nothing is kept.
void CDC::Record(const char *format, ...) const
{
    if (!m_bRecording)
        return;
    char line[512];
    va_list args;
    va_start(args, format);
    // A line longer than 511 characters is cut, so the log of a polygon with many points may end
    // early.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    m_record.emplace_back(line);
}

namespace {
// Every point starts with a space, so the list can follow the method name directly: (1,2) and
// (3,4) after "Polyline" give "Polyline 1,2 3,4".
std::string pointList(const POINT *points, int count)
{
    std::string s;
    // The longest pair of 32-bit values takes 24 characters and the terminator, so a point is not
    // cut.
    char buf[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(buf, sizeof buf, " %ld,%ld", static_cast<long>(points[i].x), static_cast<long>(points[i].y));
        s += buf;
    }
    return s;
}
} // namespace

int CDC::SaveDC()
{
    Record("SaveDC");
    // Without a DC it returns 1, because zero would tell the caller that saving had failed.
    // RestoreDC then accepts that value and succeeds.
    return m_hDC ? ::SaveDC(m_hDC) : 1;
}
BOOL CDC::RestoreDC(int saved)
{
    Record("RestoreDC %d", saved);
    // A positive number names the level that SaveDC returned; a negative one counts back, with -1
    // for the latest save.
    return m_hDC ? ::RestoreDC(m_hDC, saved) : TRUE;
}
int CDC::SetROP2(int mode)
{
    Record("SetROP2 %d", mode);
    return m_hDC ? ::SetROP2(m_hDC, mode) : 0;
}
int CDC::GetROP2() const { return m_hDC ? ::GetROP2(m_hDC) : 0; }
int CDC::SetBkMode(int mode)
{
    Record("SetBkMode %d", mode);
    return m_hDC ? ::SetBkMode(m_hDC, mode) : 0;
}
COLORREF CDC::SetBkColor(COLORREF c)
{
    // Colours are logged as the COLORREF number, whose low byte is red: pure red, RGB(255,0,0),
    // appears as 0000FF.
    Record("SetBkColor %06lX", static_cast<unsigned long>(c));
    return m_hDC ? ::SetBkColor(m_hDC, c) : 0;
}
COLORREF CDC::GetBkColor() const { return m_hDC ? ::GetBkColor(m_hDC) : 0; }
COLORREF CDC::SetTextColor(COLORREF c)
{
    Record("SetTextColor %06lX", static_cast<unsigned long>(c));
    return m_hDC ? ::SetTextColor(m_hDC, c) : 0;
}
COLORREF CDC::GetTextColor() const { return m_hDC ? ::GetTextColor(m_hDC) : 0; }
UINT CDC::SetTextAlign(UINT flags)
{
    Record("SetTextAlign %u", flags);
    return m_hDC ? ::SetTextAlign(m_hDC, flags) : 0;
}
int CDC::SetStretchBltMode(int mode)
{
    Record("SetStretchBltMode %d", mode);
    return m_hDC ? ::SetStretchBltMode(m_hDC, mode) : 0;
}
int CDC::SetMapMode(int mode)
{
    Record("SetMapMode %d", mode);
    return m_hDC ? ::SetMapMode(m_hDC, mode) : 0;
}
CPoint CDC::SetBrushOrg(int x, int y)
{
    Record("SetBrushOrg %d %d", x, y);
    // Stays at (0,0) when there is no DC. The origin setters below follow the same pattern and
    // return the previous origin, so a caller can put it back.
    POINT old = {0, 0};
    if (m_hDC)
        ::SetBrushOrgEx(m_hDC, x, y, &old);
    return CPoint(old);
}
CPoint CDC::GetViewportOrg() const
{
    POINT p = {0, 0};
    if (m_hDC)
        ::GetViewportOrgEx(m_hDC, &p);
    return CPoint(p);
}
CPoint CDC::SetViewportOrg(int x, int y)
{
    Record("SetViewportOrg %d %d", x, y);
    POINT old = {0, 0};
    if (m_hDC)
        ::SetViewportOrgEx(m_hDC, x, y, &old);
    return CPoint(old);
}
// Returns the origin as it was before the move, not the new one: moving (10,10) by (5,0) returns
// (10,10).
CPoint CDC::OffsetViewportOrg(int dx, int dy)
{
    Record("OffsetViewportOrg %d %d", dx, dy);
    POINT old = {0, 0};
    if (m_hDC)
        ::OffsetViewportOrgEx(m_hDC, dx, dy, &old);
    return CPoint(old);
}
CPoint CDC::SetWindowOrg(int x, int y)
{
    Record("SetWindowOrg %d %d", x, y);
    POINT old = {0, 0};
    if (m_hDC)
        ::SetWindowOrgEx(m_hDC, x, y, &old);
    return CPoint(old);
}
int CDC::IntersectClipRect(int l, int t, int r, int b)
{
    Record("IntersectClipRect %d %d %d %d", l, t, r, b);
    // Without a DC the answer is a simple region, so code that stops at an empty clip area keeps
    // drawing into the log.
    return m_hDC ? ::IntersectClipRect(m_hDC, l, t, r, b) : SIMPLEREGION;
}
int CDC::ExcludeClipRect(int l, int t, int r, int b)
{
    Record("ExcludeClipRect %d %d %d %d", l, t, r, b);
    return m_hDC ? ::ExcludeClipRect(m_hDC, l, t, r, b) : SIMPLEREGION;
}
// A null region removes the clipping. GDI works with a copy, so the region object may be changed
// or deleted afterwards.
int CDC::SelectClipRgn(CRgn *rgn)
{
    Record("SelectClipRgn");
    return m_hDC ? ::SelectClipRgn(m_hDC, rgn ? static_cast<HRGN>(rgn->m_hObject) : nullptr) : SIMPLEREGION;
}
// Unlike the clip setters, this reports an empty area when there is no DC, so code that draws only
// inside the clip box draws nothing then.
int CDC::GetClipBox(LPRECT rect) const
{
    if (!m_hDC) {
        ::SetRectEmpty(rect);
        return NULLREGION;
    }
    return ::GetClipBox(m_hDC, rect);
}
int CDC::GetDeviceCaps(int index) const { return m_hAttribDC ? ::GetDeviceCaps(m_hAttribDC, index) : 0; }
// Without a DC the points are left as they are and the call succeeds, as if one logical unit were
// one pixel.
BOOL CDC::DPtoLP(LPPOINT points, int count) const { return m_hAttribDC ? ::DPtoLP(m_hAttribDC, points, count) : TRUE; }
BOOL CDC::LPtoDP(LPPOINT points, int count) const { return m_hAttribDC ? ::LPtoDP(m_hAttribDC, points, count) : TRUE; }

// Returns the previously selected object as a temporary wrapper; select it back before deleting
// the new object, and don't keep it beyond the current message. A null object does nothing and is
// not recorded, so the null returned without a DC can be passed back in.
CGdiObject *CDC::SelectObject(CGdiObject *object)
{
    if (!object)
        return nullptr;
    Record("SelectObject %s", object->GetRuntimeClass()->m_lpszClassName);
    if (!m_hDC)
        return nullptr;
    return CGdiObject::FromHandle(::SelectObject(m_hDC, object->m_hObject));
}
int CDC::SelectObject(CRgn *rgn)
{
    Record("SelectObject CRgn");
    if (!m_hDC || !rgn)
        return ERROR;
    // For a region GDI returns the kind of the resulting clip area and not an old handle, hence
    // the cast to a number.
    return static_cast<int>(reinterpret_cast<INT_PTR>(::SelectObject(m_hDC, rgn->m_hObject)));
}
HGDIOBJ CDC::SelectObject(HGDIOBJ object)
{
    Record("SelectObject handle");
    return m_hDC ? ::SelectObject(m_hDC, object) : nullptr;
}
CGdiObject *CDC::SelectStockObject(int index)
{
    Record("SelectStockObject %d", index);
    if (!m_hDC)
        return nullptr;
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(index)));
}
// Palettes need their own call, since GDI's SelectObject does not take them. The colours take
// effect only after RealizePalette.
CPalette *CDC::SelectPalette(CPalette *palette, BOOL forceBackground)
{
    Record("SelectPalette %d", forceBackground);
    if (!m_hDC || !palette)
        return nullptr;
    return CPalette::FromHandle(::SelectPalette(m_hDC, static_cast<HPALETTE>(palette->m_hObject), forceBackground));
}
UINT CDC::RealizePalette()
{
    Record("RealizePalette");
    return m_hDC ? ::RealizePalette(m_hDC) : 0;
}
CFont *CDC::GetCurrentFont() const
{
    // The result is a temporary wrapper even when the program selected a CFont of its own.
    return m_hDC ? CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT))) : nullptr;
}

CPoint CDC::MoveTo(int x, int y)
{
    Record("MoveTo %d %d", x, y);
    POINT old = {0, 0};
    if (m_hDC)
        ::MoveToEx(m_hDC, x, y, &old);
    return CPoint(old);
}
BOOL CDC::LineTo(int x, int y)
{
    Record("LineTo %d %d", x, y);
    return m_hDC ? ::LineTo(m_hDC, x, y) : TRUE;
}
COLORREF CDC::SetPixel(int x, int y, COLORREF c)
{
    Record("SetPixel %d %d %06lX", x, y, static_cast<unsigned long>(c));
    // GDI returns the colour really set, which can differ on a device with few colours; without a
    // DC the requested one is returned.
    return m_hDC ? ::SetPixel(m_hDC, x, y, c) : c;
}
BOOL CDC::SetPixelV(int x, int y, COLORREF c)
{
    Record("SetPixelV %d %d %06lX", x, y, static_cast<unsigned long>(c));
    return m_hDC ? ::SetPixelV(m_hDC, x, y, c) : TRUE;
}
// GDI uses the same value for a point outside the clip area, so CLR_INVALID does not always mean
// that the DC is missing.
COLORREF CDC::GetPixel(int x, int y) const { return m_hDC ? ::GetPixel(m_hDC, x, y) : CLR_INVALID; }
// The right and bottom edges are outside the figure: 0, 0, 10, 10 covers pixels 0 to 9 each way.
// The outline uses the selected pen and the inside the selected brush.
BOOL CDC::Rectangle(int l, int t, int r, int b)
{
    Record("Rectangle %d %d %d %d", l, t, r, b);
    return m_hDC ? ::Rectangle(m_hDC, l, t, r, b) : TRUE;
}
BOOL CDC::Ellipse(int l, int t, int r, int b)
{
    Record("Ellipse %d %d %d %d", l, t, r, b);
    return m_hDC ? ::Ellipse(m_hDC, l, t, r, b) : TRUE;
}
BOOL CDC::Polyline(const POINT *points, int count)
{
    Record("Polyline%s", pointList(points, count).c_str());
    return m_hDC ? ::Polyline(m_hDC, points, count) : TRUE;
}
BOOL CDC::Polygon(const POINT *points, int count)
{
    Record("Polygon%s", pointList(points, count).c_str());
    return m_hDC ? ::Polygon(m_hDC, points, count) : TRUE;
}
// The points of all polygons lie one after another in a single array. Counts of 3 and 4 mean 7
// points, and that sum tells pointList how far to read.
BOOL CDC::PolyPolygon(const POINT *points, const INT *counts, int polygons)
{
    int total = 0;
    for (int i = 0; i < polygons; ++i)
        total += counts[i];
    Record("PolyPolygon %d%s", polygons, pointList(points, total).c_str());
    return m_hDC ? ::PolyPolygon(m_hDC, points, counts, polygons) : TRUE;
}
BOOL CDC::PolyPolyline(const POINT *points, const DWORD *counts, int polylines)
{
    int total = 0;
    for (int i = 0; i < polylines; ++i)
        total += static_cast<int>(counts[i]);
    Record("PolyPolyline %d%s", polylines, pointList(points, total).c_str());
    return m_hDC ? ::PolyPolyline(m_hDC, points, counts, polylines) : TRUE;
}
// The count must be one more than a multiple of three: a start point, then two control points and
// an end point for each curve, so 4 points for one curve and 7 for two.
BOOL CDC::PolyBezier(const POINT *points, int count)
{
    Record("PolyBezier%s", pointList(points, count).c_str());
    return m_hDC ? ::PolyBezier(m_hDC, points, count) : TRUE;
}
// Starts at the current position, so the count is a plain multiple of three, and it moves the
// position to the last end point.
BOOL CDC::PolyBezierTo(const POINT *points, int count)
{
    Record("PolyBezierTo%s", pointList(points, count).c_str());
    return m_hDC ? ::PolyBezierTo(m_hDC, points, count) : TRUE;
}
// The rectangle must not be null, as it is read for the log before the DC is checked. A null brush
// is still logged but paints nothing.
void CDC::FillRect(LPCRECT rect, CBrush *brush)
{
    Record("FillRect %ld %ld %ld %ld", static_cast<long>(rect->left), static_cast<long>(rect->top),
           static_cast<long>(rect->right), static_cast<long>(rect->bottom));
    if (m_hDC && brush)
        ::FillRect(m_hDC, rect, static_cast<HBRUSH>(brush->m_hObject));
}
void CDC::FillSolidRect(LPCRECT rect, COLORREF c)
{
    Record("FillSolidRect %ld %ld %ld %ld %06lX", static_cast<long>(rect->left), static_cast<long>(rect->top),
           static_cast<long>(rect->right), static_cast<long>(rect->bottom), static_cast<unsigned long>(c));
    if (!m_hDC)
        return;
    // An opaque ExtTextOut fills with the background colour; the DC's own
    // background colour is put back afterwards.
    const COLORREF old = ::SetBkColor(m_hDC, c);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF c)
{
    // Turned into edges here, so both overloads log alike: x 10, y 20, width 30 and height 5 are
    // recorded as 10 20 40 25.
    const RECT r = {x, y, x + cx, y + cy};
    FillSolidRect(&r, c);
}
void CDC::FrameRect(LPCRECT rect, CBrush *brush)
{
    Record("FrameRect %ld %ld %ld %ld", static_cast<long>(rect->left), static_cast<long>(rect->top),
           static_cast<long>(rect->right), static_cast<long>(rect->bottom));
    if (m_hDC && brush)
        ::FrameRect(m_hDC, rect, static_cast<HBRUSH>(brush->m_hObject));
}
void CDC::InvertRect(LPCRECT rect)
{
    Record("InvertRect %ld %ld %ld %ld", static_cast<long>(rect->left), static_cast<long>(rect->top),
           static_cast<long>(rect->right), static_cast<long>(rect->bottom));
    if (m_hDC)
        ::InvertRect(m_hDC, rect);
}
void CDC::DrawFocusRect(LPCRECT rect)
{
    Record("DrawFocusRect %ld %ld %ld %ld", static_cast<long>(rect->left), static_cast<long>(rect->top),
           static_cast<long>(rect->right), static_cast<long>(rect->bottom));
    if (m_hDC)
        ::DrawFocusRect(m_hDC, rect);
}
void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight)
{
    Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    // Top and left edges in one colour, bottom and right in the other, one
    // pixel wide.
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    // A width of -1 makes the strip run back from the far edge: with x 0 and cx 10 it spans 10 to
    // 9, which is column 9. The top strip ends one pixel short, so the top right corner takes the
    // second colour.
    FillSolidRect(x + cx, y, -1, cy, bottomRight);
    FillSolidRect(x, y + cy, cx, -1, bottomRight);
}
BOOL CDC::DrawEdge(LPRECT rect, UINT edge, UINT flags)
{
    // Logged before the call, because DrawEdge may shrink the rectangle when the flags ask for it.
    // Without a DC the rectangle stays unchanged.
    Record("DrawEdge %ld %ld %ld %ld %u %u", static_cast<long>(rect->left), static_cast<long>(rect->top),
           static_cast<long>(rect->right), static_cast<long>(rect->bottom), edge, flags);
    return m_hDC ? ::DrawEdge(m_hDC, rect, edge, flags) : TRUE;
}
BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop)
{
    Record("PatBlt %d %d %d %d %06lX", x, y, w, h, static_cast<unsigned long>(rop));
    return m_hDC ? ::PatBlt(m_hDC, x, y, w, h, rop) : TRUE;
}
int CDC::SetDIBitsToDevice(int x, int y, DWORD w, DWORD h, int xSrc, int ySrc, UINT startScan, UINT lines,
                           const void *bits, const BITMAPINFO *info, UINT usage)
{
    // The log keeps the bitmap's width and height from its header, or 0 0 without one, but not the
    // pixels.
    Record("SetDIBitsToDevice %d %d %lu %lu %d %d %u %u header %ld %ld", x, y, static_cast<unsigned long>(w),
           static_cast<unsigned long>(h), xSrc, ySrc, startScan, lines,
           info ? static_cast<long>(info->bmiHeader.biWidth) : 0L,
           info ? static_cast<long>(info->bmiHeader.biHeight) : 0L);
    return m_hDC ? ::SetDIBitsToDevice(m_hDC, x, y, w, h, xSrc, ySrc, startScan, lines, bits, info, usage)
                 : static_cast<int>(lines);
}

int CDC::StretchDIBits(int x, int y, int w, int h, int xSrc, int ySrc, int wSrc, int hSrc, const void *bits,
                       const BITMAPINFO *info, UINT usage, DWORD rop)
{
    Record("StretchDIBits %d %d %d %d %d %d %d %d %06lX header %ld %ld", x, y, w, h, xSrc, ySrc, wSrc, hSrc,
           static_cast<unsigned long>(rop), info ? static_cast<long>(info->bmiHeader.biWidth) : 0L,
           info ? static_cast<long>(info->bmiHeader.biHeight) : 0L);
    return m_hDC ? ::StretchDIBits(m_hDC, x, y, w, h, xSrc, ySrc, wSrc, hSrc, bits, info, usage, rop) : hSrc;
}

BOOL CDC::BitBlt(int x, int y, int w, int h, CDC *src, int xSrc, int ySrc, DWORD rop)
{
    Record("BitBlt %d %d %d %d %d %d %06lX", x, y, w, h, xSrc, ySrc, static_cast<unsigned long>(rop));
    // A null source is passed on for raster operations that read no source, such as BLACKNESS. The
    // log does not tell which DC the pixels came from.
    return m_hDC ? ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xSrc, ySrc, rop) : TRUE;
}
BOOL CDC::StretchBlt(int x, int y, int w, int h, CDC *src, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop)
{
    Record("StretchBlt %d %d %d %d %d %d %d %d %06lX", x, y, w, h, xSrc, ySrc, wSrc, hSrc,
           static_cast<unsigned long>(rop));
    return m_hDC ? ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xSrc, ySrc, wSrc, hSrc, rop) : TRUE;
}
BOOL CDC::DrawIcon(int x, int y, HICON icon)
{
    Record("DrawIcon %d %d", x, y);
    return m_hDC ? ::DrawIcon(m_hDC, x, y, icon) : TRUE;
}
BOOL CDC::TextOut(int x, int y, LPCSTR text, int count)
{
    // The precision limits the log to count characters, so the text needs no terminator.
    Record("TextOut %d %d %.*s", x, y, count, text);
    return m_hDC ? ::TextOutA(m_hDC, x, y, text, count) : TRUE;
}
BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count, const INT *dx)
{
    // The text may be null when the call only fills the rectangle; an empty string then takes its
    // place in the log.
    Record("ExtTextOut %d %d %u %.*s", x, y, options, static_cast<int>(count), text ? text : "");
    return m_hDC ? ::ExtTextOutA(m_hDC, x, y, options, rect, text, count, dx) : TRUE;
}
int CDC::DrawText(LPCSTR text, int count, LPRECT rect, UINT format)
{
    // A negative count means that the text ends at its terminator, so its length is measured for
    // the log while GDI still gets the original count.
    Record("DrawText %u %.*s", format, count < 0 ? static_cast<int>(std::strlen(text)) : count, text);
    return m_hDC ? ::DrawTextA(m_hDC, text, count, rect, format) : 0;
}
CSize CDC::GetTextExtent(LPCSTR text, int count) const
{
    SIZE s = {0, 0};
    // Measured with the font selected in the attribute DC. Without one the size stays zero.
    if (m_hAttribDC)
        ::GetTextExtentPoint32A(m_hAttribDC, text, count, &s);
    return CSize(s);
}
BOOL CDC::GetTextMetrics(TEXTMETRICA *tm) const
{
    if (!m_hAttribDC) {
        *tm = TEXTMETRICA();
        return FALSE;
    }
    return ::GetTextMetricsA(m_hAttribDC, tm);
}

// For use while handling WM_PAINT: BeginPaint also marks the update area as painted. The window
// must not be null. If no DC is given the constructor throws, and then this class's destructor
// does not run.
CPaintDC::CPaintDC(CWnd *wnd) : m_ps(), m_hWnd(wnd->m_hWnd)
{
    if (!Attach(::BeginPaint(m_hWnd, &m_ps)))
        AfxThrowResourceException();
}
CPaintDC::~CPaintDC()
{
    ::EndPaint(m_hWnd, &m_ps);
    // EndPaint has already released the DC, so it is detached to keep the base destructor from
    // calling DeleteDC on it.
    Detach();
}

// A null window gives the DC of the whole screen. The handle is stored because ReleaseDC needs the
// same window again.
CClientDC::CClientDC(CWnd *wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr)
{
    if (!Attach(::GetDC(m_hWnd)))
        AfxThrowResourceException();
}
// Detach returns the handle for the release and empties the object in the same step, so the base
// destructor has nothing left to delete.
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

// Covers the whole window with its caption and borders, and its origin is the window's top left
// corner, not that of the client area.
CWindowDC::CWindowDC(CWnd *wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr)
{
    if (!Attach(::GetWindowDC(m_hWnd)))
        AfxThrowResourceException();
}
CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }
