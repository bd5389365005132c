#pragma once
// The splash window shown while the program starts: a borderless window the
// size of bitmap 158, centred, gone after 750 milliseconds or at the first
// key or button press in the program (which is swallowed). At most one
// exists; it deletes itself with its window.
#include "platform/mfc/win32/AfxWin.h"

class CSplashWnd : public CWnd {
public:
    static constexpr UINT_PTR kTimer = 1;
    static constexpr UINT kMilliseconds = 750;
    static constexpr UINT kBitmap = 158;

    static void EnableSplash(bool enable) { enabled = enable; }
    static bool splashEnabled() { return enabled; }
    // Shows the one splash window over parent when enabled.
    static void ShowSplash(CWnd *parent);
    // While a splash window exists, a key or button press hides it and is
    // swallowed (true); otherwise false.
    static bool FilterAppMessage(MSG *msg);
    // The splash shown now, or none.
    static CSplashWnd *current();

    // Destroys the window and repaints the main window at once.
    void HideSplash();

    CBitmap bitmap;

protected:
    CSplashWnd() = default;
    ~CSplashWnd() override;
    BOOL create(CWnd *parent);
    void PostNcDestroy() override { delete this; }
    int OnCreate(LPCREATESTRUCT cs);
    void OnPaint();
    void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

private:
    static bool enabled;
};
