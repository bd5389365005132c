#pragma once
// The album program's only top-level window. Its window class is both the
// single-instance key and the companion program's address; it keeps its
// placement (state id 128) with the folder of the last album, creates every
// bar and panel, and holds the frame mode (0 start page, 1 editing,
// 2 printing) that the bars and panels follow on every idle update.
#include "album/dialogs/LumoroStampPanel.h"
#include "album/dialogs/YGauge.h"
#include "album/ui/LumoroMainPanel.h"
#include "album/ui/LumoroMenuBar.h"
#include "album/ui/LumoroModeBar.h"
#include "album/ui/LumoroPrintPanel.h"
#include "album/ui/LumoroStatusBar.h"
#include "album/ui/LumoroToolBar.h"
#include "controls/FMenuBarCtrl.h"
#include "framework/tools/PinselCommands.h"
#include "platform/mfc/win32/AfxWin.h"

#include <cstdint>
#include <memory>

#include "framework/tools/Pinsel.h"

class CLumoroDoc;
class CAlbumBook;
class StateStore;

class CLumoroMainFrame : public CFrameWnd, public FMenuBarCtrl::Host {
    DECLARE_DYNCREATE(CLumoroMainFrame)
public:
    static constexpr const char *kClassName = "Morlang:QDXManager:Lumoro-00000";
    static constexpr int32_t kPlacementId = 128;
    static constexpr int kPlacementSize = 280;
    static constexpr int kPathField = 260;
    static constexpr int kStatusTexts = 6;
    static constexpr int kStatusTextChars = 128;
    static constexpr int kDefaultPaneWidth = 138;

    CLumoroMainFrame();
    ~CLumoroMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCTA &cs) override;
    BOOL PreTranslateMessage(MSG *msg) override;
    void OnUpdateFrameTitle(BOOL addToTitle) override;

    // The active document as an album document, and its book; none when
    // there is none. The document layer answers through a hook until the
    // document class is linked into this library's callers.
    CLumoroDoc *getAlbumDoc();
    virtual CAlbumBook *getBook();
    // What the bars ask of the book: whether there is one and whether it
    // shows the print preview.
    virtual bool hasBook();
    virtual bool bookInPrintPreview();
    // The book made another page current: with an active view every page
    // takes page 0's display zoom, and the views of the view's document lay
    // out again (update hint 1).
    void pageChanged(CAlbumBook *book);
    // The mouse captured for the active view (the tool host's drags).
    void captureForActiveView();
    // A new drawing command for the tool of the command panel with the
    // colour panel's colour, opacity and width (the tool owns it); none
    // without a main panel or with no tool chosen.
    QZ::Pinsel::Cmd *makeTool();

    void setGridSpacingX(float spacing);
    void setGridSpacingY(float spacing);
    void setGridVisible(bool on);
    void setSnapToGrid(bool on);
    void trackRulerCursor();
    // Both rulers in millimetres at the zoom and page resolution; the
    // origins are page pixels at the view's client corner, moved to each
    // strip's own first pixel so that the rulers line up with the page.
    void setRulerOrigin(double zoom, double resolution, double originX, double originY);
    // The print panel (template 206, bar 32836) beside the preview view,
    // shown and painted; false and nothing kept when it cannot be made.
    bool showPrintPanel(CView *previewView);
    // Hides, destroys and deletes the panel and forgets the preview view.
    void hidePrintPanel();
    // The preview drawn again at once after a print setting changed.
    virtual void refreshPreview();
    // Print mode's bars: the main panel, the menu bar and the tool bar
    // hidden and mode 2, or shown again and mode 1.
    void setPrintModeBars(bool printing);
    // The companion's requests (WM_COPYDATA): the state query, a photo list
    // placed into the open album, the close request; each answered to the
    // sender before the default processing's result is returned.
    BOOL OnCopyData(CWnd *from, COPYDATASTRUCT *data);
    // The last WM_MENUSELECT (menu and MF_POPUP bit), for the menu bar's hook.
    void getMenuSelectState(int &isPopup, HMENU &menu) const override;
    bool inContextHelpMode() const override { return m_bHelpMode != FALSE; }
    void updateStatusTexts();
    // The first four readouts into the panes (what updateStatusTexts does
    // with the book's).
    void showReadouts(const QZ::Array<QZ::PinselInfo *> &readouts);

    // The placement record's layout, kept apart from the window so the
    // reading of a stored record can be tested on its own. The path field is
    // read up to its first NUL and never past byte 259 (a damaged record may
    // hold no NUL at all).
    struct Placement {
        int32_t left = 0, top = 0, width = 0, height = 0, showCmd = 0;
        CString path;
    };
    static bool readPlacement(const uint8_t *data, int size, Placement &out);
    static void writePlacement(const Placement &in, uint8_t out[kPlacementSize]);
    // The first size and position from a stored record (or none) and the
    // system metrics; takes the record's path into lastAlbumPath.
    void applyPlacement(const uint8_t *data, int size, int cxMax, int cyMax, int cxFrame, int cyFrame,
                        CREATESTRUCTA &cs);

    // The status pane text of one readout kind (see updateStatusTexts);
    // false for kinds that keep the previous text.
    static bool formatReadout(int kind, const char *name, double x, double y, const uint16_t rgb[3], char *out,
                              int outSize, int &changedAfter);
    // Commands 32833 (colour and opacity: mask 0x41) and 32834 (both
    // half-widths: mask 0x0C) on the drafter's selection, as one undo step
    // for the view; false without a document or a selection with colour.
    static bool applyPanelValues(QZ::FStroke::Drafter &drafter, void *view, bool lineWidth, const QZ::WRGBColor &colour,
                                 int opacity, float width);
    // The string id that menu help shows for a selected item.
    static UINT menuHelpStringId(UINT itemId, UINT flags);

    int mode = 0;
    float gridSpacingX = 16.0f, gridSpacingY = 16.0f;
    uint8_t gridVisible = 0;
    uint8_t snapToGrid = 0;
    CString lastAlbumPath;
    LumoroModeBar modeBar;
    LumoroMenuBar menuBar;
    LumoroToolBar toolBar;
    LumoroStatusBar statusBar;
    YGaugeHor rulerHor;
    YGaugeVer rulerVer;
    LumoroMainPanel *mainPanel = nullptr;
    LumoroStampPanel partsPalette;
    LumoroPrintPanel *printPanel = nullptr; // owned; only in print mode
    CView *printPreviewView = nullptr;      // not owned
    int menuSelectIsPopup = 0;
    HMENU menuSelectMenu = nullptr;
    int rulersShown = 0;
    char statusTexts[kStatusTexts][kStatusTextChars] = {};

    // Where the frame reads and writes its placement; the application's
    // store (the album dialogs' installed one) unless a test sets another.
    static void setStateStore(StateStore *store);

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnClose();
    // The placement record (state 128) with the last album's folder.
    void storePlacement();
    void OnGetMinMaxInfo(MINMAXINFO *info);
    BOOL OnDeviceChange(UINT event, DWORD_PTR data);
    void OnMenuSelect(UINT itemId, UINT flags, HMENU menu);
    void onPartsPalette();
    void onUpdatePartsPalette(CCmdUI *ui);
    void onRulers();
    void onUpdateRulers(CCmdUI *ui);
    void onCloseAlbum();
    void onUpdateCloseAlbum(CCmdUI *ui);
    void onToolChanged();
    void onColorChanged();
    void onLineWidthChanged();
    void onPageListClick(NMHDR *header, LRESULT *result);
    void onPrintLayoutChanged();
    void onPrintPaperChanged();
    // The panel made for showPrintPanel (tests give their own kind).
    virtual LumoroPrintPanel *newPrintPanel();
    // One photo of a companion's list into the album (the book's placement).
    virtual void placeCompanionPhoto(const CString &image, const CString &alternative, const CString &caption);
    // The close request's test and answer: 0 when the program is closing
    // (the quit message posted), 0x2003 when it stays.
    virtual uint32_t answerCloseRequest();
    virtual void postQuit();
    // Colour and opacity (or both half-widths) of the panel onto the vector
    // selection, as one undo step of the current page.
    void applyToSelection(bool lineWidth);

    const void *shownReadouts[4] = {};
    int readoutChanged[4] = {};
    DECLARE_MESSAGE_MAP()
};
