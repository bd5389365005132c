/*
 * Lets one line width be changed from an edit, a spin or a list of widths, and shows it in a
 * sample. SetLineData copies the caller's values in before the dialog is shown, OnInitDialog loads
 * them into the controls, and GetLineData copies the results out. Whichever control changes, its
 * handler stores the value in width_ and passes it to the sample and the other number control,
 * with updating_ set while the edit's text is written so that the resulting notification is
 * ignored.
 */
#include "album/dialogs/CDlgLineChoice.h"

#include "album/dialogs/resource.h"
#include "album/model/win32/AlbumWindows.h"

BEGIN_MESSAGE_MAP(CDlgLineChoice, YDialogBase)
ON_EN_CHANGE(IDC_LINE_EDIT, OnEditChange)
ON_EN_KILLFOCUS(IDC_LINE_EDIT, OnEditKillFocus)
END_MESSAGE_MAP()

bool CDlgLineChoice::SetLineData(const QZ::Array<float> *widths, int index, float width)
{
    if (!widths)
        return false;
    widths_ = *widths;
    index_ = index;
    width_ = width;
    return true;
}

bool CDlgLineChoice::GetLineData(QZ::Array<float> *widths, int *index, float *width) const
{
    if (!widths || !index || !width)
        return false;
    // The caller's array is not resized: with 10 widths here and 4 there, only the first 4 are
    // copied.
    for (int i = 0; i < widths->size() && i < widths_.size(); ++i)
        (*widths)[i] = widths_[i];
    *index = index_;
    *width = width_;
    return true;
}

BOOL CDlgLineChoice::OnInitDialog()
{
    YDialogBase::OnInitDialog();
    spin_.SubclassDlgItem(IDC_LINE_SPIN, this);
    sample_.SubclassDlgItem(IDC_LINE_SAMPLE, this);
    list_.SubclassDlgItem(IDC_LINE_LIST, this);
    struct Place {
        int id, x, y, w, h;
    };
    const Place places[] = {
        {IDC_LINE_LIST, 7, 8, 160, 67},  {IDC_LINE_SAMPLE, 177, 8, 96, 96}, {IDC_LINE_LABEL, 7, 89, 26, 12},
        {IDC_LINE_EDIT, 35, 86, 28, 18}, {IDC_LINE_SPIN, 65, 84, 16, 21},   {IDOK, 9, 116, 81, 21},
        {IDCANCEL, 98, 116, 81, 21},     {IDC_LINE_DEFAULTS, 187, 116, 81, 21},
    };
    for (const Place &p : places)
        if (HWND item = ::GetDlgItem(m_hWnd, p.id))
            ::MoveWindow(item, p.x, p.y, p.w, p.h, FALSE);
    // Window size minus client size is what the frame and caption take, so adding it to 282 by 143
    // gives a client area of that size.
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    SetWindowPos(nullptr, 0, 0, window.Width() - client.Width() + 282, window.Height() - client.Height() + 143,
                 SWP_NOMOVE | SWP_NOZORDER);

    // Setting the edit's text sends EN_CHANGE at once; unguarded, OnEditChange would cut a
    // fractional width_ to its whole part, 2.5 becoming 2.
    updating_ = true;
    spin_.minimum = kMinWidth;
    spin_.maximum = kMaxWidth;
    const int shown = static_cast<int>(width_);
    SetDlgItemInt(IDC_LINE_EDIT, static_cast<UINT>(shown));
    spin_.value = shown;
    spin_.SetPressedPart(0);
    sample_.SetLineWidth(width_);
    list_.columns = 5;
    list_.rows = 2;
    list_.SetWidths(&widths_);
    list_.SetCurSel(index_);
    updating_ = false;
    return TRUE;
}

void CDlgLineChoice::showEdit(int value)
{
    // The previous flag is restored rather than cleared, so a call made during another update does
    // not end that update's guard.
    const bool was = updating_;
    updating_ = true;
    SetDlgItemInt(IDC_LINE_EDIT, static_cast<UINT>(value));
    updating_ = was;
}

void CDlgLineChoice::OnEditChange()
{
    if (updating_)
        return;
    BOOL ok = FALSE;
    int v = static_cast<int>(GetDlgItemInt(IDC_LINE_EDIT, &ok, TRUE));
    // Only the stored width is clamped while the user types: 600 gives a width of 500 with 600
    // still shown, and empty text counts as 1.
    v = !ok || v < kMinWidth ? kMinWidth : v > kMaxWidth ? kMaxWidth : v;
    width_ = static_cast<float>(v);
    sample_.SetLineWidth(width_);
    updating_ = true;
    spin_.value = v;
    spin_.SetPressedPart(0);
    updating_ = false;
}

void CDlgLineChoice::OnEditKillFocus()
{
    BOOL ok = FALSE;
    const int v = static_cast<int>(GetDlgItemInt(IDC_LINE_EDIT, &ok, TRUE));
    // OnEditChange has already clamped width_, so only the shown text is brought into range here.
    if (!ok || v < kMinWidth)
        showEdit(kMinWidth);
    else if (v > kMaxWidth)
        showEdit(kMaxWidth);
}

void CDlgLineChoice::fromSpin(bool released)
{
    updating_ = true;
    width_ = static_cast<float>(spin_.value);
    sample_.SetLineWidth(width_);
    SetDlgItemInt(IDC_LINE_EDIT, static_cast<UINT>(spin_.value));
    const int selected = list_.GetCurSel();
    if (selected >= 0 && selected < widths_.size()) {
        widths_[selected] = width_;
        list_.Invalidate(TRUE);
    }
    updating_ = false;
    if (released)
        focusMainWindow();
}

BOOL CDlgLineChoice::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    const NMHDR *header = reinterpret_cast<const NMHDR *>(lParam);
    if (header && header->idFrom == IDC_LINE_SPIN) {
        *result = 0;
        if (updating_)
            return TRUE;
        if (header->code == kSpinUp || header->code == kSpinDragged || header->code == kSpinDown)
            fromSpin(false);
        else if (header->code == kSpinReleased)
            fromSpin(true);
        return TRUE;
    }
    if (header && header->idFrom == IDC_LINE_LIST && header->code == YCtrlLineList::kPicked) {
        *result = 0;
        const int selected = list_.GetCurSel();
        if (selected >= 0 && selected < widths_.size()) {
            // width_ keeps the list's exact value, while the edit and the spin get its whole part.
            width_ = widths_[selected];
            sample_.SetLineWidth(width_);
            showEdit(static_cast<int>(width_));
            spin_.value = static_cast<int>(width_);
            spin_.SetPressedPart(0);
        }
        return TRUE;
    }
    return YDialogBase::OnNotify(wParam, lParam, result);
}
