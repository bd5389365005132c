/*
 * Puts up a self-deleting start-up window and, separately, asks whether to create or open an
 * album. g_current ties the splash together: ShowSplash sets it, the destructor clears it, and the
 * message filter acts only while it is set. The timer and the filter both end in Hide, after which
 * the object is gone.
 */
#include "album/dialogs/CDlgSplash.h"

#include "album/dialogs/resource.h"

IMPLEMENT_DYNAMIC(CDlgSplash, CWnd)

BEGIN_MESSAGE_MAP(CDlgSplash, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {

bool g_enabled = false;
CDlgSplash *g_current = nullptr;

} // namespace

void CDlgSplash::EnableSplash(bool enabled) { g_enabled = enabled; }

CDlgSplash *CDlgSplash::current() { return g_current; }

void CDlgSplash::ShowSplash(CWnd *parent)
{
    if (!g_enabled || g_current)
        return;
    CDlgSplash *splash = new CDlgSplash;
    // Set before Create, because a failed creation may already delete the object; the destructor
    // then clears this pointer, and the test at the end knows not to delete again.
    g_current = splash;
    if (splash->Create(parent)) {
        // Paints at once, without waiting for a message loop to run.
        splash->UpdateWindow();
        return;
    }
    // A window that was made and then refused in WM_CREATE has already
    // deleted its object on WM_NCDESTROY (which cleared the current splash).
    if (g_current == splash)
        delete splash;
}

bool CDlgSplash::FilterAppMessage(const MSG *msg)
{
    if (!g_current || !msg)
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
        g_current->Hide();
        return true;
    default:
        return false;
    }
}

CDlgSplash::CDlgSplash() = default;

CDlgSplash::~CDlgSplash()
{
    if (g_current == this)
        g_current = nullptr;
    m_bitmap.DeleteObject();
}

BOOL CDlgSplash::Create(CWnd *parent)
{
    // Loaded first, as the bitmap's size becomes the window's. On failure no window exists, so
    // ShowSplash deletes the object.
    if (!m_bitmap.LoadBitmap(IDB_SPLASH))
        return FALSE;
    BITMAP info = {};
    m_bitmap.GetBitmap(&info);
    static CString className;
    if (className.IsEmpty())
        className = AfxRegisterWndClass(0, ::LoadCursorA(nullptr, IDC_ARROW));
    return CreateEx(0, className, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, info.bmWidth, info.bmHeight,
                    parent ? parent->GetSafeHwnd() : nullptr, nullptr);
}

void CDlgSplash::PostNcDestroy() { delete this; }

void CDlgSplash::Hide()
{
    // DestroyWindow ends in PostNcDestroy, which deletes this object, so nothing after it may
    // touch a member; the code below uses only the application's main window.
    if (m_hWnd)
        DestroyWindow();
    else
        delete this;
    if (CWnd *main = AfxGetMainWnd())
        if (main->GetSafeHwnd())
            main->UpdateWindow();
}

int CDlgSplash::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    CenterWindow();
    SetTimer(kTimer, kMilliseconds);
    return 0;
}

void CDlgSplash::OnPaint()
{
    CPaintDC dc(this);
    CDC memory;
    if (!m_bitmap.m_hObject || !memory.CreateCompatibleDC(&dc))
        return;
    BITMAP info = {};
    m_bitmap.GetBitmap(&info);
    CBitmap *old = memory.SelectObject(&m_bitmap);
    dc.BitBlt(0, 0, info.bmWidth, info.bmHeight, &memory, 0, 0, SRCCOPY);
    // A bitmap still selected into a device context cannot be deleted, so the old one goes back
    // first.
    memory.SelectObject(old);
}

void CDlgSplash::OnTimer(UINT_PTR) { Hide(); }

IMPLEMENT_DYNAMIC(CDlgStartChoice, CDialog)

BEGIN_MESSAGE_MAP(CDlgStartChoice, CDialog)
ON_BN_CLICKED(IDC_START_NEW, OnNew)
ON_BN_CLICKED(IDC_START_OPEN, OnOpen)
END_MESSAGE_MAP()

CDlgStartChoice::CDlgStartChoice(CWnd *parent) : CDialog(IDD_START_CHOICE, parent) {}

void CDlgStartChoice::OnNew()
{
    // After Cancel m_choice still holds its initial 0, the same as for open, so the caller has to
    // test the DoModal result first.
    m_choice = 1;
    EndDialog(IDOK);
}

void CDlgStartChoice::OnOpen()
{
    m_choice = 0;
    EndDialog(IDOK);
}
