#pragma once
// The options of the chosen drawing tool (template 162): a condition with
// two values, corner radius, number of corners and vertex ratio. Edits
// pass clamped values to the tool and tell the main window (32826).
#include "album/dialogs/CPanelBase.h"
#include "album/dialogs/CToolButton.h"
#include "album/dialogs/YCtrlBmpComboBox.h"
#include "framework/tools/YCmdBase.h"

class CPanelOption : public CPanelBase {
public:
    static constexpr UINT IDD = 162;
    CPanelOption() : CPanelBase(IDD) {}
    ~CPanelOption() override;

    BOOL OnInitDialog() override;
    // Lays the panel out for a tool (none: every row hidden) and shows its
    // values.
    void showOptionsFor(YCmdBase *tool);
    YCmdBase *shownTool() const { return tool_; }
    YCtrlBmpComboBox &selector() { return selector_; }

    // What a corner count and a vertex ratio look like in their edits.
    static int shownCorners(int stored);
    static int shownRatio(int stored);

    void onValueA() { onValue(IDC_A, 1); }
    void onValueB() { onValue(IDC_B, 2); }
    void onRadius();
    void onCorners();
    void onRatio();
    void onLeaveValueA() { onLeaveValue(IDC_A); }
    void onLeaveValueB() { onLeaveValue(IDC_B); }
    void onLeaveRadius();
    void onLeaveCorners();
    void onLeaveRatio();
    void onCondition(NMHDR *, LRESULT *result);
    LRESULT OnHelpHitTest(WPARAM, LPARAM) { return 0x20094; }
    void OnPaint();
    BOOL OnEraseBkgnd(CDC *) { return TRUE; }
    HBRUSH OnCtlColor(CDC *dc, CWnd *wnd, UINT kind);

private:
    static constexpr int IDC_A = 1027, IDC_B = 1028;
    int editValue(int id) const;
    void writeEdit(int id, int value);
    void enableValues(int condition);
    void onValue(int id, int param);
    void onLeaveValue(int id);
    void show(const int *ids, int count, bool on);

    YCtrlBmpComboBox selector_;
    CToolButton buttonA_, buttonB_;
    CFont font_;
    BOOL updating_ = FALSE;
    YCmdBase *tool_ = nullptr;
    DECLARE_MESSAGE_MAP()
};
