/*
 * Shows the parameters of one borrowed tool object in edits and a condition list, and writes the
 * user's changes back to it. showOptionsFor() picks the visible rows from the tool's kind and
 * loads its values. Each change handler then clamps what was typed, stores it in the tool and
 * notifies the main window, while the text itself is corrected only when the edit loses the focus.
 * updating_ marks the panel's own writes, so that the change handlers ignore them.
 */
#include "album/ui/CPanelOption.h"
#include "album/ui/PanelHelpers_p.h"
#include "album/ui/resource.h"

BEGIN_MESSAGE_MAP(CPanelOption, CPanelBase)
ON_EN_CHANGE(IDC_OPT_VALUE_A, onValueA)
ON_EN_CHANGE(IDC_OPT_VALUE_B, onValueB)
ON_EN_CHANGE(IDC_OPT_RADIUS, onRadius)
ON_EN_CHANGE(IDC_OPT_CORNERS, onCorners)
ON_EN_CHANGE(IDC_OPT_RATIO, onRatio)
ON_EN_KILLFOCUS(IDC_OPT_VALUE_A, onLeaveValueA)
ON_EN_KILLFOCUS(IDC_OPT_VALUE_B, onLeaveValueB)
ON_EN_KILLFOCUS(IDC_OPT_RADIUS, onLeaveRadius)
ON_EN_KILLFOCUS(IDC_OPT_CORNERS, onLeaveCorners)
ON_EN_KILLFOCUS(IDC_OPT_RATIO, onLeaveRatio)
ON_NOTIFY(0, IDC_OPT_CONDITION, onCondition)
ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {

// show() switches a row as a unit. The counts passed to it in showOptionsFor() have to match the
// lengths of these arrays.
const int kConditionRow[] = {IDC_OPT_CONDITION_LABEL, IDC_OPT_CONDITION, IDC_OPT_BUTTON_A,
                             IDC_OPT_VALUE_A,         IDC_OPT_BUTTON_B,  IDC_OPT_VALUE_B};
const int kCornersRow[] = {IDC_OPT_CORNERS_LABEL, IDC_OPT_CORNERS, IDC_OPT_CORNERS_UNIT};
const int kRadiusRow[] = {IDC_OPT_RADIUS_LABEL, IDC_OPT_RADIUS, IDC_OPT_RADIUS_UNIT};
const int kRatioRow[] = {IDC_OPT_RATIO_LABEL, IDC_OPT_RATIO, IDC_OPT_RATIO_UNIT};

// Keeps 1 to 15000: 0 and -5 become 1, 20000 becomes 15000.
int clampValue(int v) { return v <= 0 ? 1 : v >= 15000 ? 15000 : v; }
int clampRadius(int v) { return v < 0 ? 0 : v > 100 ? 100 : v; }
// Fewer than three corners is no corner count at all.
int clampCorners(int v) { return v < 3 ? 0 : v > 32 ? 32 : v; }
int clampRatio(int v) { return v < 0 ? 0 : v > 100 ? 100 : v; }

// Parameters of the tool objects.
constexpr int kCondition = 0, kCorners = 3, kRadius = 4, kInnerRatio = 5;

} // namespace

CPanelOption::~CPanelOption() = default;

BOOL CPanelOption::OnInitDialog()
{
    CPanelBase::OnInitDialog();
    selector_.SubclassDlgItem(IDC_OPT_CONDITION, this);
    selector_.SetBitmapStrip(IDB_OPT_CONDITIONS, 50, 13, 0);
    for (UINT i = 0; i < 5; ++i)
        selector_.AddItem(i);
    selector_.SetCurSel(0);
    buttonA_.SubclassDlgItem(IDC_OPT_BUTTON_A, this);
    buttonA_.setBitmapId(IDC_OPT_BUTTON_A);
    buttonB_.SubclassDlgItem(IDC_OPT_BUTTON_B, this);
    buttonB_.setBitmapId(IDC_OPT_BUTTON_B);
    struct Place {
        int id, x, y, w, h;
    };
    // Controls 1031 to 1033 and 1034 to 1036 take almost the same places. That works because the
    // corners row and the radius row are never shown for the same tool kind.
    const Place places[] = {
        {1025, 1, 7, 26, 12},  {1026, 27, 4, 51, 18},  {1029, 82, 5, 16, 16},  {1027, 99, 4, 32, 18},
        {1030, 135, 5, 16, 16}, {1028, 152, 4, 32, 18}, {1034, 1, 35, 26, 12},  {1035, 51, 32, 24, 18},
        {1036, 80, 35, 14, 12}, {1031, 1, 35, 49, 12},  {1032, 51, 32, 24, 18}, {1033, 76, 35, 26, 12},
        {1037, 97, 35, 40, 12}, {1038, 148, 32, 25, 18}, {1039, 178, 35, 20, 12}, {1040, 0, 26, 186, 2},
        {1041, 102, 31, 2, 19}, {1044, 94, 31, 2, 19},
    };
    for (const Place &p : places)
        ::MoveWindow(::GetDlgItem(m_hWnd, p.id), p.x, p.y, p.w, p.h, FALSE);
    showOptionsFor(nullptr);
    return TRUE;
}

// Stored 1 and 2 appear as 3 and 4 corners, and other numbers appear unchanged. The corners edit
// itself stores only 0 or 3 to 32, so it never produces the two short forms.
int CPanelOption::shownCorners(int n) { return n == 1 ? 3 : n == 2 ? 4 : n; }
// The edit shows the complement of the stored ratio: stored 30 reads 70, and onRatio() turns a
// typed 70 back into 30.
int CPanelOption::shownRatio(int r) { return 100 - clampRatio(r); }

void CPanelOption::show(const int *ids, int count, bool on)
{
    for (int i = 0; i < count; ++i)
        ::ShowWindow(::GetDlgItem(m_hWnd, ids[i]), on ? SW_SHOW : SW_HIDE);
}

int CPanelOption::editValue(int id) const
{
    // An empty or unreadable edit gives 0 here, which the callers' clamps then turn into 1 for a
    // value and 0 for a radius or corner count.
    return static_cast<int>(::GetDlgItemInt(m_hWnd, id, nullptr, TRUE));
}

void CPanelOption::writeEdit(int id, int value)
{
    // SetDlgItemInt sends EN_CHANGE before it returns, so the flag must be set around the call.
    // The earlier value is restored, not FALSE, so that a write made during a larger update does
    // not end that update's protection.
    const BOOL was = updating_;
    updating_ = TRUE;
    ::SetDlgItemInt(m_hWnd, id, static_cast<UINT>(value), TRUE);
    updating_ = was;
}

// Condition 2 uses the first value, 3 the second and 4 both; 0 and 1 leave both edits disabled.
void CPanelOption::enableValues(int condition)
{
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_A), condition == 2 || condition == 4);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_B), condition == 3 || condition == 4);
}

void CPanelOption::showOptionsFor(YCmdBase *tool)
{
    // Only the pointer is kept, so the tool must outlive its stay in the panel. With none, the
    // change handlers return without doing anything.
    tool_ = tool;
    const int kind = tool ? tool->kind() : 0;
    const bool line = kind == 2, rect = kind == 4 || kind == 7, oval = kind == 5 || kind == 8,
               star = kind == 6 || kind == 9;
    const bool condition = line || rect || oval || star;
    show(kConditionRow, 6, condition);
    show(kCornersRow, 3, oval || star);
    show(kRadiusRow, 3, rect);
    show(kRatioRow, 3, star);
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_OPT_LINE1), condition ? SW_SHOW : SW_HIDE);
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_OPT_LINE2), rect || oval ? SW_SHOW : SW_HIDE);
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_OPT_LINE3), star ? SW_SHOW : SW_HIDE);
    if (!tool)
        return;
    // Without the flag, filling the edits would run the change handlers and alter the tool. A
    // stored corner count of 1, shown as 3, would come back as 3.
    updating_ = TRUE;
    if (condition) {
        selector_.SetBitmapStrip(line ? IDB_OPT_LINE_CONDITIONS : IDB_OPT_CONDITIONS, 50, 13, 0);
        const int c = tool->getParam(kCondition);
        selector_.SetCurSel(c);
        ::SetDlgItemInt(m_hWnd, IDC_A, static_cast<UINT>(tool->getParam(1)), TRUE);
        ::SetDlgItemInt(m_hWnd, IDC_B, static_cast<UINT>(tool->getParam(2)), TRUE);
        enableValues(c);
    }
    if (oval || star)
        ::SetDlgItemInt(m_hWnd, IDC_OPT_CORNERS, static_cast<UINT>(shownCorners(tool->getParam(kCorners))), TRUE);
    if (star)
        ::SetDlgItemInt(m_hWnd, IDC_OPT_RATIO, static_cast<UINT>(shownRatio(tool->getParam(kInnerRatio))), TRUE);
    if (rect)
        ::SetDlgItemInt(m_hWnd, IDC_OPT_RADIUS, static_cast<UINT>(tool->getParam(kRadius)), TRUE);
    updating_ = FALSE;
}

void CPanelOption::onValue(int id, int param)
{
    if (updating_ || !tool_)
        return;
    tool_->setParam(param, clampValue(editValue(id)));
    PanelHelpers::sendToMainWindow(ID_TOOL_CHANGED);
}

void CPanelOption::onRadius()
{
    if (updating_ || !tool_)
        return;
    tool_->setParam(kRadius, clampRadius(editValue(IDC_OPT_RADIUS)));
    PanelHelpers::sendToMainWindow(ID_TOOL_CHANGED);
}

void CPanelOption::onCorners()
{
    if (updating_ || !tool_)
        return;
    // The tool gets a usable number at every keystroke while the text stays as typed. Typing 12
    // passes through 1, which stores 0, before 12 is stored.
    tool_->setParam(kCorners, clampCorners(editValue(IDC_OPT_CORNERS)));
    PanelHelpers::sendToMainWindow(ID_TOOL_CHANGED);
}

void CPanelOption::onRatio()
{
    if (updating_ || !tool_)
        return;
    tool_->setParam(kInnerRatio, 100 - clampRatio(editValue(IDC_OPT_RATIO)));
    PanelHelpers::sendToMainWindow(ID_TOOL_CHANGED);
}

void CPanelOption::onLeaveValue(int id)
{
    const int v = editValue(id);
    // The tool already holds the clamped number from onValue(), so only the text is put right, and
    // writeEdit() does this without another notification.
    if (v < 1 || v > 15000)
        writeEdit(id, clampValue(v));
}

void CPanelOption::onLeaveRadius()
{
    const int v = editValue(IDC_OPT_RADIUS);
    if (v != clampRadius(v))
        writeEdit(IDC_OPT_RADIUS, clampRadius(v));
}

void CPanelOption::onLeaveCorners()
{
    const int v = editValue(IDC_OPT_CORNERS);
    if (v != clampCorners(v))
        writeEdit(IDC_OPT_CORNERS, clampCorners(v));
}

void CPanelOption::onLeaveRatio()
{
    const int v = editValue(IDC_OPT_RATIO);
    if (v != clampRatio(v))
        writeEdit(IDC_OPT_RATIO, clampRatio(v));
}

void CPanelOption::onCondition(NMHDR *, LRESULT *result)
{
    *result = 0;
    if (updating_ || !tool_)
        return;
    const int c = selector_.GetCurSel();
    tool_->setParam(kCondition, c);
    enableValues(c);
    PanelHelpers::sendToMainWindow(ID_TOOL_CHANGED);
}

void CPanelOption::OnPaint()
{
    CPaintDC dc(this);
    PanelHelpers::fillFace(this, &dc);
}

HBRUSH CPanelOption::OnCtlColor(CDC *dc, CWnd *, UINT kind)
{
    // Disabled edits also ask for their colours as static controls, so a value edit switched off
    // by enableValues() takes the panel's face colour like the labels.
    if (kind == CTLCOLOR_STATIC) {
        dc->SetBkMode(TRANSPARENT);
        return PanelHelpers::faceBrush();
    }
    return reinterpret_cast<HBRUSH>(Default());
}
