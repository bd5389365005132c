#pragma once
// The new-colour dialog (template 194). So far only its data: the palette,
// index and colour handed in and read back after OK; its page of controls
// is not built, so it ends without OK and changes nothing.
#include "framework/core/Array.h"
#include "framework/core/colour/FColor.h"
#include "platform/mfc/win32/AfxWin.h"

class CDlgColorChoice : public CDialog {
public:
    static constexpr UINT IDD = 194;
    explicit CDlgColorChoice(CWnd *parent = nullptr) : CDialog(IDD, parent) {}

    void SetColorData(const QZ::Array<QZ::WRGBColor> &palette, int index, const QZ::WRGBColor &colour);
    void GetColorData(QZ::Array<QZ::WRGBColor> &palette, int &index, QZ::WRGBColor &colour) const;

protected:
    QZ::Array<QZ::WRGBColor> palette_;
    int index_ = -1;
    QZ::WRGBColor colour_;
};
