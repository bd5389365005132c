#pragma once
// "新規に線を追加する" (template 195): one line width (1 … 500) edited by
// an edit and a spin over the caller's width list; the spin also writes
// the width into the selected entry.
#include "album/dialogs/YCtrlColorFrame.h"
#include "album/dialogs/YCtrlLineList.h"
#include "album/dialogs/YDialogBase.h"
#include "controls/FCustomSpin.h"
#include "framework/core/Array.h"

class CDlgLineChoice : public YDialogBase {
public:
    static constexpr UINT IDD = 195;
    static constexpr int kMinWidth = 1;
    static constexpr int kMaxWidth = 500;
    explicit CDlgLineChoice(CWnd *parent = nullptr) : YDialogBase(IDD, parent) {}

    // False and no change without a list.
    bool SetLineData(const QZ::Array<float> *widths, int index, float width);
    void SetLineData(const QZ::Array<float> &widths, int index, float width) { SetLineData(&widths, index, width); }
    // False when any is missing; writes as many widths as the given list holds.
    bool GetLineData(QZ::Array<float> *widths, int *index, float *width) const;
    void GetLineData(QZ::Array<float> &widths, int &index, float &width) const { GetLineData(&widths, &index, &width); }

    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result) override;

    const QZ::Array<float> &widths() const { return widths_; }
    float width() const { return width_; }

protected:
    void OnEditChange();
    void OnEditKillFocus();
    void showEdit(int value);
    void fromSpin(bool released);

    FCustomSpin spin_;
    YCtrlLineFrame sample_;
    YCtrlLineList list_;
    QZ::Array<float> widths_;
    bool updating_ = false;
    int index_ = -1;
    float width_ = 16.0f;

    DECLARE_MESSAGE_MAP()
};
