#pragma once
// Rotate by an angle (template 170): the angle in degrees and the
// direction (0 clockwise, 1 counter-clockwise), kept as the dialog's state.
#include "album/dialogs/YDialogBase.h"

class CDlgArrangeRotValue : public YDialogBase {
public:
    static constexpr UINT IDD = 170;
    explicit CDlgArrangeRotValue(CWnd *parent = nullptr) : YDialogBase(IDD, parent) {}

    // The block: the angle (32-bit float), then the direction (32-bit int).
    static constexpr int kStateSize = 8;
    bool setStateData(const void *data, int size) override;
    int stateDataSize() override { return kStateSize; }
    bool getStateData(void *destination, int size) override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *dx) override;

    float m_angle = 45.0f;
    int m_direction = 0;

protected:
    void OnClockwise() { m_direction = 0; }
    void OnCounterClockwise() { m_direction = 1; }
    DECLARE_MESSAGE_MAP()
};
