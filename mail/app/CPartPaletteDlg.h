#pragma once
// The parts palette: the floating mini-frame "パーツパレット" owned by the
// main frame. Three tabs of folder trees (the program's stamps, the partner
// product's data disc, the shell namespace) on the left, the part list on
// the right of a splitter; a part goes to the target window (the content
// window) by a double-click, a drop on it or "貼り付け", decoded into a
// picture block carried by a PartPasteNotify. It follows the data disc as
// volumes arrive and go. Closing only hides it. User-interface thread only.
#include "album/dialogs/YCtrlDlgSplitter.h"
#include "controls/ShellTreeCtrl.h"
#include "mail/app/CPartListCtrl.h"
#include "mail/app/PartPasteNotify.h"
#include "mail/app/PartTrees.h"
#include "platform/mfc/win32/AfxWin.h"
#include "platform/mfc/win32/MiniFrameWnd.h"

#include <functional>

class CPartSplitCtrl : public YCtrlDlgSplitter {};

class CPartPaletteDlg : public CMiniFrameWnd, public YSplitterParent {
    DECLARE_DYNCREATE(CPartPaletteDlg)
public:
    enum Tab { kStampTab = 0, kDiscTab = 1, kDesktopTab = 2 };
    static constexpr int kMinWidth = 596, kMinHeight = 397;

    // Looks for the partner disc: the first CD-ROM drive, from A, whose
    // root holds CDDATA.INF; "C:\" without one.
    CPartPaletteDlg();
    ~CPartPaletteDlg() override;

    // The stamp folder, ending in a backslash (before Create).
    void SetStampRoot(const char *folder);
    // The hidden window over the parent; false when it cannot be made.
    virtual BOOL Create(CWnd *parent);
    BOOL create(CWnd *parent) { return Create(parent); }
    // Pasted and dropped parts go to this window.
    void SetTargetWindow(CWnd *window);
    // Shows the palette when hidden, hides it otherwise.
    void ToggleVisible();
    // A WM_DEVICECHANGE of the main frame: volume events with media only.
    BOOL OnDeviceChange(UINT event, DWORD_PTR data);

    // Lays the controls out over a client size at the splitter position.
    void layoutControls(int cx, int cy);
    void relayoutPanes(int kind) override;
    // Lists the selection of tab t when it is the current tab.
    void LoadParts(int tab);
    // Decodes the part of a list item and sends it to the target window:
    // at the target's client centre, or for a drop at its screen point.
    void PastePart(int index, const PartListNotify *drop);

    // The frame hit test of a window rectangle and a screen point, after
    // the default answer (kept when it is the system menu or close box).
    static LRESULT frameHitTest(const RECT &window, POINT p, LRESULT standard);
    // Whether a drive letter's drive is a CD-ROM drive holding CDDATA.INF.
    static bool isPartnerDisc(char letter);
    // The first letter from A to Z that the probe accepts, or 0.
    static char firstPartnerDrive(const std::function<bool(char)> &probe);

    CPartSplitCtrl m_splitter;
    CStatic m_sizeText;
    CButton m_pasteButton;
    CComboBox m_sizeCombo;
    CButton m_closeButton;
    CTabCtrl *tabs() { return &m_tabs; }
    CDirTreeQuenCtrl m_discTree;
    CDirTreeStampCtrl m_stampTree;
    FShellTreeCtrl m_shellTree{FShellTreeCtrl::Variant::Mail};
    CPartListCtrl m_list;
    CImageList m_listImages;
    CFont m_font;

    CString discRoot, discPath, stampRoot, stampPath;
    int splitterPosition = 233;
    HWND target = nullptr;

protected:
    class Tabs : public CTabCtrl {
    public:
        BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result) override;
    };
    Tabs m_tabs;

    void clearList() { m_list.clearParts(); }
    void showTree(int tab);

    void PostNcDestroy() override {}
    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(CDC *dc);
    void OnPaint();
    void OnGetMinMaxInfo(MINMAXINFO *info);
    LRESULT OnNcHitTest(CPoint p);
    void OnClose();
    void OnTabChanged(NMHDR *header, LRESULT *result);
    void OnDiscSelChanged(NMHDR *header, LRESULT *result);
    void OnStampSelChanged(NMHDR *header, LRESULT *result);
    void OnShellSelChanged(NMHDR *header, LRESULT *result);
    void OnListNotify(NMHDR *header, LRESULT *result);
    void OnPaste();
    void OnSizeOrClose();
    void OnSizeChanged();

    int m_lastWidth = 0, m_lastHeight = 0;

    DECLARE_MESSAGE_MAP()
};
