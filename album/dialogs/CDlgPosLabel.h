#pragma once
// Align (template 210) and distribute (template 211) within the page: a
// radio group of picture buttons chooses the kind, an edit with a spin the
// margin in millimetres (0 to 100). The state block is the kind (32-bit
// int) and the margin (32-bit float).
#include "album/dialogs/YCtrlCmdButton.h"
#include "album/dialogs/YDialogBase.h"
#include "controls/FCustomSpin.h"

#include <cstdint>

class CDlgPosLabel : public YDialogBase {
public:
    static constexpr int kStateSize = 8;
    static constexpr int kMaxButtons = 6;
    static constexpr int kButtonWidth = 90;
    static constexpr int kButtonHeight = 36;

    bool setStateData(const void *data, int size) override;
    int stateDataSize() override { return kStateSize; }
    bool getStateData(void *destination, int size) override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The kind and the margin in millimetres: the results after OK.
    int32_t m_kind;
    float m_margin = 5.0f;

    // The button of a kind, none outside the dialog's kinds.
    YCtrlCmdButton *buttonOfKind(int kind);

protected:
    CDlgPosLabel(UINT dialogId, CWnd *parent, int firstButton, int buttonCount, int firstKind, int editId,
                 int spinId);

    void OnButton(UINT id);
    void OnMarginChange();
    void OnMarginKillFocus();
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result) override;

    // The edit's signed number (0 when it holds none).
    int marginNumber() const;
    void showMargin(int value);

    FCustomSpin spin_;
    CEdit edit_;
    YCtrlCmdButton buttons_[kMaxButtons];
    bool updating_ = false;
    const int firstButton_, buttonCount_, firstKind_, editId_, spinId_;

    DECLARE_MESSAGE_MAP()
};

class CDlgPosLineupLabel : public CDlgPosLabel {
public:
    static constexpr UINT IDD = 210;
    explicit CDlgPosLineupLabel(CWnd *parent = nullptr);
};

class CDlgPosSpaceLabel : public CDlgPosLabel {
public:
    static constexpr UINT IDD = 211;
    explicit CDlgPosSpaceLabel(CWnd *parent = nullptr);
};
