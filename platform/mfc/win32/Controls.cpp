/*
 * Wraps the Windows controls by packing arguments into message structures and sending them to the
 * control's window, which therefore has to be created or attached first. Child controls are made
 * through AfxCreateControl, while tooltips are created as popups. Owner-draw messages come back
 * through OnChildNotify and end in the DrawItem and MeasureItem hooks. Image lists are not
 * windows: a CImageList destroys the handle it holds, except for the temporary wrappers that
 * FromHandle keeps in a map per thread. The list, tree and tab controls hand out such wrappers
 * from their image list calls.
 */
#include "platform/mfc/win32/Controls.h"

#include "platform/mfc/win32/ThreadState_p.h"

#include <unordered_map>

IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNAMIC(CImageList, CObject)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

BOOL AfxCreateControl(CWnd *control, LPCSTR className, LPCSTR text, DWORD style, const RECT &rect, CWnd *parent,
                      UINT id)
{
    // WS_CHILD is added here, but WS_VISIBLE is not, so a caller that wants the control shown at
    // once must pass it. The window class must already be registered, which for the common
    // controls means that they have been initialised; otherwise creation fails.
    return control->CreateEx(0, className, text, style | WS_CHILD, rect, parent, id);
}

BOOL CStatic::Create(LPCSTR text, DWORD style, const RECT &rect, CWnd *parent, UINT id)
{
    return AfxCreateControl(this, "STATIC", text, style, rect, parent, id);
}

BOOL CButton::Create(LPCSTR text, DWORD style, const RECT &rect, CWnd *parent, UINT id)
{
    return AfxCreateControl(this, "BUTTON", text, style, rect, parent, id);
}
// Draws nothing by default, yet OnChildNotify still reports WM_DRAWITEM as handled after calling
// it.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, result);
}

BOOL CEdit::Create(DWORD style, const RECT &rect, CWnd *parent, UINT id)
{
    return AfxCreateControl(this, "EDIT", nullptr, style, rect, parent, id);
}
void CEdit::SetSel(int start, int end, BOOL noScroll)
{
    // EM_SETSEL does not scroll by itself, hence the second message. A start of 0 with an end of
    // -1 selects the whole text.
    QZ_SEND(EM_SETSEL, start, end);
    if (!noScroll)
        QZ_SEND(EM_SCROLLCARET, 0, 0);
}
void CEdit::GetSel(int &start, int &end) const
{
    // The positions are fetched through pointers because the message's return value packs each
    // into 16 bits and cannot express one above 65535.
    DWORD s = 0, e = 0;
    QZ_SEND(EM_GETSEL, &s, &e);
    start = static_cast<int>(s);
    end = static_cast<int>(e);
}

namespace {

// The text of list item index whose length is n (negative or err when the
// item does not exist), through the control's get-text message.
void itemText(HWND wnd, int n, int err, UINT getText, int index, CString &text)
{
    // A failed length query means there is no such item, so the output is cleared instead of
    // keeping the caller's old text.
    if (n == err || n < 0) {
        text.Empty();
        return;
    }
    // The get-text messages take no buffer size and copy the whole string, so the buffer must be
    // sized from the length asked beforehand. GetBuffer(n) leaves room for n characters and the
    // terminator.
    const int got = static_cast<int>(::SendMessageA(wnd, getText, static_cast<WPARAM>(index),
                                                    reinterpret_cast<LPARAM>(text.GetBuffer(n))));
    // An error answer is negative and must not reach ReleaseBuffer as a length, where -1 would
    // mean "measure the string"; it becomes an empty text.
    text.ReleaseBuffer(got > 0 ? got : 0);
}

// The owner-draw messages a list or combo box gets back from its parent.
template <class Control>
bool ownerDrawNotify(Control &control, UINT message, LPARAM lParam)
{
    if (message == WM_DRAWITEM) {
        control.DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        return true;
    }
    if (message == WM_MEASUREITEM) {
        control.MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        return true;
    }
    return false;
}

} // namespace

BOOL CListBox::Create(DWORD style, const RECT &rect, CWnd *parent, UINT id)
{
    return AfxCreateControl(this, "LISTBOX", nullptr, style, rect, parent, id);
}
void CListBox::GetText(int index, CString &text) const
{
    itemText(m_hWnd, GetTextLen(index), LB_ERR, LB_GETTEXT, index, text);
}
void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    // The base class is reached only for messages other than WM_DRAWITEM and WM_MEASUREITEM, as
    // the || stops at the first true. WM_COMPAREITEM, for example, still goes to CWnd.
    return ownerDrawNotify(*this, message, lParam) || CWnd::OnChildNotify(message, wParam, lParam, result);
}

BOOL CComboBox::Create(DWORD style, const RECT &rect, CWnd *parent, UINT id)
{
    return AfxCreateControl(this, "COMBOBOX", nullptr, style, rect, parent, id);
}
void CComboBox::GetLBText(int index, CString &text) const
{
    itemText(m_hWnd, GetLBTextLen(index), CB_ERR, CB_GETLBTEXT, index, text);
}
void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    return ownerDrawNotify(*this, message, lParam) || CWnd::OnChildNotify(message, wParam, lParam, result);
}

BOOL CScrollBar::Create(DWORD style, const RECT &rect, CWnd *parent, UINT id)
{
    return AfxCreateControl(this, "SCROLLBAR", nullptr, style, rect, parent, id);
}
BOOL CScrollBar::SetScrollInfo(SCROLLINFO *info, BOOL redraw)
{
    // The caller fills fMask and the fields it selects; only the size is supplied here. The API
    // returns the thumb position, where 0 is a valid value, so its result is not passed on as
    // success.
    info->cbSize = sizeof *info;
    ::SetScrollInfo(m_hWnd, SB_CTL, info, redraw);
    return TRUE;
}
BOOL CScrollBar::GetScrollInfo(SCROLLINFO *info, UINT mask)
{
    info->cbSize = sizeof *info;
    // The mask argument replaces whatever fMask held, and only the fields it selects are filled
    // in. SB_CTL says that m_hWnd is itself the scroll bar, not a window that has one.
    info->fMask = mask;
    return ::GetScrollInfo(m_hWnd, SB_CTL, info);
}

BOOL CSliderCtrl::Create(DWORD style, const RECT &rect, CWnd *parent, UINT id)
{
    return AfxCreateControl(this, TRACKBAR_CLASSA, nullptr, style, rect, parent, id);
}

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT &rect, CWnd *parent, UINT id)
{
    return AfxCreateControl(this, UPDOWN_CLASSA, nullptr, style, rect, parent, id);
}
// The 32-bit message writes straight into the caller's ints, so limits outside the 16-bit range
// survive.
void CSpinButtonCtrl::GetRange(int &lo, int &hi) const { QZ_SEND(UDM_GETRANGE32, &lo, &hi); }

BOOL CProgressCtrl::Create(DWORD style, const RECT &rect, CWnd *parent, UINT id)
{
    return AfxCreateControl(this, PROGRESS_CLASSA, nullptr, style, rect, parent, id);
}

BOOL CToolTipCtrl::Create(CWnd *parent, DWORD style)
{
    // A tooltip is a popup that may extend beyond its parent, so it bypasses AfxCreateControl and
    // its WS_CHILD. The parent window only becomes the owner, and may be absent.
    return CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | style, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent ? parent->m_hWnd : nullptr, nullptr);
}

namespace {
// Builds the identity of a tool, which the control matches by hwnd and uId together. With toolId 0
// the tool is the whole window: uId is its handle and hwnd its parent. Otherwise the tool is an
// area inside wnd, known by its number, and owner is not used. DelTool and UpdateTipText rebuild
// the same pair, so they must be given the toolId that AddTool got.
TTTOOLINFOA toolInfo(HWND owner, CWnd *wnd, UINT_PTR toolId)
{
    TTTOOLINFOA ti = {};
    // The V1 size leaves out the fields added at the end of the structure later, so older common
    // controls accept it too.
    ti.cbSize = TTTOOLINFOA_V1_SIZE;
    ti.hwnd = owner;
    if (toolId == 0) {
        // TTF_SUBCLASS lets the tooltip watch the window's mouse messages itself, so nobody has to
        // relay them.
        ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        ti.uId = reinterpret_cast<UINT_PTR>(wnd->m_hWnd);
    } else {
        ti.hwnd = wnd->m_hWnd;
        ti.uFlags = TTF_SUBCLASS;
        ti.uId = toolId;
    }
    return ti;
}
} // namespace

BOOL CToolTipCtrl::AddTool(CWnd *wnd, LPCSTR text, LPCRECT rect, UINT_PTR toolId)
{
    TTTOOLINFOA ti = toolInfo(::GetParent(wnd->m_hWnd), wnd, toolId);
    ti.lpszText = const_cast<LPSTR>(text);
    // The rectangle matters only for a numbered tool, which covers the client area when none is
    // given. For a whole-window tool the control ignores it.
    if (rect)
        ti.rect = *rect;
    else if (toolId)
        wnd->GetClientRect(&ti.rect);
    return static_cast<BOOL>(QZ_SEND(TTM_ADDTOOLA, 0, &ti));
}

BOOL CToolTipCtrl::AddTool(CWnd *wnd, UINT textId, LPCRECT rect, UINT_PTR toolId)
{
    TTTOOLINFOA ti = toolInfo(::GetParent(wnd->m_hWnd), wnd, toolId);
    // With a module handle and a resource id in place of a pointer, the tooltip loads the string
    // itself.
    ti.hinst = AfxGetResourceHandle();
    ti.lpszText = MAKEINTRESOURCEA(textId);
    if (rect)
        ti.rect = *rect;
    else if (toolId)
        wnd->GetClientRect(&ti.rect);
    return static_cast<BOOL>(QZ_SEND(TTM_ADDTOOLA, 0, &ti));
}

void CToolTipCtrl::DelTool(CWnd *wnd, UINT_PTR toolId)
{
    // The identity alone is enough to find the tool; neither text nor rectangle is needed.
    TTTOOLINFOA ti = toolInfo(::GetParent(wnd->m_hWnd), wnd, toolId);
    QZ_SEND(TTM_DELTOOLA, 0, &ti);
}

void CToolTipCtrl::UpdateTipText(LPCSTR text, CWnd *wnd, UINT_PTR toolId)
{
    TTTOOLINFOA ti = toolInfo(::GetParent(wnd->m_hWnd), wnd, toolId);
    ti.lpszText = const_cast<LPSTR>(text);
    QZ_SEND(TTM_UPDATETIPTEXTA, 0, &ti);
}

// ---- image lists ------------------------------------------------------------------

namespace {
// Each thread has its own map, so no lock is needed, and DeleteTempMap clears only the wrappers
// made on the calling thread.
std::unordered_map<HIMAGELIST, CImageList *> &tempLists()
{
    thread_local std::unordered_map<HIMAGELIST, CImageList *> *map = nullptr;
    return qzThreadObject(map);
}
} // namespace

// Destroys the image list still held. Code that wants the handle to outlive the object must call
// Detach first.
CImageList::~CImageList() { DeleteImageList(); }

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow)
{
    return Attach(ImageList_Create(cx, cy, flags, initial, grow));
}

BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask)
{
    // The number of images follows from the bitmap's width: one 64 pixels wide with cx 16 gives
    // four. LR_CREATEDIBSECTION keeps the bitmap's own colour format instead of converting it to
    // the display's.
    return Attach(ImageList_LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(bitmapId), cx, grow, mask,
                                       IMAGE_BITMAP, LR_CREATEDIBSECTION));
}

// Takes over the handle, which the destructor will then destroy. A null handle, as from a failed
// creation, gives FALSE and leaves the member untouched, so both Create overloads can pass their
// result straight in.
BOOL CImageList::Attach(HIMAGELIST list)
{
    if (!list)
        return FALSE;
    m_hImageList = list;
    return TRUE;
}

HIMAGELIST CImageList::Detach()
{
    HIMAGELIST h = m_hImageList;
    m_hImageList = nullptr;
    return h;
}

BOOL CImageList::DeleteImageList()
{
    if (!m_hImageList)
        return FALSE;
    // Detach clears the member before the handle is destroyed, so a second call, or the destructor
    // afterwards, finds null and does nothing.
    return ImageList_Destroy(Detach());
}

// Returns a wrapper that the map owns, and the same one for the same handle until DeleteTempMap
// runs. Callers must not delete it or keep it beyond that. Only the temporary map is searched: a
// handle that also belongs to a caller's own CImageList yields a different object, so compare
// handles, not pointers.
CImageList *CImageList::FromHandle(HIMAGELIST list)
{
    if (!list)
        return nullptr;
    auto &map = tempLists();
    auto it = map.find(list);
    if (it != map.end())
        return it->second;
    CImageList *l = new CImageList;
    l->m_hImageList = list;
    map[list] = l;
    return l;
}

void CImageList::DeleteTempMap()
{
    auto &map = tempLists();
    for (auto &e : map) {
        // The wrappers do not own their lists. Without this the destructor would destroy an image
        // list that a control may still be using.
        e.second->m_hImageList = nullptr;
        delete e.second;
    }
    map.clear();
}

int CImageList::Add(CBitmap *bitmap, CBitmap *mask)
{
    // The image list copies the pixels, so the bitmaps stay the caller's. The result is the index
    // of the first new image, or -1 on failure.
    return ImageList_Add(m_hImageList, bitmap ? static_cast<HBITMAP>(bitmap->m_hObject) : nullptr,
                         mask ? static_cast<HBITMAP>(mask->m_hObject) : nullptr);
}

int CImageList::Add(CBitmap *bitmap, COLORREF mask)
{
    // Here the transparent parts come from a colour: pixels equal to mask are not drawn when the
    // image is painted transparently.
    return ImageList_AddMasked(m_hImageList, bitmap ? static_cast<HBITMAP>(bitmap->m_hObject) : nullptr, mask);
}

BOOL CImageList::Replace(int index, CBitmap *bitmap, CBitmap *mask)
{
    return ImageList_Replace(m_hImageList, index, bitmap ? static_cast<HBITMAP>(bitmap->m_hObject) : nullptr,
                             mask ? static_cast<HBITMAP>(mask->m_hObject) : nullptr);
}

BOOL CImageList::Draw(CDC *dc, int index, POINT p, UINT style)
{
    return ImageList_Draw(m_hImageList, index, dc->m_hDC, p.x, p.y, style);
}

// ---- list view ----------------------------------------------------------------------

BOOL CListCtrl::Create(DWORD style, const RECT &rect, CWnd *parent, UINT id)
{
    return AfxCreateControl(this, WC_LISTVIEWA, nullptr, style, rect, parent, id);
}

int CListCtrl::InsertItem(int index, LPCSTR text)
{
    LVITEMA item = {};
    item.mask = LVIF_TEXT;
    item.iItem = index;
    item.pszText = const_cast<LPSTR>(text);
    // The result is the index the item really got, which differs from the one asked for when the
    // control sorts its items. Use it for later calls on the item.
    return InsertItem(&item);
}

int CListCtrl::InsertItem(int index, LPCSTR text, int image)
{
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = index;
    item.pszText = const_cast<LPSTR>(text);
    item.iImage = image;
    return InsertItem(&item);
}

BOOL CListCtrl::SetItemText(int index, int subItem, LPCSTR text)
{
    // The row travels in the message's wParam and only the column in the structure, so iItem can
    // stay 0.
    LVITEMA item = {};
    item.iSubItem = subItem;
    item.pszText = const_cast<LPSTR>(text);
    return static_cast<BOOL>(QZ_SEND(LVM_SETITEMTEXTA, index, &item));
}

CString CListCtrl::GetItemText(int index, int subItem) const
{
    // The control answers how much it copied; grow until the text fits.
    CString text;
    // The sizes tried are 256, 1024, 4096, 16384 and 65536. A text of 300 characters fills the
    // first buffer with 256, which is not below size, so the second pass fetches all 300 and
    // stops. A text longer than the last size is cut.
    for (int size = 256; size <= 65536; size *= 4) {
        LVITEMA item = {};
        item.iSubItem = subItem;
        item.pszText = text.GetBuffer(size);
        // The control counts the terminator in cchTextMax, so size characters of text need size +
        // 1.
        item.cchTextMax = size + 1;
        const int n = static_cast<int>(QZ_SEND(LVM_GETITEMTEXTA, index, &item));
        text.ReleaseBuffer(n > 0 ? n : 0);
        if (n < size)
            break;
    }
    return text;
}

DWORD_PTR CListCtrl::GetItemData(int index) const
{
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    // A failed query also gives 0, so it cannot be told from an item whose stored data is 0.
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data)
{
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    item.lParam = static_cast<LPARAM>(data);
    return SetItem(&item);
}

BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask)
{
    LVITEMA item = {};
    item.state = state;
    // Only the bits set in stateMask change; for example, state 0 with mask LVIS_SELECTED
    // deselects the item and leaves its focus alone.
    item.stateMask = mask;
    return static_cast<BOOL>(QZ_SEND(LVM_SETITEMSTATE, index, &item));
}

BOOL CListCtrl::GetItemRect(int index, LPRECT rect, UINT code) const
{
    // The message reads which part of the item is wanted from left, then overwrites the whole
    // rectangle with the answer.
    rect->left = static_cast<LONG>(code);
    return static_cast<BOOL>(QZ_SEND(LVM_GETITEMRECT, index, rect));
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const
{
    // The position is the index + 1, so that 0 ends the walk.
    const int first = GetNextItem(-1, LVNI_SELECTED);
    return reinterpret_cast<POSITION>(static_cast<INT_PTR>(first + 1));
}

// Returns the item that pos stands for and moves pos to the next selected one. With items 2 and 5
// selected the walk starts at 3, returns 2 and sets 6, then returns 5 and sets 0. The next item is
// looked up before returning, so the caller may deselect the returned one; deleting it shifts
// later indexes and makes pos stale.
int CListCtrl::GetNextSelectedItem(POSITION &pos) const
{
    const int index = static_cast<int>(reinterpret_cast<INT_PTR>(pos)) - 1;
    const int next = GetNextItem(index, LVNI_SELECTED);
    pos = reinterpret_cast<POSITION>(static_cast<INT_PTR>(next + 1));
    return index;
}

int CListCtrl::HitTest(CPoint p, UINT *flags) const
{
    LVHITTESTINFO info = {};
    info.pt = p;
    // The answer is -1 when the point, in client coordinates, is on no item; flags then tells
    // where it fell.
    const int index = static_cast<int>(QZ_SEND(LVM_HITTEST, 0, &info));
    if (flags)
        *flags = info.flags;
    return index;
}

CSize CListCtrl::SetIconSpacing(int cx, int cy)
{
    const DWORD old = static_cast<DWORD>(QZ_SEND(LVM_SETICONSPACING, 0, MAKELONG(cx, cy)));
    // The former spacing comes back packed, width in the low word: 0x0050004B means 75 by 80.
    return CSize(LOWORD(old), HIWORD(old));
}

CImageList *CListCtrl::SetImageList(CImageList *list, int kind)
{
    // The control's previous list comes back as a temporary wrapper, or null if it had none. The
    // new list is used by handle and not copied, so it must live as long as the control shows it.
    return CImageList::FromHandle(ListView_SetImageList(m_hWnd, list ? list->m_hImageList : nullptr, kind));
}

CImageList *CListCtrl::GetImageList(int kind) const { return CImageList::FromHandle(ListView_GetImageList(m_hWnd, kind)); }

int CListCtrl::InsertColumn(int column, LPCSTR heading, int format, int width, int subItem)
{
    LVCOLUMNA col = {};
    col.mask = LVCF_TEXT | LVCF_FMT;
    col.fmt = format;
    col.pszText = const_cast<LPSTR>(heading);
    // A width or subItem of -1 means "not given": its mask bit stays off and the control applies
    // its own default, so the -1 itself is not sent.
    if (width != -1) {
        col.mask |= LVCF_WIDTH;
        col.cx = width;
    }
    if (subItem != -1) {
        col.mask |= LVCF_SUBITEM;
        col.iSubItem = subItem;
    }
    return InsertColumn(column, &col);
}

// ---- tree view ------------------------------------------------------------------------

BOOL CTreeCtrl::Create(DWORD style, const RECT &rect, CWnd *parent, UINT id)
{
    return AfxCreateControl(this, WC_TREEVIEWA, nullptr, style, rect, parent, id);
}

HTREEITEM CTreeCtrl::InsertItem(LPCSTR text, HTREEITEM parent, HTREEITEM after)
{
    return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
}

HTREEITEM CTreeCtrl::InsertItem(LPCSTR text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after)
{
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selectedImage, 0, 0, 0, parent, after);
}

// The other overloads end here. The control reads only the fields named in mask, so the zeros they
// pass for the rest have no effect.
HTREEITEM CTreeCtrl::InsertItem(UINT mask, LPCSTR text, int image, int selectedImage, UINT state, UINT stateMask,
                                LPARAM param, HTREEITEM parent, HTREEITEM after)
{
    TVINSERTSTRUCTA insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = mask;
    insert.item.pszText = const_cast<LPSTR>(text);
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    insert.item.state = state;
    insert.item.stateMask = stateMask;
    insert.item.lParam = param;
    return InsertItem(&insert);
}

CString CTreeCtrl::GetItemText(HTREEITEM h) const
{
    CString text;
    TVITEMA item = {};
    item.hItem = h;
    item.mask = TVIF_TEXT;
    item.pszText = text.GetBuffer(1024);
    // The limit counts the terminator, so at most 1024 characters come back and a longer text is
    // cut. Unlike the list view's message, this one reports only success, so the length is
    // measured from the string.
    item.cchTextMax = 1025;
    const BOOL ok = GetItem(&item);
    text.ReleaseBuffer(-1);
    if (!ok)
        text.Empty();
    return text;
}

BOOL CTreeCtrl::SetItemText(HTREEITEM h, LPCSTR text)
{
    TVITEMA item = {};
    item.hItem = h;
    item.mask = TVIF_TEXT;
    item.pszText = const_cast<LPSTR>(text);
    return SetItem(&item);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM h) const
{
    TVITEMA item = {};
    item.hItem = h;
    item.mask = TVIF_PARAM;
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM h, DWORD_PTR data)
{
    TVITEMA item = {};
    item.hItem = h;
    item.mask = TVIF_PARAM;
    item.lParam = static_cast<LPARAM>(data);
    return SetItem(&item);
}

BOOL CTreeCtrl::SetItemState(HTREEITEM h, UINT state, UINT mask)
{
    TVITEMA item = {};
    item.hItem = h;
    item.mask = TVIF_STATE;
    item.state = state;
    item.stateMask = mask;
    return SetItem(&item);
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM h, int &image, int &selectedImage) const
{
    TVITEMA item = {};
    item.hItem = h;
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    const BOOL ok = GetItem(&item);
    // Both outputs are written even when the query failed, so check the result before using them.
    image = item.iImage;
    selectedImage = item.iSelectedImage;
    return ok;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM h, int image, int selectedImage)
{
    TVITEMA item = {};
    item.hItem = h;
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.iImage = image;
    item.iSelectedImage = selectedImage;
    return SetItem(&item);
}

// The rectangle is also input: the message reads the item handle from its first bytes and then
// stores the coordinates over it. When the result is FALSE, as for an item under a collapsed
// parent, rect holds no usable coordinates.
BOOL CTreeCtrl::GetItemRect(HTREEITEM h, LPRECT rect, BOOL textOnly) const
{
    *reinterpret_cast<HTREEITEM *>(rect) = h;
    return static_cast<BOOL>(QZ_SEND(TVM_GETITEMRECT, textOnly, rect));
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM h) const
{
    TVITEMA item = {};
    item.hItem = h;
    item.mask = TVIF_CHILDREN;
    // cChildren is a flag, not a count, and an application can set it before any child has been
    // inserted.
    return GetItem(&item) && item.cChildren != 0;
}

HTREEITEM CTreeCtrl::HitTest(CPoint p, UINT *flags) const
{
    TVHITTESTINFO info = {};
    info.pt = p;
    // Null means that the point is on no item.
    HTREEITEM h = reinterpret_cast<HTREEITEM>(QZ_SEND(TVM_HITTEST, 0, &info));
    if (flags)
        *flags = info.flags;
    return h;
}

CImageList *CTreeCtrl::SetImageList(CImageList *list, int kind)
{
    return CImageList::FromHandle(TreeView_SetImageList(m_hWnd, list ? list->m_hImageList : nullptr, kind));
}

CImageList *CTreeCtrl::GetImageList(int kind) const { return CImageList::FromHandle(TreeView_GetImageList(m_hWnd, kind)); }

// ---- tabs --------------------------------------------------------------------------------

BOOL CTabCtrl::Create(DWORD style, const RECT &rect, CWnd *parent, UINT id)
{
    return AfxCreateControl(this, WC_TABCONTROLA, nullptr, style, rect, parent, id);
}

LONG CTabCtrl::InsertItem(int index, LPCSTR text)
{
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPSTR>(text);
    return InsertItem(index, &item);
}

CImageList *CTabCtrl::SetImageList(CImageList *list)
{
    // As with the list and tree controls, the return value wraps the previous list and belongs to
    // the temporary map.
    return CImageList::FromHandle(TabCtrl_SetImageList(m_hWnd, list ? list->m_hImageList : nullptr));
}
