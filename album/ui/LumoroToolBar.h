#pragma once
// The tool bar of the editing window: twelve bitmap buttons that forward
// commands to the frame, two of them dropping a small menu, and one that
// starts the companion media manager. Shown in edit mode only.
#include "album/dialogs/CToolButton.h"
#include "platform/mfc/win32/AfxWin.h"

class CAlbumBook;

class LumoroToolBar : public CControlBar {
    DECLARE_DYNAMIC(LumoroToolBar)
public:
    static constexpr int kButtons = 12;
    struct ButtonSpec {
        UINT id;
        const char *caption;
        RECT rect;
        UINT command; // posted on a click; 0 for the companion and the menus
        UINT helpCommand;
    };
    static const ButtonSpec kSpecs[kButtons];

    // The enabling of each button by what the book and the selection allow;
    // the album model answers these through the frame.
    struct States {
        bool innerPage = false;
        bool canCut = false, canCopy = false, canPaste = false;
        bool canUndo = false, canRedo = false;
        bool pathCommand = false;
        bool wholeUnitsSelected = false;
        bool canArrange = false, canModify = false;
        bool partsPaletteVisible = false;
    };
    // The states of the book (every book-dependent state off without one):
    // the tool host's clipboard questions, and the drafter's arrange (mode
    // 5, the page alignment) and modify (scale and flip) questions.
    static States readStates(CAlbumBook *book);

    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    void OnUpdateCmdUI(CFrameWnd *target, BOOL disableIfNoHandler) override;
    virtual BOOL Create(CWnd *parent, UINT id);
    void applyStates(const States &states);

    CToolButton &button(UINT id);
    // The companion program's path (program folder + "QDXManager.exe").
    static CString companionPath();
    // Where ShellExecute is asked to start the companion; tests watch it.
    static HINSTANCE(WINAPI *shellExecute)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC *) { return TRUE; }
    void OnSize(UINT type, int cx, int cy);
    LRESULT OnHelpHitTest(WPARAM, LPARAM lParam);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnCompanion();
    void dropMenu(UINT buttonId, UINT menuId);
    DECLARE_MESSAGE_MAP()

    CToolButton buttons[kButtons];
    int lastWidth = 0;
};
