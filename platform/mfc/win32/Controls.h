/*
 * Wraps the handles of standard and common controls in classes whose members forward to the
 * control by message or by the matching system macro. The control classes keep no data of their
 * own: text, items, positions and selection live in the control, so a getter asks it afresh. A
 * control object is therefore of use only once m_hWnd refers to a live window, through Create or
 * by subclassing an existing control. The image list class stands apart: it is no window but an
 * owner of a handle, which the list, tree and tab controls take through SetImageList. Failure
 * comes back as the control's own code, mostly -1, FALSE or null, with no exception from the
 * inline members.
 */
#pragma once
// Thin wrappers of the standard and common controls: each member is one
// message to the control.
#include "platform/mfc/win32/Wnd.h"

// Leaves the class in its public section, so the members written after it are public without a
// label. FromHandle hides the one of CWnd to give back the derived type; the cast is not checked
// at run time, so the handle has to be of the matching kind of control.
#define QZ_CONTROL_CLASS(cls)                                                                                          \
    DECLARE_DYNAMIC(cls)                                                                                               \
public:                                                                                                                \
    static cls *FromHandle(HWND h) { return static_cast<cls *>(CWnd::FromHandle(h)); }

// Names the A function outright, so text goes out as char strings even in a UNICODE build. The
// casts let handles, pointers and integers through alike; an int of -1 is sign-extended and
// arrives as -1 at full pointer width. It reads m_hWnd, so it works only inside a member function.
#define QZ_SEND(msg, w, l) ::SendMessageA(m_hWnd, (msg), (WPARAM)(w), (LPARAM)(l))

// Shows a text, an icon or a bitmap. For the images the control needs the matching style, SS_ICON
// or SS_BITMAP.
class CStatic : public CWnd {
    QZ_CONTROL_CLASS(CStatic)
    BOOL Create(LPCSTR text, DWORD style, const RECT &rect, CWnd *parent, UINT id = 0xFFFF);
    // Returns the icon shown before, or null. The control does not take over the icon, so the
    // caller still has to destroy what it created, and not while it is on show.
    HICON SetIcon(HICON icon) { return reinterpret_cast<HICON>(QZ_SEND(STM_SETICON, icon, 0)); }
    HICON GetIcon() const { return reinterpret_cast<HICON>(QZ_SEND(STM_GETICON, 0, 0)); }
    HBITMAP SetBitmap(HBITMAP bmp) { return reinterpret_cast<HBITMAP>(QZ_SEND(STM_SETIMAGE, IMAGE_BITMAP, bmp)); }
    HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(QZ_SEND(STM_GETIMAGE, IMAGE_BITMAP, 0)); }
};

// Serves push buttons, check boxes, radio buttons and group boxes alike; which one it is depends
// on the low bits of the window style.
class CButton : public CWnd {
    QZ_CONTROL_CLASS(CButton)
    BOOL Create(LPCSTR text, DWORD style, const RECT &rect, CWnd *parent, UINT id);
    // 0 is unchecked, 1 checked and 2 the grey third state of a three-state box. A push button
    // gives 0.
    int GetCheck() const { return static_cast<int>(QZ_SEND(BM_GETCHECK, 0, 0)); }
    void SetCheck(int check) { QZ_SEND(BM_SETCHECK, check, 0); }
    // Packs several states in one value: the check state in the low two bits, then flags for
    // pushed and focused. A checked box with the focus gives 1 | 8 = 9 if nothing else is set, so
    // test with a mask and not by equality.
    UINT GetState() const { return static_cast<UINT>(QZ_SEND(BM_GETSTATE, 0, 0)); }
    // Changes only the pressed look; no click is made and the parent gets no WM_COMMAND.
    void SetState(BOOL highlight) { QZ_SEND(BM_SETSTATE, highlight, 0); }
    // Button styles fill the low word of the window style, so the mask drops the WS_ bits:
    // 0x50010003 gives 3, BS_AUTOCHECKBOX.
    UINT GetButtonStyle() const { return static_cast<UINT>(GetStyle() & 0xFFFF); }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE) { QZ_SEND(BM_SETSTYLE, style, redraw); }
    // Returns the previous image, which remains the caller's to destroy. The image alone replaces
    // the text only with BS_ICON, or BS_BITMAP for SetBitmap.
    HICON SetIcon(HICON icon) { return reinterpret_cast<HICON>(QZ_SEND(BM_SETIMAGE, IMAGE_ICON, icon)); }
    HBITMAP SetBitmap(HBITMAP bmp) { return reinterpret_cast<HBITMAP>(QZ_SEND(BM_SETIMAGE, IMAGE_BITMAP, bmp)); }
    // Owner-drawn buttons draw here (the parent's WM_DRAWITEM, reflected).
    virtual void DrawItem(LPDRAWITEMSTRUCT draw);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) override;
};

// Positions are zero-based character indexes into the whole text, and lines count from zero too.
// The line members matter for a multi-line control.
class CEdit : public CWnd {
    QZ_CONTROL_CLASS(CEdit)
    BOOL Create(DWORD style, const RECT &rect, CWnd *parent, UINT id);
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int &start, int &end) const;
    // With nothing selected the text goes in at the caret. With canUndo left FALSE the user can't
    // take the change back.
    void ReplaceSel(LPCSTR text, BOOL canUndo = FALSE) { QZ_SEND(EM_REPLACESEL, canUndo, text); }
    // Same message as LimitText. The limit holds for what the user types or pastes, not for text
    // set by the program or already there; 0 stands for the largest size the control allows.
    void SetLimitText(UINT max) { QZ_SEND(EM_LIMITTEXT, max, 0); }
    void LimitText(int max = 0) { QZ_SEND(EM_LIMITTEXT, max, 0); }
    UINT GetLimitText() const { return static_cast<UINT>(QZ_SEND(EM_GETLIMITTEXT, 0, 0)); }
    void SetReadOnly(BOOL readOnly = TRUE) { QZ_SEND(EM_SETREADONLY, readOnly, 0); }
    // The step through BYTE stops sign extension: a char of 0xA5 is -91 where char is signed and
    // would otherwise arrive with its upper bits set. 0 shows the text in clear again.
    void SetPasswordChar(char ch) { QZ_SEND(EM_SETPASSWORDCHAR, static_cast<BYTE>(ch), 0); }
    // The user's edits set this flag. Clear it with SetModify(FALSE) after saving if it is to mean
    // "changed since then".
    BOOL GetModify() const { return static_cast<BOOL>(QZ_SEND(EM_GETMODIFY, 0, 0)); }
    void SetModify(BOOL modified = TRUE) { QZ_SEND(EM_SETMODIFY, modified, 0); }
    // An empty control still counts one line, so the result is never 0.
    int GetLineCount() const { return static_cast<int>(QZ_SEND(EM_GETLINECOUNT, 0, 0)); }
    // Gives the character index at which a line begins; -1 asks for the line of the caret. A line
    // past the end gives -1.
    int LineIndex(int line = -1) const { return static_cast<int>(QZ_SEND(EM_LINEINDEX, line, 0)); }
    int LineLength(int index = -1) const { return static_cast<int>(QZ_SEND(EM_LINELENGTH, index, 0)); }
    int LineFromChar(int index = -1) const { return static_cast<int>(QZ_SEND(EM_LINEFROMCHAR, index, 0)); }
    // The message wants the horizontal amount first, hence the swapped arguments. A single-line
    // control does not scroll this way.
    void LineScroll(int lines, int chars = 0) { QZ_SEND(EM_LINESCROLL, chars, lines); }
    // An undo can itself be undone, so a second call brings the edit back.
    BOOL Undo() { return static_cast<BOOL>(QZ_SEND(EM_UNDO, 0, 0)); }
    void EmptyUndoBuffer() { QZ_SEND(EM_EMPTYUNDOBUFFER, 0, 0); }
    void Cut() { QZ_SEND(WM_CUT, 0, 0); }
    void Copy() { QZ_SEND(WM_COPY, 0, 0); }
    void Paste() { QZ_SEND(WM_PASTE, 0, 0); }
    // Deletes the selection without putting it on the clipboard; the rest of the text stays.
    void Clear() { QZ_SEND(WM_CLEAR, 0, 0); }
    // Both flags are passed, so both margins are set at once, left in the low word and right in
    // the high word: 4 and 6 give 0x00060004.
    void SetMargins(UINT left, UINT right) { QZ_SEND(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(left, right)); }
};

// Items are addressed by zero-based index. Failure is LB_ERR (-1), or LB_ERRSPACE (-2) when an
// insertion runs out of memory, so test for a negative result before using it as an index.
class CListBox : public CWnd {
    QZ_CONTROL_CLASS(CListBox)
    BOOL Create(DWORD style, const RECT &rect, CWnd *parent, UINT id);
    int GetCount() const { return static_cast<int>(QZ_SEND(LB_GETCOUNT, 0, 0)); }
    // For single selection: -1 if nothing is selected. In a multiple-selection list it tells the
    // item with the focus, selected or not; use GetSelItems there.
    int GetCurSel() const { return static_cast<int>(QZ_SEND(LB_GETCURSEL, 0, 0)); }
    // -1 clears the selection, and then the result is LB_ERR although the call worked.
    int SetCurSel(int index) { return static_cast<int>(QZ_SEND(LB_SETCURSEL, index, 0)); }
    int GetSel(int index) const { return static_cast<int>(QZ_SEND(LB_GETSEL, index, 0)); }
    // For multiple-selection lists. The message takes the flag first and the index second; an
    // index of -1 applies the flag to the whole list.
    int SetSel(int index, BOOL select = TRUE) { return static_cast<int>(QZ_SEND(LB_SETSEL, select, index)); }
    int GetSelCount() const { return static_cast<int>(QZ_SEND(LB_GETSELCOUNT, 0, 0)); }
    // Returns how many indexes were written. items must have room for max ints; ask GetSelCount
    // first. A single-selection list gives LB_ERR.
    int GetSelItems(int max, LPINT items) const { return static_cast<int>(QZ_SEND(LB_GETSELITEMS, max, items)); }
    // With LBS_SORT the item lands at its sorted place, so use the returned index for SetItemData
    // and not the old count.
    int AddString(LPCSTR text) { return static_cast<int>(QZ_SEND(LB_ADDSTRING, 0, text)); }
    // Puts the text at the index given without sorting, even in a list with LBS_SORT; -1 appends.
    int InsertString(int index, LPCSTR text) { return static_cast<int>(QZ_SEND(LB_INSERTSTRING, index, text)); }
    // Returns the number of items left. Those behind the deleted one move down by one, so delete
    // several from the highest index to the lowest.
    int DeleteString(UINT index) { return static_cast<int>(QZ_SEND(LB_DELETESTRING, index, 0)); }
    void ResetContent() { QZ_SEND(LB_RESETCONTENT, 0, 0); }
    // No size goes to the control: buffer needs GetTextLen(index) + 1 chars, the extra one for the
    // terminator.
    int GetText(int index, LPSTR buffer) const { return static_cast<int>(QZ_SEND(LB_GETTEXT, index, buffer)); }
    void GetText(int index, CString &text) const;
    int GetTextLen(int index) const { return static_cast<int>(QZ_SEND(LB_GETTEXTLEN, index, 0)); }
    // One pointer-sized value per item, for the program's own use. A stored value of -1 can't be
    // told from LB_ERR.
    DWORD_PTR GetItemData(int index) const { return static_cast<DWORD_PTR>(QZ_SEND(LB_GETITEMDATA, index, 0)); }
    int SetItemData(int index, DWORD_PTR data) { return static_cast<int>(QZ_SEND(LB_SETITEMDATA, index, data)); }
    // The list holds the bare pointer and never frees it, so what it points to has to outlive the
    // item or be freed by its owner.
    void *GetItemDataPtr(int index) const { return reinterpret_cast<void *>(GetItemData(index)); }
    int SetItemDataPtr(int index, void *data) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(data)); }
    int GetItemHeight(int index) const { return static_cast<int>(QZ_SEND(LB_GETITEMHEIGHT, index, 0)); }
    int SetItemHeight(int index, UINT height) { return static_cast<int>(QZ_SEND(LB_SETITEMHEIGHT, index, height)); }
    int GetItemRect(int index, LPRECT rect) const { return static_cast<int>(QZ_SEND(LB_GETITEMRECT, index, rect)); }
    // Matches the beginning of an item, without regard to case. The search starts after start and
    // wraps round to the top, so -1 covers the list from its first item.
    int FindString(int start, LPCSTR text) const { return static_cast<int>(QZ_SEND(LB_FINDSTRING, start, text)); }
    // Compares the whole item, still without regard to case; start works as in FindString.
    int FindStringExact(int start, LPCSTR text) const
    {
        return static_cast<int>(QZ_SEND(LB_FINDSTRINGEXACT, start, text));
    }
    int SelectString(int start, LPCSTR text) { return static_cast<int>(QZ_SEND(LB_SELECTSTRING, start, text)); }
    int GetTopIndex() const { return static_cast<int>(QZ_SEND(LB_GETTOPINDEX, 0, 0)); }
    int SetTopIndex(int index) { return static_cast<int>(QZ_SEND(LB_SETTOPINDEX, index, 0)); }
    // Width in pixels, for a list with LBS_MULTICOLUMN.
    void SetColumnWidth(int width) { QZ_SEND(LB_SETCOLUMNWIDTH, width, 0); }
    // For owner-drawn lists. Whatever is selected into the device context has to be put back
    // before returning.
    virtual void DrawItem(LPDRAWITEMSTRUCT draw);
    // For a fixed item height the measure request comes while the control is being created, so an
    // object that subclasses a dialog's control afterwards is too late for it.
    virtual void MeasureItem(LPMEASUREITEMSTRUCT measure);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) override;
};

// Follows the list box in indexes, error values (-1 and -2) and search rules, with CB_ messages.
// The list part and the text or edit part are separate: a typed text need not be an item.
class CComboBox : public CWnd {
    QZ_CONTROL_CLASS(CComboBox)
    BOOL Create(DWORD style, const RECT &rect, CWnd *parent, UINT id);
    int GetCount() const { return static_cast<int>(QZ_SEND(CB_GETCOUNT, 0, 0)); }
    // -1 if no item is selected, also when the user has typed a text of his own.
    int GetCurSel() const { return static_cast<int>(QZ_SEND(CB_GETCURSEL, 0, 0)); }
    int SetCurSel(int index) { return static_cast<int>(QZ_SEND(CB_SETCURSEL, index, 0)); }
    int AddString(LPCSTR text) { return static_cast<int>(QZ_SEND(CB_ADDSTRING, 0, text)); }
    int InsertString(int index, LPCSTR text) { return static_cast<int>(QZ_SEND(CB_INSERTSTRING, index, text)); }
    int DeleteString(UINT index) { return static_cast<int>(QZ_SEND(CB_DELETESTRING, index, 0)); }
    void ResetContent() { QZ_SEND(CB_RESETCONTENT, 0, 0); }
    // As with the list box, buffer needs GetLBTextLen(index) + 1 chars.
    int GetLBText(int index, LPSTR buffer) const { return static_cast<int>(QZ_SEND(CB_GETLBTEXT, index, buffer)); }
    void GetLBText(int index, CString &text) const;
    int GetLBTextLen(int index) const { return static_cast<int>(QZ_SEND(CB_GETLBTEXTLEN, index, 0)); }
    DWORD_PTR GetItemData(int index) const { return static_cast<DWORD_PTR>(QZ_SEND(CB_GETITEMDATA, index, 0)); }
    int SetItemData(int index, DWORD_PTR data) { return static_cast<int>(QZ_SEND(CB_SETITEMDATA, index, data)); }
    void *GetItemDataPtr(int index) const { return reinterpret_cast<void *>(GetItemData(index)); }
    int SetItemDataPtr(int index, void *data) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(data)); }
    int FindString(int start, LPCSTR text) const { return static_cast<int>(QZ_SEND(CB_FINDSTRING, start, text)); }
    int FindStringExact(int start, LPCSTR text) const
    {
        return static_cast<int>(QZ_SEND(CB_FINDSTRINGEXACT, start, text));
    }
    int SelectString(int start, LPCSTR text) { return static_cast<int>(QZ_SEND(CB_SELECTSTRING, start, text)); }
    BOOL LimitText(int max) { return static_cast<BOOL>(QZ_SEND(CB_LIMITTEXT, max, 0)); }
    void ShowDropDown(BOOL show = TRUE) { QZ_SEND(CB_SHOWDROPDOWN, show, 0); }
    BOOL GetDroppedState() const { return static_cast<BOOL>(QZ_SEND(CB_GETDROPPEDSTATE, 0, 0)); }
    // Index -1 sets the height of the closed selection field; 0 sets that of the list items, or of
    // the first item where heights vary.
    int SetItemHeight(int index, UINT height) { return static_cast<int>(QZ_SEND(CB_SETITEMHEIGHT, index, height)); }
    // A minimum: the dropped list is never narrower than the combo box itself.
    int SetDroppedWidth(UINT width) { return static_cast<int>(QZ_SEND(CB_SETDROPPEDWIDTH, width, 0)); }
    // Start in the low word and end in the high word: 0x00050002 is a selection from 2 up to 5.
    DWORD GetEditSel() const { return static_cast<DWORD>(QZ_SEND(CB_GETEDITSEL, 0, 0)); }
    // Uses the packing of GetEditSel. An end of -1 reaches to the end of the text, so 0 and -1
    // select it all.
    BOOL SetEditSel(int start, int end) { return static_cast<BOOL>(QZ_SEND(CB_SETEDITSEL, 0, MAKELONG(start, end))); }
    virtual void DrawItem(LPDRAWITEMSTRUCT draw);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT measure);
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) override;
};

// A scroll bar that is a window of its own. SB_CTL makes the calls act on m_hWnd itself and not on
// the built-in bars of a window.
class CScrollBar : public CWnd {
    QZ_CONTROL_CLASS(CScrollBar)
    BOOL Create(DWORD style, const RECT &rect, CWnd *parent, UINT id);
    int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
    // Returns the old position. The thumb does not stay where a scroll message reports it unless
    // the handler sets the position here.
    int SetScrollPos(int pos, BOOL redraw = TRUE) { return ::SetScrollPos(m_hWnd, SB_CTL, pos, redraw); }
    void SetScrollRange(int lo, int hi, BOOL redraw = TRUE) { ::SetScrollRange(m_hWnd, SB_CTL, lo, hi, redraw); }
    void GetScrollRange(LPINT lo, LPINT hi) const { ::GetScrollRange(m_hWnd, SB_CTL, lo, hi); }
    BOOL SetScrollInfo(SCROLLINFO *info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(SCROLLINFO *info, UINT mask = SIF_ALL);
    void ShowScrollBar(BOOL show = TRUE) { ::ShowScrollBar(m_hWnd, SB_CTL, show); }
    // The flags name the arrows to disable, so the default, ESB_ENABLE_BOTH, turns both on.
    BOOL EnableScrollBar(UINT arrows = ESB_ENABLE_BOTH) { return ::EnableScrollBar(m_hWnd, SB_CTL, arrows); }
};

class CSliderCtrl : public CWnd {
    QZ_CONTROL_CLASS(CSliderCtrl)
    BOOL Create(DWORD style, const RECT &rect, CWnd *parent, UINT id);
    int GetPos() const { return static_cast<int>(QZ_SEND(TBM_GETPOS, 0, 0)); }
    // TRUE asks for a redraw. The control forces pos into its range, so set the range first.
    void SetPos(int pos) { QZ_SEND(TBM_SETPOS, TRUE, pos); }
    int GetRangeMin() const { return static_cast<int>(QZ_SEND(TBM_GETRANGEMIN, 0, 0)); }
    int GetRangeMax() const { return static_cast<int>(QZ_SEND(TBM_GETRANGEMAX, 0, 0)); }
    void GetRange(int &lo, int &hi) const { lo = GetRangeMin(); hi = GetRangeMax(); }
    // Packs both ends into 16-bit words, low end first: 0 and 100 give 0x00640000. Ends outside
    // -32768 to 32767 need SetRangeMin and SetRangeMax, which pass a full int.
    void SetRange(int lo, int hi, BOOL redraw = FALSE) { QZ_SEND(TBM_SETRANGE, redraw, MAKELONG(lo, hi)); }
    void SetRangeMin(int lo, BOOL redraw = FALSE) { QZ_SEND(TBM_SETRANGEMIN, redraw, lo); }
    void SetRangeMax(int hi, BOOL redraw = FALSE) { QZ_SEND(TBM_SETRANGEMAX, redraw, hi); }
    // The line size is the step of the arrow keys, the page size that of Page Up, Page Down and a
    // click beside the thumb. The setters return the old size.
    int GetLineSize() const { return static_cast<int>(QZ_SEND(TBM_GETLINESIZE, 0, 0)); }
    int SetLineSize(int size) { return static_cast<int>(QZ_SEND(TBM_SETLINESIZE, 0, size)); }
    int GetPageSize() const { return static_cast<int>(QZ_SEND(TBM_GETPAGESIZE, 0, 0)); }
    int SetPageSize(int size) { return static_cast<int>(QZ_SEND(TBM_SETPAGESIZE, 0, size)); }
    // Has an effect only with the TBS_AUTOTICKS style.
    void SetTicFreq(int freq) { QZ_SEND(TBM_SETTICFREQ, freq, 0); }
    void ClearTics(BOOL redraw = FALSE) { QZ_SEND(TBM_CLEARTICS, redraw, 0); }
    void GetChannelRect(LPRECT rect) const { QZ_SEND(TBM_GETCHANNELRECT, 0, rect); }
    void GetThumbRect(LPRECT rect) const { QZ_SEND(TBM_GETTHUMBRECT, 0, rect); }
};

// The up-down arrows, usually tied to an edit control, the buddy, whose number they change.
class CSpinButtonCtrl : public CWnd {
    QZ_CONTROL_CLASS(CSpinButtonCtrl)
    BOOL Create(DWORD style, const RECT &rect, CWnd *parent, UINT id);
    // The position is the low word of the result; the high word is an error flag and is dropped
    // here. The cast to short restores the sign: 0xFFFB becomes -5, not 65531.
    int GetPos() const { return static_cast<int>(static_cast<short>(LOWORD(QZ_SEND(UDM_GETPOS, 0, 0)))); }
    int SetPos(int pos) { return static_cast<int>(QZ_SEND(UDM_SETPOS, 0, MAKELONG(static_cast<short>(pos), 0))); }
    // The upper end goes in the low word, the reverse of the progress bar: 0 and 100 give
    // 0x00000064. Both are cut to 16 bits; use SetRange32 for more.
    void SetRange(int lo, int hi) { QZ_SEND(UDM_SETRANGE, 0, MAKELONG(static_cast<short>(hi), static_cast<short>(lo))); }
    void SetRange32(int lo, int hi) { QZ_SEND(UDM_SETRANGE32, lo, hi); }
    void GetRange(int &lo, int &hi) const;
    // Returns the former buddy, not the new one.
    CWnd *SetBuddy(CWnd *buddy) { return CWnd::FromHandle(reinterpret_cast<HWND>(QZ_SEND(UDM_SETBUDDY, buddy ? buddy->m_hWnd : nullptr, 0))); }
    CWnd *GetBuddy() const { return CWnd::FromHandle(reinterpret_cast<HWND>(QZ_SEND(UDM_GETBUDDY, 0, 0))); }
    // 10 or 16; the result is the former base.
    int SetBase(int base) { return static_cast<int>(QZ_SEND(UDM_SETBASE, base, 0)); }
    BOOL SetAccel(int count, UDACCEL *accel) { return static_cast<BOOL>(QZ_SEND(UDM_SETACCEL, count, accel)); }
};

class CProgressCtrl : public CWnd {
    QZ_CONTROL_CLASS(CProgressCtrl)
    BOOL Create(DWORD style, const RECT &rect, CWnd *parent, UINT id);
    // The low end goes in the low word here. The short parameters keep to the message's 16-bit
    // limits; SetRange32 takes full ints.
    void SetRange(short lo, short hi) { QZ_SEND(PBM_SETRANGE, 0, MAKELPARAM(lo, hi)); }
    void SetRange32(int lo, int hi) { QZ_SEND(PBM_SETRANGE32, lo, hi); }
    int GetPos() const { return static_cast<int>(QZ_SEND(PBM_GETPOS, 0, 0)); }
    int SetPos(int pos) { return static_cast<int>(QZ_SEND(PBM_SETPOS, pos, 0)); }
    // Moves by delta and, like SetPos, returns the position before the change.
    int OffsetPos(int delta) { return static_cast<int>(QZ_SEND(PBM_DELTAPOS, delta, 0)); }
    int SetStep(int step) { return static_cast<int>(QZ_SEND(PBM_SETSTEP, step, 0)); }
    // Advances by the amount of SetStep; a step past the end of the range starts again from its
    // beginning.
    int StepIt() { return static_cast<int>(QZ_SEND(PBM_STEPIT, 0, 0)); }
};

// One tooltip window serves many tools, each known by its window and toolId together. The default
// text, LPSTR_TEXTCALLBACKA, makes the control ask for the text by notification each time it is to
// be shown.
class CToolTipCtrl : public CWnd {
    QZ_CONTROL_CLASS(CToolTipCtrl)
    BOOL Create(CWnd *parent, DWORD style = 0);
    // A tool over the whole of wnd (or rect of it) with a text or a string id.
    BOOL AddTool(CWnd *wnd, LPCSTR text = LPSTR_TEXTCALLBACKA, LPCRECT rect = nullptr, UINT_PTR toolId = 0);
    BOOL AddTool(CWnd *wnd, UINT textId, LPCRECT rect = nullptr, UINT_PTR toolId = 0);
    // Needs the same wnd and toolId that the tool was added with.
    void DelTool(CWnd *wnd, UINT_PTR toolId = 0);
    void UpdateTipText(LPCSTR text, CWnd *wnd, UINT_PTR toolId = 0);
    void Activate(BOOL activate) { QZ_SEND(TTM_ACTIVATE, activate, 0); }
    // Shows the control a mouse message bound for a tool's window, for tools whose window the
    // tooltip does not subclass itself.
    void RelayEvent(LPMSG msg) { QZ_SEND(TTM_RELAYEVENT, 0, msg); }
    // Sets three times from one value in milliseconds: 500 gives 500 before the first tip, 5000
    // until it goes and 100 when moving on to the next tool.
    void SetDelayTime(UINT delay) { QZ_SEND(TTM_SETDELAYTIME, TTDT_AUTOMATIC, delay); }
    // Setting a width also lets tips wrap and honour line breaks; -1 removes the limit again.
    // Returns the old width.
    int SetMaxTipWidth(int width) { return static_cast<int>(QZ_SEND(TTM_SETMAXTIPWIDTH, 0, width)); }
    void Pop() { QZ_SEND(TTM_POP, 0, 0); }
};

// An image list handle; owns it until Detach.
class CImageList : public CObject {
    DECLARE_DYNAMIC(CImageList)
public:
    CImageList() = default;
    ~CImageList() override;
    // Two objects with the same handle would both count as its owner, so copying is ruled out.
    CImageList(const CImageList &) = delete;
    CImageList &operator=(const CImageList &) = delete;
    // Lends the handle for a system call; ownership stays here.
    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // A strip bitmap of resource id, images cx wide, masked by colour.
    BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
    BOOL Attach(HIMAGELIST list);
    HIMAGELIST Detach();
    BOOL DeleteImageList();
    static CImageList *FromHandle(HIMAGELIST list);
    static void DeleteTempMap();
    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    int Add(class CBitmap *bitmap, class CBitmap *mask);
    int Add(class CBitmap *bitmap, COLORREF mask);
    // The list copies the picture, so the icon remains the caller's to destroy. Returns the new
    // index or -1.
    int Add(HICON icon) { return ImageList_AddIcon(m_hImageList, icon); }
    // The images behind the removed one move down by one, so indexes held by items go stale. -1
    // removes all.
    BOOL Remove(int index) { return ImageList_Remove(m_hImageList, index); }
    BOOL Replace(int index, class CBitmap *bitmap, class CBitmap *mask);
    // CLR_NONE makes masked images draw transparently. Returns the former colour.
    COLORREF SetBkColor(COLORREF c) { return ImageList_SetBkColor(m_hImageList, c); }
    BOOL Draw(class CDC *dc, int index, POINT p, UINT style);
    // Makes a new icon, which the caller has to release with DestroyIcon.
    HICON ExtractIcon(int index) { return ImageList_ExtractIcon(nullptr, m_hImageList, index); }
    // Overlay numbers count from 1, while image is a zero-based index. To draw one, put the number
    // into the style with INDEXTOOVERLAYMASK.
    BOOL SetOverlayImage(int image, int overlay) { return ImageList_SetOverlayImage(m_hImageList, image, overlay); }
    // A drag runs in this order: BeginDrag, DragEnter, DragMove for each mouse move, DragLeave,
    // EndDrag. The later steps are static because the system keeps a single drag image and not one
    // per list. hotSpot is measured from the image's upper left corner.
    BOOL BeginDrag(int image, CPoint hotSpot) { return ImageList_BeginDrag(m_hImageList, image, hotSpot.x, hotSpot.y); }
    static void EndDrag() { ImageList_EndDrag(); }
    static BOOL DragMove(CPoint p) { return ImageList_DragMove(p.x, p.y); }
    // Blocks drawing in the lock window while the image is over it, until DragLeave with the same
    // window. Points count from the window's corner, not from its client area; a null lock means
    // the whole screen.
    static BOOL DragEnter(CWnd *lock, CPoint p) { return ImageList_DragEnter(lock ? lock->m_hWnd : nullptr, p.x, p.y); }
    static BOOL DragLeave(CWnd *lock) { return ImageList_DragLeave(lock ? lock->m_hWnd : nullptr); }
    // Hide the image before updating a window during a drag and show it afterwards, or it leaves
    // traces.
    static BOOL DragShowNolock(BOOL show) { return ImageList_DragShowNolock(show); }

    // Null while no list is held.
    HIMAGELIST m_hImageList = nullptr;
};

// Rows are zero-based indexes, and column 0 is the item itself; higher subitems hold the further
// columns of the report view.
class CListCtrl : public CWnd {
    QZ_CONTROL_CLASS(CListCtrl)
    BOOL Create(DWORD style, const RECT &rect, CWnd *parent, UINT id);
    int GetItemCount() const { return ListView_GetItemCount(m_hWnd); }
    // The caller fills in mask, iItem and iSubItem first, and for text also pszText and
    // cchTextMax; only what mask names is fetched.
    BOOL GetItem(LVITEMA *item) const { return static_cast<BOOL>(QZ_SEND(LVM_GETITEMA, 0, item)); }
    BOOL SetItem(const LVITEMA *item) { return static_cast<BOOL>(QZ_SEND(LVM_SETITEMA, 0, item)); }
    // iSubItem must be 0 here; the other columns are filled afterwards. Use the returned index,
    // since a sorted list may place the row elsewhere.
    int InsertItem(const LVITEMA *item) { return static_cast<int>(QZ_SEND(LVM_INSERTITEMA, 0, item)); }
    int InsertItem(int index, LPCSTR text);
    int InsertItem(int index, LPCSTR text, int image);
    BOOL DeleteItem(int index) { return ListView_DeleteItem(m_hWnd, index); }
    BOOL DeleteAllItems() { return ListView_DeleteAllItems(m_hWnd); }
    BOOL SetItemText(int index, int subItem, LPCSTR text);
    CString GetItemText(int index, int subItem) const;
    DWORD_PTR GetItemData(int index) const;
    BOOL SetItemData(int index, DWORD_PTR data);
    UINT GetItemState(int index, UINT mask) const { return ListView_GetItemState(m_hWnd, index, mask); }
    BOOL SetItemState(int index, UINT state, UINT mask);
    BOOL GetItemRect(int index, LPRECT rect, UINT code) const;
    BOOL GetItemPosition(int index, LPPOINT p) const { return ListView_GetItemPosition(m_hWnd, index, p); }
    // This message takes a pointer to the point, which gives full 32-bit coordinates. The address
    // of the parameter will do, as the send returns before p goes away.
    BOOL SetItemPosition(int index, POINT p) { return static_cast<BOOL>(QZ_SEND(LVM_SETITEMPOSITION32, index, &p)); }
    // Looks behind start, so -1 includes the first item; the result is -1 at the end. To walk the
    // selection, pass LVNI_SELECTED and feed each result back in as start.
    int GetNextItem(int start, int flags) const { return ListView_GetNextItem(m_hWnd, start, flags); }
    POSITION GetFirstSelectedItemPosition() const;
    int GetNextSelectedItem(POSITION &pos) const;
    UINT GetSelectedCount() const { return ListView_GetSelectedCount(m_hWnd); }
    // The mark is the item from which a range selection extends; setting it selects nothing.
    int GetSelectionMark() const { return ListView_GetSelectionMark(m_hWnd); }
    int SetSelectionMark(int index) { return ListView_SetSelectionMark(m_hWnd, index); }
    int HitTest(CPoint p, UINT *flags = nullptr) const;
    BOOL EnsureVisible(int index, BOOL partialOK) { return ListView_EnsureVisible(m_hWnd, index, partialOK); }
    BOOL Arrange(UINT code) { return ListView_Arrange(m_hWnd, code); }
    BOOL Update(int index) { return ListView_Update(m_hWnd, index); }
    // Only marks the rows for repainting; they are drawn with the next WM_PAINT.
    BOOL RedrawItems(int first, int last) { return ListView_RedrawItems(m_hWnd, first, last); }
    CSize SetIconSpacing(int cx, int cy);
    // Without LVS_SHAREIMAGELISTS the control destroys its image lists along with itself, so a
    // list owned by a CImageList needs that style or must be detached first.
    CImageList *SetImageList(CImageList *list, int kind);
    CImageList *GetImageList(int kind) const;
    int InsertColumn(int column, LPCSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    int InsertColumn(int column, const LVCOLUMNA *col) { return static_cast<int>(QZ_SEND(LVM_INSERTCOLUMNA, column, col)); }
    BOOL DeleteColumn(int column) { return ListView_DeleteColumn(m_hWnd, column); }
    int GetColumnWidth(int column) const { return ListView_GetColumnWidth(m_hWnd, column); }
    BOOL SetColumnWidth(int column, int width) { return ListView_SetColumnWidth(m_hWnd, column, width); }
    DWORD GetExtendedStyle() const { return ListView_GetExtendedListViewStyle(m_hWnd); }
    // The zero in wParam means no mask: the whole extended style is replaced. To add one flag,
    // pass GetExtendedStyle() | flag, or the flags set before are lost.
    DWORD SetExtendedStyle(DWORD style)
    {
        return static_cast<DWORD>(QZ_SEND(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style));
    }
    COLORREF SetBkColor(COLORREF c) { return ListView_SetBkColor(m_hWnd, c); }
    BOOL SetTextBkColor(COLORREF c) { return ListView_SetTextBkColor(m_hWnd, c); }
    BOOL SetTextColor(COLORREF c) { return ListView_SetTextColor(m_hWnd, c); }
    int GetTopIndex() const { return ListView_GetTopIndex(m_hWnd); }
    int GetCountPerPage() const { return ListView_GetCountPerPage(m_hWnd); }
    // The list must have the focus. The edit control lives only as long as the editing, so don't
    // keep the pointer.
    CEdit *EditLabel(int index) { return CEdit::FromHandle(reinterpret_cast<HWND>(QZ_SEND(LVM_EDITLABELA, index, 0))); }
    // compare gets the item data of two rows and not their indexes, so each row needs data that
    // identifies it before sorting.
    BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data) { return ListView_SortItems(m_hWnd, compare, data); }
};

// Items are named by handle, which stays valid until the item is deleted, whatever is inserted
// around it. Null means no item.
class CTreeCtrl : public CWnd {
    QZ_CONTROL_CLASS(CTreeCtrl)
    BOOL Create(DWORD style, const RECT &rect, CWnd *parent, UINT id);
    HTREEITEM InsertItem(const TVINSERTSTRUCTA *insert)
    {
        return reinterpret_cast<HTREEITEM>(QZ_SEND(TVM_INSERTITEMA, 0, insert));
    }
    HTREEITEM InsertItem(LPCSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(LPCSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(UINT mask, LPCSTR text, int image, int selectedImage, UINT state, UINT stateMask,
                         LPARAM param, HTREEITEM parent, HTREEITEM after);
    // Takes the item's whole subtree with it, so handles to the children are dead as well.
    BOOL DeleteItem(HTREEITEM item) { return TreeView_DeleteItem(m_hWnd, item); }
    BOOL DeleteAllItems() { return TreeView_DeleteAllItems(m_hWnd); }
    // hItem and mask must be filled in first, and for text a buffer with its size.
    BOOL GetItem(TVITEMA *item) const { return static_cast<BOOL>(QZ_SEND(TVM_GETITEMA, 0, item)); }
    BOOL SetItem(TVITEMA *item) { return static_cast<BOOL>(QZ_SEND(TVM_SETITEMA, 0, item)); }
    CString GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, LPCSTR text);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    UINT GetItemState(HTREEITEM item, UINT mask) const { return TreeView_GetItemState(m_hWnd, item, mask); }
    BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
    BOOL GetItemImage(HTREEITEM item, int &image, int &selectedImage) const;
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
    BOOL GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const;
    HTREEITEM GetRootItem() const { return TreeView_GetRoot(m_hWnd); }
    // The first child only. Go on with GetNextSiblingItem until null to see the others.
    HTREEITEM GetChildItem(HTREEITEM item) const { return TreeView_GetChild(m_hWnd, item); }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return TreeView_GetNextSibling(m_hWnd, item); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return TreeView_GetPrevSibling(m_hWnd, item); }
    HTREEITEM GetParentItem(HTREEITEM item) const { return TreeView_GetParent(m_hWnd, item); }
    HTREEITEM GetSelectedItem() const { return TreeView_GetSelection(m_hWnd); }
    HTREEITEM GetDropHilightItem() const { return TreeView_GetDropHilight(m_hWnd); }
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const { return TreeView_GetNextItem(m_hWnd, item, code); }
    BOOL ItemHasChildren(HTREEITEM item) const;
    // Null clears the selection. The parent is notified as for a choice by the user, so a handler
    // that calls this has to expect to be entered again.
    BOOL SelectItem(HTREEITEM item) { return TreeView_SelectItem(m_hWnd, item); }
    BOOL SelectDropTarget(HTREEITEM item) { return TreeView_SelectDropTarget(m_hWnd, item); }
    BOOL Expand(HTREEITEM item, UINT code) { return TreeView_Expand(m_hWnd, item, code); }
    BOOL EnsureVisible(HTREEITEM item) { return TreeView_EnsureVisible(m_hWnd, item); }
    HTREEITEM HitTest(CPoint p, UINT *flags = nullptr) const;
    UINT GetCount() const { return TreeView_GetCount(m_hWnd); }
    CImageList *SetImageList(CImageList *list, int kind);
    CImageList *GetImageList(int kind) const;
    // Sorts the direct children by text; deeper levels keep their order.
    BOOL SortChildren(HTREEITEM item) { return TreeView_SortChildren(m_hWnd, item, 0); }
    CEdit *EditLabel(HTREEITEM item) { return CEdit::FromHandle(reinterpret_cast<HWND>(QZ_SEND(TVM_EDITLABELA, 0, item))); }
};

// Draws the tabs only. Showing the page that belongs to a tab is up to the owner.
class CTabCtrl : public CWnd {
    QZ_CONTROL_CLASS(CTabCtrl)
    BOOL Create(DWORD style, const RECT &rect, CWnd *parent, UINT id);
    int GetItemCount() const { return TabCtrl_GetItemCount(m_hWnd); }
    BOOL GetItem(int index, TCITEMA *item) const { return static_cast<BOOL>(QZ_SEND(TCM_GETITEMA, index, item)); }
    BOOL SetItem(int index, TCITEMA *item) { return static_cast<BOOL>(QZ_SEND(TCM_SETITEMA, index, item)); }
    LONG InsertItem(int index, LPCSTR text);
    LONG InsertItem(int index, TCITEMA *item) { return static_cast<LONG>(QZ_SEND(TCM_INSERTITEMA, index, item)); }
    BOOL DeleteItem(int index) { return TabCtrl_DeleteItem(m_hWnd, index); }
    BOOL DeleteAllItems() { return TabCtrl_DeleteAllItems(m_hWnd); }
    int GetCurSel() const { return TabCtrl_GetCurSel(m_hWnd); }
    // Returns the former tab. TCN_SELCHANGE is not sent, so the caller has to switch the page
    // itself.
    int SetCurSel(int index) { return TabCtrl_SetCurSel(m_hWnd, index); }
    BOOL GetItemRect(int index, LPRECT rect) const { return TabCtrl_GetItemRect(m_hWnd, index, rect); }
    // FALSE turns the control's rectangle into the area left for a page; TRUE goes the other way,
    // from a wanted page area to the size of the control.
    void AdjustRect(BOOL larger, LPRECT rect) { TabCtrl_AdjustRect(m_hWnd, larger, rect); }
    CImageList *SetImageList(CImageList *list);
};

// Builds the control's window class name and style into a Create call.
BOOL AfxCreateControl(CWnd *control, LPCSTR className, LPCSTR text, DWORD style, const RECT &rect, CWnd *parent,
                      UINT id);
