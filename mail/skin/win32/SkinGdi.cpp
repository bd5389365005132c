// The graphics base's system on GDI: fonts, their metrics and 1-bit glyph
// outlines on a screen device context, and message boxes owned by the
// application's main window.
#include "framework/core/win32/ScreenDC.h"
#include "mail/skin/SkinGraphics.h"

#include "platform/mfc/win32/WinApp.h"

#include <windows.h>

#include <cstring>

namespace QZ {

namespace {

int CALLBACK faceFound(const LOGFONTA *, const TEXTMETRICA *, DWORD, LPARAM found)
{
    *reinterpret_cast<bool *>(found) = true;
    // Zero ends the enumeration, as one match is enough for hasFace.
    return 0;
}

HWND mainWindow()
{
    // Each step may give null, and a handle may outlive its window, so callers get either a live
    // window or null.
    CWinThread *t = AfxGetThread();
    CWnd *w = t ? t->m_pMainWnd : nullptr;
    HWND h = w ? w->GetSafeHwnd() : nullptr;
    return h && ::IsWindow(h) ? h : nullptr;
}

class GdiSystem : public SkinGraphics::System {
public:
    bool hasFace(const char *face) override
    {
        bool found = false;
        ScreenDC screen(nullptr);
        // The address of found travels through the LPARAM; the callback runs before EnumFontsA
        // returns, so the local is still alive. Without a device context the face counts as
        // missing.
        if (screen.dc)
            ::EnumFontsA(screen.dc, face, faceFound, reinterpret_cast<LPARAM>(&found));
        return found;
    }

    void *createFont(const char *face, int height, bool bold, bool italic) override
    {
        return ::CreateFontA(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic ? TRUE : FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, face);
    }

    void deleteFont(void *font) override { ::DeleteObject(static_cast<HFONT>(font)); }

    bool fontMetrics(void *font, int *height, int *ascent, int *descent) override
    {
        ScreenDC screen(static_cast<HFONT>(font));
        TEXTMETRICA tm;
        if (!screen.dc || !::GetTextMetricsA(screen.dc, &tm))
            return false;
        *height = tm.tmHeight;
        *ascent = tm.tmAscent;
        *descent = tm.tmDescent;
        return true;
    }

    int glyphBitmap(void *font, unsigned code, SkinGraphics::GlyphMetrics *metrics, uint8_t *buffer, int size) override
    {
        ScreenDC screen(static_cast<HFONT>(font));
        if (!screen.dc)
            return -1;
        // GetGlyphOutlineA requires a transform. Its entries are fixed-point numbers with a whole
        // part and a fraction, so a value of 1 with a zero fraction on the diagonal leaves the
        // glyph unchanged.
        MAT2 identity;
        std::memset(&identity, 0, sizeof identity);
        identity.eM11.value = 1;
        identity.eM22.value = 1;
        GLYPHMETRICS gm;
        std::memset(&gm, 0, sizeof gm);
        // With a null buffer the size passed is 0 and GDI returns the bytes the bitmap needs, so a
        // caller can ask first, allocate, then call again. The metrics are filled in both cases.
        const DWORD got = ::GetGlyphOutlineA(screen.dc, code, GGO_BITMAP, &gm, buffer ? static_cast<DWORD>(size) : 0,
                                             buffer, &identity);
        // Failure becomes -1, apart from 0, which a glyph without any pixels, such as a space, may
        // give.
        if (got == GDI_ERROR)
            return -1;
        metrics->blackBoxWidth = static_cast<int>(gm.gmBlackBoxX);
        metrics->blackBoxHeight = static_cast<int>(gm.gmBlackBoxY);
        metrics->originX = gm.gmptGlyphOrigin.x;
        metrics->originY = gm.gmptGlyphOrigin.y;
        metrics->advance = gm.gmCellIncX;
        return static_cast<int>(got);
    }

    void showMessage(const char *text) override
    {
        // With no main window the message is dropped.
        if (HWND owner = mainWindow())
            ::MessageBoxA(owner, text, "", MB_OK);
    }

    bool askYesNo(const char *text) override
    {
        HWND owner = mainWindow();
        // With no main window nothing is asked and the answer is no.
        return owner && ::MessageBoxA(owner, text, "", MB_YESNO) == IDYES;
    }
};

} // namespace

SkinGraphics::System *defaultSkinSystem()
{
    // One instance serves the whole program; callers must not delete it.
    static GdiSystem system;
    return &system;
}

} // namespace QZ
