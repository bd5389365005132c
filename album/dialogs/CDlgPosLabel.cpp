/*
 * Runs two dialogs that share one class and differ in the numbers their constructors pass: a row
 * of picture buttons maps to consecutive kinds, and an edit and a spin hold one margin. A state
 * block may preset m_kind and m_margin, OnInitDialog puts them in the controls, and OnOK reads
 * them back. The edit and the spin follow each other through OnMarginChange and OnNotify, with
 * updating_ stopping the edit's own change message from coming back.
 */
#include "album/dialogs/CDlgPosLabel.h"

#include "album/dialogs/resource.h"
#include "album/model/win32/AlbumWindows.h"

#include <cstring>

namespace {

constexpr int kMarginMin = 0;
constexpr int kMarginMax = 100;

int clampMargin(int v) { return v < kMarginMin ? kMarginMin : v > kMarginMax ? kMarginMax : v; }

} // namespace

BEGIN_MESSAGE_MAP(CDlgPosLabel, YDialogBase)
ON_CONTROL_RANGE(BN_CLICKED, IDC_LINEUP_TOP, IDC_SPACE_HCENTRES, OnButton)
ON_EN_CHANGE(IDC_LINEUP_MARGIN, OnMarginChange)
ON_EN_KILLFOCUS(IDC_LINEUP_MARGIN, OnMarginKillFocus)
ON_EN_CHANGE(IDC_SPACE_MARGIN, OnMarginChange)
ON_EN_KILLFOCUS(IDC_SPACE_MARGIN, OnMarginKillFocus)
END_MESSAGE_MAP()

CDlgPosLabel::CDlgPosLabel(UINT dialogId, CWnd *parent, int firstButton, int buttonCount, int firstKind, int editId,
                           int spinId)
    : YDialogBase(dialogId, parent), m_kind(firstKind), firstButton_(firstButton), buttonCount_(buttonCount),
      firstKind_(firstKind), editId_(editId), spinId_(spinId)
{
}

CDlgPosLineupLabel::CDlgPosLineupLabel(CWnd *parent)
    : CDlgPosLabel(IDD, parent, IDC_LINEUP_TOP, 6, 1, IDC_LINEUP_MARGIN, IDC_LINEUP_SPIN)
{
}

// Four buttons from kind 7, so its kinds are 7 to 10 and follow the 1 to 6 of the line-up dialog.
CDlgPosSpaceLabel::CDlgPosSpaceLabel(CWnd *parent)
    : CDlgPosLabel(IDD, parent, IDC_SPACE_VGAP, 4, 7, IDC_SPACE_MARGIN, IDC_SPACE_SPIN)
{
}

bool CDlgPosLabel::setStateData(const void *data, int size)
{
    if (!data || size != kStateSize)
        return false;
    const auto *bytes = static_cast<const uint8_t *>(data);
    std::memcpy(&m_kind, bytes, 4);
    std::memcpy(&m_margin, bytes + 4, 4);
    return true;
}

bool CDlgPosLabel::getStateData(void *destination, int size)
{
    if (!destination || size != kStateSize)
        return false;
    auto *bytes = static_cast<uint8_t *>(destination);
    std::memcpy(bytes, &m_kind, 4);
    std::memcpy(bytes + 4, &m_margin, 4);
    return true;
}

YCtrlCmdButton *CDlgPosLabel::buttonOfKind(int kind)
{
    // In the distribute dialog kind 8 is index 1, while kind 3 gives -4 and so no button.
    const int i = kind - firstKind_;
    return i >= 0 && i < buttonCount_ ? &buttons_[i] : nullptr;
}

BOOL CDlgPosLabel::OnInitDialog()
{
    YDialogBase::OnInitDialog();
    spin_.SubclassDlgItem(spinId_, this);
    edit_.SubclassDlgItem(editId_, this);
    for (int i = 0; i < buttonCount_; ++i) {
        const int id = firstButton_ + i;
        YCtrlCmdButton &b = buttons_[i];
        if (!b.SubclassDlgItem(id, this))
            continue;
        // The template's place, the button's picture size centred on it.
        CRect place;
        b.GetWindowRect(&place);
        ScreenToClient(&place);
        const CPoint c((place.left + place.right) / 2, (place.top + place.bottom) / 2);
        b.MoveWindow(c.x - kButtonWidth / 2, c.y - kButtonHeight / 2, kButtonWidth, kButtonHeight, FALSE);
        b.setBitmapId(id);
    }
    YCtrlCmdButton *current = buttonOfKind(m_kind);
    // A stored kind that belongs to no button here falls back to the first one, so the group opens
    // with a choice.
    if (!current || !current->m_hWnd)
        current = &buttons_[0];
    current->setChecked(true);

    const int margin = static_cast<int>(m_margin);
    // SetDlgItemInt sends EN_CHANGE before it returns; the flag keeps OnMarginChange from acting
    // while the spin isn't set up yet.
    updating_ = true;
    SetDlgItemInt(editId_, static_cast<UINT>(margin), TRUE);
    spin_.minimum = kMarginMin;
    spin_.maximum = kMarginMax;
    spin_.value = margin;
    spin_.SetPressedPart(0);
    updating_ = false;
    return TRUE;
}

void CDlgPosLabel::OnButton(UINT id)
{
    // The message map's range spans the buttons of both dialogs, so an id outside this dialog's
    // own row is ignored.
    const int clicked = static_cast<int>(id) - firstButton_;
    if (clicked < 0 || clicked >= buttonCount_)
        return;
    for (int i = 0; i < buttonCount_; ++i)
        buttons_[i].setChecked(i == clicked);
}

int CDlgPosLabel::marginNumber() const
{
    BOOL ok = FALSE;
    const int v = static_cast<int>(::GetDlgItemInt(m_hWnd, editId_, &ok, TRUE));
    return ok ? v : 0;
}

void CDlgPosLabel::showMargin(int value)
{
    // The earlier value is put back rather than false, so a call made while updating_ is set
    // doesn't end the outer guard.
    const bool was = updating_;
    updating_ = true;
    SetDlgItemInt(editId_, static_cast<UINT>(value), TRUE);
    updating_ = was;
}

void CDlgPosLabel::OnMarginChange()
{
    if (updating_)
        return;
    updating_ = true;
    // Only the spin is limited while typing: 250 sets it to 100 but stays in the edit until the
    // focus leaves, so half-typed numbers aren't rewritten.
    spin_.value = clampMargin(marginNumber());
    spin_.SetPressedPart(0);
    updating_ = false;
}

void CDlgPosLabel::OnMarginKillFocus()
{
    const int v = marginNumber();
    if (v < kMarginMin)
        showMargin(kMarginMin);
    else if (v > kMarginMax)
        showMargin(kMarginMax);
}

BOOL CDlgPosLabel::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    const NMHDR *header = reinterpret_cast<const NMHDR *>(lParam);
    if (header && static_cast<int>(header->idFrom) == spinId_) {
        *result = 0;
        const UINT code = header->code;
        if (code == kSpinUp || code == kSpinDragged || code == kSpinDown || code == kSpinReleased) {
            // showMargin suppresses OnMarginChange, as the value comes from the spin itself.
            showMargin(reinterpret_cast<const FSpinNotify *>(lParam)->value);
            if (code == kSpinReleased)
                focusMainWindow();
        }
        return TRUE;
    }
    return YDialogBase::OnNotify(wParam, lParam, result);
}

void CDlgPosLabel::OnOK()
{
    m_kind = firstKind_;
    for (int i = 0; i < buttonCount_; ++i)
        if (buttons_[i].isChecked()) {
            m_kind = firstKind_ + i;
            break;
        }
    // Enter can reach this with the edit still focused, so the number is limited again: 250 is
    // returned as 100 and an empty edit as 0.
    m_margin = static_cast<float>(clampMargin(marginNumber()));
    YDialogBase::OnOK();
}
