#pragma once
// The system's colour chooser. The chosen colour is read with GetColor after
// IDOK; the sixteen custom colours are kept for the process.
#include "platform/mfc/win32/Dialog.h"

#include <commdlg.h>

class CColorDialog : public CDialog {
    DECLARE_DYNAMIC(CColorDialog)
public:
    // An initial colour other than 0 is shown selected (CC_RGBINIT added).
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd *parent = nullptr);

    // IDOK or IDCANCEL.
    INT_PTR DoModal() override;
    COLORREF GetColor() const { return m_cc.rgbResult; }
    static COLORREF *GetSavedCustomColors();

    CHOOSECOLORA m_cc;
};
