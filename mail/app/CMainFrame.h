#pragma once
// The mail program's only top-level window: no menu of its own, one pane
// carrying the document window and the menu bar, the parts palette beside
// it. It reads the settings (or imports the account) and loads the skin
// bank while it is created, routes the commands and writes the settings
// when it closes. User-interface thread only.
#include "controls/FMenuBarCtrl.h"
#include "framework/core/Array.h"
#include "mail/app/CChildView.h"
#include "mail/app/CPartPaletteDlg.h"
#include "platform/mfc/win32/AfxWin.h"

class CDocWnd;

namespace QZ {
namespace FWindow {
class Bank;
class Component;
class Obj;
} // namespace FWindow
} // namespace QZ

// The edit commands of the menu and the accelerators.
enum : UINT {
    kEditClear = 57632,
    kEditCopy = 57634,
    kEditCut = 57635,
    kEditPaste = 57637,
    kEditSelectAll = 57642,
    kEditUndo = 57643,
    kEditRedo = 57644,
};

class CMainFrame : public CFrameWnd, public FMenuBarCtrl::Host {
    DECLARE_DYNAMIC(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;
    // The caption, kept as the title that the class library puts back.
    void setTitle(const char *title);

    BOOL PreCreateWindow(CREATESTRUCTA &cs) override;
    BOOL PreTranslateMessage(MSG *msg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) override;
    // Skin help ids become their commands' help; 0, 0x40002 and 0x1E900
    // show nothing, 0x20000 and 0x20080 the contents.
    void WinHelp(DWORD_PTR data, UINT command = HELP_CONTEXT) override;

    void getMenuSelectState(int &isPopup, HMENU &menu) const override;
    bool inContextHelpMode() const override { return m_bHelpMode != FALSE; }

    // "-i" gives 1, "-ip" 2, the last one wins; other words are ignored.
    static int programModeOf(int argc, char **argv);
    // The status text of a highlighted menu item: the string resource (system
    // commands mapped to 0xEF00 + ((id - 0xF000) >> 4), ids above 0xFEFF to
    // 0xEF1F) up to its first "\n", one blank when empty (separators and
    // pop-ups have none); empty when the menu closes.
    static CString menuStatusText(UINT itemId, UINT flags, HMENU menu);
    // The help id of a skin help id: 0x10000 + its command for the ten
    // skin names, else the id itself.
    static DWORD mapSkinHelpId(DWORD id);

    // The object of that name in the tool panels "MGMenu", "MTBar",
    // "TransmitBox" and "MEditTBox", searched in that order; none.
    static QZ::FWindow::Obj *findToolObject(CDocWnd *doc, const char *name);
    // Acts like a click on the named tool object: the document window's skin
    // event 40960 with "MGMenu" as the component; nothing when not found.
    static void fireSkinButton(CDocWnd *doc, const char *name);
    // The panel whose text field has the keyboard ("MGMenu", else
    // "editbar"), none when the keys go to the editor.
    static QZ::FWindow::Component *keyPanel(CDocWnd *doc);
    // An edit command (57632, 57634, 57635, 57637, 57642, 57643, 57644)
    // for the panel that has the keyboard: Delete as a key press, the
    // others as their control characters; redo nothing. False when no
    // panel has the keyboard.
    static bool editInPanel(CDocWnd *doc, UINT command);

    CPartPaletteDlg m_partPalette;
    CChildView m_wndView;
    FMenuBarCtrl m_menuBar;

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnSetFocus(CWnd *oldWnd);
    void OnSize(UINT type, int cx, int cy);
    void OnClose();
    void OnMenuSelect(UINT itemId, UINT flags, HMENU menu);
    void OnDropFiles(HDROP drop);
    void OnGetMinMaxInfo(MINMAXINFO *info);
    BOOL OnDeviceChange(UINT event, DWORD_PTR data);
    LRESULT OnHelpHitTest(WPARAM, LPARAM lParam);
    // Asks about the document; false when the closing stops.
    bool askToClose();
    // Writes the settings file; false (the error reported) when it could
    // not be written whole.
    bool writeSettings();

    // The document commands go to the current document window, when there
    // is one.
    void onNewDocument();
    void onOpen();
    void onSaveAs();
    void onSave();
    void onHtmlPreview();
    void onFileTemplate();
    void onSkinButton(UINT command);
    void onEditClear() { onEditCommand(kEditClear); }
    void onEditCopy() { onEditCommand(kEditCopy); }
    void onEditCut() { onEditCommand(kEditCut); }
    void onEditPaste() { onEditCommand(kEditPaste); }
    void onEditSelectAll() { onEditCommand(kEditSelectAll); }
    void onEditUndo() { onEditCommand(kEditUndo); }
    void onEditRedo() { onEditCommand(kEditRedo); }
    void onUpdateSkinButton(CCmdUI *ui);
    void onUpdateProgramMode(CCmdUI *ui);
    void onEditCommand(UINT command);
    void onUpdateEditCommand(CCmdUI *ui);
    void onPartsPalette();
    void onUpdatePartsPalette(CCmdUI *ui);
    void onEnvSetup();
    void onMemoryCard();
    void onNothing() {}

    HMENU lastMenu_ = nullptr;
    int lastMenuIsPopup_ = 0;

    DECLARE_MESSAGE_MAP()
};

// 0 normal, 1 with "-i", 2 with "-ip" (MailService.h holds it).
// The skin bank loaded at creation (deleted with the frame).
extern QZ::FWindow::Bank *skinBank;
// Every document window made; each is deleted at the program's end.
extern QZ::Array<CDocWnd *> documentWindows;
// The document window that receives commands.
extern CDocWnd *currentDocWnd;

struct SkinHelpCommand {
    const char *name;
    UINT command;
};
extern const SkinHelpCommand skinHelpCommands[10];
