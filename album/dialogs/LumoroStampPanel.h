#pragma once
// The floating parts palette "ﾊﾟｰﾂﾊﾟﾚｯﾄ": three sources in tabs (the stamp
// folders, the partner product's data disc, the shell namespace from the
// desktop), their folder trees, the stamp list between a splitter and the
// palette's right edge, and the picture of an entry put on the current album
// page by "貼り付け", a double-click or a drag onto the page (a new bitmap
// unit through the album book's tool host). It follows the data disc as
// volumes arrive and go. The main frame owns one palette, creates its window
// once and shows or hides it; closing only hides it. The window's place and
// size are kept under state id 149. User-interface thread only.
#include "album/dialogs/PartsSources.h"
#include "album/dialogs/YCtrlDirTree.h"
#include "album/dialogs/YCtrlDlgSplitter.h"
#include "album/dialogs/YCtrlStampList.h"
#include "platform/mfc/win32/AfxWin.h"
#include "platform/mfc/win32/MiniFrameWnd.h"

#include <memory>

class FShellTreeCtrl;

class LumoroStampPanel : public CMiniFrameWnd, public YSplitterParent {
    DECLARE_DYNAMIC(LumoroStampPanel)
public:
    static constexpr int kStateId = 149, kStateSize = 16;
    static constexpr UINT kDiscTreeId = 1068, kStampTreeId = 1069, kShellTreeId = 1070, kTabsId = 1071,
                          kListId = 1072, kPlaceId = 1073, kCloseId = 1074, kSizeComboId = 1075, kSplitterId = 1079;
    static constexpr UINT kToggleCommand = 32814;
    static constexpr int kMinWidth = 596, kMinHeight = 397;
    static constexpr LRESULT kHelpContext = 0x20095;
    enum Tab { kStampTab = PartsSources::kStampTab, kDiscTab = PartsSources::kDiscTab,
               kDesktopTab = PartsSources::kDesktopTab };

    LumoroStampPanel();
    ~LumoroStampPanel() override;

    // No effect.
    virtual void reserved();
    // The window, hidden, over the parent (the main frame); false on failure.
    virtual BOOL Create(CWnd *parent);
    // A device-change event with its broadcast header: only volume events
    // with media count. A partner disc that arrives while the disc tree
    // shows none is listed and becomes the application's disc root; the
    // removal of the shown disc refills the tree with its "insert" item.
    virtual void onDeviceChange(UINT event, const void *header);

    // Lays the controls out over the client size (after a splitter drag the
    // splitter's place and the close button's second place count).
    void layoutControls(int cx, int cy, bool afterDrag);
    void relayoutPanes(int kind) override;
    // Lists the selection of the current tab's tree.
    void listCurrentTab();
    // Puts the picture of a record on the current page: at the page centre
    // (x × 1.5 on the cover, × 0.5 on the back cover), or with a drop at its
    // screen point converted through the active view.
    void placePicture(const StampItem *record, const StampNotify *drop);

    // The size grip in the bottom-right corner of a client rectangle:
    // button-shadow lines from (R - d, B) to (R, B - d) for d = 11, 10, 7,
    // 6, 3, 2, button-highlight lines for d = 12, 8, 4.
    static void paintSizeGrip(CDC &dc, const CRect &client);
    // The frame hit test of a window rectangle and a screen point.
    static LRESULT frameHitTest(const RECT &window, POINT p);
    // The stored placement's clamps against the maximised size less two
    // frames (W x H): x, y and the size of the stored rectangle.
    static void clampPlacement(int W, int H, int &x, int &y, int width, int height);

    // The controls (made in WM_CREATE; none before).
    YCtrlDlgSplitter *splitter() const { return splitter_.get(); }
    CTabCtrl *tabs() const { return tabs_.get(); }
    YCtrlQuensoDirTree *discTree() const { return discTree_.get(); }
    YCtrlStampDirTree *stampTree() const { return stampTree_.get(); }
    FShellTreeCtrl *shellTree() const { return shellTree_.get(); }
    YCtrlStampList *list() const { return list_.get(); }
    CComboBox *sizeCombo() const { return sizeCombo_.get(); }
    CButton *placeButton() const { return placeButton_.get(); }
    CButton *closeButton() const { return closeButton_.get(); }
    CStatic *caption() const { return caption_.get(); }

    CString discRoot, discSelection, stampRoot, stampSelection;
    int splitterPosition = 233;

protected:
    void listStampTab();
    void listDiscTab();
    void storePlacement();
    void restorePlacement();

    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(CDC *dc);
    void OnPaint();
    void OnGetMinMaxInfo(MINMAXINFO *info);
    LRESULT OnNcHitTest(CPoint p);
    LRESULT OnHelpHitTest(WPARAM, LPARAM);
    void OnClose();
    void OnDiscSelChanged(NMHDR *header, LRESULT *result);
    void OnStampSelChanged(NMHDR *header, LRESULT *result);
    void OnShellSelChanged(NMHDR *header, LRESULT *result);
    void OnTabChanged(NMHDR *header, LRESULT *result);
    void OnStampNotify(NMHDR *header, LRESULT *result);
    void OnPlace();
    void OnCloseButton();
    void OnSizeChanged();
    void PostNcDestroy() override;

    std::unique_ptr<YCtrlDlgSplitter> splitter_;
    std::unique_ptr<CStatic> caption_;
    std::unique_ptr<CButton> placeButton_;
    std::unique_ptr<CComboBox> sizeCombo_;
    std::unique_ptr<CButton> closeButton_;
    std::unique_ptr<CTabCtrl> tabs_;
    std::unique_ptr<YCtrlQuensoDirTree> discTree_;
    std::unique_ptr<YCtrlStampDirTree> stampTree_;
    std::unique_ptr<FShellTreeCtrl> shellTree_;
    std::unique_ptr<YCtrlStampList> list_;
    CImageList listImages_;
    PartsSources sources_;

    DECLARE_MESSAGE_MAP()
};
