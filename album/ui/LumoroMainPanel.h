#pragma once
// The panel along the left edge of the main frame: the start page's three
// large buttons, or while editing the two tabs with the page list or the
// three drawing panels under them. It lays itself out again whenever the
// frame mode changes.
#include "album/dialogs/CToolButton.h"
#include "album/ui/CPanelColor.h"
#include "album/ui/CPanelCommand.h"
#include "album/ui/CPanelOption.h"
#include "framework/tools/Pinsel.h"
#include "framework/tools/PinselCommands.h"
#include "platform/mfc/win32/AfxWin.h"

#include <memory>

class CAlbumBook;
class CCtrlAlbumPageList;

class LumoroMainPanel : public CControlBar {
    DECLARE_DYNAMIC(LumoroMainPanel)
public:
    static constexpr UINT kNewAlbum = 1306, kPrevious = 1307, kReopen = 1315;
    static constexpr UINT kDrawTab = 1304, kThumbTab = 1305;
    static constexpr UINT kPageList = 1003;

    LumoroMainPanel();
    ~LumoroMainPanel() override;

    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    void OnUpdateCmdUI(CFrameWnd *target, BOOL disableIfNoHandler) override;
    virtual BOOL Create(CWnd *parent, UINT id);

    CPanelCommand &commandPanel() { return command; }
    CPanelOption &optionPanel() { return option; }
    CPanelColor &colorPanel() { return color; }
    int currentToolKind() const;
    // The chosen tool's command with the colour panel's colour, opacity and
    // width (the tool owns it); none with no tool chosen.
    QZ::Pinsel::Cmd *makeTool();
    int pageListHitTest(CPoint screenPoint);
    void updateFromBook(CAlbumBook *book);

    CToolButton &startButton(UINT id);
    CToolButton &tab(UINT id) { return id == kDrawTab ? drawTab : thumbTab; }
    CWnd *pageList() { return pageListWnd; }

    int showPageList = 1;
    int shownMode = -1;

    // The tallest height seen, shared by all main panels.
    static int lastHeight;

protected:
    int OnCreate(LPCREATESTRUCT cs);
    BOOL OnEraseBkgnd(CDC *dc);
    void OnSize(UINT type, int cx, int cy);
    LRESULT OnHelpHitTest(WPARAM, LPARAM lParam);
    void onNewAlbum();
    void onPrevious();
    void onReopen();
    void onDrawTab();
    void onThumbTab();
    void showDrawingPanels(BOOL show);
    void showPageListWnd(BOOL show);
    DECLARE_MESSAGE_MAP()

    std::unique_ptr<CToolButton> newAlbum, previous, reopen;
    CToolButton drawTab, thumbTab;
    CWnd *pageListWnd = nullptr;
    std::unique_ptr<CWnd> ownedPageList;
    CCtrlAlbumPageList *albumPageList = nullptr;
    CPanelCommand command;
    CPanelOption option;
    CPanelColor color;
};
