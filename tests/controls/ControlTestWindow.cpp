/*
 * Starts MFC and the common controls, and gives control tests a visible parent window that keeps
 * the code and bytes of each notification it gets, and a memory surface of 32 bits a pixel.
 * Building a RecordingParent calls startWindows first, so tests need no set-up before it. The
 * surface owns its device context and bitmap and frees both in its destructor.
 */
#include "tests/controls/ControlTestWindow.h"

namespace QZTest {

void startWindows()
{
    static bool started = false;
    if (started)
        return;
    // Holds the result, so a failed start is tried again at the next call.
    started = AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&icc);
}

RecordingParent::RecordingParent()
{
    startWindows();
    CreateEx(0, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)), "parent",
             WS_POPUP | WS_VISIBLE, CRect(10, 10, 410, 410), nullptr, 0);
}

RecordingParent::~RecordingParent()
{
    if (m_hWnd)
        DestroyWindow();
}

BOOL RecordingParent::OnNotify(WPARAM, LPARAM lParam, LRESULT *result)
{
    const NMHDR *header = reinterpret_cast<const NMHDR *>(lParam);
    codes.push_back(header->code);
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(lParam);
    records.emplace_back(bytes, bytes + 64);
    *result = 0;
    return TRUE;
}

MemoryDC::MemoryDC(int width, int height, COLORREF fill)
{
    HDC screen = ::GetDC(nullptr);
    dc_.Attach(::CreateCompatibleDC(screen));
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows run from the top down.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void *bits = nullptr;
    bitmap_ = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ::ReleaseDC(nullptr, screen);
    old_ = ::SelectObject(dc_.m_hDC, bitmap_);
    CRect all(0, 0, width, height);
    dc_.FillSolidRect(&all, fill);
}

MemoryDC::~MemoryDC()
{
    ::SelectObject(dc_.m_hDC, old_);
    ::DeleteObject(bitmap_);
    ::DeleteDC(dc_.Detach());
}

// Draws the colour on a 1 x 1 surface and reads it back, for comparing with pixels.
COLORREF stored(COLORREF c)
{
    MemoryDC probe(1, 1, c);
    return probe.at(0, 0);
}

} // namespace QZTest
