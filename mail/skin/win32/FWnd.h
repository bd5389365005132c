#pragma once
// The skinned window: one component tree read from a window file, shown as
// a Windows window that a host (FDialog, FModalDialog) creates and whose
// every message it passes through windowProc.
#include "framework/core/BuffArc.h"
#include "framework/core/String.h"
#include "mail/skin/Component.h"
#include "mail/skin/QZThread.h"
#include "mail/skin/WindowState.h"

#include <windows.h>

class CWnd;

namespace QZ {

// Window events, sent through notifyEvent with the window object.
enum WindowEvent : int32_t {
    WndCreate = 0x8001,
    WndPaint = 0x8002,
    WndSetFocus = 0x8003,
    WndKillFocus = 0x8004,
    WndLButtonDown = 0x8005,
    WndLButtonUp = 0x8006,
    WndLButtonDblClk = 0x8007,
    WndRButtonDown = 0x800B,
    WndRButtonUp = 0x800C,
    WndRButtonDblClk = 0x800D,
    WndMouseMove = 0x800E,
    WndMouseWheel = 0x800F,
    WndKeyDown = 0x8010,
    WndKeyUp = 0x8011,
    WndChar = 0x8012,
    WndTimer = 0x8013,
    WndClose = 0x8014,
    WndDestroy = 0x8015,
    WndDropFiles = 0x8016,
    WndCommand = 0x8017,
};

namespace FWindow {
class ObjTable;
}

// Where the input method's composition window goes: the edit's input
// context is placed at a point of the host window's client area with a
// font height. Tests replace it; none restores the system one.
using ImePlacer = void (*)(HWND window, int x, int y, int height);
void setImePlacer(ImePlacer placer);

namespace detail {
// The window file's bytes, read before the component part is built from
// them.
struct WindowFile {
    WindowFile(const char *name, FWindow::ObjTable *&table, bool pathFlag);
    BuffArc bytes;
    String filePath;
};
} // namespace detail

class FWnd : private detail::WindowFile, public FWindow::Component, public QZ_Thread {
public:
    // name: relative to the bank folder (".fwd" added when it has no '.')
    // or, with pathFlag, the whole path. objectTable none: the bank's own.
    // A file that cannot be opened throws the class library's
    // CFileException*; bad data and an unsettled reference ErrBadData.
    FWnd(const char *name, FWindow::ObjTable *objectTable, uint32_t stateFlags, bool pathFlag);
    ~FWnd() override;

    // Every message after the host's own processing, whose result is
    // defaultResult; under the window's lock.
    LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT defaultResult);
    bool preTranslateMessage(MSG *) { return false; }

    void updateComponent() override;
    void setActive(bool active) override;
    void frameButtonMove(int32_t role, Obj *button, Point p) override;
    void frameButtonDown(int32_t role, Obj *button, Point p) override;
    void frameButtonUp(int32_t role, Obj *button, Point p) override;
    void setCaptureObj(Obj *object) override;
    void releaseCaptureObj(Obj *object) override;
    void setImeWindow(int x, int y, int height, int spare) override;
    bool isKeyShift() const override;
    bool isKeyCtrl() const override;
    void extendRegion(const IntRect &rect) override;
    void restoreRegion() override;
    void loadState(uint32_t flags) override;
    void saveState(uint32_t flags) override;

    virtual void bringToTop();
    // May change the size of a frame resize in place; true when it did.
    virtual bool adjustResize(int32_t &width, int32_t &height);
    virtual void endModal(int result);
    virtual void onIdle();
    // Inclusive; an invalid rectangle of zeros here, the hosts' own window.
    virtual IntRect getWindowRect();
    virtual void moveWindow(const IntRect &rect);

    void run() override;
    // Queued dirty rectangles onto the window, between the client's hooks.
    void drawDirty();

    const String &windowFilePath() const { return filePath; }
    const String &stateFilePath() const { return statePath_; }
    const IntRect &savedLocation() const { return savedLocation_; }
    HRGN shapeRegion() const { return shape_; }

    bool raiseOnClick = true;
    bool focusOnClick = true;
    CWnd *host = nullptr;
    uint32_t windowStateFlags;
    String windowName;
    uint32_t idleInterval = 100;
    bool idleStarted = false;
    bool idlePaused = false;
    DWORD windowStyle = 0, windowExStyle = 0;

protected:
    HWND hwnd() const;

private:
    void sendWindowEvent(int32_t code, intptr_t a = 0, intptr_t b = 0);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT defaultResult);
    void focusAndRaise();
    Point toScreen(Obj *button, Point p) const;
    // Hands the region to the window and makes the window as high as it.
    void applyRegion(HRGN region);

    bool dragActive_ = false;
    POINT dragStartCursor_{0, 0};
    RECT dragStartRect_{0, 0, 0, 0};
    HRGN applied_ = nullptr;
    Point lastMouse_;
    bool lastMouseValid_ = false;
    String statePath_;
    HRGN shape_ = nullptr;
    IntRect savedLocation_;
};

} // namespace QZ
