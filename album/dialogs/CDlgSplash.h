#pragma once
// The album program's start-up picture: a borderless window the size of the
// splash bitmap, centred while the main window is built, gone after 750
// milliseconds or at the first key or button press anywhere in the program
// (which is dropped). At most one exists; the application decides once at
// start whether it may be shown.
#include "platform/mfc/win32/AfxWin.h"

class CDlgSplash : public CWnd {
    DECLARE_DYNAMIC(CDlgSplash)
public:
    static constexpr UINT_PTR kTimer = 1;
    static constexpr UINT kMilliseconds = 750;

    static void EnableSplash(bool enabled);
    // Shows the splash over the parent (or the screen) unless it is
    // disabled or one is shown.
    static void ShowSplash(CWnd *parent);
    // The application's first look at every message: a key or button press
    // while the splash is shown hides it and is to be dropped (true).
    static bool FilterAppMessage(const MSG *msg);
    // The splash shown now, or none.
    static CDlgSplash *current();

    // Destroys the window (the object deletes itself) and repaints the main
    // window at once.
    void Hide();

    CBitmap m_bitmap;

protected:
    CDlgSplash();
    ~CDlgSplash() override;
    BOOL Create(CWnd *parent);
    void PostNcDestroy() override;

    int OnCreate(LPCREATESTRUCT cs);
    void OnPaint();
    void OnTimer(UINT_PTR id);

    DECLARE_MESSAGE_MAP()
};

// The start choice dialog: open an existing album (choice 0) or create a
// new one (choice 1), each ending with IDOK; Cancel gives IDCANCEL.
class CDlgStartChoice : public CDialog {
    DECLARE_DYNAMIC(CDlgStartChoice)
public:
    explicit CDlgStartChoice(CWnd *parent = nullptr);

    unsigned char m_choice = 0;

protected:
    void OnNew();
    void OnOpen();

    DECLARE_MESSAGE_MAP()
};
