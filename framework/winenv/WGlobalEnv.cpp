#include "framework/winenv/WGlobalEnv.h"

#include "platform/mfc/win32/WinApp.h"

#include <float.h>

namespace QZ {

UINT WGlobalEnv::formatQZF = 0;
UINT WGlobalEnv::formatFlagQZF = 0;
UINT WGlobalEnv::formatStrokes = 0;

namespace {

// The exception-mask bits of the control word (invalid, denormal, divide by
// zero, overflow, underflow, inexact).
constexpr unsigned kAllExceptions = _MCW_EM;

HWND ownerWindow()
{
    CWinThread *t = AfxGetThread();
    CWnd *w = t ? t->m_pMainWnd : nullptr;
    HWND h = w ? w->GetSafeHwnd() : nullptr;
    return h && ::IsWindow(h) ? h : nullptr;
}

} // namespace

WGlobalEnv::WGlobalEnv()
    : privateFormat(0), savedFpMasks(_control87(0, 0)), currentFont(nullptr), bold(0), tolerance(3)
{
    _control87(kAllExceptions, kAllExceptions);
    formatQZF = ::RegisterClipboardFormatA("Morlang::QZF");
    formatFlagQZF = ::RegisterClipboardFormatA("Morlang::flgQZF");
    formatStrokes = ::RegisterClipboardFormatA("Morlang::FStroke");
    privateFormat = static_cast<int>(formatQZF);
}

WGlobalEnv::~WGlobalEnv()
{
    _control87(savedFpMasks & kAllExceptions, kAllExceptions);
    if (currentFont)
        ::DeleteObject(currentFont);
}

void WGlobalEnv::showMessage(const char *text)
{
    if (HWND owner = ownerWindow())
        ::MessageBoxA(owner, text, "", MB_OK);
}

bool WGlobalEnv::askYesNo(const char *text)
{
    HWND owner = ownerWindow();
    return owner && ::MessageBoxA(owner, text, "", MB_YESNO) == IDYES;
}

void WGlobalEnv::showError(const char *text)
{
    if (HWND owner = ownerWindow())
        ::MessageBoxA(owner, text, "エラー", MB_OK);
}

bool WGlobalEnv::isCapsLock() { return (::GetKeyState(VK_CAPITAL) & 1) != 0; }

int WGlobalEnv::translateKey(int systemKey)
{
    switch (systemKey) {
    case VK_TAB:
        return 9;
    case VK_SHIFT:
        return 2000;
    case VK_CONTROL:
        return 2001;
    case VK_LEFT:
        return 2003;
    case VK_RIGHT:
        return 2004;
    case VK_UP:
        return 2005;
    case VK_DOWN:
        return 2006;
    case VK_PRIOR:
        return 2007;
    case VK_NEXT:
        return 2008;
    default:
        return 0;
    }
}

// Milliseconds since start-up from the performance counter: the system tick
// count moves in steps of 10 to 16 ms, too coarse for the view's 50 ms
// drawing steps.
uint32_t WGlobalEnv::tickCount()
{
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f;
        return ::QueryPerformanceFrequency(&f) && f.QuadPart > 0 ? f.QuadPart : 0;
    }();
    LARGE_INTEGER now;
    if (frequency == 0 || !::QueryPerformanceCounter(&now))
        return ::GetTickCount();
    const LONGLONG c = now.QuadPart;
    return static_cast<uint32_t>((c / frequency) * 1000 + (c % frequency) * 1000 / frequency);
}

} // namespace QZ
