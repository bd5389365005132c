/*
 * Runs the two pickers from creation to the notification. A panel's Create stores its arguments,
 * and OnInitDialog then fills the grid from them; a pick in the grid or a click on the button ends
 * in notify, which sends to the target. The pop-up frames pass their owner as that target, so
 * notifications bypass the frame. Show takes the mouse, OnTimer gives it up or takes it back as
 * the cursor crosses the window's edge, and OnLButtonUp closes the pop-up on a click outside.
 */
#include "album/dialogs/YPopColorSelect.h"

#include "album/dialogs/AlbumDialogHost.h"
#include "album/dialogs/resource.h"
#include "controls/ControlSeam.h"

// ---- panels ------------------------------------------------------------------

void YCtrlSelectPanel::notify(UINT code)
{
    CWnd *to = target_ ? target_ : GetParent();
    if (!to || !to->m_hWnd)
        return;
    // The message is sent, not posted, so the header may live on the stack. The receiver may close
    // the pop-up while handling it, which deletes this panel too; keep the call the last step here
    // and in the handlers that use notify.
    NMHDR header = {m_hWnd, templateId_, code};
    ::SendMessageA(to->m_hWnd, WM_NOTIFY, templateId_, reinterpret_cast<LPARAM>(&header));
}

void YCtrlSelectPanel::placeButton(int buttonId, int x, int y, int width, int height)
{
    HWND button = ::GetDlgItem(m_hWnd, buttonId);
    ::MoveWindow(button, x, y, width, height, FALSE);
    if (CFont *font = AlbumDialogHost::get().uiFont())
        ::SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(font->m_hObject), FALSE);
}

BEGIN_MESSAGE_MAP(YCtrlColorSelect, YCtrlSelectPanel)
ON_NOTIFY(YCtrlColorList::kPicked, IDC_SELECT_COLOR_LIST, OnListPicked)
ON_BN_CLICKED(IDC_SELECT_COLOR_NEW, OnNewColour)
END_MESSAGE_MAP()

BOOL YCtrlColorSelect::Create(const RECT &rect, CWnd *parent, const QZ::Array<QZ::WRGBColor> *colours, int index,
                              CWnd *target)
{
    // Only the pointer is kept, and count() reads it at each click, so the array must outlive the
    // panel. These fields are set before CreatePanel because OnInitDialog reads them.
    colours_ = colours;
    index_ = index;
    target_ = target;
    return CreatePanel(rect, parent);
}

BOOL YCtrlColorSelect::OnInitDialog()
{
    YCtrlSelectPanel::OnInitDialog();
    list_.SubclassDlgItem(IDC_SELECT_COLOR_LIST, this);
    list_.MoveWindow(6, 5, 231, 171, FALSE);
    list_.columns = 15;
    list_.rows = 11;
    list_.SetSmallCells(false);
    list_.SetColors(colours_);
    list_.SetCurSel(index_);
    placeButton(IDC_SELECT_COLOR_NEW, 6, 182, 231, 21);
    return TRUE;
}

void YCtrlColorSelect::OnListPicked(NMHDR *, LRESULT *result)
{
    *result = 0;
    const int i = GetCurSel();
    // No selection (-1) and a cell past the last colour send nothing: with 20 colours, index 19 is
    // the last one reported.
    if (i >= 0 && i < count())
        notify(kPicked);
}

void YCtrlColorSelect::OnNewColour()
{
    // The first swatch cannot be the start of a new colour.
    const int i = GetCurSel();
    if (i >= 1 && i < count())
        notify(kNew);
}

BEGIN_MESSAGE_MAP(YCtrlLineSelect, YCtrlSelectPanel)
ON_NOTIFY(YCtrlLineList::kPicked, IDC_SELECT_LINE_LIST, OnListPicked)
ON_BN_CLICKED(IDC_SELECT_LINE_NEW, OnNewLine)
END_MESSAGE_MAP()

BOOL YCtrlLineSelect::Create(const RECT &rect, CWnd *parent, const QZ::Array<float> *widths, int index, CWnd *target)
{
    // Emptied first, so a second Create does not append to the old widths. A null array leaves the
    // list empty; then no pick is reported, but the button still notifies.
    widths_.removeAll();
    if (widths)
        widths_.appendAll(*widths);
    index_ = index;
    target_ = target;
    return CreatePanel(rect, parent);
}

BOOL YCtrlLineSelect::OnInitDialog()
{
    YCtrlSelectPanel::OnInitDialog();
    list_.SubclassDlgItem(IDC_SELECT_LINE_LIST, this);
    list_.MoveWindow(5, 5, 161, 67, FALSE);
    list_.columns = 5;
    list_.rows = 2;
    list_.SetWidths(&widths_);
    list_.SetCurSel(index_);
    placeButton(IDC_SELECT_LINE_NEW, 5, 79, 161, 21);
    return TRUE;
}

void YCtrlLineSelect::OnListPicked(NMHDR *, LRESULT *result)
{
    *result = 0;
    const int i = GetCurSel();
    if (i >= 0 && i < widths_.count)
        notify(kPicked);
}

// ---- pop-ups -----------------------------------------------------------------

BEGIN_MESSAGE_MAP(YPopSelectBase, CMiniFrameWnd)
ON_WM_TIMER()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

BOOL YPopSelectBase::createFrame(CPoint topLeft, CWnd *owner, int width, int height, LPCSTR name)
{
    const CRect rect(topLeft.x, topLeft.y, topLeft.x + width, topLeft.y + height);
    // Without WS_VISIBLE the frame stays hidden until Show, so the panel can be built first.
    return CMiniFrameWnd::Create(nullptr, name,
                                 WS_POPUP | WS_CLIPCHILDREN | MFS_SYNCACTIVE | MFS_THICKFRAME | MFS_MOVEFRAME, rect,
                                 owner);
}

BOOL YPopSelectBase::Show()
{
    ShowWindow(SW_SHOW);
    FControlSeam::current().setTimer(m_hWnd, 1, 100);
    ::SetCapture(m_hWnd);
    tracking_ = true;
    return TRUE;
}

BOOL YPopSelectBase::Close()
{
    DestroyWindow();
    return TRUE;
}

void YPopSelectBase::OnTimer(UINT_PTR id)
{
    if (id != 1)
        return;
    const POINT cursor = FControlSeam::current().cursorPos();
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    const bool inside = ::PtInRect(&window, cursor) != 0;
    const bool held = ::GetCapture() == m_hWnd;
    // Inside, the capture must go or the grid and the button would get no clicks; outside, it must
    // be held so that a click there arrives here. The other two combinations are already right.
    // The cursor is polled because a window without the capture gets no mouse moves from outside.
    if (inside && held) {
        ::ReleaseCapture();
        tracking_ = false;
    } else if (!inside && !held) {
        ::SetCapture(m_hWnd);
        tracking_ = true;
    }
}

void YPopSelectBase::OnLButtonUp(UINT, CPoint point)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // The test uses the client area while OnTimer uses the whole window, so a release on the
    // border also closes the pop-up if the capture is still held.
    if (tracking_ && !::PtInRect(&client, point)) {
        ::ReleaseCapture();
        tracking_ = false;
        // The timer is stopped while m_hWnd is still valid, and the return keeps Default from
        // running on a deleted object.
        FControlSeam::current().killTimer(m_hWnd, 1);
        DestroyWindow(); // deletes this
        return;
    }
    Default();
}

IMPLEMENT_DYNCREATE(YPopColorSelect, CMiniFrameWnd)

bool YPopColorSelect::Create(CPoint topLeft, CWnd *owner, const QZ::Array<QZ::WRGBColor> *colours, int index)
{
    if (!createFrame(topLeft, owner, 248, 215, "PopColorSelect"))
        return false;
    // The panel has the frame's outer size, but its contents end at x 237 and y 203, which leaves
    // 11 and 12 pixels of room for the borders.
    return panel_.Create(CRect(0, 0, 248, 215), this, colours, index, owner) != FALSE;
}

IMPLEMENT_DYNCREATE(YPopLineSelect, CMiniFrameWnd)

bool YPopLineSelect::Create(CPoint topLeft, CWnd *owner, const QZ::Array<float> *widths, int index)
{
    if (!createFrame(topLeft, owner, 177, 110, "PopLineSelect"))
        return false;
    return panel_.Create(CRect(0, 0, 177, 110), this, widths, index, owner) != FALSE;
}
