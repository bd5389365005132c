/*
 * Builds the mail program's main window, steers it and shuts it down. Creation runs in a fixed
 * order, from palette, skin bank and settings to document window and menu bar, because later steps
 * use what earlier ones stored. Commands arrive through the message map and go on to the window in
 * currentDocWnd, as direct calls or as imitated clicks on objects of the skin panels. While a
 * panel's text field has the keyboard, edit commands turn into key input for that panel. Closing
 * asks about the document, copies the window positions into mailSettings and writes them before
 * the window is destroyed.
 */
#include "mail/app/CMainFrame.h"

#include "framework/core/Err.h"
#include "mail/app/CCorvaneApp.h"
#include "mail/app/BusyGuards.h"
#include "mail/app/CDlgEnvSetup.h"
#include "mail/app/CDocWnd.h"
#include "mail/app/CSplashWnd.h"
#include "mail/app/CWndContent.h"
#include "mail/app/MailAccountImport.h"
#include "mail/app/MailService.h"
#include "mail/app/MailSettings.h"
#include "mail/app/MailSettingsFile.h"
#include "mail/skin/Bank.h"
#include "mail/skin/HelpMap.h"

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Null before creation and after a failed load, so a reader has to test it.
QZ::FWindow::Bank *skinBank = nullptr;
QZ::Array<CDocWnd *> documentWindows(0, 16);
// Null until OnCreate has made the document window. Messages such as WM_SIZE can arrive earlier,
// which is why the handlers test it.
CDocWnd *currentDocWnd = nullptr;

// Ties the help name of a skin object to the command whose help text it shares. mapSkinHelpId
// turns the names into numeric ids at run time, so no skin id is written down here.
const SkinHelpCommand skinHelpCommands[10] = {
    {"HIDFWDOBJ_MTBAR_INSJPEG", 32798},       {"HIDFWDOBJ_MTBAR_BACKGROUND", 32797},
    {"HIDFWDOBJ_MTBAR_EDITCUT", 57635},       {"HIDFWDOBJ_MTBAR_EDITCOPY", 57634},
    {"HIDFWDOBJ_MTBAR_EDITPASTE", 57637},     {"HIDFWDOBJ_MTBAR_EDITUNDO", 57643},
    {"HIDFWDOBJ_MTBAR_EDITREDO", 57644},      {"HIDFWDOBJ_MEDITTBOX_MAILTO", 32801},
    {"HIDFWDOBJ_MEDITTBOX_HYPERLINK", 32802}, {"HIDFWDOBJ_MEDITTBOX_INSHR", 32799},
};

namespace {

const UINT kMenuBarId = 4097;
const UINT kPartsPalette = 32798;
const UINT kEnvSetup = 32807;
const UINT kMemoryCard = 32808;
const UINT kEmptyCommand = 32780;
const UINT kNewDocument = 32772;
const UINT kSaveAs = 32774;
const UINT kOpen = 32775;
const UINT kHtmlPreview = 32781;

// Stores the right and bottom edges as the last pixel inside the window. A window from x = 100 to
// 740 is kept as 100 and 739, and OnCreate adds the 1 again to get the width of 640.
void storeRect(QZ::IntRect &out, CWnd &window)
{
    CRect r;
    window.GetWindowRect(&r);
    out.set(r.left, r.top, r.right - 1, r.bottom - 1);
    // OnCreate ignores a rectangle that is not marked valid and uses its defaults instead.
    out.setValid(true);
}

} // namespace

IMPLEMENT_DYNAMIC(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_SETFOCUS()
ON_WM_SIZE()
ON_WM_CLOSE()
ON_WM_MENUSELECT()
ON_WM_DROPFILES()
ON_WM_GETMINMAXINFO()
ON_WM_DEVICECHANGE()
ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
ON_COMMAND(32794, onFileTemplate)
ON_COMMAND_RANGE(32796, 32797, onSkinButton)
ON_COMMAND_RANGE(32800, 32803, onSkinButton)
ON_UPDATE_COMMAND_UI(32796, onUpdateSkinButton)
ON_UPDATE_COMMAND_UI(32803, onUpdateSkinButton)
ON_UPDATE_COMMAND_UI(32797, onUpdateProgramMode)
ON_COMMAND(kEditClear, onEditClear)
ON_COMMAND(kEditCopy, onEditCopy)
ON_COMMAND(kEditCut, onEditCut)
ON_COMMAND(kEditPaste, onEditPaste)
ON_COMMAND(kEditSelectAll, onEditSelectAll)
ON_COMMAND(kEditUndo, onEditUndo)
ON_COMMAND(kEditRedo, onEditRedo)
ON_UPDATE_COMMAND_UI(kEditClear, onUpdateEditCommand)
ON_UPDATE_COMMAND_UI(kEditCopy, onUpdateEditCommand)
ON_UPDATE_COMMAND_UI(kEditCut, onUpdateEditCommand)
ON_UPDATE_COMMAND_UI(kEditPaste, onUpdateEditCommand)
ON_UPDATE_COMMAND_UI(kEditSelectAll, onUpdateEditCommand)
ON_UPDATE_COMMAND_UI(kEditUndo, onUpdateEditCommand)
ON_UPDATE_COMMAND_UI(kEditRedo, onUpdateEditCommand)
ON_COMMAND(kPartsPalette, onPartsPalette)
ON_UPDATE_COMMAND_UI(kPartsPalette, onUpdatePartsPalette)
ON_COMMAND(kEnvSetup, onEnvSetup)
ON_COMMAND(kMemoryCard, onMemoryCard)
ON_COMMAND(kEmptyCommand, onNothing)
ON_COMMAND(kNewDocument, onNewDocument)
ON_COMMAND(kSaveAs, onSaveAs)
ON_COMMAND(kOpen, onOpen)
ON_COMMAND(ID_FILE_SAVE, onSave)
ON_COMMAND(kHtmlPreview, onHtmlPreview)
ON_COMMAND(ID_HELP_FINDER, CFrameWnd::OnHelpFinder)
ON_COMMAND(ID_HELP, CFrameWnd::OnHelpFinder)
ON_COMMAND(ID_CONTEXT_HELP, CFrameWnd::OnContextHelp)
ON_COMMAND(ID_DEFAULT_HELP, CFrameWnd::OnHelpFinder)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame()
{
    // Deleting null does nothing, so a frame whose bank never loaded needs no test.
    delete skinBank;
    // The global outlives the frame; clearing it keeps later readers off the freed bank.
    skinBank = nullptr;
}

void CMainFrame::setTitle(const char *title)
{
    m_strTitle = title;
    // Before the window exists the text is just kept in m_strTitle.
    if (m_hWnd)
        SetWindowText(title);
}

int CMainFrame::programModeOf(int argc, char **argv)
{
    // Words are compared whole and with case, so "-I" leaves the mode alone. For "-ip -i" the
    // result goes from 0 to 2 and ends at 1.
    int mode = 0;
    for (int i = 1; i < argc; ++i) {
        // strcmp must not be given a null pointer.
        if (!argv[i])
            continue;
        if (std::strcmp(argv[i], "-i") == 0)
            mode = 1;
        else if (std::strcmp(argv[i], "-ip") == 0)
            mode = 2;
    }
    return mode;
}

// Replaces the class library's default window class by one with the program's icon and with
// double-click messages. Returning FALSE here makes the creation of the window fail.
BOOL CMainFrame::PreCreateWindow(CREATESTRUCTA &cs)
{
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    // Just the starting procedure: the class library puts its own in place while the window is
    // being created, and the message map works from then on.
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(128));
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = CCorvaneApp::kFrameClass;
    // Succeeds as well when the class is registered already, so a second call does no harm.
    if (!AfxRegisterClass(&wc))
        return FALSE;
    cs.lpszClass = CCorvaneApp::kFrameClass;
    // Has to follow the base call, which is where the sunken client edge gets added.
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    return TRUE;
}

// Any return of -1 makes Windows give up the new window. The steps depend on one another, so check
// what a step reads before moving it.
int CMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    // Set ahead of all child windows, so code that runs during their creation already sees the
    // right mode.
    programMode = programModeOf(__argc, __argv);
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    // The empty rectangle does not matter: the frame's layout stretches the child with the id
    // AFX_IDW_PANE_FIRST over the free client area.
    if (!m_wndView.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this,
                          AFX_IDW_PANE_FIRST))
        return -1;

    // Names are appended without a separator, here and for the skin bank and templates, so
    // programFolder has to end in a backslash: "C:\Mail\" gives "C:\Mail\Stamp\".
    QZ::String stamp(programFolder);
    stamp.append(QZ::String("Stamp\\"));
    // Must come before Create, because the palette fills its stamp tree from this folder while it
    // is being created.
    m_partPalette.SetStampRoot(stamp.c_str());
    if (!m_partPalette.Create(this))
        return -1;

    CSplashWnd::ShowSplash(this);

    QZ::String folder = getSettingsFolder();
    // Without a settings folder the settings file is looked for, and later written, in the program
    // folder.
    if (folder.isEmpty())
        folder = programFolder;

    QZ::String bankPath(programFolder);
    bankPath.append(QZ::String("Env\\Corvane\\Skin\\FWindowBank.fwb"));
    // Two kinds of exception can arrive: the class library's come as pointers and must be deleted,
    // QZ::Err comes by reference. Both end in a null bank and creation goes on.
    try {
        skinBank = QZ::FWindow::loadBank(bankPath.c_str());
    } catch (CException *e) {
        // Without its skin the program still runs; the panels stay empty.
        e->Delete();
        skinBank = nullptr;
    } catch (const QZ::Err &) {
        skinBank = nullptr;
    }

    QZ::String settingsPath(folder);
    settingsPath.append(QZ::String("Corvane.env"));
    // Kept for writeSettings, so closing writes to the same file that was read here.
    settingsFilePath = settingsPath;
    // The import runs just when there is no settings file. Any other load result leaves the
    // account data as the load left it.
    if (loadMailSettings(mailSettings, settingsFilePath.c_str(), partnerDataFolder, addressBookPath) ==
        SettingsFileState::Missing)
        importMailAccount(mailSettings);

    {
        const QZ::IntRect &r = mailSettings.partsPaletteRect;
        // A palette without a stored position opens at 100, 100. Its size is not restored:
        // SWP_NOSIZE makes the two zeros count for nothing.
        const int left = r.isValid() ? r.left : 100, top = r.isValid() ? r.top : 100;
        m_partPalette.SetWindowPos(nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // Set after the load on purpose of order: the template and document folders replace whatever
    // the file held, while a background folder from the file survives unless it is empty.
    mailSettings.templateFolder = programFolder;
    mailSettings.templateFolder.append(QZ::String("template\\"));
    mailSettings.documentFolder = getDocumentsMailFolder();
    if (mailSettings.backgroundFolder.isEmpty())
        mailSettings.backgroundFolder = getDocumentsMailFolder();

    CRect pane;
    m_wndView.GetClientRect(&pane);
    CDocWnd *doc = new CDocWnd;
    // A window that could not be created is not in documentWindows yet, so it has to be deleted
    // right here.
    if (!doc->create(&m_wndView, CRect(0, 0, pane.Width(), pane.Height()))) {
        delete doc;
        return -1;
    }
    documentWindows.append(doc);
    currentDocWnd = doc;
    // Parts are pasted into the content window, which can be asked for only now that the document
    // window exists.
    m_partPalette.SetTargetWindow(doc->contentWindow());

    // The bar is a child of the pane, as the document window is, and not a menu of the frame. It
    // starts at 300 by 30 pixels.
    if (!m_menuBar.Create("", WS_CHILD | SS_NOTIFY, CRect(0, 0, 300, 30), &m_wndView, kMenuBarId))
        return -1;
    m_menuBar.ShowWindow(SW_SHOW);
    m_menuBar.LoadMenuBar(128);
    doc->layoutPanels();

    // Done after the document window exists, so that the OnSize it causes can fit that window to
    // the restored size. The stored edges are inclusive, hence the + 1, and abs accepts a
    // rectangle whose edges were stored the other way round.
    const QZ::IntRect &frame = mailSettings.mainFrameRect;
    if (frame.isValid())
        MoveWindow(frame.left, frame.top, std::abs(frame.right - frame.left) + 1,
                   std::abs(frame.bottom - frame.top) + 1);

    SetTimer(0, 900000);
    // Kept as the frame's title, which the class library puts back.
    m_strTitle = "ケストロ・メール - 新規";
    SetWindowText(m_strTitle);
    DragAcceptFiles(TRUE);
    return 0;
}

// The menu bar sees each key first, because the base class would otherwise use it up as an
// accelerator. The handle test covers messages that arrive before the bar is made.
BOOL CMainFrame::PreTranslateMessage(MSG *msg)
{
    if (m_menuBar.m_hWnd && m_menuBar.TranslateMenuKey(msg))
        return TRUE;
    return CFrameWnd::PreTranslateMessage(msg);
}

// The pane gets the first chance at commands and at their update requests. What it leaves goes the
// usual way of a frame, which leads to the message map above.
BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo)
{
    if (m_wndView.m_hWnd && m_wndView.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CMainFrame::OnSetFocus(CWnd *)
{
    if (m_wndView.m_hWnd)
        m_wndView.SetFocus();
}

// The base call comes first because it resizes the pane that holds the document window. That
// window does not follow its parent by itself, so it is moved here to cover the client area.
void CMainFrame::OnSize(UINT type, int cx, int cy)
{
    CFrameWnd::OnSize(type, cx, cy);
    if (currentDocWnd && currentDocWnd->m_hWnd) {
        CRect client;
        GetClientRect(&client);
        currentDocWnd->MoveWindow(0, 0, client.Width(), client.Height());
    }
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO *info)
{
    // These are pixels of the whole window with caption and borders, so the client area can get
    // smaller than this.
    info->ptMinTrackSize.x = 500;
    info->ptMinTrackSize.y = 530;
}

BOOL CMainFrame::OnDeviceChange(UINT event, DWORD_PTR data)
{
    // The palette's message map has no entry for this message; it learns of inserted and removed
    // discs through this call.
    if (m_partPalette.m_hWnd)
        m_partPalette.OnDeviceChange(event, data);
    return TRUE;
}

// The content window that takes dropped pictures is not there yet.
void CMainFrame::OnDropFiles(HDROP drop) { ::DragFinish(drop); }

// Chooses the help topic for a point clicked in context help. A child with control id 100 gives
// 0x10064; the pane, a child without an id and bare frame area give 0x20000, which WinHelp turns
// into the contents page.
LRESULT CMainFrame::OnHelpHitTest(WPARAM, LPARAM lParam)
{
    // The halves are read as signed numbers, since a coordinate left of or above the client area
    // is negative.
    POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    // Returns the frame itself when the point hits no child, so that result has to be told apart
    // from a real child.
    HWND child = ::ChildWindowFromPointEx(m_hWnd, p, CWP_SKIPINVISIBLE);
    const int id = child && child != m_hWnd ? ::GetDlgCtrlID(child) : 0;
    return id > 0 && id != AFX_IDW_PANE_FIRST ? 0x10000 + id : 0x20000;
}

CString CMainFrame::menuStatusText(UINT itemId, UINT flags, HMENU menu)
{
    // Windows reports a closed menu with all flag bits set and no handle. The empty string marks
    // this case, apart from the single blank of an item without text.
    if (flags == 0xFFFF && !menu)
        return CString();
    if (flags & (MF_SEPARATOR | MF_POPUP))
        return CString(" ");
    UINT id = itemId;
    // For example 0xF060 (close) becomes 0x60 >> 4 = 6, so 0xEF06. The top of the range, 0xF1E0,
    // gives 0xEF1E, just below the 0xEF1F of the next branch.
    if (id >= 0xF000 && id < 0xF1F0)
        id = ((id - 0xF000) >> 4) + 0xEF00;
    else if (id > 0xFEFF)
        id = 0xEF1F;
    CString text;
    if (id)
        AfxLoadStandardString(id, text);
    // What follows the line break in such a resource string is the tool tip, which does not belong
    // in the status line.
    const int nl = text.Find('\n');
    if (nl >= 0)
        text = text.Left(nl);
    if (text.IsEmpty())
        text = " ";
    return text;
}

// Remembers the selection for getMenuSelectState, through which the menu bar's host interface
// reports it, and shows the item's text in the document window.
void CMainFrame::OnMenuSelect(UINT itemId, UINT flags, HMENU menu)
{
    lastMenu_ = menu;
    // The closing value 0xFFFF also contains the MF_POPUP bit, so it must be ruled out before that
    // bit is tested.
    lastMenuIsPopup_ = (flags != 0xFFFF && (flags & MF_POPUP)) ? 1 : 0;
    if (currentDocWnd)
        currentDocWnd->setStatusMessage(menuStatusText(itemId, flags, menu));
    CFrameWnd::OnMenuSelect(itemId, flags, menu);
}

void CMainFrame::getMenuSelectState(int &isPopup, HMENU &menu) const
{
    isPopup = lastMenuIsPopup_;
    menu = lastMenu_;
}

// The ten names are looked up anew on each call and the first match decides. If the name for
// cutting stands for the given id, the result is 0x10000 + 57635 = 0x1E123.
DWORD CMainFrame::mapSkinHelpId(DWORD id)
{
    for (const SkinHelpCommand &row : skinHelpCommands) {
        const int32_t skinId = QZ::FWindow::lookupHelpId(row.name);
        // A negative number means that the name is unknown. It has to be sorted out before the
        // cast, which would turn it into a large valid-looking id.
        if (skinId >= 0 && static_cast<DWORD>(skinId) == id)
            return 0x10000 + row.command;
    }
    return id;
}

void CMainFrame::WinHelp(DWORD_PTR data, UINT command)
{
    DWORD id = static_cast<DWORD>(data);
    // These two ids are dropped before the mapping, the id 0 after it, so a skin id gets its
    // command's topic before the zero test.
    if (id == 0x40002 || id == 0x1E900)
        return;
    id = mapSkinHelpId(id);
    if (id == 0)
        return;
    // 0x20000 is also what OnHelpHitTest gives for the pane, so a click there opens the contents.
    if (id == 0x20000 || id == 0x20080) {
        CFrameWnd::WinHelp(0, HELP_CONTENTS);
        return;
    }
    CFrameWnd::WinHelp(id, command);
}

// Needs a current document window; OnClose tests for one first. A modified document offers yes, no
// and cancel, an unmodified one a plain confirmation.
bool CMainFrame::askToClose()
{
    // The panels stay quiet while the question is open.
    ModalGuard guard(currentDocWnd);
    if (currentDocWnd->isModified()) {
        CString subject = currentDocWnd->subjectText();
        if (subject.IsEmpty())
            subject = "untitled";
        char text[1024];
        // snprintf cuts a very long subject so that the text and its ending zero fit into 1024
        // bytes.
        std::snprintf(text, sizeof text, "｢%s｣への変更を保存しますか？", static_cast<LPCSTR>(subject));
        const int answer = AfxMessageBox(text, MB_YESNOCANCEL | MB_ICONEXCLAMATION);
        if (answer == IDCANCEL)
            return false;
        // A save that does not succeed stops the closing, so the changes stay in the open window.
        // The answer "no" falls through to true.
        if (answer == IDYES && !currentDocWnd->saveDocument(currentDocWnd->documentPath.c_str()))
            return false;
        return true;
    }
    return AfxMessageBox("ケストロ・メールを終了しますか？", MB_OKCANCEL) == IDOK;
}

bool CMainFrame::writeSettings()
{
    try {
        saveMailSettings(mailSettings, settingsFilePath.c_str(), partnerDataFolder, addressBookPath);
        return true;
    } catch (CException *e) {
        e->ReportError();
        e->Delete();
    } catch (const QZ::Err &) {
        AfxMessageBox(AFX_IDP_FAILED_TO_SAVE_DOC, MB_ICONEXCLAMATION);
    }
    return false;
}

// Runs from question to disk in one line: each step that fails returns, and the window stays open.
// The base call at the end is what destroys it.
void CMainFrame::OnClose()
{
    if (!currentDocWnd || !currentDocWnd->acceptsCommands())
        return;
    if (!askToClose())
        return;
    // Both rectangles have to be read while the windows exist and before writeSettings, which
    // saves them as part of mailSettings.
    if (m_partPalette.m_hWnd)
        storeRect(mailSettings.partsPaletteRect, m_partPalette);
    storeRect(mailSettings.mainFrameRect, *this);
    // Written before the window goes: a file that cannot be written keeps
    // the program open with its settings.
    if (!writeSettings())
        return;
    CFrameWnd::OnClose();
}

void CMainFrame::onNewDocument()
{
    if (currentDocWnd)
        currentDocWnd->newDocument();
}

void CMainFrame::onOpen()
{
    if (currentDocWnd)
        currentDocWnd->openFromFolder();
}

void CMainFrame::onSaveAs()
{
    if (currentDocWnd)
        currentDocWnd->saveDocumentAs("名前を付けて保存");
}

void CMainFrame::onSave()
{
    if (currentDocWnd)
        currentDocWnd->saveDocument(currentDocWnd->documentPath.c_str());
}

void CMainFrame::onHtmlPreview()
{
    if (currentDocWnd)
        currentDocWnd->showHtmlPreview();
}

// ---- skin buttons and the edit commands -----------------------------------------------

namespace {

// The order matters: when two panels have an object of the same name, the earlier panel's object
// is used.
const char *const kToolPanels[] = {"MGMenu", "MTBar", "TransmitBox", "MEditTBox"};

// The names have to equal those of the skin's objects, because findToolObject searches by name. An
// unknown command gives null, which does nothing when clicked and is shown grey.
const char *skinButtonOf(UINT command)
{
    switch (command) {
    case 32794:
        return "FileTemplate";
    case 32796:
        return "BitmapSize";
    case 32797:
        return "Background";
    case 32800:
        return "insField";
    case 32801:
        return "MailTo";
    case 32802:
        return "HyperLink";
    case 32803:
        return "IModeChar";
    default:
        return nullptr;
    }
}

// The skin object whose state an edit command shows while no text field
// has the keyboard.
const char *editObjectOf(UINT command)
{
    switch (command) {
    case kEditCopy:
        return "EditCopy";
    case kEditCut:
    // Clearing has no entry of its own and follows the state of the cut object.
    case kEditClear:
        return "EditCut";
    case kEditPaste:
        return "EditPaste";
    case kEditUndo:
        return "EditUndo";
    case kEditRedo:
        return "EditRedo";
    default:
        return nullptr;
    }
}

// Null counts as unusable, so a missing panel or object greys the command instead of failing.
bool usable(const QZ::FWindow::Obj *object) { return object && object->isEnable() && object->isVisible(); }

} // namespace

QZ::FWindow::Obj *CMainFrame::findToolObject(CDocWnd *doc, const char *name)
{
    if (!doc)
        return nullptr;
    for (const char *panelName : kToolPanels)
        if (QZ::FWindow::Component *root = doc->panel(panelName))
            if (QZ::FWindow::Obj *object = root->findObj(name))
                return object;
    return nullptr;
}

void CMainFrame::fireSkinButton(CDocWnd *doc, const char *name)
{
    QZ::FWindow::Obj *object = findToolObject(doc, name);
    if (!object)
        return;
    // The id and group are those of the object found, in whichever of the four panels it sits, but
    // the component passed is the "MGMenu" panel in each case.
    doc->onEvent(doc->panel("MGMenu"), 40960, object->getID(), object->getGroupID(), object, 0, 0);
}

QZ::FWindow::Component *CMainFrame::keyPanel(CDocWnd *doc)
{
    return doc ? doc->keyPanel(true) : nullptr;
}

bool CMainFrame::editInPanel(CDocWnd *doc, UINT command)
{
    // False tells the caller that no panel has the keyboard and nothing was done.
    QZ::FWindow::Component *root = keyPanel(doc);
    if (!root)
        return false;
    switch (command) {
    case kEditClear:
        // The Delete key makes no character message in Windows, so it has to be sent as a key
        // press.
        root->keyDown(VK_DELETE);
        break;
    case kEditCopy:
        // Control characters are the letter's place in the alphabet: Ctrl+C is 3, Ctrl+X 24,
        // Ctrl+V 22, Ctrl+A 1 and Ctrl+Z 26.
        root->keyChar(3);
        break;
    case kEditCut:
        root->keyChar(24);
        break;
    case kEditPaste:
        root->keyChar(22);
        break;
    case kEditSelectAll:
        root->keyChar(1);
        break;
    case kEditUndo:
        root->keyChar(26);
        break;
    default: // redo: nothing in a text field
        break;
    }
    return true;
}

void CMainFrame::onFileTemplate() { fireSkinButton(currentDocWnd, "FileTemplate"); }

void CMainFrame::onSkinButton(UINT command)
{
    if (const char *name = skinButtonOf(command))
        fireSkinButton(currentDocWnd, name);
}

void CMainFrame::onUpdateSkinButton(CCmdUI *ui)
{
    const char *name = skinButtonOf(ui->m_nID);
    ui->Enable(name && usable(findToolObject(currentDocWnd, name)));
}

// Mode 2, the "-ip" start, is the one in which command 32797 stays grey.
void CMainFrame::onUpdateProgramMode(CCmdUI *ui) { ui->Enable(programMode == 0 || programMode == 1); }

// The editor that takes these commands otherwise is not there yet.
void CMainFrame::onEditCommand(UINT command) { editInPanel(currentDocWnd, command); }

// Decides by who has the keyboard. With a panel's text field active, cut, copy, paste, clear and
// select all are open; otherwise the state of the matching skin object counts.
void CMainFrame::onUpdateEditCommand(CCmdUI *ui)
{
    const bool panelKeys = keyPanel(currentDocWnd) != nullptr;
    switch (ui->m_nID) {
    case kEditSelectAll:
        // Without an active text field a document length of 0 or 1 leaves this grey.
        ui->Enable(panelKeys || (currentDocWnd && currentDocWnd->documentLength() > 1));
        break;
    case kEditUndo:
    case kEditRedo:
        // Undo and redo work the other way round: an active text field greys them.
        ui->Enable(!panelKeys && usable(findToolObject(currentDocWnd, editObjectOf(ui->m_nID))));
        break;
    default:
        ui->Enable(panelKeys || usable(findToolObject(currentDocWnd, editObjectOf(ui->m_nID))));
        break;
    }
}

void CMainFrame::onPartsPalette()
{
    if (!m_partPalette.m_hWnd)
        return;
    m_partPalette.ToggleVisible();
}

void CMainFrame::onUpdatePartsPalette(CCmdUI *ui)
{
    ui->Enable(TRUE);
    // Read from the window each time, so the tick also goes away when the palette hides itself
    // through its own close button.
    ui->SetCheck(m_partPalette.m_hWnd && m_partPalette.IsWindowVisible() ? 1 : 0);
}

void CMainFrame::onEnvSetup()
{
    CDlgEnvSetup dialog(this);
    dialog.DoModal();
}

void CMainFrame::onMemoryCard()
{
    QZ::String file(programFolder);
    file.append(QZ::String("QDXManager.exe"));
    // The path is quoted because a folder name may contain blanks, which would otherwise split it
    // into separate arguments.
    std::string commandLine = "\"" + std::string(file.c_str()) + "\" /LIB";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // The command line parameter is not const, so the string's own buffer is passed. The new
    // program starts in the program folder.
    if (::CreateProcessA(file.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                         programFolder.c_str(), &startup, &process)) {
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
}
