#include "mail/app/CSplashWnd.h"

bool CSplashWnd::enabled = false;

namespace {
CSplashWnd *shown = nullptr;
}

BEGIN_MESSAGE_MAP(CSplashWnd, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_TIMER()
END_MESSAGE_MAP()

CSplashWnd *CSplashWnd::current() { return shown; }

void CSplashWnd::ShowSplash(CWnd *parent)
{
    if (!enabled || shown)
        return;
    CSplashWnd *splash = new CSplashWnd;
    shown = splash;
    if (splash->create(parent)) {
        splash->UpdateWindow();
        return;
    }
    // A window refused in WM_CREATE has deleted its object already.
    if (shown == splash)
        delete splash;
}

bool CSplashWnd::FilterAppMessage(MSG *msg)
{
    if (!shown || !msg)
        return false;
    switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        shown->HideSplash();
        return true;
    default:
        return false;
    }
}

CSplashWnd::~CSplashWnd()
{
    if (shown == this)
        shown = nullptr;
    bitmap.DeleteObject();
}

BOOL CSplashWnd::create(CWnd *parent)
{
    if (!bitmap.LoadBitmap(kBitmap))
        return FALSE;
    BITMAP info = {};
    bitmap.GetBitmap(&info);
    LPCSTR cls = AfxRegisterWndClass(0, ::LoadCursorA(nullptr, IDC_ARROW));
    return CreateEx(0, cls, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, info.bmWidth, info.bmHeight,
                    parent ? parent->GetSafeHwnd() : nullptr, nullptr);
}

void CSplashWnd::HideSplash()
{
    if (m_hWnd)
        DestroyWindow();
    else
        delete this;
    if (CWnd *main = AfxGetMainWnd())
        if (main->GetSafeHwnd())
            main->UpdateWindow();
}

int CSplashWnd::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    CenterWindow();
    SetTimer(kTimer, kMilliseconds);
    return 0;
}

void CSplashWnd::OnPaint()
{
    CPaintDC dc(this);
    CDC memory;
    if (!bitmap.m_hObject || !memory.CreateCompatibleDC(&dc))
        return;
    BITMAP info = {};
    bitmap.GetBitmap(&info);
    CBitmap *old = memory.SelectObject(&bitmap);
    dc.BitBlt(0, 0, info.bmWidth, info.bmHeight, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
}

void CSplashWnd::OnTimer(UINT_PTR) { HideSplash(); }
