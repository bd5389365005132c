#pragma once
// A menu resource drawn as a horizontal bar inside a control bar, for main
// frames shown without a Windows menu: hover highlight, pop-ups tracked one
// after the other with the mouse or Left and Right, and the keyboard's menu
// bar behaviour (Alt alone enters menu mode, Alt with a mnemonic opens its
// item). Commands of the pop-ups go to the application's main window; the
// top-level items without a pop-up post their command to the bar's parent.
#include "platform/mfc/win32/AfxWin.h"

class FMenuBarCtrl : public CStatic {
    DECLARE_DYNAMIC(FMenuBarCtrl)
public:
    // What the hosting main frame tells the bar: the last WM_MENUSELECT
    // (menu handle and its MF_POPUP bit) and whether the frame is in
    // context-help mode. The application's main window is asked when it
    // implements this interface; otherwise nothing is recorded.
    class Host {
    public:
        virtual void getMenuSelectState(int &isPopup, HMENU &menu) const = 0;
        virtual bool inContextHelpMode() const = 0;

    protected:
        ~Host() = default;
    };

    struct MenuItem {
        CString text; // as stored, with its "&"
        CRect rectangle;
        char mnemonic = 0;
    };

    static constexpr UINT_PTR kHoverTimer = 1;
    static constexpr UINT kHoverMilliseconds = 100;

    FMenuBarCtrl();
    ~FMenuBarCtrl() override;

    // The album program paints the bar face in its own colour; the mail
    // program keeps the system's button face (CLR_INVALID).
    void setFaceColor(COLORREF colour) { faceColor = colour; }

    int GetBarHeight();
    BOOL LoadMenuBar(UINT menuId);
    // Keyboard handling for a message the main window offers first; true
    // when it is consumed and must not be dispatched.
    BOOL TranslateMenuKey(MSG *msg);

    int hitTest(CPoint p) const;
    int itemCount() const { return static_cast<int>(items.size()); }
    const MenuItem &item(int i) const { return items[static_cast<size_t>(i)]; }
    HMENU menuHandle() const { return menu.GetSafeHmenu(); }
    // Posts the current item's command when it is enabled; false otherwise.
    BOOL execute();

    int current = -1;
    BOOL pressed = FALSE;
    BOOL hoverTimerOn = FALSE;
    BOOL switchItem = FALSE;
    BOOL captured = FALSE;
    BOOL altArmed = FALSE;
    BOOL keyboardMode = FALSE;

protected:
    void layoutItems();
    void redraw(int oldItem, int newItem);
    void setHoverTimer(BOOL on);
    void leaveMenu();
    void makeCurrent(int i);
    // Tracks the current item's pop-up and those the user slides to; true
    // when it ends with none left, false (mouse captured) for an item
    // without a pop-up.
    virtual BOOL trackPopup();
    void openItem(int i);
    void runItem(int i);
    bool hasPopup(int i) const;
    void releaseCapture();
    void moveCurrent(int step);
    static Host *host();
    static LRESULT CALLBACK menuHook(int code, WPARAM wParam, LPARAM lParam);
    BOOL hookMessage(MSG *msg);

    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint p);
    void OnLButtonUp(UINT flags, CPoint p);
    void OnMouseMove(UINT flags, CPoint p);
    void OnTimer(UINT_PTR id);
    void OnSize(UINT type, int cx, int cy);
    LRESULT OnNcHitTest(CPoint p);
    int OnCreate(LPCREATESTRUCT cs);
    void OnNcLButtonDown(UINT hit, CPoint p);
    void OnNcLButtonUp(UINT hit, CPoint p);
    DECLARE_MESSAGE_MAP()

    CMenu menu;
    CFont font;
    std::vector<MenuItem> items;
    HHOOK hook = nullptr;
    COLORREF faceColor = CLR_INVALID;
};
