#pragma once
// The new-line dialog (template 195). So far only its data: the width list,
// index and width handed in and read back after OK; its page of controls
// is not built, so it ends without OK and changes nothing.
#include "framework/core/Array.h"
#include "platform/mfc/win32/AfxWin.h"

class CDlgLineChoice : public CDialog {
public:
    static constexpr UINT IDD = 195;
    explicit CDlgLineChoice(CWnd *parent = nullptr) : CDialog(IDD, parent) {}

    void SetLineData(const QZ::Array<float> &widths, int index, float width);
    void GetLineData(QZ::Array<float> &widths, int &index, float &width) const;

protected:
    QZ::Array<float> widths_;
    int index_ = -1;
    float width_ = 1.0f;
};
