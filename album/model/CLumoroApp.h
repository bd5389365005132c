#pragma once
// The album program's application object: start-up (folders, framework,
// image library, single instance, saved state, the document template and an
// empty document), idle turns for the main panel and the page's tool host,
// help topics, the modeless progress dialog, the print settings of the print
// panel, the dialog state store and the file commands (new, quick new,
// reopen, open an album folder). What it needs of the frame, the view and the
// dialogs goes through LumoroHost.h. User-interface thread only.
#include "album/model/StateStore.h"
#include "controls/DialogState.h"
#include "platform/mfc/win32/AfxWin.h"

#include <cstdint>

class CAlbumBook;
class CAlbumBookInfo;
class CLumoroMainFrame;
class FPrinterInfo;
class CLumoroDoc;
class LumoroDocTemplate;

class CLumoroApp : public CWinApp, public DialogStateKeeper {
    DECLARE_DYNAMIC(CLumoroApp)
public:
    CLumoroApp();
    ~CLumoroApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL OnIdle(LONG count) override;
    // The counts OnIdle works at: the base's first two, the panel's turn and
    // the tool host's.
    BOOL IsIdleStep(LONG count) override;
    // The ticks of the view's draw timer (they paint the page and step its
    // outlines) and of the bookshelf's hover timer (it moves the shelf's
    // highlight) change nothing the bars or menus show: they leave the
    // command user interface as it was.
    BOOL ChangesCmdUI(const MSG *msg) override;
    static constexpr UINT_PTR kViewDrawTimer = 1;
    BOOL PreTranslateMessage(MSG *msg) override;
    void WinHelp(DWORD_PTR data, UINT command = HELP_CONTEXT) override;

    // The running application (none outside the album program).
    static CLumoroApp *get();

    CLumoroMainFrame *getMainFrame();
    CFrameWnd *getFrameWnd();
    // Whether the shell's icon cache is being built (started once the main
    // window is drawn).
    bool shellIconCacheStarted() const { return iconCacheThread_ != nullptr; }
    // The album book of the main frame's active document.
    CAlbumBook *getBook();
    CLumoroDoc *getDoc();

    void getPrintAdjust(float &x, float &y, float &scaleX, float &scaleY) const;
    void setPrintAdjust(float x, float y, float scaleX, float scaleY);
    void getPaperSize(float &width, float &height) const;
    // The printer record, made for the default printer on first use.
    FPrinterInfo *getPrinterInfo();
    void setPaperSize(float width, float height);
    bool isPouchBinding() const { return pouchBinding_; }
    void setPouchBinding(bool on) { pouchBinding_ = on; }
    bool isPrintFit() const { return printFit_; }
    void setPrintFit(bool on) { printFit_ = on; }
    float getPrintScale() const { return printScale_; }
    void setPrintScale(float scale) { printScale_ = scale; }
    bool isPrintTexture() const { return printTexture_; }
    void setPrintTexture(bool on) { printTexture_ = on; }
    bool isPrintBinding() const { return printBinding_; }
    void setPrintBinding(bool on) { printBinding_ = on; }

    // The modeless progress dialog; a begin while one is open closes it
    // first. Callers pass (parent, 0, count - 1, 0) and step once per item.
    void beginProgress(CWnd *parent, int low, int high, int position);
    void setProgressText(const char *text);
    void setProgressPos(int position);
    void endProgress();
    bool progressOpen() const { return progress_ != nullptr; }

    bool isExternalEditorRunning() const { return externalEditor_; }
    void setExternalEditorRunning(bool on) { externalEditor_ = on; }

    // Opens <folder>Bramwick.qza through the template and switches the frame
    // to editing, whatever the open gave.
    void openAlbumFolder(const CString &folder);

    // The state store (BramwickINF1.INI, BramwickINF2.INI).
    StateStore &stateStore() { return states_; }
    bool restoreDialogState(DialogStateData *dialog, int id) override;
    void saveDialogState(DialogStateData *dialog, int id) override;
    void placeDialog(CWnd *dialog, int id) { states_.placeDialog(dialog, id); }
    void storeDialogPosition(CWnd *window, int id) { states_.storeDialogPosition(window, id); }

    // The file commands.
    void OnFileNew();
    void OnFileNewAlbum();
    void OnFileQuickNewAlbum();
    void OnFileReopen();
    // The settings of a new album: the wizard's defaults.
    void fillNewAlbumDefaults(CAlbumBookInfo &record) const;
    // The quick new album's settings from the wizard's remembered choices;
    // false when it has none or one of its five paths is empty.
    bool makeQuickNewAlbumRecord(CAlbumBookInfo &record);

    int exitCode() const { return exitCode_; }
    // The first template when it is the album's.
    LumoroDocTemplate *albumTemplate();
    // The help map: false when no help is shown, else the topic and command
    // to open.
    static bool mapHelpTopic(DWORD_PTR &data, UINT &command, bool paletteVisible, bool printPanel);
    // The size of the interface fonts in tenths of a point for a screen of
    // the given pixels per inch (12 pixels high at any setting).
    static int interfaceFontSize(int pixelsPerInch);

    // Folders, each ending in a backslash.
    CString programFolder, userFolder, albumRoot, dataFolder, coverTemplateFolder, pageTemplateFolder,
        pageTextureFolder, pageTextureFolder2, bindTextureFolder, stampFolder, partnerDiscRoot;

    HBRUSH whiteBrush = nullptr;
    HBRUSH faceBrush = nullptr;

protected:
    // Steps 2 to 8 of start-up: folders, partner disc, brushes, fonts.
    void setUpFolders();
    void findPartnerDisc();
    // The install-date check: the saved state is deleted unless the
    // profile's date equals the machine's.
    void checkInstallDate();
    // Builds a book for the record, writes its files and opens it (the
    // shared tail of both new-album commands).
    void createAlbum(CAlbumBookInfo &record);
    // The template's document class.
    virtual CRuntimeClass *documentClass();
    // The active document's title becomes the book's title.
    void showBookTitle();
    // Idle count 10: the main panel from the book; 100: the page's tool host.
    void idlePanelTurn();
    void idleToolHostTurn();
    // Opens the help file (the class library's WinHelp).
    virtual void openHelp(DWORD_PTR data, UINT command);

    int exitCode_ = -1;
    // The shell's icon cache built beside the start (ended in ExitInstance).
    HANDLE iconCacheThread_ = nullptr;
    float printAdjust_[4] = {0.0f, 0.0f, 100.0f, 100.0f};
    float paperSize_[2] = {297.0f, 210.0f};
    FPrinterInfo *printerInfo_ = nullptr; // owned
    bool printFit_ = true;
    bool pouchBinding_ = false;
    float printScale_ = 1.0f;
    bool printTexture_ = true;
    bool printBinding_ = true;
    bool externalEditor_ = false;
    CWnd *progress_ = nullptr;
    StateStore states_;

    DECLARE_MESSAGE_MAP()
};

// The interface fonts (made at start-up): proportional, and fixed pitch for
// the status bar.
CFont &lumoroFont();
CFont &lumoroFixedFont();

// Paints a bar's background from three bitmap resources: the top one at
// (x, top), the bottom one ending at `bottom`, and the first row of the
// middle one stretched between them at the top one's width.
void drawBarBackground(CDC *dc, UINT topId, UINT middleId, UINT bottomId, int x, int top, int bottom);

// The caption-attribute file of an image: two folders above the image's
// folder, the image's base name + ".qst". False (out empty) when the path has
// too few folders.
bool makeCaptionPath(const CString &imagePath, CString &out);
