/*
 * Selects fonts, measures text and fetches glyphs as bitmaps or outlines, and also runs the
 * file-open dialog. selectFont sets the state the glyph methods depend on: the font handle, the
 * bold flag, the curve tolerance and two cache keys, one for each outline mode. Glyph data comes
 * from Windows through systemGlyph, normally in two calls, first for the size and then for the
 * data. Outlines are kept in the shared GlyphCache under those keys, so a glyph is converted only
 * when its contours are not there yet. getTextExtent and textToMask do not use the selected font.
 */
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/core/AlignedBuf.h"
#include "framework/core/win32/ScreenDC.h"
#include "framework/winenv/PathCopy.h"
#include "framework/winenv/WGlobalEnv.h"

#include "platform/mfc/win32/FileDialog.h"

#include <cmath>
#include <cstring>

namespace QZ {

namespace {

// GetGlyphOutline requires a matrix. Its entries are fixed-point numbers whose value field is the
// whole part, so 1 there with a zero fraction is exactly 1.0.
MAT2 identity()
{
    MAT2 m;
    std::memset(&m, 0, sizeof m);
    m.eM11.value = 1;
    m.eM22.value = 1;
    return m;
}

// Called by EnumFonts for a matching face. One match is enough, and returning 0 ends the
// enumeration.
int CALLBACK faceFound(const LOGFONTA *, const TEXTMETRICA *, DWORD, LPARAM found)
{
    *reinterpret_cast<bool *>(found) = true;
    return 0;
}

// By the rules of CreateFont a positive height is that of the whole cell, a negative one that of
// the characters, and 0 asks for a default size.
HFONT makeFont(const char *face, int height, int weight, bool italic)
{
    return ::CreateFontA(height, 0, 0, 0, weight, italic ? TRUE : FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, 0, face);
}

// Each output is optional, so each pointer is tested before it is written.
void zeroGlyphOutputs(int *width, int *rowBytes, int *height, int origin[2], int *advance)
{
    if (width)
        *width = 0;
    if (rowBytes)
        *rowBytes = 0;
    if (height)
        *height = 0;
    if (origin)
        origin[0] = origin[1] = 0;
    if (advance)
        *advance = 0;
}

// Wine hands a vertical face's turned glyphs turned about the glyph origin,
// though their metrics (like Windows' outlines) put them in the glyph's cell:
// the turned em box from the pen to the advance, its top at the ascent. Move
// the outline where its metrics place it, by whole pixels: the black box is
// the outline's bounds rounded outwards, so an outline already there stays.
void placeAsMetrics(TmpPolyPolygon<float> &outline, const GLYPHMETRICS &gm)
{
    float left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    for (int i = 0; i < outline.count; ++i)
        for (int j = 0; j < outline.items[i].count; ++j) {
            const TmpPoint<float> &p = outline.items[i].items[j];
            // The first point sets all four bounds. Starting from zero would wrongly pull the
            // origin into the box.
            if (!any) {
                left = right = p.x;
                top = bottom = p.y;
                any = true;
            }
            left = std::fmin(left, p.x);
            right = std::fmax(right, p.x);
            top = std::fmin(top, p.y);
            bottom = std::fmax(bottom, p.y);
        }
    // An outline without points, such as a space, has nothing to move.
    if (!any)
        return;
    // Compares the centres of the two boxes. Outline y grows downwards while the metrics' origin y
    // grows upwards, hence the minus sign. With origin (2, 20) and a 10 x 20 box the centre is (7,
    // -10); an outline spanning x from -18 to -8 has its centre at -13 and moves by 20.
    const double boxX = gm.gmptGlyphOrigin.x + 0.5 * gm.gmBlackBoxX;
    const double boxY = -gm.gmptGlyphOrigin.y + 0.5 * gm.gmBlackBoxY;
    const float dx = static_cast<float>(std::lround(boxX - 0.5 * (static_cast<double>(left) + right)));
    const float dy = static_cast<float>(std::lround(boxY - 0.5 * (static_cast<double>(top) + bottom)));
    if (dx == 0 && dy == 0)
        return;
    for (int i = 0; i < outline.count; ++i)
        outline.items[i].offset(TmpPoint<float>(dx, dy));
}

} // namespace

DWORD WGlobalEnv::systemGlyph(UINT code, UINT format, GLYPHMETRICS *metrics, DWORD size, void *buffer)
{
    // The screen DC is taken anew for each call, so no device context is held between calls.
    ScreenDC screen(currentFont);
    const MAT2 m = identity();
    return screen.dc ? ::GetGlyphOutlineA(screen.dc, code, format, metrics, size, buffer, &m) : GDI_ERROR;
}

int WGlobalEnv::selectFont(const char *face, int height, bool italic, int tol, bool isBold)
{
    // The previous font is released before a new one is made, so repeated selection does not use
    // up GDI handles.
    if (currentFont) {
        ::DeleteObject(currentFont);
        currentFont = nullptr;
    }
    if (!face)
        face = "ＭＳ Ｐ明朝";
    // Only the name used to create the font may lose its '@'. The keys keep the face as asked for,
    // and getGlyphOutline looks at that '@' to decide on placement.
    const char *use = face;
    if (face[0] == '@') {
        // A vertical-writing face: its own name when the system lists it.
        bool found = false;
        ScreenDC screen(nullptr);
        if (screen.dc)
            ::EnumFontsA(screen.dc, face, faceFound, reinterpret_cast<LPARAM>(&found));
        if (!found)
            use = face + 1;
    }
    bold = isBold ? 1 : 0;
    currentFont = makeFont(use, height, isBold ? 700 : 400, italic);
    // A tolerance of 0 means 3 for the curves, but the keys below store the 0 as given. Asking for
    // 0 and for 3 therefore gives separate cache keys with equal curves.
    tolerance = tol ? tol : 3;
    for (int mode = 0; mode < 2; ++mode) {
        GlyphFontKey &k = keys[mode];
        k.face = String(face);
        k.height = height;
        k.italic = italic ? 1 : 0;
        k.mode = static_cast<uint8_t>(mode);
        k.tolerance = tol;
        // Must come last, after the other fields of the key have been set.
        k.computeHash();
    }
    return tolerance;
}

bool WGlobalEnv::isJapaneseFont(const char *face)
{
    // Windows substitutes another font for a face it lacks, so the answer describes the font
    // actually picked, by its character set.
    HFONT f = makeFont(face, 50, 400, false);
    if (!f)
        return false;
    bool japanese = false;
    {
        // The inner scope ends the screen DC before the font is deleted; a font still selected
        // into a DC must not be deleted.
        ScreenDC screen(f);
        TEXTMETRICA tm;
        japanese = screen.dc && ::GetTextMetricsA(screen.dc, &tm) && tm.tmCharSet == SHIFTJIS_CHARSET;
    }
    ::DeleteObject(f);
    return japanese;
}

void WGlobalEnv::getTextExtent(int *width, int *height, const char *text, int)
{
    // A fresh memory DC carries the system's default font, the same one textToMask draws with. A
    // null text or a failed DC gives 0 x 0.
    HDC dc = ::CreateCompatibleDC(nullptr);
    SIZE sz = {0, 0};
    if (dc && text)
        ::GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &sz);
    if (dc)
        ::DeleteDC(dc);
    if (width)
        *width = sz.cx;
    if (height)
        *height = sz.cy;
}

bool WGlobalEnv::getTextMetrics(TextMetrics *out)
{
    ScreenDC screen(currentFont);
    TEXTMETRICA tm;
    if (!screen.dc || !::GetTextMetricsA(screen.dc, &tm))
        return false;
    out->height = tm.tmHeight;
    out->ascent = tm.tmAscent;
    out->descent = tm.tmDescent;
    return true;
}

bool WGlobalEnv::getGlyphBitmap(int code, AlignedBuf *glyph, int *width, int *rowBytes, int *height,
                                int origin[2], int *advance)
{
    GLYPHMETRICS gm;
    std::memset(&gm, 0, sizeof gm);
    // With no buffer the call returns the number of bytes needed and fills in the metrics. Zero
    // means a glyph without pixels.
    const DWORD size = systemGlyph(static_cast<UINT>(code), GGO_BITMAP, &gm, 0, nullptr);
    // Rows of one-bit pixels are padded to 32 bits: a width of 32 gives 4 bytes and a width of 33
    // gives 8.
    const int rb = static_cast<int>(((gm.gmBlackBoxX + 31) >> 5) * 4);
    const int h = static_cast<int>(gm.gmBlackBoxY);
    // No bitmap, or fewer bytes than the metrics describe: nothing a caller
    // could size a buffer from.
    const bool blank = size == 0;
    // The product is taken in 64 bits so that it cannot overflow and slip past the test.
    if (size == GDI_ERROR || (!blank && static_cast<uint64_t>(rb) * static_cast<uint64_t>(h) > size)) {
        if (glyph)
            glyph->release();
        zeroGlyphOutputs(width, rowBytes, height, origin, advance);
        return false;
    }
    if (glyph) {
        // A buffer that already has the right size is reused.
        if (static_cast<DWORD>(glyph->count) != size || !glyph->data)
            glyph->allocBytes(static_cast<int>(size));
        // The data call can fail even though the size call succeeded; the buffer and outputs are
        // then emptied just as for a missing glyph.
        if (!blank && systemGlyph(static_cast<UINT>(code), GGO_BITMAP, &gm, size, glyph->data) == GDI_ERROR) {
            glyph->release();
            zeroGlyphOutputs(width, rowBytes, height, origin, advance);
            return false;
        }
    }
    // A blank glyph (a space) has an advance but no bits.
    if (width)
        *width = blank ? 0 : static_cast<int>(gm.gmBlackBoxX);
    if (rowBytes)
        *rowBytes = blank ? 0 : rb;
    if (height)
        *height = blank ? 0 : h;
    if (origin) {
        origin[0] = gm.gmptGlyphOrigin.x;
        origin[1] = gm.gmptGlyphOrigin.y;
    }
    if (advance)
        *advance = gm.gmCellIncX;
    // Thickens the bits in the caller's buffer only. The width, origin and advance reported above
    // are the same with or without bold.
    if (bold && glyph && !blank)
        smearBold(glyph->bytes(), rb, h);
    return true;
}

void WGlobalEnv::getGlyphOutline(unsigned code, TmpPolyPolygon<float> *polygons, float *advance, int mode)
{
    // The two modes are converted differently, so they are cached under separate keys.
    const GlyphFontKey &key = keys[mode == 0 ? 0 : 1];
    GlyphCache &cache = GlyphCache::instance();
    GlyphCacheEntry *entry = cache.find(key, code);
    float adv = 0;
    if (!entry) {
        GLYPHMETRICS gm;
        std::memset(&gm, 0, sizeof gm);
        // Only the size and metrics are fetched at first. A caller who wants just the advance
        // never pays for converting the outline.
        const DWORD size = systemGlyph(code, GGO_NATIVE, &gm, 0, nullptr);
        if (size == GDI_ERROR) {
            // A double-byte code the font cannot outline: its two bytes side by side.
            if (code > 0xFF) {
                float a1 = 0, a2 = 0;
                // Each half goes through the full path again, including the cache. For 0x8140
                // these are 0x81 and 0x40. The recursion ends because a code up to 0xFF that fails
                // adds nothing and has advance 0.
                getGlyphOutline(code >> 8, polygons, &a1, mode);
                TmpPolyPolygon<float> second;
                second.reserve(64);
                second.step = 64;
                getGlyphOutline(code & 0xFF, polygons ? &second : nullptr, &a2, mode);
                if (polygons)
                    for (int i = 0; i < second.count; ++i) {
                        // The second half starts where the first one ends: with advances 12 and 8
                        // it moves right by 12, and the pair advances by 20.
                        second.items[i].offset(TmpPoint<float>(a1, 0));
                        polygons->add(second.items[i]);
                    }
                adv = a1 + a2;
            }
            if (advance)
                *advance = adv;
            return;
        }
        entry = cache.insert(key, code, static_cast<float>(gm.gmCellIncX), static_cast<int>(size));
    }
    adv = entry->advance;
    if (polygons) {
        // Contours are added to the caller's list, which is never cleared here.
        if (entry->polygons) {
            for (int i = 0; i < entry->polygons->count; ++i)
                polygons->add(entry->polygons->items[i]);
        } else {
            // The contours are gathered apart from the caller's list. Vertical faces are put in
            // place before the copy and the caching, so cached contours need no further move.
            TmpPolyPolygon<float> own;
            const DWORD size = static_cast<DWORD>(entry->outlineBytes);
            if (size > 0) {
                HGLOBAL block = ::GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size);
                if (block) {
                    GLYPHMETRICS gm;
                    std::memset(&gm, 0, sizeof gm);
                    if (systemGlyph(code, GGO_NATIVE, &gm, size, block) != GDI_ERROR &&
                        convertNativeOutline(static_cast<const uint8_t *>(static_cast<void *>(block)), size,
                                             mode == 0 ? 0 : 1, static_cast<float>(tolerance), own) &&
                        key.face.c_str()[0] == '@')
                        placeAsMetrics(own, gm);
                    ::GlobalFree(block);
                }
            }
            for (int i = 0; i < own.count; ++i)
                polygons->add(own.items[i]);
            // Only this glyph's contours are kept, whatever the list held before.
            cache.storePolygons(entry, own);
        }
    }
    if (advance)
        *advance = adv;
}

FBitmap *WGlobalEnv::textToMask(const char *text, int, int)
{
    if (!text)
        return nullptr;
    HDC dc = ::CreateCompatibleDC(nullptr);
    if (!dc)
        return nullptr;
    const int len = static_cast<int>(std::strlen(text));
    SIZE sz = {0, 0};
    ::GetTextExtentPoint32A(dc, text, len, &sz);
    FBitmap8Bit *mask = nullptr;
    HBITMAP bm = sz.cx > 0 && sz.cy > 0 ? ::CreateBitmap(sz.cx, sz.cy, 1, 1, nullptr) : nullptr;
    if (bm) {
        // Text can only be drawn once a bitmap is selected. The old one is kept because it must be
        // selected again before this bitmap can be deleted.
        HGDIOBJ old = ::SelectObject(dc, bm);
        ::SetBkColor(dc, 0);
        ::SetTextColor(dc, 0xFFFFFF);
        ::TextOutA(dc, 0, 0, text, len);
        try {
            mask = new FBitmap8Bit(sz.cx, sz.cy, 1);
            // The text is drawn white on black, so a pixel that is not black belongs to a letter
            // and gets full strength.
            for (int y = 0; y < sz.cy; ++y)
                for (int x = 0; x < sz.cx; ++x)
                    if (::GetPixel(dc, x, y) != 0)
                        mask->setSample(FBitmap::Point(x, y), 0xFFFF, true);
        } catch (...) {
            // Making or filling the mask may throw. The GDI handles have no owner object, so they
            // are released by hand before the exception goes on.
            delete mask;
            ::SelectObject(dc, old);
            ::DeleteObject(bm);
            ::DeleteDC(dc);
            throw;
        }
        ::SelectObject(dc, old);
        ::DeleteObject(bm);
    }
    ::DeleteDC(dc);
    return mask;
}

bool WGlobalEnv::openFileDialog(char *path, int pathSize, int, int, int)
{
    if (!path || pathSize <= 0)
        return false;
    // TRUE makes this an open dialog. If the user cancels, path stays untouched.
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr, nullptr);
    if (dlg.DoModal() != IDOK)
        return false;
    const CString chosen = dlg.GetPathName();
    copyPathBounded(path, pathSize, chosen);
    return true;
}

} // namespace QZ
