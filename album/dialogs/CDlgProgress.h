#pragma once
// The album program's modeless progress window: a line of text over a red
// bar. The application creates it for a long operation, moves the bar and
// closes it with DestroyWindow; the object then deletes itself. Enter and
// Esc do not close it.
#include "platform/mfc/win32/AfxWin.h"

#include <cstdint>

class CDlgProgress : public CDialog {
    DECLARE_DYNAMIC(CDlgProgress)
public:
    CDlgProgress();
    ~CDlgProgress() override;

    // Creates the window over the parent and centres it; false on failure.
    virtual BOOL Create(CWnd *parent);

    // A maximum of 0 counts as 1 and a minimum above the maximum becomes
    // maximum − 1; the position is limited to the range in force before the
    // call. Redraws the bar at once. True.
    bool SetRange(int32_t minimum, int32_t maximum, int32_t position);
    // Limits the position to the range; false (and nothing drawn) when it
    // is the current one.
    bool SetPos(int32_t position);
    // Shows the text at once (nothing for none). True.
    bool SetText(LPCSTR text);

    int32_t minimum() const { return m_min; }
    int32_t maximum() const { return m_max; }
    int32_t position() const { return m_pos; }

    // The bar inside its sunken frame, in client coordinates.
    CRect barRect() const;

    void DoDataExchange(CDataExchange *dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void PostNcDestroy() override;

protected:
    // Draws the bar (only with a maximum of at least 1).
    virtual void drawBar(CDC *dc);
    void redrawBar();
    void OnPaint();

    CStatic m_barFrame;
    CString m_text;
    int32_t m_min = 0;
    int32_t m_max = 100;
    int32_t m_pos = 0;

    DECLARE_MESSAGE_MAP()
};
