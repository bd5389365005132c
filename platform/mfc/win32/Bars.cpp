/*
 * Bars along a frame's edge: tool bars and status bars wrapped around the common controls, and
 * bars made from a dialog template. A frame asks a bar for its size through CalcFixedLayout or
 * CalcDynamicLayout, while commands and notifications that a bar does not handle itself go on to
 * the frame. When idle, WM_IDLEUPDATECMDUI reaches OnUpdateCmdUI, which walks the buttons, panes
 * or child controls and lets the command target set the state of each through a CCmdUI object. The
 * CCmdUI classes here turn those calls into messages to the control.
 */
#include "platform/mfc/win32/Bars.h"

#include "platform/mfc/win32/Dialog.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)
IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

namespace {

// Bar style bits live in the low word, which belongs to the control's own
// styles: they are kept apart from the window style.
const DWORD kBarBits = 0xFFF0;

// Keeps just the high word and adds WS_CHILD: 0x10008200 becomes 0x50000000. Bar bits passed on to
// the control would be taken for its own styles.
DWORD windowStyle(DWORD barStyle) { return (barStyle & ~kBarBits & 0xFFFF0000u) | WS_CHILD; }

// Applies a handler's verdict to one button. The messages name the button by its command id
// (m_nID), not by its index.
class CToolCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override
    {
        // Set by hand because this override does not call the base version.
        m_bEnableChanged = TRUE;
        ::SendMessageA(m_pOther->m_hWnd, TB_ENABLEBUTTON, m_nID, MAKELONG(on ? TRUE : FALSE, 0));
    }
    void SetCheck(int check) override
    {
        ::SendMessageA(m_pOther->m_hWnd, TB_CHECKBUTTON, m_nID, MAKELONG(check ? TRUE : FALSE, 0));
    }
    // The button has no separate radio look, so a radio mark shows as a check.
    void SetRadio(BOOL on) override { SetCheck(on); }
    void SetText(LPCSTR) override {}
};

// Applies a handler's verdict to one pane, found by m_nIndex. A pane has no disabled look: off
// means blank, on means its string resource is shown, as with keyboard lock indicators.
class CStatusCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override
    {
        m_bEnableChanged = TRUE;
        CStatusBar *bar = static_cast<CStatusBar *>(m_pOther);
        if (!on) {
            bar->SetPaneText(static_cast<int>(m_nIndex), "");
        } else {
            CString text;
            // Filled only while blank, so text that a handler has put there through SetText is
            // kept.
            if (text.LoadString(m_nID) && bar->GetPaneText(static_cast<int>(m_nIndex)).IsEmpty())
                bar->SetPaneText(static_cast<int>(m_nIndex), text);
        }
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCSTR text) override { static_cast<CStatusBar *>(m_pOther)->SetPaneText(static_cast<int>(m_nIndex), text); }
};

} // namespace

CControlBar::CControlBar() = default;
CControlBar::~CControlBar() = default;

CSize CControlBar::CalcFixedLayout(BOOL stretch, BOOL horizontal)
{
    // The plain bar asks for the size it has now. When stretched, the length becomes 32767, larger
    // than a real frame, to stand for all the room there is.
    CRect r;
    GetWindowRect(&r);
    CSize size = r.Size();
    if (stretch) {
        if (horizontal)
            size.cx = 32767;
        else
            size.cy = 32767;
    }
    return size;
}

CSize CControlBar::CalcDynamicLayout(int, DWORD mode)
{
    return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZ) != 0);
}

void CControlBar::PostNcDestroy()
{
    // Such a bar must have been allocated with new, and nothing may touch it after this point,
    // which is the last call for its window.
    if (m_bAutoDeleteBar)
        delete this;
}

BOOL CControlBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Controls on the bar send WM_COMMAND to the bar as their parent. The bar's own handlers come
    // first, then the frame, so that commands work as if sent from a menu.
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    CFrameWnd *frame = GetParentFrame();
    return frame && frame->SendMessage(WM_COMMAND, wParam, lParam) != 0;
}

BOOL CControlBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    if (CWnd::OnNotify(wParam, lParam, result))
        return TRUE;
    CFrameWnd *frame = GetParentFrame();
    if (!frame)
        return FALSE;
    *result = frame->SendMessage(WM_NOTIFY, wParam, lParam);
    // With a frame present the notification counts as handled, whatever the frame made of it; its
    // answer goes back through result.
    return TRUE;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    // Hidden bars are skipped, which saves the handlers' work. wParam says whether items without a
    // handler are to be disabled.
    if (GetStyle() & WS_VISIBLE)
        if (CFrameWnd *frame = GetParentFrame())
            OnUpdateCmdUI(frame, static_cast<BOOL>(wParam));
    return 0;
}

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

// ---- tool bar ----------------------------------------------------------------------------

BOOL CToolBar::Create(CWnd *parent, DWORD style, UINT id)
{
    return CreateEx(parent, TBSTYLE_FLAT, style, CRect(0, 0, 0, 0), id);
}

BOOL CToolBar::CreateEx(CWnd *parent, DWORD ctrlStyle, DWORD style, CRect, UINT id)
{
    m_dwStyle = style & kBarBits;
    // The CCS_ styles stop the control from placing and sizing itself against its parent, which
    // would work against the frame's own layout of its bars.
    const DWORD ws = windowStyle(style) | (style & WS_VISIBLE) | ctrlStyle | TBSTYLE_TOOLTIPS | CCS_NOPARENTALIGN |
                     CCS_NORESIZE | CCS_NODIVIDER;
    if (!CWnd::CreateEx(0, TOOLBARCLASSNAMEA, nullptr, ws, CRect(0, 0, 100, 30), parent, id))
        return FALSE;
    // The control needs the structure size before buttons are added, to know which version of
    // TBBUTTON the caller uses.
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    // The image size has to be set before images are added; SetSizes can still change it up to
    // then.
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELONG(m_sizeImage.cx, m_sizeImage.cy));
    return TRUE;
}

void CToolBar::SetSizes(SIZE button, SIZE image)
{
    // Call before LoadBitmap, which divides the bitmap's width by the image width. The button
    // height kept here is also the least height in CalcFixedLayout.
    m_sizeButton = button;
    m_sizeImage = image;
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELONG(image.cx, image.cy));
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELONG(button.cx, button.cy));
}

BOOL CToolBar::SetButtons(const UINT *ids, int count)
{
    // The new list replaces the old one. Deleting at index 0 works until the bar is empty, as the
    // rest move down.
    while (SendMessage(TB_BUTTONCOUNT) > 0)
        SendMessage(TB_DELETEBUTTON, 0);
    std::vector<TBBUTTON> buttons(static_cast<size_t>(count));
    // Counts real buttons only, so the bitmap needs no picture for a separator: ids A, separator,
    // B use images 0 and 1.
    int image = 0;
    for (int i = 0; i < count; ++i) {
        TBBUTTON &b = buttons[static_cast<size_t>(i)];
        b = TBBUTTON();
        b.idCommand = static_cast<int>(ids ? ids[i] : 0);
        if (b.idCommand == ID_SEPARATOR) {
            b.fsStyle = BTNS_SEP;
            // For a separator this field is its width in pixels, not an image index.
            b.iBitmap = 6;
        } else {
            b.fsStyle = BTNS_BUTTON;
            b.fsState = TBSTATE_ENABLED;
            b.iBitmap = image++;
        }
    }
    // An empty list is a success and sends nothing.
    return count == 0 || SendMessage(TB_ADDBUTTONSA, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(buttons.data()));
}

BOOL CToolBar::LoadBitmap(UINT bitmapId)
{
    // Loaded only to measure its width and then deleted; the control loads its own copy from the
    // resource id given in add.
    HBITMAP bmp = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(bitmapId));
    if (!bmp)
        return FALSE;
    BITMAP info;
    ::GetObjectA(bmp, sizeof info, &info);
    ::DeleteObject(bmp);
    TBADDBITMAP add = {AfxGetResourceHandle(), bitmapId};
    // The number of images in the strip: 128 pixels at 16 each are 8. A zero image width falls
    // back to 16 to avoid dividing by zero.
    return SendMessage(TB_ADDBITMAP, static_cast<WPARAM>(info.bmWidth / (m_sizeImage.cx ? m_sizeImage.cx : 16)),
                       reinterpret_cast<LPARAM>(&add)) != -1;
}

int CToolBar::GetCount() const { return static_cast<int>(SendMessage(TB_BUTTONCOUNT)); }

UINT CToolBar::GetItemID(int index) const
{
    TBBUTTON b = {};
    // Answers 0 for an index that is not there, the same as for a button whose command is 0.
    if (!SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b)))
        return 0;
    return static_cast<UINT>(b.idCommand);
}

void CToolBar::GetItemRect(int index, LPRECT rect) const
{
    if (!SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)))
        ::SetRectEmpty(rect);
}

int CToolBar::CommandToIndex(UINT id) const { return static_cast<int>(SendMessage(TB_COMMANDTOINDEX, id)); }

UINT CToolBar::GetButtonStyle(int index) const
{
    TBBUTTON b = {};
    SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b));
    // Style in the low word, state in the high word: a check button (0x02) that is enabled (0x04)
    // gives 0x00040002.
    return b.fsStyle | (static_cast<UINT>(b.fsState) << 16);
}

// Takes the packing of GetButtonStyle and writes both halves. A style passed without state bits
// clears the state and so disables the button; to change one bit, read the value, alter it and
// write it back.
void CToolBar::SetButtonStyle(int index, UINT style)
{
    TBBUTTONINFOA info = {};
    info.cbSize = sizeof info;
    // With TBIF_BYINDEX the first parameter is a position; without it the control would take it
    // for a command id.
    info.dwMask = TBIF_STYLE | TBIF_STATE | TBIF_BYINDEX;
    info.fsStyle = static_cast<BYTE>(style & 0xFF);
    info.fsState = static_cast<BYTE>((style >> 16) & 0xFF);
    SendMessage(TB_SETBUTTONINFOA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info));
}

BOOL CToolBar::SetButtonText(int index, LPCSTR text)
{
    TBBUTTONINFOA info = {};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_TEXT | TBIF_BYINDEX;
    // The cast only fits the structure's type: when setting, the control reads the text and does
    // not write to it.
    info.pszText = const_cast<LPSTR>(text);
    return static_cast<BOOL>(SendMessage(TB_SETBUTTONINFOA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info)));
}

CSize CToolBar::CalcFixedLayout(BOOL stretch, BOOL horizontal)
{
    // As wide as the buttons (or the edge), as high as a button plus margins.
    int width = 0, height = m_sizeButton.cy;
    // Takes the farthest edge over the buttons. Where the control gives no rectangle, GetItemRect
    // returns an empty one, which adds nothing.
    for (int i = 0, n = GetCount(); i < n; ++i) {
        CRect r;
        GetItemRect(i, &r);
        if (r.right > width)
            width = r.right;
        if (r.bottom > height)
            height = r.bottom;
    }
    CSize size(width + 4, height + 4);
    if (stretch) {
        if (horizontal)
            size.cx = 32767;
        else
            size.cy = 32767;
    }
    return size;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd *target, BOOL disableIfNoHandler)
{
    CToolCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        TBBUTTON b = {};
        SendMessage(TB_GETBUTTON, state.m_nIndex, reinterpret_cast<LPARAM>(&b));
        // Separators have no command to ask about.
        if (b.fsStyle & BTNS_SEP)
            continue;
        state.m_nID = static_cast<UINT>(b.idCommand);
        state.DoUpdate(target, disableIfNoHandler);
    }
    // Also covers controls placed on the bar as child windows, such as a combo box, which are not
    // among the buttons.
    AfxUpdateDialogControls(this, target, disableIfNoHandler);
}

// ---- status bar --------------------------------------------------------------------------

BOOL CStatusBar::Create(CWnd *parent, DWORD style, UINT id)
{
    m_dwStyle = style & kBarBits;
    // CCS_NORESIZE and the like leave position and size to the frame, as with the tool bar.
    const DWORD ws = windowStyle(style) | (style & WS_VISIBLE) | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NOMOVEY;
    return CWnd::CreateEx(0, STATUSCLASSNAMEA, nullptr, ws, CRect(0, 0, 100, 20), parent, id);
}

BOOL CStatusBar::SetIndicators(const UINT *ids, int count)
{
    m_panes.clear();
    CClientDC dc(this);
    CFont *font = GetFont();
    // A fresh DC holds the system font; text must be measured in the font the bar draws with, or
    // the panes come out too narrow or too wide.
    CFont *old = font ? dc.SelectObject(font) : nullptr;
    for (int i = 0; i < count; ++i) {
        Pane p = {ids ? ids[i] : 0, 0, 0, CString()};
        if (p.id != ID_SEPARATOR)
            p.text.LoadString(p.id);
        // The first pane stretches; others are as wide as their text.
        p.style = i == 0 ? SBT_NOBORDERS : 0;
        // Text 40 pixels wide gives a pane of 52; a pane without text gets 60. The first pane
        // needs no width, as it takes what the others leave.
        p.width = i == 0 ? 0 : (p.text.IsEmpty() ? 60 : dc.GetTextExtent(p.text).cx + 12);
        m_panes.push_back(p);
    }
    // The bar's font must not stay selected when the DC is released.
    if (old)
        dc.SelectObject(old);
    ApplyParts();
    return TRUE;
}

// Turns pane widths into the right edges that SB_SETPARTS expects, working from the right. With
// right starting at 400 and widths 0, 60 and 50, the edges are 290, 350 and -1, where -1 runs to
// the window's border.
void CStatusBar::ApplyParts()
{
    // Nothing to lay out until the window exists and SetIndicators has run; both callers may come
    // earlier.
    if (!m_hWnd || m_panes.empty())
        return;
    CRect client;
    GetClientRect(&client);
    const int n = static_cast<int>(m_panes.size());
    std::vector<int> edges(static_cast<size_t>(n));
    int right = client.right - ::GetSystemMetrics(SM_CXVSCROLL); // the size grip
    for (int i = n - 1; i >= 0; --i) {
        edges[static_cast<size_t>(i)] = i == n - 1 ? -1 : right;
        if (i > 0)
            right -= m_panes[static_cast<size_t>(i)].width;
    }
    if (n == 1)
        edges[0] = -1;
    SendMessage(SB_SETPARTS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(edges.data()));
    // Sent again for all panes because the drawing style travels with the text message.
    for (int i = 0; i < n; ++i)
        SendMessage(SB_SETTEXTA, static_cast<WPARAM>(i) | m_panes[static_cast<size_t>(i)].style,
                    reinterpret_cast<LPARAM>(static_cast<LPCSTR>(m_panes[static_cast<size_t>(i)].text)));
}

BOOL CStatusBar::SetPaneText(int index, LPCSTR text, BOOL update)
{
    if (index < 0 || index >= GetCount())
        return FALSE;
    Pane &p = m_panes[static_cast<size_t>(index)];
    // Update handlers run over and over with the same text; leaving early spares the control a
    // repaint each time. Null counts as empty.
    if (p.text == (text ? text : ""))
        return TRUE;
    p.text = text;
    SendMessage(SB_SETTEXTA, static_cast<WPARAM>(index) | p.style, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(p.text)));
    // Paints at once, for a caller about to start long work without returning to the message loop.
    if (update)
        UpdateWindow();
    return TRUE;
}

CString CStatusBar::GetPaneText(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].text : CString();
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width)
{
    if (index < 0 || index >= GetCount())
        return;
    Pane &p = m_panes[static_cast<size_t>(index)];
    p.id = id;
    p.style = style;
    p.width = width;
    // One width shifts the edges of the panes to its left, so the whole row is laid out again. The
    // width of pane 0 is stored but not used there.
    ApplyParts();
}

void CStatusBar::GetPaneInfo(int index, UINT &id, UINT &style, int &width) const
{
    if (index < 0 || index >= GetCount()) {
        // A bad index gives zeros, so the caller does not read unset values.
        id = style = 0;
        width = 0;
        return;
    }
    const Pane &p = m_panes[static_cast<size_t>(index)];
    id = p.id;
    style = p.style;
    width = p.width;
}

UINT CStatusBar::GetItemID(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].id : 0;
}

int CStatusBar::CommandToIndex(UINT id) const
{
    // The first match wins when several panes share an id, as separators do.
    for (int i = 0; i < GetCount(); ++i)
        if (m_panes[static_cast<size_t>(i)].id == id)
            return i;
    return -1;
}

void CStatusBar::GetItemRect(int index, LPRECT rect) const
{
    if (!SendMessage(SB_GETRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)))
        ::SetRectEmpty(rect);
}

CSize CStatusBar::CalcFixedLayout(BOOL stretch, BOOL horizontal)
{
    CClientDC dc(this);
    CFont *font = GetFont();
    CFont *old = font ? dc.SelectObject(font) : nullptr;
    TEXTMETRICA tm;
    dc.GetTextMetrics(&tm);
    if (old)
        dc.SelectObject(old);
    // The height follows the font: 13 pixels of text without leading give 21. 200 is a nominal
    // width, and a vertical stretch has no effect.
    CSize size(stretch && horizontal ? 32767 : 200, tm.tmHeight + tm.tmExternalLeading + 8);
    return size;
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd *target, BOOL disableIfNoHandler)
{
    CStatusCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = m_panes[state.m_nIndex].id;
        // Separator panes are left alone, so text set there directly, such as a message in the
        // first pane, survives the idle updates.
        if (state.m_nID != ID_SEPARATOR)
            state.DoUpdate(target, disableIfNoHandler);
    }
}

void CStatusBar::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // The edges are absolute positions counted from the right side, so they are wrong once the
    // width changes.
    ApplyParts();
}

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
ON_WM_SIZE()
END_MESSAGE_MAP()

// ---- dialog bar ---------------------------------------------------------------------------

BOOL CDialogBar::Create(CWnd *parent, UINT templateId, UINT style, UINT id)
{
    return Create(parent, MAKEINTRESOURCEA(templateId), style, id);
}

BOOL CDialogBar::Create(CWnd *parent, LPCSTR templateName, UINT style, UINT id)
{
    m_dwStyle = style & kBarBits;
    HINSTANCE instance = AfxGetResourceHandle();
    HRSRC found = ::FindResourceA(instance, templateName, reinterpret_cast<LPCSTR>(RT_DIALOG));
    HGLOBAL loaded = found ? ::LoadResource(instance, found) : nullptr;
    // Resource memory belongs to the module and needs no release here.
    LPCDLGTEMPLATEA tmpl = loaded ? static_cast<LPCDLGTEMPLATEA>(::LockResource(loaded)) : nullptr;
    if (!tmpl || !parent)
        return FALSE;
    // Ties this object to the window while it is being created, so that messages sent during
    // creation already reach it. Nothing that could create another window may come between this
    // call and the next one.
    AfxHookWindowCreate(this);
    HWND h = ::CreateDialogIndirectParamA(instance, tmpl, parent->m_hWnd, AfxDlgProc, 0);
    // The unhook stands first so that it runs even when creation failed; a hook left behind would
    // catch the next window.
    if (!AfxUnhookWindowCreate() || !h)
        return FALSE;
    // The frame finds its bars by control id, and a template carries none for the dialog itself.
    SetDlgCtrlID(static_cast<int>(id));
    CRect r;
    GetWindowRect(&r);
    // The size from the template, in pixels, is kept as the bar's natural size; CalcFixedLayout
    // answers it even after the frame has stretched the window.
    m_sizeDefault = r.Size();
    if (style & WS_VISIBLE)
        ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}

CSize CDialogBar::CalcFixedLayout(BOOL stretch, BOOL horizontal)
{
    CSize size = m_sizeDefault;
    if (stretch) {
        if (horizontal)
            size.cx = 32767;
        else
            size.cy = 32767;
    }
    return size;
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd *target, BOOL disableIfNoHandler)
{
    AfxUpdateDialogControls(this, target, disableIfNoHandler);
}

// Asks the target about each direct child of dlg, in z-order, using the control id as command id.
// Serves both tool bars and dialog bars.
void AfxUpdateDialogControls(CWnd *dlg, CCmdTarget *target, BOOL disableIfNoHandler)
{
    CCmdUI state;
    for (HWND child = ::GetTopWindow(dlg->m_hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const int id = ::GetDlgCtrlID(child);
        // Controls without an id of their own, such as static labels with 0xFFFF, stand for no
        // command.
        if (id <= 0 || id == 0xFFFF)
            continue;
        state.m_pOther = CWnd::FromHandle(child);
        state.m_nID = static_cast<UINT>(id);
        // Only push buttons are greyed for want of a handler.
        const bool push = (::SendMessageA(child, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
        state.DoUpdate(target, disableIfNoHandler && push);
    }
}
