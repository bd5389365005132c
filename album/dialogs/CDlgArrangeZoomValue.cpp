/*
 * Keeps four edit boxes consistent: width and height, each as a percentage and in millimetres of a
 * starting size. A change in one box recomputes its partner, and with the aspect kept the width
 * also drives the height, never the reverse. Writing to a box raises the same change notice as
 * typing, so every handler that writes holds the shared updating_ flag and returns at once when it
 * is already set.
 */
#include "album/dialogs/CDlgArrangeZoomValue.h"

#include "album/dialogs/resource.h"

#include <cstdio>
#include <cstdlib>

BEGIN_MESSAGE_MAP(CDlgArrangeZoomValue, YDialogBase)
ON_EN_CHANGE(IDC_ZOOM_WIDTH_PERCENT, OnWidthPercent)
ON_EN_CHANGE(IDC_ZOOM_WIDTH_MM, OnWidthMm)
ON_EN_CHANGE(IDC_ZOOM_HEIGHT_PERCENT, OnHeightPercent)
ON_EN_CHANGE(IDC_ZOOM_HEIGHT_MM, OnHeightMm)
ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_ZOOM_WIDTH_PERCENT, IDC_ZOOM_HEIGHT_MM, OnKillFocus)
ON_BN_CLICKED(IDC_ZOOM_KEEP_ASPECT, OnKeepAspect)
END_MESSAGE_MAP()

namespace {

// Sets the flag for the scope: the handlers ignore the edits' own changes.
struct Updating {
    explicit Updating(bool &flag) : flag(flag) { flag = true; }
    // Clears the flag instead of restoring it, so scopes must not nest; the handlers test the flag
    // before opening one.
    ~Updating() { flag = false; }
    bool &flag;
};

// Zero passes through: -5 becomes 0.01, 0 stays 0 and 250000 becomes 100000.
double limitedPercent(double v) { return v < 0 ? 0.01 : v > 100000 ? 100000 : v; }
double positive(double v) { return v < 0 ? 0.01 : v; }

} // namespace

double CDlgArrangeZoomValue::read(int id) const
{
    char text[64] = {};
    ::GetDlgItemTextA(m_hWnd, id, text, sizeof text);
    // An empty box or text that is not a number reads as 0.
    return std::atof(text);
}

void CDlgArrangeZoomValue::show(int id, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    ::SetDlgItemTextA(m_hWnd, id, text);
}

void CDlgArrangeZoomValue::enableHeight(bool on)
{
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_ZOOM_HEIGHT_PERCENT), on);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_ZOOM_HEIGHT_MM), on);
}

BOOL CDlgArrangeZoomValue::OnInitDialog()
{
    // Set before the base class runs, so changes made to the boxes while the dialog is being set
    // up are ignored.
    Updating u(updating_);
    YDialogBase::OnInitDialog();
    m_widthMm = m_startWidth;
    m_heightMm = m_startHeight;
    m_widthPercent = m_heightPercent = 100.0;
    if (m_keepAspect) {
        // With the aspect kept the height is derived, so its boxes are closed to typing.
        enableHeight(false);
        CheckDlgButton(IDC_ZOOM_KEEP_ASPECT, BST_CHECKED);
    }
    show(IDC_ZOOM_WIDTH_PERCENT, m_widthPercent);
    show(IDC_ZOOM_WIDTH_MM, m_widthMm);
    show(IDC_ZOOM_HEIGHT_PERCENT, m_heightPercent);
    show(IDC_ZOOM_HEIGHT_MM, m_heightMm);
    return TRUE;
}

void CDlgArrangeZoomValue::heightFollowsWidth()
{
    m_heightPercent = m_widthPercent;
    // At a width of 150 % and a starting height of 40 mm the height becomes 60 mm. The caller must
    // hold the updating flag, or these writes would start the height handlers.
    m_heightMm = m_widthPercent * 0.01 * m_startHeight;
    show(IDC_ZOOM_HEIGHT_PERCENT, m_heightPercent);
    show(IDC_ZOOM_HEIGHT_MM, m_heightMm);
}

void CDlgArrangeZoomValue::OnWidthPercent()
{
    if (updating_)
        return;
    Updating u(updating_);
    m_widthPercent = limitedPercent(read(IDC_ZOOM_WIDTH_PERCENT));
    m_widthMm = m_widthPercent * 0.01 * m_startWidth;
    // Only the partner box is rewritten; reformatting the box being typed in would disturb the
    // caret.
    show(IDC_ZOOM_WIDTH_MM, m_widthMm);
    if (m_keepAspect)
        heightFollowsWidth();
}

void CDlgArrangeZoomValue::OnWidthMm()
{
    if (updating_)
        return;
    Updating u(updating_);
    m_widthMm = positive(read(IDC_ZOOM_WIDTH_MM));
    // From a starting width of 80 mm, 120 mm gives 150 %. A starting width of 0 gives 0 % instead
    // of a division by zero.
    m_widthPercent = m_startWidth != 0 ? m_widthMm / m_startWidth * 100.0 : 0.0;
    show(IDC_ZOOM_WIDTH_PERCENT, m_widthPercent);
    if (m_keepAspect)
        heightFollowsWidth();
}

void CDlgArrangeZoomValue::OnHeightPercent()
{
    if (updating_)
        return;
    Updating u(updating_);
    // The width is not touched: height boxes accept typing only while the aspect is free.
    m_heightPercent = limitedPercent(read(IDC_ZOOM_HEIGHT_PERCENT));
    m_heightMm = m_heightPercent * 0.01 * m_startHeight;
    show(IDC_ZOOM_HEIGHT_MM, m_heightMm);
}

void CDlgArrangeZoomValue::OnHeightMm()
{
    if (updating_)
        return;
    Updating u(updating_);
    m_heightMm = positive(read(IDC_ZOOM_HEIGHT_MM));
    m_heightPercent = m_startHeight != 0 ? m_heightMm / m_startHeight * 100.0 : 0.0;
    show(IDC_ZOOM_HEIGHT_PERCENT, m_heightPercent);
}

void CDlgArrangeZoomValue::OnKillFocus(UINT id)
{
    if (updating_)
        return;
    Updating u(updating_);
    const double v = positive(read(static_cast<int>(id)));
    // The last branch takes every remaining id, so the message map's range must cover these four
    // boxes and nothing else.
    double *member = id == IDC_ZOOM_WIDTH_PERCENT  ? &m_widthPercent
                     : id == IDC_ZOOM_WIDTH_MM     ? &m_widthMm
                     : id == IDC_ZOOM_HEIGHT_PERCENT ? &m_heightPercent
                                                   : &m_heightMm;
    *member = v;
    // On leaving, the box itself is rewritten with two decimals: "50" becomes "50.00".
    show(static_cast<int>(id), v);
}

void CDlgArrangeZoomValue::OnKeepAspect()
{
    if (updating_)
        return;
    Updating u(updating_);
    m_keepAspect = IsDlgButtonChecked(IDC_ZOOM_KEEP_ASPECT) == BST_CHECKED;
    enableHeight(!m_keepAspect);
    // Turning the option on replaces the height at once with the width's percentage; turning it
    // off leaves the height as it stands.
    if (m_keepAspect)
        heightFollowsWidth();
}
