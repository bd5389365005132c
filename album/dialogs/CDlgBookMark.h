#pragma once
// The marker (template 226): a text of at most 15 characters and a colour
// picked through the colour choice dialog.
#include "album/dialogs/YCtrlColorFrame.h"
#include "album/dialogs/YDialogBase.h"
#include "framework/core/colour/FColor.h"
#include "platform/mfc/String.h"

class CDlgBookMark : public YDialogBase {
public:
    static constexpr UINT IDD = 226;
    static constexpr int kTextLimit = 15;
    explicit CDlgBookMark(CWnd *parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_text;
    QZ::WRGBColor m_color;

protected:
    // Runs the colour choice dialog; overridden by tests.
    virtual bool chooseColor(QZ::WRGBColor &colour);
    void OnColor();
    void showSample();

    YCtrlColorFrame sample_;
    DECLARE_MESSAGE_MAP()
};
