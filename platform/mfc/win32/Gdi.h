/*
 * Wraps Win32 GDI handles in small classes. The object classes share one untyped handle kept in
 * the base, and each typed class casts it back to its own handle type. A CDC takes pointers to
 * these wrappers for selecting and filling, while its inline overloads only unpack a POINT, RECT
 * or CString and pass the parts to the overload that takes plain values. The window DC classes at
 * the end take their window in the constructor and keep its HWND until destruction.
 */
#pragma once
// GDI wrappers. CDC forwards each member to its HDC; in recording mode it also
// appends one line per call to a log, so that drawing code can be tested by
// what it asked for (a recording DC needs no HDC: drawing is then skipped and
// queries answer zero).
#include "platform/mfc/Afx.h"
#include "platform/mfc/Win.h"

#include <string>
#include <vector>

class CWnd;

// Copying is deleted, so a handle cannot end up in two wrappers through an assignment or a
// by-value argument. Pass wrappers by pointer or reference.
class CGdiObject : public CObject {
    DECLARE_DYNAMIC(CGdiObject)
public:
    CGdiObject() = default;
    ~CGdiObject() override;
    CGdiObject(const CGdiObject &) = delete;
    CGdiObject &operator=(const CGdiObject &) = delete;

    // Both accessors read the member directly, so they need a real object: test a wrapper pointer
    // for null before the call. An empty wrapper gives a null handle.
    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    int GetObject(int size, LPVOID buffer) const;
    BOOL CreateStockObject(int index);
    // A temporary wrapper of a handle we do not own; freed at idle time.
    static CGdiObject *FromHandle(HGDIOBJ object);
    static void DeleteTempMap();

    // Null until a handle is put in. The typed operators below cast it with no check of the kind,
    // so a bitmap handle attached to a CPen would still come out as an HPEN.
    HGDIOBJ m_hObject = nullptr;
};

class CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)
public:
    CPen() = default;
    // A constructor cannot return a result as CreatePen does, so callers that must know whether
    // the pen exists should test the handle afterwards.
    CPen(int style, int width, COLORREF color);
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    BOOL CreatePen(int style, int width, COLORREF color);
    // The base lookup receives only an HGDIOBJ and is not told which class is wanted. The cast is
    // unchecked too, so the handle's real kind must match the parameter type.
    static CPen *FromHandle(HPEN h) { return static_cast<CPen *>(CGdiObject::FromHandle(h)); }
};

class CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)
public:
    CBrush() = default;
    // COLORREF is a plain integer type; explicit keeps a number from turning silently into a
    // brush.
    explicit CBrush(COLORREF color);
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    BOOL CreateSolidBrush(COLORREF color);
    // Writing "class" in the parameter declares CBitmap on the spot, since its definition comes
    // further down.
    BOOL CreatePatternBrush(class CBitmap *bitmap);
    BOOL CreateSysColorBrush(int index);
    static CBrush *FromHandle(HBRUSH h) { return static_cast<CBrush *>(CGdiObject::FromHandle(h)); }
};

class CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)
public:
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    BOOL CreateFontIndirect(const LOGFONTA *lf);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, LPCSTR faceName);
    // Size in tenths of a point for the DC (the screen when none).
    BOOL CreatePointFont(int pointSize, LPCSTR faceName, class CDC *dc = nullptr);
    BOOL CreatePointFontIndirect(const LOGFONTA *lf, class CDC *dc = nullptr);
    // sizeof tells GetObject how many bytes lf can take, so lf must point to a whole LOGFONTA.
    int GetLogFont(LOGFONTA *lf) const { return GetObject(sizeof *lf, lf); }
    static CFont *FromHandle(HFONT h) { return static_cast<CFont *>(CGdiObject::FromHandle(h)); }
};

class CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)
public:
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    BOOL LoadBitmap(UINT id);
    BOOL LoadBitmap(LPCSTR name);
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void *bits);
    // A fresh memory DC holds a 1 by 1 monochrome bitmap, so a bitmap made compatible with it is
    // monochrome. Pass the window's or screen's DC to get a colour one.
    BOOL CreateCompatibleBitmap(class CDC *dc, int width, int height);
    int GetBitmap(BITMAP *info) const { return GetObject(sizeof *info, info); }
    CSize GetBitmapDimension() const;
    static CBitmap *FromHandle(HBITMAP h) { return static_cast<CBitmap *>(CGdiObject::FromHandle(h)); }
};

class CRgn : public CGdiObject {
    DECLARE_DYNAMIC(CRgn)
public:
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
    BOOL CreateRectRgn(int l, int t, int r, int b);
    BOOL CreateRectRgnIndirect(LPCRECT rect);
    BOOL CreateEllipticRgn(int l, int t, int r, int b);
    BOOL CreatePolygonRgn(const POINT *points, int count, int fillMode);
    // In Win32 the destination region must exist before it is combined into. The result is a
    // region kind, not a BOOL: NULLREGION is 1, a successful but empty result, and ERROR is 0.
    int CombineRgn(const CRgn *a, const CRgn *b, int mode);
    int GetRgnBox(LPRECT rect) const;
    BOOL PtInRegion(int x, int y) const;
    BOOL PtInRegion(POINT p) const { return PtInRegion(p.x, p.y); }
    void SetRectRgn(int l, int t, int r, int b);
    int OffsetRgn(int dx, int dy);
    static CRgn *FromHandle(HRGN h) { return static_cast<CRgn *>(CGdiObject::FromHandle(h)); }
};

class CPalette : public CGdiObject {
    DECLARE_DYNAMIC(CPalette)
public:
    operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
    // LOGPALETTE declares a single entry and palNumEntries tells how many really follow, so the
    // caller allocates the rest: 256 entries take 8 + 255 * 4 = 1028 bytes.
    BOOL CreatePalette(const LOGPALETTE *palette);
    BOOL CreateHalftonePalette(class CDC *dc);
    UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY *entries) const;
    UINT SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY *entries);
    int GetEntryCount() const;
    static CPalette *FromHandle(HPALETTE h) { return static_cast<CPalette *>(CGdiObject::FromHandle(h)); }
};

class CDC : public CObject {
    DECLARE_DYNAMIC(CDC)
public:
    CDC() = default;
    ~CDC() override;
    CDC(const CDC &) = delete;
    CDC &operator=(const CDC &) = delete;

    // Drawing through the raw handle, as in ::LineTo(dc, 3, 4), goes round the members and leaves
    // no line in the log. The handle is null for a recording DC that was given none.
    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }
    BOOL Attach(HDC dc);
    HDC Detach();
    BOOL DeleteDC();
    BOOL CreateCompatibleDC(CDC *dc);
    BOOL CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA *init);
    BOOL CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA *init);
    static CDC *FromHandle(HDC dc);
    static void DeleteTempMap();
    // Whether the DC draws a print job or a print preview.
    BOOL IsPrinting() const { return m_bPrinting; }

    // Recording: every drawing and state call appends a line ("LineTo 3 4").
    void StartRecording() { m_bRecording = TRUE; }
    // Stopping keeps the lines logged so far, and starting again appends after them. Only
    // ClearRecording empties the log, and it leaves the mode as it is.
    void StopRecording() { m_bRecording = FALSE; }
    // This is the live log, not a snapshot: later recorded calls change it, and it dies with the
    // CDC. Copy it to compare two stages.
    const std::vector<std::string> &GetRecording() const { return m_record; }
    void ClearRecording() { m_record.clear(); }

    int SaveDC();
    BOOL RestoreDC(int saved);
    int SetROP2(int mode);
    int GetROP2() const;
    int SetBkMode(int mode);
    COLORREF SetBkColor(COLORREF c);
    COLORREF GetBkColor() const;
    COLORREF SetTextColor(COLORREF c);
    COLORREF GetTextColor() const;
    UINT SetTextAlign(UINT flags);
    int SetStretchBltMode(int mode);
    int SetMapMode(int mode);
    CPoint SetBrushOrg(int x, int y);
    CPoint GetViewportOrg() const;
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
    CPoint OffsetViewportOrg(int dx, int dy);
    CPoint SetWindowOrg(int x, int y);
    int IntersectClipRect(int l, int t, int r, int b);
    int IntersectClipRect(LPCRECT r) { return IntersectClipRect(r->left, r->top, r->right, r->bottom); }
    int ExcludeClipRect(int l, int t, int r, int b);
    int ExcludeClipRect(LPCRECT r) { return ExcludeClipRect(r->left, r->top, r->right, r->bottom); }
    int SelectClipRgn(CRgn *rgn);
    int GetClipBox(LPRECT rect) const;
    int GetDeviceCaps(int index) const;
    // Points are converted in place. A RECT is two points, so it needs a count of 2; the default
    // converts only its top left corner.
    BOOL DPtoLP(LPPOINT points, int count = 1) const;
    BOOL LPtoDP(LPPOINT points, int count = 1) const;

    CGdiObject *SelectObject(CGdiObject *object);
    // The inner cast picks the CGdiObject overload; without it the call would match this same
    // function and recurse forever. The outer cast relies on GDI handing back the previous object
    // of the same kind. The next three work alike.
    CPen *SelectObject(CPen *pen) { return static_cast<CPen *>(SelectObject(static_cast<CGdiObject *>(pen))); }
    CBrush *SelectObject(CBrush *brush) { return static_cast<CBrush *>(SelectObject(static_cast<CGdiObject *>(brush))); }
    CFont *SelectObject(CFont *font) { return static_cast<CFont *>(SelectObject(static_cast<CGdiObject *>(font))); }
    CBitmap *SelectObject(CBitmap *bmp) { return static_cast<CBitmap *>(SelectObject(static_cast<CGdiObject *>(bmp))); }
    // Selecting a region yields a region kind instead of the previous object, so there is nothing
    // to select back.
    int SelectObject(CRgn *rgn);
    // HGDIOBJ is a void pointer, so typed handles such as HPEN land here and the old object comes
    // back as a raw handle.
    HGDIOBJ SelectObject(HGDIOBJ object);
    CGdiObject *SelectStockObject(int index);
    CPalette *SelectPalette(CPalette *palette, BOOL forceBackground);
    UINT RealizePalette();
    CFont *GetCurrentFont() const;

    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    // The result is a colour, and black is 0, so do not test it as a BOOL.
    COLORREF SetPixel(int x, int y, COLORREF c);
    COLORREF SetPixel(POINT p, COLORREF c) { return SetPixel(p.x, p.y, c); }
    BOOL SetPixelV(int x, int y, COLORREF c);
    BOOL SetPixelV(POINT p, COLORREF c) { return SetPixelV(p.x, p.y, c); }
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT p) const { return GetPixel(p.x, p.y); }
    BOOL Rectangle(int l, int t, int r, int b);
    BOOL Rectangle(LPCRECT r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
    BOOL Ellipse(int l, int t, int r, int b);
    BOOL Ellipse(LPCRECT r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
    BOOL Polyline(const POINT *points, int count);
    BOOL Polygon(const POINT *points, int count);
    // The points of all polygons lie end to end: counts {4, 3} need 7 points. PolyPolyline takes
    // DWORD counts, so the arrays are not interchangeable.
    BOOL PolyPolygon(const POINT *points, const INT *counts, int polygons);
    BOOL PolyPolyline(const POINT *points, const DWORD *counts, int polylines);
    // Takes a start point plus three points per curve, so two curves need 7. PolyBezierTo starts
    // at the current position and needs 6.
    BOOL PolyBezier(const POINT *points, int count);
    BOOL PolyBezierTo(const POINT *points, int count);
    void FillRect(LPCRECT rect, CBrush *brush);
    void FillSolidRect(LPCRECT rect, COLORREF c);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF c);
    void FrameRect(LPCRECT rect, CBrush *brush);
    void InvertRect(LPCRECT rect);
    void DrawFocusRect(LPCRECT rect);
    void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    // The rectangle is not const because BF_ADJUST shrinks it to the area inside the edge. Pass a
    // copy if the outer bounds are still needed.
    BOOL DrawEdge(LPRECT rect, UINT edge, UINT flags);
    BOOL PatBlt(int x, int y, int w, int h, DWORD rop);
    BOOL BitBlt(int x, int y, int w, int h, CDC *src, int xSrc, int ySrc, DWORD rop);
    BOOL StretchBlt(int x, int y, int w, int h, CDC *src, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop);
    BOOL DrawIcon(int x, int y, HICON icon);
    // Device-independent transfers; the recording names the header's width
    // and height after the call's own numbers.
    int SetDIBitsToDevice(int x, int y, DWORD w, DWORD h, int xSrc, int ySrc, UINT startScan, UINT lines,
                          const void *bits, const BITMAPINFO *info, UINT usage);
    int StretchDIBits(int x, int y, int w, int h, int xSrc, int ySrc, int wSrc, int hSrc, const void *bits,
                      const BITMAPINFO *info, UINT usage, DWORD rop);

    BOOL TextOut(int x, int y, LPCSTR text, int count);
    BOOL TextOut(int x, int y, const CString &text) { return TextOut(x, y, text, text.GetLength()); }
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count, const INT *dx);
    int DrawText(LPCSTR text, int count, LPRECT rect, UINT format);
    // With DT_CALCRECT in format, the rectangle is resized to fit the text and nothing is drawn.
    int DrawText(const CString &text, LPRECT rect, UINT format)
    {
        return DrawText(text, text.GetLength(), rect, format);
    }
    CSize GetTextExtent(LPCSTR text, int count) const;
    CSize GetTextExtent(const CString &text) const { return GetTextExtent(text, text.GetLength()); }
    BOOL GetTextMetrics(TEXTMETRICA *tm) const;

    HDC m_hDC = nullptr;
    BOOL m_bPrinting = FALSE;
    // Separate from m_hDC: neither the HDC conversion nor GetSafeHdc looks at it.
    HDC m_hAttribDC = nullptr;

protected:
    // Appends the call to the log in recording mode.
    void Record(const char *format, ...) const;

private:
    BOOL m_bRecording = FALSE;
    // Mutable because Record is const, which lets const queries log as well.
    mutable std::vector<std::string> m_record;
};

// BeginPaint/EndPaint for a window's WM_PAINT.
class CPaintDC : public CDC {
    DECLARE_DYNAMIC(CPaintDC)
public:
    explicit CPaintDC(CWnd *wnd);
    // The body of this destructor runs before ~CDC, so the handle, m_ps and m_hWnd are all still
    // there for EndPaint.
    ~CPaintDC() override;
    PAINTSTRUCT m_ps;

protected:
    HWND m_hWnd;
};

// GetDC/ReleaseDC of the client area (the screen for a null window).
class CClientDC : public CDC {
    DECLARE_DYNAMIC(CClientDC)
public:
    explicit CClientDC(CWnd *wnd);
    ~CClientDC() override;

protected:
    // ReleaseDC must get the same window as GetDC. Keeping the HWND means the CWnd object is not
    // needed for that.
    HWND m_hWnd;
};

// GetWindowDC/ReleaseDC of the whole window.
class CWindowDC : public CDC {
    DECLARE_DYNAMIC(CWindowDC)
public:
    // The origin is the corner of the whole window, frame and title bar included, so client
    // coordinates do not fit here.
    explicit CWindowDC(CWnd *wnd);
    ~CWindowDC() override;

protected:
    HWND m_hWnd;
};
