/*
 * Starts and ends the mail program and shows its about box. InitInstance gives way to a copy
 * already running; otherwise it works out the folders and the paths built on them, creates the
 * main frame, starts the image library and lists the dial-up entries. The folder and path globals
 * are filled there, so the functions that read them are useful only afterwards. ExitInstance
 * deletes the document windows and saves the dialog options before it shuts the image library
 * down.
 */
#include "mail/app/CCorvaneApp.h"

#include "controls/SpecialFolders.h"
#include "framework/core/AlignedBuf.h"
#include "mail/app/CDocWnd.h"
#include "mail/app/CMainFrame.h"
#include "mail/app/CSplashWnd.h"
#include "mail/app/FImageAccess.h"
#include "mail/app/MailEditorHost.h"
#include "mail/app/MailFolders.h"
#include "mail/app/RasBinding.h"
#include "mail/skin/HelpMap.h"
#include "platform/imagelib/QZW32Lib.h"

#include <string>

QZ::String programFolder;
QZ::String settingsFolder;
QZ::String settingsFilePath("Corvane.env");
QZ::String reserveTimePath;
QZ::String reserveDocumentPath;
QZ::String reserveListPath;
QZ::String partnerDataFolder;
QZ::String addressBookPath;
QZ::Array<QZ::String> dialUpEntries(0, 16);

const char CCorvaneApp::kFrameClass[] = "Morlang:QDXManager:Corvane:MainFrame";

namespace {

// No separator is added, so the folder must already end in one.
QZ::String joined(const QZ::String &folder, const char *name)
{
    QZ::String out(folder);
    out.append(QZ::String(name));
    return out;
}

} // namespace

QZ::String getSettingsFolder()
{
    // The overload with two arguments makes the choice; this one supplies programFolder, which
    // must therefore be set first.
    return QZ::String(::getSettingsFolder(systemMailFolders(), programFolder.c_str()).c_str());
}

QZ::String getDocumentsMailFolder()
{
    return QZ::String(::getDocumentsMailFolder(systemMailFolders(), programFolder.c_str()).c_str());
}

bool writeReservationTime(const std::tm &time) { return ::writeReservationTime(reserveTimePath.c_str(), time); }

bool readReservationTime(std::tm *time) { return ::readReservationTime(reserveTimePath.c_str(), time); }

void deleteReservationFiles()
{
    ::DeleteFileA(reserveTimePath.c_str());
    ::DeleteFileA(reserveDocumentPath.c_str());
    ::DeleteFileA(reserveListPath.c_str());
}

IMPLEMENT_DYNAMIC(CCorvaneApp, CWinApp)

BEGIN_MESSAGE_MAP(CCorvaneApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
END_MESSAGE_MAP()

CCorvaneApp::CCorvaneApp() : CWinApp("Corvane")
{
    // The mail program's aligned blocks come from the ordinary heap.
    QZ::AlignedBuf::fromOrdinaryHeap = true;
}

BOOL CCorvaneApp::InitInstance()
{
    // The frame's window class name identifies a running copy, so this test comes before this
    // process creates its own frame.
    if (HWND running = ::FindWindowA(kFrameClass, nullptr)) {
        // If the running copy has a dialog open, that dialog is brought forward instead of the
        // frame behind it. With no popup the call returns the frame itself.
        HWND popup = ::GetLastActivePopup(running);
        ::SetForegroundWindow(popup ? popup : running);
        if (::IsIconic(running))
            ::ShowWindow(running, SW_RESTORE);
        return FALSE;
    }

    {
        CCommandLineInfo commandLine;
        ParseCommandLine(commandLine);
        CSplashWnd::EnableSplash(commandLine.m_bShowSplash != FALSE);
    }

    char folder[MAX_PATH + 1] = {};
    getModuleFolder(folder);
    // Must come first: the settings and partner folders below are derived from it, and the reserve
    // paths from the settings folder.
    programFolder.set(folder);
    settingsFolder = getSettingsFolder();
    reserveTimePath = joined(settingsFolder, "reserve.tm");
    reserveDocumentPath = joined(settingsFolder, "reserve.ftr");
    reserveListPath = joined(settingsFolder, "reserve.lst");
    partnerDataFolder.set(::getPartnerDataFolder(systemMailFolders(), programFolder.c_str()).c_str());
    MailEditorHost::installForProgram();

    MailEditorHost::installForProgram();
    AfxEnableControlContainer();
    Enable3dControlsStatic();
    SetRegistryKey("Corvane");

    CMainFrame *frame = new CMainFrame;
    m_pMainWnd = frame;
    // An MFC frame deletes itself when its window goes, so the failure roads clear m_pMainWnd but
    // have no delete.
    if (!frame->LoadFrame(128, WS_OVERLAPPEDWINDOW, nullptr, nullptr)) {
        m_pMainWnd = nullptr;
        return FALSE;
    }
    // The menu bar control shows the menu; the frame's own goes.
    HMENU menu = ::GetMenu(frame->m_hWnd);
    // A menu taken off its window is no longer destroyed with it, which is why the handle was
    // fetched beforehand and is destroyed here.
    frame->SetMenu(nullptr);
    if (menu)
        ::DestroyMenu(menu);
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();

    QZW32LIB::CFG_t config;
    config.exclude = "-EPS";
    // Bits 0-2, 4-7, 12, 14, 17, 18 and 20 cleared; 3 and 22 set.
    config.flags = (config.flags & ~0x001650F7u) | 0x00400008u;
    if (!QZW32LIB::Init(config, "Morlang:QDXManager:Corvane", "Morlang:QDXManager:Corvane Ver1.0", 1089)) {
        AfxMessageBox("Corvane  QZW32LIB::Init err");
        frame->DestroyWindow();
        m_pMainWnd = nullptr;
        return FALSE;
    }
    // An option file that cannot be read leaves the library's defaults.
    try {
        FImageAccess().loadDialogOptions(joined(settingsFolder, "RizivOVOZ.dat").c_str(),
                                         joined(settingsFolder, "BatchFile.dat").c_str());
    } catch (iXERR &e) {
        e.report();
    }

    // Emptied before the test, so the list stays empty when dial-up networking is not available.
    dialUpEntries.removeAt(0, dialUpEntries.size());
    RasBinding ras;
    ras.load();
    if (ras.isAvailable()) {
        CStringArray names;
        const int count = ras.listEntries(names);
        for (int i = 0; i < count; ++i)
            dialUpEntries.append(QZ::String(static_cast<LPCSTR>(names[i])));
        ras.release();
    }
    return TRUE;
}

int CCorvaneApp::ExitInstance()
{
    // The document windows outlive the frame's windows; they end here.
    for (int i = 0; i < documentWindows.size(); ++i)
        delete documentWindows[i];
    // Emptied together with currentDocWnd, so that neither still leads to a deleted window.
    documentWindows.removeAt(0, documentWindows.size());
    currentDocWnd = nullptr;
    QZ::FWindow::clearHelpTable();
    try {
        FImageAccess().saveDialogOptions(1);
    } catch (iXERR &e) {
        e.report();
    }
    QZW32LIB::Exit();
    return CWinApp::ExitInstance();
}

BOOL CCorvaneApp::PreTranslateMessage(MSG *msg)
{
    // The splash window sees each message first; TRUE means it was consumed and is not dispatched
    // further.
    if (CSplashWnd::FilterAppMessage(msg))
        return TRUE;
    return CWinApp::PreTranslateMessage(msg);
}

void CCorvaneApp::OnAppAbout()
{
    CAboutDlg about;
    about.DoModal();
}

// ---- about box -----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg() : CDialog(100) {}

CAboutDlg::~CAboutDlg()
{
    // LoadImage was called without LR_SHARED, so the dialog owns the bitmap and must delete it.
    if (bitmap_)
        ::DeleteObject(bitmap_);
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    bitmap_ = static_cast<HBITMAP>(
        ::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(158), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
    // Without the picture the dialog keeps the size and place of its template, and OnPaint draws
    // nothing.
    if (!bitmap_)
        return TRUE;
    BITMAP info = {};
    ::GetObjectA(bitmap_, sizeof info, &info);
    width_ = info.bmWidth;
    height_ = info.bmHeight;
    // Centres the picture on the primary screen: 400 pixels wide on a 1920-pixel screen gives
    // (1920 - 400) / 2 = 760. The dialog then takes the bitmap's size as its outer size.
    const int left = (::GetSystemMetrics(SM_CXSCREEN) - width_) / 2;
    const int top = (::GetSystemMetrics(SM_CYSCREEN) - height_) / 2;
    SetWindowPos(nullptr, left, top, width_, height_, SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

void CAboutDlg::OnPaint()
{
    PAINTSTRUCT paint;
    // Called even without a bitmap, because BeginPaint validates the update region; otherwise
    // WM_PAINT would keep coming.
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    if (bitmap_) {
        HDC memory = ::CreateCompatibleDC(dc);
        // The previous object is kept so that it can be selected back before the memory DC is
        // deleted; a bitmap still selected into a DC cannot be deleted.
        HGDIOBJ old = ::SelectObject(memory, bitmap_);
        ::BitBlt(dc, 0, 0, width_, height_, memory, 0, 0, SRCCOPY);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
    }
    ::EndPaint(m_hWnd, &paint);
}

// A left click anywhere in the client area closes the box.
void CAboutDlg::OnLButtonDown(UINT, CPoint) { EndDialog(IDOK); }
