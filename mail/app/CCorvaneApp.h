#pragma once
// The mail program's application object: one instance, the program's
// folders and file paths, the main frame, the image library and the dial-up
// entries at start-up; the image library ended at exit. The globals below
// are the program's shared values (user-interface thread only).
#include "framework/core/Array.h"
#include "framework/core/String.h"
#include "platform/mfc/win32/AfxWin.h"

#include <ctime>

class CCorvaneApp : public CWinApp {
    DECLARE_DYNAMIC(CCorvaneApp)
public:
    CCorvaneApp();

    // False when another instance runs (it is brought to the front) or the
    // image library does not start.
    BOOL InitInstance() override;
    int ExitInstance() override;
    // The splash window's filter first; what it takes goes no further.
    BOOL PreTranslateMessage(MSG *msg) override;

    void OnAppAbout();

    // The main frame's window class, by which a second start finds the first.
    static const char kFrameClass[];

protected:
    DECLARE_MESSAGE_MAP()
};

// Folders end in a backslash.
extern QZ::String programFolder;
extern QZ::String settingsFolder;
// "Corvane.env" until the main frame puts the settings folder before it.
extern QZ::String settingsFilePath;
extern QZ::String reserveTimePath;
extern QZ::String reserveDocumentPath;
extern QZ::String reserveListPath;
extern QZ::String partnerDataFolder;
extern QZ::String addressBookPath;
// The phone book's entries, in its order.
extern QZ::Array<QZ::String> dialUpEntries;

// The settings folder below the user's application data (created), or the
// program folder without one.
QZ::String getSettingsFolder();
// The documents folder + "ケストロ・メール\", or the program folder; creates
// nothing.
QZ::String getDocumentsMailFolder();
// The reservation file at reserveTimePath; false when it cannot be opened.
bool writeReservationTime(const std::tm &time);
bool readReservationTime(std::tm *time);
// Deletes the three reservation files, ignoring failures.
void deleteReservationFiles();
// formatReservationTime is MailFolders.h's.

// The about box: bitmap 158 centred on the screen, ended by a click.
class CAboutDlg : public CDialog {
public:
    CAboutDlg();
    ~CAboutDlg() override;
    BOOL OnInitDialog() override;

protected:
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    HBITMAP bitmap_ = nullptr;
    int width_ = 0, height_ = 0;
    DECLARE_MESSAGE_MAP()
};
