/*
 * Runs the album program's life as an MFC application: start-up, idle work, help, the progress
 * window and shutdown. InitInstance builds the folder paths first, since the image library, the
 * install check and the dialog state file all use them, then lets the document template open the
 * first album and so create the main window. ExitInstance undoes this and returns exitCode_, which
 * stays -1 unless start-up reached its end. Windows and dialogs are reached through the installed
 * LumoroFrameHost and LumoroDialogHost. Two free functions at the end paint a three-part bar and
 * derive a caption file's path.
 */
#include "album/model/CLumoroApp.h"

#include "album/model/AlbumFiles.h"
#include "album/model/AlbumHelpers.h"
#include "album/model/FPrinterInfo.h"
#include "album/model/LumoroDocTemplate.h"
#include "album/model/LumoroGlobalEnv.h"
#include "album/model/LumoroHost.h"
#include "album/model/win32/AlbumWindows.h"
#include "album/model/win32/CBookshelfWnd.h"
#include "controls/FResizeDialog.h"
#include "controls/PathHelpers.h"
#include "controls/ShellHelpers.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/imageio/YImageAccess.h"
#include "framework/core/QZGlobal.h"

#include <cstdio>

namespace {

// Program-wide objects beside the application, in this order.
LumoroGlobalEnv globalEnv;
// Both fonts stay empty until InitInstance creates them, because their size depends on the
// screen's resolution. The accessors below return references to these objects, so text drawn
// earlier has no font to select.
CFont interfaceFont;
CFont interfaceFixedFont;

const char kFrameClass[] = "Morlang:QDXManager:Lumoro-00000";
const char kFolderName[] = "ケストロ・アルバム";

} // namespace

CFont &lumoroFont() { return interfaceFont; }
CFont &lumoroFixedFont() { return interfaceFixedFont; }

// CLumoroApp::get relies on this run-time class for its IsKindOf test.
IMPLEMENT_DYNAMIC(CLumoroApp, CWinApp)

BEGIN_MESSAGE_MAP(CLumoroApp, CWinApp)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND(32852, OnFileNewAlbum)
ON_COMMAND(32816, OnFileQuickNewAlbum)
ON_COMMAND(32867, OnFileReopen)
END_MESSAGE_MAP()

// The name is also the profile's key below Software\Morlang.
CLumoroApp::CLumoroApp() : CWinApp("Lumoro") {}

CLumoroApp::~CLumoroApp()
{
    // The keeper is cleared only if it is still this object, so one installed by somebody else
    // stays. Without this a dialog could call into a destroyed application.
    if (FResizeDialog::stateKeeper() == this)
        FResizeDialog::installStateKeeper(nullptr);
    delete printerInfo_;
}

// Null before the application object exists or when the running application is of another class,
// so the cast below cannot go wrong.
CLumoroApp *CLumoroApp::get()
{
    CWinApp *app = AfxGetApp();
    return app && app->IsKindOf(RUNTIME_CLASS(CLumoroApp)) ? static_cast<CLumoroApp *>(app) : nullptr;
}

// Gives tenths of a point, the unit of CreatePointFont, chosen so that the text stays 12 pixels
// high: 8640 / 96 = 90 (9 pt) and 8640 / 120 = 72 (7.2 pt). Zero or a negative resolution gives
// 90.
int CLumoroApp::interfaceFontSize(int pixelsPerInch) { return pixelsPerInch > 0 ? 8640 / pixelsPerInch : 90; }

// ---- start-up -------------------------------------------------------------------------

void CLumoroApp::setUpFolders()
{
    // The paths below are joined without a separator, so programFolder and userFolder must end in
    // a backslash.
    getProgramFolder(programFolder);
    getUserEnvFolder(userFolder, kFolderName);
    createFolderTree(userFolder);
    getAlbumRoot(albumRoot, kFolderName);
    createFolderTree(albumRoot);
    dataFolder = programFolder + "Env\\Lumoro\\";
    pageTemplateFolder = programFolder + "Env\\Lumoro\\Template\\Page\\";
    coverTemplateFolder = programFolder + "Env\\Lumoro\\Template\\Cover\\";
    pageTextureFolder = programFolder + "Env\\Lumoro\\Texture\\Page\\";
    pageTextureFolder2 = pageTextureFolder;
    bindTextureFolder = programFolder + "Env\\Lumoro\\Texture\\Bind\\";
    stampFolder = programFolder + "Stamp\\";
}

void CLumoroApp::findPartnerDisc()
{
    // The fallback when none of the present drives is taken for the disc; a zero letter leaves it
    // in place.
    partnerDiscRoot = "C:\\";
    // Only the letters that have a drive can hold the disc.
    if (const char letter = firstPartnerDiscDrive(::GetLogicalDrives())) {
        const char drive[4] = {letter, ':', '\\', '\0'};
        partnerDiscRoot = drive;
    }
}

// Compares the user's copy of the install date with the machine's and, when they differ, drops the
// saved dialog states. It has to run after SetRegistryKey, which decides where the profile is
// read, and before the state file is loaded.
void CLumoroApp::checkInstallDate()
{
    const int profileDate = static_cast<int>(GetProfileInt("Status", "InstallDate", 0));
    HKEY key = nullptr;
    // Stays false when the machine value cannot be read, even if the profile already holds the -1
    // written below; the state files are then deleted at each start.
    bool same = false;
    int machineDate = -1;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Morlang\\Lumoro", 0, KEY_READ, &key) == ERROR_SUCCESS) {
        // size goes in as the room in value and comes back as the stored length; a value of any
        // other length than four bytes is ignored.
        DWORD value = 0, size = sizeof value, type = 0;
        if (::RegQueryValueExA(key, "InstallDate", nullptr, &type, reinterpret_cast<BYTE *>(&value), &size) ==
                ERROR_SUCCESS &&
            size == sizeof value) {
            machineDate = static_cast<int>(value);
            same = machineDate == profileDate;
        }
        ::RegCloseKey(key);
    }
    if (same)
        return;
    WriteProfileInt("Status", "InstallDate", machineDate);
    ::DeleteFileA(userFolder + "BramwickINF1.INI");
    ::DeleteFileA(userFolder + "BramwickINF2.INI");
}

BOOL CLumoroApp::InitInstance()
{
    // Holds for every early return below; only a completed start sets it to 0.
    exitCode_ = -1;
    setUpFolders();
    findPartnerDisc();

    whiteBrush = ::CreateSolidBrush(RGB(255, 255, 255));
    faceBrush = ::CreateSolidBrush(RGB(236, 233, 216));
    {
        HDC screen = ::GetDC(nullptr);
        const int size = interfaceFontSize(::GetDeviceCaps(screen, LOGPIXELSX));
        ::ReleaseDC(nullptr, screen);
        // CreatePointFont must not be called on an object that already owns a font, hence the
        // handle test here and for the fixed font.
        if (!interfaceFont.m_hObject)
            interfaceFont.CreatePointFont(size, "ＭＳ Ｐゴシック");
        if (!interfaceFixedFont.m_hObject)
            interfaceFixedFont.CreatePointFont(size, "ＭＳ ゴシック");
    }

    startAlbumFramework(globalEnv);

    if (!YImageAccess::initImageLibrary(userFolder))
        return FALSE;

    // A second start hands over to the running program and ends. The last active popup is
    // preferred because an open modal dialog leaves its disabled owner unable to take input.
    if (HWND running = ::FindWindowA(kFrameClass, nullptr)) {
        HWND popup = ::GetLastActivePopup(running);
        ::SetForegroundWindow(popup ? popup : running);
        if (::IsIconic(running))
            ::ShowWindow(running, SW_RESTORE);
        return FALSE;
    }

    // Sends the profile calls to the registry instead of an INI file, so it must come before
    // checkInstallDate reads the profile.
    SetRegistryKey("Morlang");
    checkInstallDate();

    LumoroDialogHost *dialogs = LumoroDialogHost::installed();
    {
        // This first parse only finds out whether the program was started for embedding or
        // automation, where no splash window is wanted. The program's own options are parsed
        // further down.
        CCommandLineInfo standard;
        ParseCommandLine(standard);
        dialogs->enableSplash(!standard.m_bRunEmbedded && !standard.m_bRunAutomated);
    }
    AfxEnableControlContainer();
    Enable3dControlsStatic();

    FResizeDialog::installStateKeeper(this);
    states_.loadStateFile(userFolder + "BramwickINF1.INI");

    SetRegistryKey("Morlang");
    // Zero means no list of recent files is kept.
    LoadStdProfileSettings(0);

    LumoroFrameHost *frames = LumoroFrameHost::installed();
    // Must be set before AddDocTemplate, which creates MFC's standard manager when there is none.
    if (!m_pDocManager)
        m_pDocManager = new LumoroDocManager;
    LumoroDocTemplate *tmpl = new LumoroDocTemplate(129, documentClass(), frames->frameClass(), frames->viewClass());
    // The document manager owns the template from here on; tmpl remains valid for the settings
    // below. Registering the shell file types walks the added templates, so it has to follow.
    AddDocTemplate(tmpl);
    EnableShellOpen();
    RegisterShellFileTypes(TRUE);

    LumoroCommandLineInfo commandLine;
    ParseCommandLine(commandLine);
    // A plain start names no album, so both strings are emptied and the template gets an empty
    // folder path.
    if (commandLine.m_nShellCommand == CCommandLineInfo::FileNew) {
        commandLine.m_strFileName.Empty();
        commandLine.albumFolder.Empty();
    }
    // Has to be set before ProcessShellCommand, which opens the document through this template.
    tmpl->settings.folderPath = commandLine.albumFolder;

    if (!ProcessShellCommand(commandLine) || !m_pMainWnd) {
        states_.forgetLoaded();
        return FALSE;
    }

    // Removed while the window is still hidden, so the menu does not flash up.
    m_pMainWnd->SetMenu(nullptr);
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    // The icons of the parts palette's folder tree and its hidden shell view
    // need the shell's icon cache; nothing drawn at start does (the palette
    // is hidden): it is built beside the program from here on.
    if (!iconCacheThread_)
        iconCacheThread_ = startShellIconCache();
    exitCode_ = 0;
    showBookTitle();
    if (CFrameWnd *frame = getFrameWnd()) {
        // The frame's current table is released first, since its handle is overwritten by table
        // 128.
        if (frame->m_hAccelTable)
            ::DestroyAcceleratorTable(frame->m_hAccelTable);
        frame->m_hAccelTable = ::LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCEA(128));
    }
    return TRUE;
}

BOOL CLumoroApp::PreTranslateMessage(MSG *msg)
{
    // The splash window sees each message first; one that it consumes goes no further.
    if (LumoroDialogHost::installed()->filterSplashMessage(msg))
        return TRUE;
    return CWinApp::PreTranslateMessage(msg);
}

// ---- shutdown -------------------------------------------------------------------------

int CLumoroApp::ExitInstance()
{
    finishShellIconCache(iconCacheThread_);
    iconCacheThread_ = nullptr;
    // A start that ended before loading the states, such as a second instance, must not overwrite
    // the file with an empty set. Saving has to come before clear.
    if (states_.stateFileLoaded())
        states_.saveStateFile(userFolder + "BramwickINF1.INI");
    states_.clear();
    if (FResizeDialog::stateKeeper() == this)
        FResizeDialog::installStateKeeper(nullptr);
    if (whiteBrush)
        ::DeleteObject(whiteBrush);
    if (faceBrush)
        ::DeleteObject(faceBrush);
    whiteBrush = faceBrush = nullptr;
    CWinApp::ExitInstance();
    // Replaces the base class's result, so a failed start is reported as -1.
    return exitCode_;
}

// ---- the main frame -------------------------------------------------------------------

CLumoroMainFrame *CLumoroApp::getMainFrame() { return m_pMainWnd ? LumoroFrameHost::installed()->mainFrame() : nullptr; }

CFrameWnd *CLumoroApp::getFrameWnd()
{
    return m_pMainWnd && m_pMainWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd *>(m_pMainWnd)
                                                                          : nullptr;
}

// ---- idle -----------------------------------------------------------------------------

namespace {
const LONG kPanelTurn = 10, kToolHostTurn = 100, kLastTurn = 1000;
}

// MFC raises count with each idle turn and stops when FALSE comes back. Returning TRUE keeps the
// turns coming until 10 and 100 have done their work; at 1000 the base class's answer decides.
BOOL CLumoroApp::OnIdle(LONG count)
{
    const BOOL more = CWinApp::OnIdle(count);
    switch (count) {
    case kPanelTurn:
        idlePanelTurn();
        return TRUE;
    case kToolHostTurn:
        idleToolHostTurn();
        return TRUE;
    case kLastTurn:
        return more;
    default:
        return TRUE;
    }
}

// Lists the turns with work to do: 0 and 1 for the base class, 10 and 100 for OnIdle's switch. A
// new working turn there must be added here too.
BOOL CLumoroApp::IsIdleStep(LONG count) { return count <= 1 || count == kPanelTurn || count == kToolHostTurn; }

BOOL CLumoroApp::ChangesCmdUI(const MSG *msg)
{
    // Two frequent timers are exempted from refreshing the command state. Timer numbers are unique
    // only within a window, so the window's class is tested as well; a window without a permanent
    // MFC object goes to the base class.
    if (msg->message == WM_TIMER)
        if (CWnd *target = CWnd::FromHandlePermanent(msg->hwnd)) {
            CRuntimeClass *view = LumoroFrameHost::installed()->viewClass();
            if (msg->wParam == kViewDrawTimer && view && target->IsKindOf(view))
                return FALSE;
            if (msg->wParam == CBookshelfWnd::kHoverTimer && target->IsKindOf(RUNTIME_CLASS(CBookshelfWnd)))
                return FALSE;
        }
    return CWinApp::ChangesCmdUI(msg);
}

// ---- help -----------------------------------------------------------------------------

bool CLumoroApp::mapHelpTopic(DWORD_PTR &data, UINT &command, bool paletteVisible, bool printPanel)
{
    // Both data and command are changed in place, and false means that no help opens. For example,
    // 0x40002 becomes topic 0x20095 with HELP_CONTEXT while the palette is visible, otherwise 0
    // with HELP_FINDER.
    switch (data) {
    case 0:
    case 0x20000:
    case 0x40002:
        if (paletteVisible) {
            data = 0x20095;
            command = HELP_CONTEXT;
        } else {
            data = 0;
            command = HELP_FINDER;
        }
        return true;
    case 0x20081:
        if (printPanel) {
            data = 0x200C6;
            command = HELP_CONTEXT;
        } else {
            data = 0;
            command = HELP_FINDER;
        }
        return true;
    // From here to 0x18051 several topics share one page; the caller's command is kept.
    case 0x1800E:
    case 0x1800F:
        data = 0x1800C;
        return true;
    case 0x18028:
        data = 0x1803D;
        return true;
    case 0x1802A:
        data = 0x18012;
        return true;
    case 0x18050:
    case 0x18051:
        data = 0x1803C;
        return true;
    case 0x20096:
    case 0x20098:
        return false;
    case 0x20097:
    case 0x20099:
    case 0x2009A:
    case 0x2009B:
        command = HELP_CONTEXT;
        return true;
    default:
        return true;
    }
}

void CLumoroApp::WinHelp(DWORD_PTR data, UINT command)
{
    LumoroFrameHost *frames = LumoroFrameHost::installed();
    if (mapHelpTopic(data, command, frames->partsPaletteVisible(), frames->printPanelExists()))
        openHelp(data, command);
}

// The qualified call is needed: an unqualified WinHelp would enter the override above again.
void CLumoroApp::openHelp(DWORD_PTR data, UINT command) { CWinApp::WinHelp(data, command); }

// ---- print settings -------------------------------------------------------------------

FPrinterInfo *CLumoroApp::getPrinterInfo()
{
    // Created at the first request, so the default printer is not queried at start-up. The
    // application keeps ownership; callers must not delete the result.
    if (!printerInfo_) {
        printerInfo_ = new FPrinterInfo;
        printerInfo_->initFromDefaultPrinter();
    }
    return printerInfo_;
}

void CLumoroApp::getPrintAdjust(float &x, float &y, float &scaleX, float &scaleY) const
{
    // The array order is x, y, scaleX, scaleY, and setPrintAdjust must store in the same order.
    x = printAdjust_[0];
    y = printAdjust_[1];
    scaleX = printAdjust_[2];
    scaleY = printAdjust_[3];
}

void CLumoroApp::setPrintAdjust(float x, float y, float scaleX, float scaleY)
{
    printAdjust_[0] = x;
    printAdjust_[1] = y;
    printAdjust_[2] = scaleX;
    printAdjust_[3] = scaleY;
}

void CLumoroApp::getPaperSize(float &width, float &height) const
{
    width = paperSize_[0];
    height = paperSize_[1];
}

void CLumoroApp::setPaperSize(float width, float height)
{
    paperSize_[0] = width;
    paperSize_[1] = height;
}

// ---- progress -------------------------------------------------------------------------

void CLumoroApp::beginProgress(CWnd *parent, int low, int high, int position)
{
    // Only one progress window exists at a time; ending the former also releases the frame's modal
    // state before it is entered again.
    if (progress_)
        endProgress();
    LumoroDialogHost *dialogs = LumoroDialogHost::installed();
    progress_ = dialogs->createProgress(parent);
    if (!progress_)
        return;
    dialogs->setProgressRange(progress_, low, high, position);
    progress_->ShowWindow(SW_SHOW);
    // With a frame, its windows are disabled while work goes on. Without one, the progress window
    // is put on top of all others so that it stays visible.
    if (CFrameWnd *frame = getFrameWnd())
        frame->BeginModalState();
    else
        ::SetWindowPos(progress_->m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CLumoroApp::setProgressText(const char *text)
{
    if (progress_)
        LumoroDialogHost::installed()->setProgressText(progress_, text);
}

void CLumoroApp::setProgressPos(int position)
{
    if (progress_)
        LumoroDialogHost::installed()->setProgressPos(progress_, position);
}

void CLumoroApp::endProgress()
{
    // The frame is enabled before the dialog goes; otherwise Windows would find it disabled and
    // activate another program's window.
    if (CFrameWnd *frame = getFrameWnd()) {
        frame->EndModalState();
        forceForegroundWindow(frame);
    }
    if (progress_) {
        CWnd *dialog = progress_;
        // Cleared before the window is destroyed, so a progress call arriving meanwhile finds
        // none.
        progress_ = nullptr;
        LumoroDialogHost::installed()->destroyProgress(dialog);
    }
}

// ---- dialog states --------------------------------------------------------------------

bool CLumoroApp::restoreDialogState(DialogStateData *dialog, int id) { return states_.restoreDialogState(dialog, id); }

void CLumoroApp::saveDialogState(DialogStateData *dialog, int id) { states_.saveDialogState(dialog, id); }

// ---- helpers --------------------------------------------------------------------------

void drawBarBackground(CDC *dc, UINT topId, UINT middleId, UINT bottomId, int x, int top, int bottom)
{
    HDC target = dc->m_hDC;
    HDC memory = ::CreateCompatibleDC(target);
    if (!memory)
        return;
    HINSTANCE resources = AfxGetResourceHandle();
    HBITMAP topBitmap = ::LoadBitmapA(resources, MAKEINTRESOURCEA(topId));
    HBITMAP middleBitmap = ::LoadBitmapA(resources, MAKEINTRESOURCEA(middleId));
    HBITMAP bottomBitmap = ::LoadBitmapA(resources, MAKEINTRESOURCEA(bottomId));
    // Zeroed, so a bitmap that fails to load counts as height 0 in the layout below.
    BITMAP topInfo = {}, bottomInfo = {};
    if (topBitmap)
        ::GetObjectA(topBitmap, sizeof topInfo, &topInfo);
    if (bottomBitmap)
        ::GetObjectA(bottomBitmap, sizeof bottomInfo, &bottomInfo);
    HGDIOBJ old = nullptr;
    if (topBitmap) {
        old = ::SelectObject(memory, topBitmap);
        ::BitBlt(target, x, top, topInfo.bmWidth, topInfo.bmHeight, memory, 0, 0, SRCCOPY);
    }
    if (bottomBitmap) {
        HGDIOBJ was = ::SelectObject(memory, bottomBitmap);
        // Keeps the bitmap the memory DC was created with, whichever part was selected first;
        // later selections return one of our own bitmaps.
        if (!old)
            old = was;
        ::BitBlt(target, x, bottom - bottomInfo.bmHeight, bottomInfo.bmWidth, bottomInfo.bmHeight, memory, 0, 0,
                 SRCCOPY);
    }
    if (middleBitmap) {
        HGDIOBJ was = ::SelectObject(memory, middleBitmap);
        if (!old)
            old = was;
        // The middle fills what the ends leave by stretching the first pixel row of its bitmap.
        // With top 0, bottom 300 and end heights 20 and 30, it starts at 20 and is 250 high. Its
        // width is taken from the top bitmap.
        const int y = top + topInfo.bmHeight;
        const int height = bottom - bottomInfo.bmHeight - top - topInfo.bmHeight;
        ::StretchBlt(target, x, y, topInfo.bmWidth, height, memory, 0, 0, topInfo.bmWidth, 1, SRCCOPY);
    }
    // A bitmap still selected into a DC cannot be deleted, so the original goes back before the
    // clean-up.
    if (old)
        ::SelectObject(memory, old);
    ::DeleteDC(memory);
    for (HBITMAP b : {topBitmap, middleBitmap, bottomBitmap})
        if (b)
            ::DeleteObject(b);
}

// Places the caption file two folders above the image's own: C:\Albums\Trip\Photos\a.jpg gives
// C:\Albums\a.qst. With fewer than two folders, as in C:\Photos\a.jpg, it returns false and out
// stays empty.
bool makeCaptionPath(const CString &imagePath, CString &out)
{
    // Emptied before imagePath is read, so the two must not be the same string.
    out.Empty();
    CString drive, folder, name, extension;
    splitPath(imagePath, drive, folder, name, extension);
    CString text = drive + folder;
    // This first cut only drops the trailing backslash; the next two searches each climb one
    // folder. ReverseFind gives -1 when no backslash is left, which the tests also catch.
    int at = text.ReverseFind('\\');
    if (at <= 1)
        return false;
    text = text.Left(at);
    at = text.ReverseFind('\\');
    if (at <= 1)
        return false;
    text = text.Left(at);
    at = text.ReverseFind('\\');
    if (at <= 0)
        return false;
    out = text.Left(at + 1) + name + ".qst";
    return true;
}
