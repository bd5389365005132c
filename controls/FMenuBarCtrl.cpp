#include "controls/FMenuBarCtrl.h"

IMPLEMENT_DYNAMIC(FMenuBarCtrl, CStatic)

BEGIN_MESSAGE_MAP(FMenuBarCtrl, CStatic)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
ON_WM_SIZE()
ON_WM_NCHITTEST()
ON_WM_CREATE()
ON_WM_NCLBUTTONDOWN()
ON_WM_NCLBUTTONUP()
END_MESSAGE_MAP()

namespace {
// Only one bar tracks a pop-up at a time: the hook's owner.
FMenuBarCtrl *hookOwner = nullptr;
} // namespace

FMenuBarCtrl::FMenuBarCtrl()
{
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        font.CreateFontIndirect(&metrics.lfMenuFont);
}

FMenuBarCtrl::~FMenuBarCtrl()
{
    if (hook)
        ::UnhookWindowsHookEx(hook);
    if (hookOwner == this)
        hookOwner = nullptr;
}

FMenuBarCtrl::Host *FMenuBarCtrl::host() { return dynamic_cast<Host *>(AfxGetMainWnd()); }

int FMenuBarCtrl::GetBarHeight()
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = font.m_hObject ? ::SelectObject(dc, font.m_hObject) : nullptr;
    TEXTMETRICA tm{};
    ::GetTextMetricsA(dc, &tm);
    if (old)
        ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return tm.tmHeight + 6;
}

BOOL FMenuBarCtrl::LoadMenuBar(UINT menuId)
{
    menu.DestroyMenu();
    menu.LoadMenu(menuId);
    if (m_hWnd) {
        current = -1;
        setHoverTimer(FALSE);
        layoutItems();
        Invalidate();
        UpdateWindow();
    }
    return TRUE;
}

void FMenuBarCtrl::layoutItems()
{
    items.clear();
    if (!menu.GetSafeHmenu())
        return;
    CRect client;
    GetClientRect(&client);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = font.m_hObject ? ::SelectObject(dc, font.m_hObject) : nullptr;
    const int count = menu.GetMenuItemCount();
    int x = 5;
    for (int i = 0; i < count; ++i) {
        MenuItem item;
        const int length = ::GetMenuStringA(menu.m_hMenu, static_cast<UINT>(i), nullptr, 0, MF_BYPOSITION);
        if (length > 0) {
            std::vector<char> text(static_cast<size_t>(length) * 2 + 2, '\0');
            ::GetMenuStringA(menu.m_hMenu, static_cast<UINT>(i), text.data(), static_cast<int>(text.size()),
                             MF_BYPOSITION);
            item.text = text.data();
        }
        const int amp = item.text.Find('&');
        if (amp >= 0 && amp + 1 < item.text.GetLength())
            item.mnemonic = item.text[amp + 1];
        SIZE extent{};
        ::GetTextExtentPoint32A(dc, item.text, item.text.GetLength(), &extent);
        item.rectangle = CRect(x, 0, x + extent.cx + 4, client.Height());
        x = item.rectangle.right + 5;
        items.push_back(item);
    }
    if (old)
        ::SelectObject(dc, old);
    ::DeleteDC(dc);
}

int FMenuBarCtrl::hitTest(CPoint p) const
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].rectangle.PtInRect(p))
            return static_cast<int>(i);
    return -1;
}

void FMenuBarCtrl::redraw(int oldItem, int newItem)
{
    if (!m_hWnd)
        return;
    if (oldItem >= 0 && oldItem < itemCount()) {
        InvalidateRect(&items[static_cast<size_t>(oldItem)].rectangle, TRUE);
        UpdateWindow();
    }
    if (newItem >= 0 && newItem != oldItem && newItem < itemCount()) {
        InvalidateRect(&items[static_cast<size_t>(newItem)].rectangle, TRUE);
        UpdateWindow();
    }
}

void FMenuBarCtrl::setHoverTimer(BOOL on)
{
    if (on == hoverTimerOn)
        return;
    hoverTimerOn = on;
    if (!m_hWnd)
        return;
    if (on)
        SetTimer(kHoverTimer, kHoverMilliseconds);
    else
        KillTimer(kHoverTimer);
}

void FMenuBarCtrl::releaseCapture()
{
    if (m_hWnd && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

void FMenuBarCtrl::leaveMenu()
{
    releaseCapture();
    pressed = FALSE;
    captured = FALSE;
    redraw(current, current);
    setHoverTimer(TRUE);
}

void FMenuBarCtrl::makeCurrent(int i)
{
    const int old = current;
    current = i;
    redraw(old, i);
}

bool FMenuBarCtrl::hasPopup(int i) const
{
    return i >= 0 && i < itemCount() && ::GetSubMenu(menu.m_hMenu, i) != nullptr;
}

void FMenuBarCtrl::moveCurrent(int step)
{
    const int count = itemCount();
    if (count == 0)
        return;
    int next = current + step;
    if (next < 0)
        next = count - 1;
    else if (next >= count)
        next = 0;
    makeCurrent(next);
}

BOOL FMenuBarCtrl::execute()
{
    if (current < 0 || current >= itemCount() || !menu.GetSafeHmenu())
        return FALSE;
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE | MIIM_ID;
    if (!::GetMenuItemInfoA(menu.m_hMenu, static_cast<UINT>(current), TRUE, &info))
        return FALSE;
    if (info.fState & (MFS_DISABLED | MFS_GRAYED))
        return FALSE;
    CWnd *parent = GetParent();
    if (!parent)
        return FALSE;
    return parent->PostMessage(WM_COMMAND, info.wID, reinterpret_cast<LPARAM>(m_hWnd));
}

BOOL FMenuBarCtrl::trackPopup()
{
    CWnd *mainWnd = AfxGetMainWnd();
    while (hasPopup(current)) {
        releaseCapture();
        hookOwner = this;
        hook = ::SetWindowsHookExA(WH_MSGFILTER, &FMenuBarCtrl::menuHook, nullptr, ::GetCurrentThreadId());
        switchItem = FALSE;
        const int open = current;
        CPoint at(items[static_cast<size_t>(open)].rectangle.left, items[static_cast<size_t>(open)].rectangle.bottom);
        ClientToScreen(&at);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (::GetMonitorInfoA(::MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &monitor)) {
            if (at.x < monitor.rcWork.left)
                at.x = monitor.rcWork.left;
            if (at.y < monitor.rcWork.top)
                at.y = monitor.rcWork.top;
        }
        ::TrackPopupMenu(::GetSubMenu(menu.m_hMenu, open), TPM_LEFTBUTTON, at.x, at.y, 0,
                         mainWnd ? mainWnd->m_hWnd : m_hWnd, nullptr);
        if (hook)
            ::UnhookWindowsHookEx(hook);
        hook = nullptr;
        hookOwner = nullptr;
        if (!switchItem)
            return TRUE;
        redraw(open, current);
    }
    switchItem = FALSE;
    SetCapture();
    return FALSE;
}

LRESULT CALLBACK FMenuBarCtrl::menuHook(int code, WPARAM wParam, LPARAM lParam)
{
    FMenuBarCtrl *owner = hookOwner;
    if (code == MSGF_MENU && owner) {
        try {
            if (owner->hookMessage(reinterpret_cast<MSG *>(lParam)))
                return 1;
        } catch (...) {
            // Nothing may leave a hook procedure; the message goes on.
        }
    }
    return ::CallNextHookEx(owner ? owner->hook : nullptr, code, wParam, lParam);
}

BOOL FMenuBarCtrl::hookMessage(MSG *msg)
{
    CWnd *mainWnd = AfxGetMainWnd();
    const HWND cancelTo = mainWnd ? mainWnd->m_hWnd : m_hWnd;
    int isPopup = 0;
    HMENU selected = nullptr;
    if (Host *h = host())
        h->getMenuSelectState(isPopup, selected);
    switch (msg->message) {
    case WM_KEYDOWN:
        if (msg->wParam == VK_LEFT) {
            // A nested pop-up is open: the menu closes only that one.
            if (selected && selected != ::GetSubMenu(menu.m_hMenu, current))
                return FALSE;
            moveCurrent(-1);
        } else if (msg->wParam == VK_RIGHT) {
            // The selected entry opens a pop-up: the menu opens it.
            if (selected && isPopup)
                return FALSE;
            moveCurrent(1);
        } else {
            return FALSE;
        }
        ::PostMessageA(cancelTo, WM_CANCELMODE, 0, 0);
        switchItem = TRUE;
        return TRUE;
    case WM_MOUSEMOVE: {
        CPoint p = msg->pt;
        ScreenToClient(&p);
        const int h = hitTest(p);
        if (h < 0 || h == current)
            return FALSE;
        ::PostMessageA(cancelTo, WM_CANCELMODE, 0, 0);
        makeCurrent(h);
        switchItem = TRUE;
        return TRUE;
    }
    case WM_LBUTTONDOWN: {
        CPoint p = msg->pt;
        ScreenToClient(&p);
        if (current < 0 || current >= itemCount() || !items[static_cast<size_t>(current)].rectangle.PtInRect(p))
            return FALSE;
        ::PostMessageA(cancelTo, WM_CANCELMODE, 0, 0);
        switchItem = FALSE;
        return TRUE;
    }
    default:
        return FALSE;
    }
}

void FMenuBarCtrl::openItem(int i)
{
    setHoverTimer(FALSE);
    pressed = TRUE;
    makeCurrent(i);
    if (trackPopup()) {
        pressed = FALSE;
        captured = FALSE;
    } else {
        captured = TRUE;
    }
    redraw(current, current);
    setHoverTimer(TRUE);
}

void FMenuBarCtrl::runItem(int i)
{
    releaseCapture();
    pressed = FALSE;
    captured = FALSE;
    makeCurrent(i);
    setHoverTimer(TRUE);
    execute();
}

BOOL FMenuBarCtrl::TranslateMenuKey(MSG *msg)
{
    if (!m_hWnd || !IsWindowVisible())
        return FALSE;
    CWnd *mainWnd = AfxGetMainWnd();
    if (mainWnd && !mainWnd->IsWindowEnabled())
        return FALSE;
    const char key = static_cast<char>(msg->wParam & 0xFF);
    auto matching = [&]() {
        for (int i = 0; i < itemCount(); ++i)
            if (items[static_cast<size_t>(i)].mnemonic != 0 && items[static_cast<size_t>(i)].mnemonic == key)
                return i;
        return -1;
    };
    switch (msg->message) {
    case WM_SYSKEYUP:
        // A release without its press seen (the rest of a shortcut that
        // ran) is swallowed.
        if (!altArmed)
            return TRUE;
        altArmed = FALSE;
        if (msg->wParam != VK_MENU)
            return FALSE;
        pressed = FALSE;
        keyboardMode = TRUE;
        makeCurrent(itemCount() > 0 ? 0 : -1);
        setHoverTimer(TRUE);
        SetCapture();
        return TRUE;
    case WM_SYSKEYDOWN: {
        if (keyboardMode || captured) {
            releaseCapture();
            pressed = FALSE;
            captured = FALSE;
            keyboardMode = FALSE;
            makeCurrent(-1);
            setHoverTimer(FALSE);
            return TRUE;
        }
        keyboardMode = FALSE;
        altArmed = TRUE;
        const int i = matching();
        if (i < 0)
            return FALSE;
        if (hasPopup(i))
            openItem(i);
        else
            runItem(i);
        return TRUE;
    }
    case WM_KEYDOWN:
        if (keyboardMode) {
            const int i = matching();
            if (i >= 0) {
                keyboardMode = FALSE;
                if (hasPopup(i))
                    openItem(i);
                else
                    runItem(i);
                return FALSE;
            }
            switch (msg->wParam) {
            case VK_RETURN:
            case VK_UP:
            case VK_DOWN:
                keyboardMode = FALSE;
                if (hasPopup(current)) {
                    openItem(current);
                } else {
                    leaveMenu();
                    execute();
                }
                return FALSE;
            case VK_ESCAPE:
                keyboardMode = FALSE;
                leaveMenu();
                return TRUE;
            case VK_LEFT:
            case VK_RIGHT:
                moveCurrent(msg->wParam == VK_LEFT ? -1 : 1);
                return FALSE;
            default:
                return FALSE;
            }
        }
        if (captured) {
            switch (msg->wParam) {
            case VK_RETURN:
                leaveMenu();
                execute();
                break;
            case VK_ESCAPE:
                leaveMenu();
                break;
            case VK_LEFT:
            case VK_RIGHT:
                moveCurrent(msg->wParam == VK_LEFT ? -1 : 1);
                if (trackPopup()) {
                    pressed = FALSE;
                    captured = FALSE;
                    setHoverTimer(TRUE);
                }
                break;
            default:
                break;
            }
        }
        return FALSE;
    default:
        return FALSE;
    }
}

void FMenuBarCtrl::OnPaint()
{
    CRect update;
    if (!::GetUpdateRect(m_hWnd, &update, FALSE))
        return;
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    CRect client;
    GetClientRect(&client);
    const COLORREF face = faceColor == CLR_INVALID ? ::GetSysColor(COLOR_BTNFACE) : faceColor;
    HBRUSH white = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    RECT top = {client.left, client.top, client.right, client.top + 1};
    ::FillRect(dc, &top, white);
    HBRUSH faceBrush = ::CreateSolidBrush(face);
    RECT rest = {client.left, client.top + 1, client.right, client.bottom};
    ::FillRect(dc, &rest, faceBrush);
    ::DeleteObject(faceBrush);
    HGDIOBJ oldFont = font.m_hObject ? ::SelectObject(dc, font.m_hObject) : nullptr;
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(0, 0, 0));
    for (int i = 0; i < itemCount(); ++i) {
        const MenuItem &item = items[static_cast<size_t>(i)];
        RECT r = item.rectangle;
        if (i == current && pressed)
            ::OffsetRect(&r, 1, 1);
        ::DrawTextA(dc, item.text, item.text.GetLength(), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    if (current >= 0 && current < itemCount()) {
        RECT r = items[static_cast<size_t>(current)].rectangle;
        ::InflateRect(&r, -1, -1);
        const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW), light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
        const COLORREF topLeft = pressed ? shadow : light, bottomRight = pressed ? light : shadow;
        CDC *cdc = CDC::FromHandle(dc);
        cdc->Draw3dRect(&r, topLeft, bottomRight);
    }
    if (oldFont)
        ::SelectObject(dc, oldFont);
    ::EndPaint(m_hWnd, &ps);
}

void FMenuBarCtrl::OnLButtonDown(UINT, CPoint p)
{
    const int h = hitTest(p);
    if (keyboardMode && h == -1) {
        releaseCapture();
        pressed = FALSE;
        captured = FALSE;
        makeCurrent(-1);
        setHoverTimer(FALSE);
        keyboardMode = FALSE;
        return;
    }
    if (captured) {
        releaseCapture();
        pressed = FALSE;
        captured = FALSE;
        makeCurrent(h);
        if (h != -1)
            execute();
        redraw(current, current);
        return;
    }
    if (h == -1)
        return;
    keyboardMode = FALSE;
    setHoverTimer(FALSE);
    pressed = TRUE;
    makeCurrent(h);
    if (trackPopup()) {
        pressed = FALSE;
        captured = FALSE;
    } else {
        captured = TRUE;
    }
    redraw(current, current);
    setHoverTimer(TRUE);
}

void FMenuBarCtrl::OnLButtonUp(UINT, CPoint p)
{
    if (captured) {
        releaseCapture();
        pressed = FALSE;
        captured = FALSE;
        const int h = hitTest(p);
        makeCurrent(h);
        if (h != -1)
            execute();
        redraw(current, current);
    }
    Default();
}

void FMenuBarCtrl::OnMouseMove(UINT, CPoint p)
{
    const int h = hitTest(p);
    if (keyboardMode) {
        if (h != -1) {
            makeCurrent(h);
            setHoverTimer(TRUE);
        }
        return;
    }
    if (captured) {
        if (h != -1 && h != current) {
            makeCurrent(h);
            if (trackPopup()) {
                pressed = FALSE;
                captured = FALSE;
            }
            redraw(current, current);
        }
        return;
    }
    if (h != current) {
        makeCurrent(h);
        setHoverTimer(TRUE);
    }
}

void FMenuBarCtrl::OnTimer(UINT_PTR id)
{
    if (id != kHoverTimer)
        return;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(cursor)) {
        SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<short>(cursor.x), static_cast<short>(cursor.y)));
        setHoverTimer(FALSE);
    }
}

void FMenuBarCtrl::OnSize(UINT, int, int)
{
    if (menu.GetSafeHmenu())
        layoutItems();
}

LRESULT FMenuBarCtrl::OnNcHitTest(CPoint p)
{
    Host *h = host();
    if (h && h->inContextHelpMode()) {
        CPoint client = p;
        ScreenToClient(&client);
        if (hitTest(client) != -1)
            return HTMENU;
    }
    return HTCLIENT;
}

int FMenuBarCtrl::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }

void FMenuBarCtrl::OnNcLButtonDown(UINT, CPoint p)
{
    ScreenToClient(&p);
    OnLButtonDown(MK_LBUTTON, p);
}

void FMenuBarCtrl::OnNcLButtonUp(UINT, CPoint p)
{
    ScreenToClient(&p);
    OnLButtonUp(0, p);
}
