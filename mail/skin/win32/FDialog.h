#pragma once
// The class-library windows that host a skinned window: FDialog modeless
// (the mail document window's panels), FModalDialog with its modal loop.
#include "mail/skin/win32/FWnd.h"
#include "platform/mfc/win32/AfxWin.h"

namespace QZ {

// What both hosts share: the window made for the tree, every message passed
// on to windowProc after the class library's processing, WM_CHAR as the
// WndChar event and keyChar, the window's rectangle.
class FHostWnd : public CWnd, public FWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG *msg) override { return preTranslateMessage(msg); }
    void moveWindow(const IntRect &rect) override;

    String className;

protected:
    // Builds the tree, then creates the window; a window that cannot be
    // created throws the class library's CResourceException*.
    FHostWnd(const char *name, FWindow::ObjTable *objectTable, CWnd *parent, uint32_t stateFlags, bool pathFlag,
             const char *className, DWORD style, DWORD exStyle);
    void create(CWnd *parent);
    // Inclusive, in screen coordinates.
    IntRect screenRect() const;
    void OnChar(UINT ch, UINT repeat, UINT flags);

    DECLARE_MESSAGE_MAP()
};

class FDialog : public FHostWnd {
public:
    FDialog(const char *name, FWindow::ObjTable *objectTable, CWnd *parent, uint32_t stateFlags, bool pathFlag,
            const char *className, DWORD style, DWORD exStyle);
    // In the parent's client coordinates when there is a parent.
    IntRect getWindowRect() override;
    using Component::fitRect;
    // With allowOutside the bottom ends at the parent's client bottom.
    void fitRect(IntRect &out, const IntRect &rect, const IntRect &spare1, int spare2,
                 bool allowOutside) const override;
    virtual LRESULT defWindowProc() { return Default(); }
};

class FModalDialog : public FHostWnd {
public:
    FModalDialog(const char *name, FWindow::ObjTable *objectTable, CWnd *parent, uint32_t stateFlags, bool pathFlag,
                 const char *className, DWORD style, DWORD exStyle);
    IntRect getWindowRect() override;
    using Component::fitRect;
    // With allowOutside the bottom ends 200 pixels below the window's area.
    void fitRect(IntRect &out, const IntRect &rect, const IntRect &spare1, int spare2,
                 bool allowOutside) const override;
    // Saves the window state, then ends the modal loop.
    void endModal(int result) override;
    // Shows the window with the main window disabled until endModal.
    int doModal();
};

} // namespace QZ
