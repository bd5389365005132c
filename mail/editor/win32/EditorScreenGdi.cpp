// The decorated text editor's screen objects on GDI.
#include "mail/editor/EditorScreen.h"

#include "framework/tiles/MemArc.h"
#include "mail/skin/PlaneDib.h"
#include "mail/skin/SkinPlane8.h"
#include "mail/skin/win32/MailJpegBitmap.h"

#include <windows.h>

#include <vector>

namespace {

// The pictograph strip's bitmap resource.
constexpr int kPictographStrip = 136;

// Bitmaps cross this interface as void pointers that hold an HBITMAP. Those returned here belong
// to the caller, who gives them back through deleteBitmap.
class GdiScreen : public EditorScreen {
public:
    void *bitmapFromPlanes(const QZ::SkinPlaneSet &planes) override
    {
        const int w = planes.width(), h = planes.height();
        // Colour needs three planes; with fewer, or with an empty size, there is no bitmap.
        if (planes.count < 3 || w <= 0 || h <= 0)
            return nullptr;
        const std::vector<uint8_t> pixels = QZ::planesToDib24(planes);
        return QZ::bitmapFromDib24(pixels.data(), w, h);
    }

    // Repeats a w by h bitmap nx times across and ny times down: 40 by 30 with nx 3 and ny 2 gives
    // 120 by 60. The source bitmap stays the caller's.
    void *tileBitmap(void *bitmap, int w, int h, int nx, int ny) override
    {
        HDC screen = ::GetDC(nullptr);
        if (!screen)
            return nullptr;
        // Made from the screen's DC, because a new memory DC holds a monochrome bitmap and would
        // yield a monochrome tile.
        HBITMAP tile = ::CreateCompatibleBitmap(screen, w * nx, h * ny);
        HDC from = ::CreateCompatibleDC(screen), to = ::CreateCompatibleDC(screen);
        if (tile && from && to) {
            // GDI selects a bitmap into one DC at a time, so both are put back before the DCs go.
            HGDIOBJ oldFrom = ::SelectObject(from, static_cast<HBITMAP>(bitmap));
            HGDIOBJ oldTo = ::SelectObject(to, tile);
            for (int y = 0; y < ny; ++y)
                for (int x = 0; x < nx; ++x)
                    ::BitBlt(to, x * w, y * h, w, h, from, 0, 0, SRCCOPY);
            ::SelectObject(to, oldTo);
            ::SelectObject(from, oldFrom);
        }
        if (from)
            ::DeleteDC(from);
        if (to)
            ::DeleteDC(to);
        ::ReleaseDC(nullptr, screen);
        return tile;
    }

    void *loadPictographStrip() override
    {
        return ::LoadBitmapA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kPictographStrip));
    }

    void deleteBitmap(void *bitmap) override
    {
        if (bitmap)
            ::DeleteObject(static_cast<HBITMAP>(bitmap));
    }

    bool encodeBitmap(void *bitmap, int w, int h, QZ::AlignedBuf &out) override
    {
        return QZ::encodeBitmapToJpeg(static_cast<HBITMAP>(bitmap), w, h, out);
    }

    void *bitmapFromJpeg(const void *bytes, int size, int *w, int *h) override
    {
        QZ::MemArc in(const_cast<void *>(bytes), size);
        return QZ::decodeJpegToBitmap(in, w, h, size);
    }
};

} // namespace

EditorScreen *defaultEditorScreen()
{
    static GdiScreen screen;
    return &screen;
}
