#pragma once
// Deform by a mesh pattern (template 642): one of the preset patterns and
// an amount, or no deformation; OnOK gives the result pattern (-1 for none)
// and the result amount.
#include "album/dialogs/YDialogBase.h"

class MeshPtnDlg : public YDialogBase {
public:
    static constexpr UINT IDD = 642;
    static constexpr int kPatterns = 80;
    explicit MeshPtnDlg(CWnd *parent = nullptr) : YDialogBase(IDD, parent) {}

    BOOL OnInitDialog() override;
    void OnOK() override;

    bool m_deform = true;
    int m_pattern = 0;
    float m_amount = 1.0f;
    int m_resultPattern = 0;
    float m_resultAmount = 1.0f;

protected:
    void OnDeform() { m_deform = true; }
    void OnNoDeform() { m_deform = false; }
    DECLARE_MESSAGE_MAP()
};
