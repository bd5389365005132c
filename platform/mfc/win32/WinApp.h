#pragma once
// The thread and application objects, the message pump with idle
// processing, the command line and the profile.
#include "platform/mfc/win32/Wnd.h"

class CWinApp;
class CDocManager;
class CDC;
class CDocTemplate;
class CDocument;
class CPrintDialog;

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread();
    // A thread that runs `proc(param)` instead of its own InitInstance/Run.
    CWinThread(UINT(__cdecl *proc)(LPVOID), LPVOID param);
    ~CWinThread() override;

    // Starts the thread (flags as CreateThread: CREATE_SUSPENDED).
    BOOL CreateThread(DWORD createFlags = 0, UINT stackSize = 0, LPSECURITY_ATTRIBUTES security = nullptr);
    DWORD ResumeThread() { return ::ResumeThread(m_hThread); }
    DWORD SuspendThread() { return ::SuspendThread(m_hThread); }
    BOOL SetThreadPriority(int priority) { return ::SetThreadPriority(m_hThread, priority); }
    int GetThreadPriority() const { return ::GetThreadPriority(m_hThread); }
    operator HANDLE() const { return m_hThread; }

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // The message pump: idle work while the queue is empty, then each
    // message through PreTranslateMessage and DispatchMessage.
    virtual int Run();
    // count counts the idle calls since the last input; TRUE asks for more.
    virtual BOOL OnIdle(LONG count);
    // Whether OnIdle(count) may do work: the pump looks at the queue only
    // before such counts (each look is a call into the system) and passes
    // the others at once. Every count by default; a thread whose idle work
    // sits at a few counts names them.
    virtual BOOL IsIdleStep(LONG count);
    // Count 0 updates the command user interface only when something may
    // have changed what it shows since its last update: a message from the
    // queue that ChangesCmdUI accepts, a command or a message from another
    // thread reaching one of our windows, a document change, a new
    // clipboard content, or a request through DelayUpdateCmdUI.
    // Whether a message taken from the queue can change it: every message
    // that restarts the idle run by default.
    virtual BOOL ChangesCmdUI(const MSG *msg);
    // The next idle run updates the command user interface (also when
    // asked from inside an update that has work left).
    void DelayUpdateCmdUI() { m_bCmdUIDue = TRUE; }
    // Something outside the update may have changed what it shows; what
    // the update itself causes (its own commands and notifications) is not
    // counted.
    void NoteCmdUIChange()
    {
        if (!m_bInCmdUIUpdate)
            m_bCmdUIDue = TRUE;
    }
    virtual BOOL PreTranslateMessage(MSG *msg);
    virtual BOOL PumpMessage();
    virtual BOOL IsIdleMessage(MSG *msg);
    // An exception a window procedure caught: reports it (a message box by
    // default) and answers the message's result.
    virtual LRESULT ProcessWndProcException(CException *e, const MSG *msg);
    virtual CWnd *GetMainWnd();

    CWnd *m_pMainWnd = nullptr;
    CWnd *m_pActiveWnd = nullptr;
    BOOL m_bAutoDelete = TRUE;
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    MSG m_msgCur = {};
    // The next idle run updates the command user interface.
    BOOL m_bCmdUIDue = TRUE;

protected:
    UINT(__cdecl *m_pfnThreadProc)(LPVOID) = nullptr;
    LPVOID m_pThreadParams = nullptr;
    POINT m_ptCursorLast = {-1, -1};
    UINT m_nMsgLast = 0;
    BOOL m_bInCmdUIUpdate = FALSE;
    DWORD m_nClipboardSeq = 0;
    friend DWORD WINAPI QzThreadEntry(LPVOID);
};

// What the command line asks for.
class CCommandLineInfo : public CObject {
public:
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppUnregister, FileNothing = -1 };
    CCommandLineInfo() = default;
    ~CCommandLineInfo() override = default;
    // One argument; flag when it began with '/' or '-' (which is dropped).
    virtual void ParseParam(LPCSTR param, BOOL flag, BOOL last);

    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    int m_nShellCommand = FileNew;
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;

protected:
    void ParseParamFlag(LPCSTR param);
    void ParseParamNotFlag(LPCSTR param);
    void ParseLast(BOOL last);
};

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
    // ID_APP_EXIT: OnAppExit, as every application has it.
    DECLARE_MESSAGE_MAP()
public:
    explicit CWinApp(LPCSTR appName = nullptr);
    ~CWinApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    int Run() override;
    // Count 0 updates the command user interface of the main window; count 1
    // frees the temporary objects. TRUE while there is more to do.
    BOOL OnIdle(LONG count) override;
    BOOL PreTranslateMessage(MSG *msg) override;

    // Profile: under HKEY_CURRENT_USER\Software\<key>\<profile> once
    // SetRegistryKey has been called, else in the program's INI file.
    void SetRegistryKey(LPCSTR key);
    void SetRegistryKey(UINT keyId);
    UINT GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue);
    BOOL WriteProfileInt(LPCSTR section, LPCSTR entry, int value);
    CString GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue = nullptr);
    BOOL WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value);
    // The bytes are new[]-allocated for the caller; FALSE when absent.
    BOOL GetProfileBinary(LPCSTR section, LPCSTR entry, LPBYTE *data, UINT *bytes);
    BOOL WriteProfileBinary(LPCSTR section, LPCSTR entry, LPBYTE data, UINT bytes);
    // The profile's key (created when missing); nullptr without a registry key.
    HKEY GetAppRegistryKey();
    HKEY GetSectionKey(LPCSTR section);

    void ParseCommandLine(CCommandLineInfo &info);
    // Runs what the command line asked for: a new document, or opening the
    // named one. FALSE when that failed.
    BOOL ProcessShellCommand(CCommandLineInfo &info);

    // Documents (one manager, made by the first AddDocTemplate).
    void AddDocTemplate(CDocTemplate *tmpl);
    virtual CDocument *OpenDocumentFile(LPCSTR path);
    void OnFileNew();
    void OnFileOpen();
    void OnAppExit();
    virtual BOOL SaveAllModified();
    void CloseAllDocuments(BOOL endSession);
    // The file name for Open or Save As; a dialog by default.
    virtual BOOL DoPromptFileName(CString &fileName, UINT titleId, DWORD flags, BOOL openDialog, CDocTemplate *tmpl);
    // Recently used files are not kept; the count is accepted. The preview's
    // page count comes from the profile ("Settings", "PreviewPages").
    void LoadStdProfileSettings(UINT maxMRU = 4);
    // The application's printer (Print.cpp): its DEVNAMES and DEVMODE
    // blocks, the default printer's until SelectPrinter takes others. FALSE
    // (the dialog's blocks untouched) without any printer.
    BOOL GetPrinterDeviceDefaults(PRINTDLGA *dialog);
    // The blocks become the application's (the previous ones freed when
    // they differ and freeOld is set).
    void SelectPrinter(HANDLE devNames, HANDLE devMode, BOOL freeOld = TRUE);
    // A DC of the application's printer attached to dc; FALSE without one.
    BOOL CreatePrinterDC(CDC &dc);
    // The dialog over the application's printer; what the user chose
    // becomes the application's printer, OK or not.
    virtual INT_PTR DoPrintDialog(CPrintDialog *dialog);
    // The printer setup (ID_FILE_PRINT_SETUP): the dialog in setup form.
    void OnFilePrintSetup();
    // The default printer's blocks when forced or when the selected printer
    // is gone.
    void UpdatePrinterSelection(BOOL forceDefaults);
    HGLOBAL m_hDevMode = nullptr;
    HGLOBAL m_hDevNames = nullptr;
    UINT m_nNumPreviewPages = 0;
    // Opening from the shell through DDE: the program's name and "system"
    // become the conversation's application and topic, and the file types
    // are registered with an "[open(\"%1\")]" execute command.
    void EnableShellOpen();
    // Writes each template's file type (extension, type id, its name and the
    // open command, with its ddeexec keys once shell open is enabled) under
    // HKEY_CLASSES_ROOT.
    void RegisterShellFileTypes(BOOL compatibility = FALSE);
    // A DDE execute command from the shell; "[open("path")]" opens the
    // document (the main window shown first when it is hidden). FALSE for
    // anything else.
    virtual BOOL OnDDECommand(LPSTR command);
    ATOM m_atomApp = 0;
    ATOM m_atomSystemTopic = 0;
    CDocManager *m_pDocManager = nullptr;
    // Calls the system's help with the program's help file over the main
    // window (through the installed hook when there is one).
    virtual void WinHelp(DWORD_PTR data, UINT command = HELP_CONTEXT);
    virtual int DoMessageBox(LPCSTR prompt, UINT type, UINT helpId);
    virtual void DoWaitCursor(int code);
    HCURSOR LoadCursor(UINT id) const { return ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id)); }
    HCURSOR LoadStandardCursor(LPCSTR id) const { return ::LoadCursorA(nullptr, id); }
    HICON LoadIcon(UINT id) const { return ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id)); }
    HICON LoadStandardIcon(LPCSTR id) const { return ::LoadIconA(nullptr, id); }
    void Enable3dControlsStatic() {}

    HINSTANCE m_hInstance = nullptr;
    LPSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    LPCSTR m_pszAppName = nullptr;
    LPCSTR m_pszRegistryKey = nullptr;
    LPCSTR m_pszProfileName = nullptr;
    LPCSTR m_pszExeName = nullptr;
    LPCSTR m_pszHelpFilePath = nullptr;

private:
    CString m_strAppName;
    CString m_strRegistryKey;
    CString m_strProfileName;
    CString m_strExeName;
    CString m_strHelpPath;
    int m_nWaitCursorCount = 0;
    UINT m_nMaxMRU = 0;
    BOOL m_bShellOpen = FALSE;
    HCURSOR m_hcurWaitCursorRestore = nullptr;
    friend BOOL AfxWinInit(HINSTANCE, HINSTANCE, LPSTR, int);
};

// Where WinHelp calls go instead of the system's help (tests record them);
// none restores the system's. Returns the previous hook.
using AfxWinHelpHook = BOOL (*)(HWND owner, LPCSTR helpFile, UINT command, DWORD_PTR data);
AfxWinHelpHook AfxSetWinHelpHook(AfxWinHelpHook hook);

CWinApp *AfxGetApp();
CWinThread *AfxGetThread();
CWnd *AfxGetMainWnd();
LPCSTR AfxGetAppName();
// Sets up the library for the application object before InitInstance.
BOOL AfxWinInit(HINSTANCE instance, HINSTANCE previous, LPSTR cmdLine, int cmdShow);
// The standard start: AfxWinInit, InitInstance, Run.
int AfxWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR cmdLine, int cmdShow);
// One message from the queue through the thread's PreTranslateMessage;
// FALSE on WM_QUIT.
BOOL AfxPumpMessage();
const MSG *AfxGetCurrentThreadMessage();
BOOL AfxIsIdleMessage(const MSG *msg);
// A message box owned by the main window, captioned with the program's name.
int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
// Shows the string resource textId (a standard prompt when the program has
// none of that number).
int AfxMessageBox(UINT textId, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));
// The program's string resource id, else the library's built-in text of the
// standard prompts (Ids.h); FALSE and empty when neither exists.
BOOL AfxLoadStandardString(UINT id, CString &text);

typedef UINT(__cdecl *AFX_THREADPROC)(LPVOID);
// A worker thread running proc(param); a thread object of cls running its own
// InitInstance and Run. nullptr when the thread cannot start.
CWinThread *AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD createFlags = 0, LPSECURITY_ATTRIBUTES security = nullptr);
CWinThread *AfxBeginThread(CRuntimeClass *cls, int priority = THREAD_PRIORITY_NORMAL, UINT stackSize = 0,
                           DWORD createFlags = 0, LPSECURITY_ATTRIBUTES security = nullptr);
void AfxEndThread(UINT exitCode, BOOL deleteThread = TRUE);
void AfxEnableControlContainer();

// Shows the wait cursor for the object's lifetime.
class CWaitCursor {
public:
    CWaitCursor() { AfxGetApp()->DoWaitCursor(1); }
    ~CWaitCursor() { AfxGetApp()->DoWaitCursor(-1); }
    CWaitCursor(const CWaitCursor &) = delete;
    CWaitCursor &operator=(const CWaitCursor &) = delete;
    void Restore() { AfxGetApp()->DoWaitCursor(0); }
};
