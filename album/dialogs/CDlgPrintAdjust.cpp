/*
 * Edits four print correction values, writing each change straight into its member through
 * valueOf, so the members are current without an OK step. Text set by the dialog itself raises the
 * same EN_CHANGE messages as typing; the Updating guard, held around show, makes the handlers skip
 * those.
 */
#include "album/dialogs/CDlgPrintAdjust.h"

#include "album/dialogs/resource.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

BEGIN_MESSAGE_MAP(CDlgPrintAdjust, YDialogBase)
ON_CONTROL_RANGE(EN_CHANGE, IDC_ADJUST_OFFSET_X, IDC_ADJUST_SCALE_Y, OnEditChange)
ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_ADJUST_OFFSET_X, IDC_ADJUST_SCALE_Y, OnEditKillFocus)
ON_BN_CLICKED(IDC_ADJUST_DEFAULTS, OnDefaults)
END_MESSAGE_MAP()

namespace {

// Sets the flag for the scope: the handlers ignore the edits' own changes.
struct Updating {
    explicit Updating(bool &flag) : flag(flag) { flag = true; }
    // The flag is cleared, not restored, so guards must not be nested; the handlers test it before
    // making one.
    ~Updating() { flag = false; }
    bool &flag;
};

const UINT kEdits[] = {IDC_ADJUST_OFFSET_X, IDC_ADJUST_OFFSET_Y, IDC_ADJUST_SCALE_X, IDC_ADJUST_SCALE_Y};

} // namespace

CString CDlgPrintAdjust::formatNumber(float value, int decimals)
{
    char format[8] = "%f";
    if (decimals >= 1 && decimals <= 6)
        std::snprintf(format, sizeof format, "%%.%df", decimals);
    // The longest float has 39 digits before the point, so sign, point and six decimals still fit.
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<double>(value));
    return CString(text);
}

float *CDlgPrintAdjust::valueOf(UINT id)
{
    switch (id) {
    case IDC_ADJUST_OFFSET_X: return &m_offsetX;
    case IDC_ADJUST_OFFSET_Y: return &m_offsetY;
    case IDC_ADJUST_SCALE_X: return &m_scaleX;
    case IDC_ADJUST_SCALE_Y: return &m_scaleY;
    default: return nullptr;
    }
}

void CDlgPrintAdjust::show(UINT id)
{
    if (float *value = valueOf(id))
        ::SetDlgItemTextA(m_hWnd, static_cast<int>(id), formatNumber(*value, 1));
}

void CDlgPrintAdjust::showAll()
{
    Updating u(updating_);
    for (UINT id : kEdits)
        show(id);
}

BOOL CDlgPrintAdjust::OnInitDialog()
{
    const BOOL result = YDialogBase::OnInitDialog();
    showAll();
    return result;
}

void CDlgPrintAdjust::OnEditChange(UINT id)
{
    float *value = valueOf(id);
    if (updating_ || !value)
        return;
    Updating u(updating_);
    char text[64] = {};
    ::GetDlgItemTextA(m_hWnd, static_cast<int>(id), text, sizeof text);
    const bool offset = id == IDC_ADJUST_OFFSET_X || id == IDC_ADJUST_OFFSET_Y;
    const float low = offset ? -20.0f : 90.0f, high = offset ? 20.0f : 110.0f;
    // Text that is no number reads as 0, so a scale becomes 90. Typing 105 passes through 1 and
    // 10, both stored as 90, and ends at 105; the edit keeps the typed text meanwhile. NaN fails
    // both comparisons and needs its own test.
    const float typed = static_cast<float>(std::atof(text));
    *value = std::isnan(typed) ? low : typed < low ? low : typed > high ? high : typed;
}

void CDlgPrintAdjust::OnEditKillFocus(UINT id)
{
    if (updating_)
        return;
    Updating u(updating_);
    show(id);
}

void CDlgPrintAdjust::OnDefaults()
{
    m_offsetX = m_offsetY = 0.0f;
    m_scaleX = m_scaleY = 100.0f;
    showAll();
}
