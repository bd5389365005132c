/*
 * Runs the application and its threads: start-up, the message loop with its idle work, stored
 * settings, the command line, message boxes and open requests that come through DDE. AfxWinMain
 * needs the CWinApp object to exist already, since its constructor records it in g_app; AfxWinInit
 * then fills in names and paths before InitInstance and Run are called. A thread finds its
 * CWinThread through a thread_local pointer, set by QzThreadEntry for started threads and by
 * AfxWinInit for the application. Settings go to an INI file until SetRegistryKey is called, and
 * to the registry from then on.
 */
#include "platform/mfc/win32/WinApp.h"

#include "platform/mfc/win32/Doc.h"
#include "platform/mfc/win32/Ids.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

CWinApp *g_app = nullptr;
HINSTANCE g_instance = nullptr;
// Null until AfxSetResourceHandle is called; resources are then looked up in the instance itself.
HINSTANCE g_resources = nullptr;

// Returned by reference, so the same call reads the slot and assigns it.
CWinThread *&currentThread()
{
    thread_local CWinThread *thread = nullptr;
    return thread;
}

// The message buffer of a thread without a CWinThread. AfxPumpMessage fills it and
// AfxGetCurrentThreadMessage hands it out, so both speak of the same message.
MSG &looseMessage()
{
    thread_local MSG msg = {};
    return msg;
}

// Frees the temporary wrappers made for foreign handles. This runs on idle and when a thread or
// the program ends, so a pointer to such a wrapper must not be kept from one message to the next.
void deleteTempMaps()
{
    CWnd::DeleteTempMap();
    CDC::DeleteTempMap();
    CGdiObject::DeleteTempMap();
    CMenu::DeleteTempMap();
}

// The string resource of the application's title (first part up to '\n').
const UINT kAppTitleId = 0xE000;

} // namespace

HINSTANCE AfxGetInstanceHandle() { return g_instance ? g_instance : ::GetModuleHandleA(nullptr); }
HINSTANCE AfxGetResourceHandle() { return g_resources ? g_resources : AfxGetInstanceHandle(); }
void AfxSetResourceHandle(HINSTANCE instance) { g_resources = instance; }

CWinApp *AfxGetApp() { return g_app; }
// The second choice serves the application's own thread between the CWinApp constructor and
// AfxWinInit, when the slot is still empty. A thread the library did not start gets null.
CWinThread *AfxGetThread()
{
    CWinThread *t = currentThread();
    return t ? t : (g_app && g_app->m_nThreadID == ::GetCurrentThreadId() ? g_app : nullptr);
}
// Answers for the calling thread, not for the application: on a started thread this is that
// thread's own window, or null.
CWnd *AfxGetMainWnd()
{
    CWinThread *t = AfxGetThread();
    return t ? t->GetMainWnd() : nullptr;
}
LPCSTR AfxGetAppName() { return g_app && g_app->m_pszAppName ? g_app->m_pszAppName : ""; }
void AfxEnableControlContainer() {}

// ---- CWinThread ----------------------------------------------------------------

CWinThread::CWinThread() = default;

// The worker form: with a procedure set, QzThreadEntry calls it and leaves InitInstance, Run and
// ExitInstance out.
CWinThread::CWinThread(UINT(__cdecl *proc)(LPVOID), LPVOID param) : m_pfnThreadProc(proc), m_pThreadParams(param) {}

CWinThread::~CWinThread()
{
    if (m_hThread && this != g_app)
        ::CloseHandle(m_hThread);
    // Deleted on its own thread, the object must leave the slot too, or AfxGetThread would hand
    // out a dangling pointer.
    if (currentThread() == this)
        currentThread() = nullptr;
}

DWORD WINAPI QzThreadEntry(LPVOID p)
{
    CWinThread *thread = static_cast<CWinThread *>(p);
    currentThread() = thread;
    UINT code = 0;
    // Nothing may unwind out of the thread's entry.
    try {
        // ExitInstance is reached either at the end of Run or directly when InitInstance returns
        // FALSE. The result becomes the thread's exit code.
        if (thread->m_pfnThreadProc)
            code = thread->m_pfnThreadProc(thread->m_pThreadParams);
        else if (thread->InitInstance())
            code = static_cast<UINT>(thread->Run());
        else
            code = static_cast<UINT>(thread->ExitInstance());
    } catch (CException *e) {
        // Nothing is shown for an exception that ends a thread; only the exit code, 0xFFFFFFFF,
        // tells of it.
        e->Delete();
        code = static_cast<UINT>(-1);
    } catch (...) {
        code = static_cast<UINT>(-1);
    }
    deleteTempMaps();
    currentThread() = nullptr;
    // From here the object may be gone, which is why the exit code is kept in a local. A pointer
    // held by the code that started the thread is valid only until this point unless m_bAutoDelete
    // is cleared.
    if (thread->m_bAutoDelete)
        delete thread;
    return code;
}

BOOL CWinThread::CreateThread(DWORD createFlags, UINT stackSize, LPSECURITY_ATTRIBUTES security)
{
    DWORD id = 0;
    m_hThread = ::CreateThread(security, stackSize, QzThreadEntry, this, createFlags, &id);
    if (!m_hThread)
        return FALSE;
    m_nThreadID = id;
    return TRUE;
}

// A started thread class that does not override this ends at once, through ExitInstance; CWinApp's
// own version returns TRUE.
BOOL CWinThread::InitInstance() { return FALSE; }

// When Run ends, m_msgCur still holds WM_QUIT, whose wParam is the code given to PostQuitMessage.
int CWinThread::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

CWnd *CWinThread::GetMainWnd()
{
    if (m_pActiveWnd)
        return m_pActiveWnd;
    return m_pMainWnd;
}

BOOL CWinThread::IsIdleMessage(MSG *msg)
{
    // A mouse move to the same place, a paint and the caret timer do not
    // count as input that restarts idle processing.
    if (msg->message == WM_MOUSEMOVE || msg->message == WM_NCMOUSEMOVE) {
        // Windows also sends mouse moves when the pointer has not moved, for example after a
        // window changes beneath it. A second WM_MOUSEMOVE at (10,10) is ignored, but a
        // WM_NCMOUSEMOVE at the same point counts, since the message differs.
        if (m_nMsgLast == msg->message && m_ptCursorLast.x == msg->pt.x && m_ptCursorLast.y == msg->pt.y)
            return FALSE;
        m_ptCursorLast = msg->pt;
        m_nMsgLast = msg->message;
        return TRUE;
    }
    return msg->message != WM_PAINT && msg->message != 0x0118 /* system timer (caret) */;
}

// Returns FALSE on WM_QUIT, which ends Run. The message stays in m_msgCur, where Run tests it
// after the dispatch.
BOOL CWinThread::PumpMessage()
{
    if (!::GetMessageA(&m_msgCur, nullptr, 0, 0))
        return FALSE;
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG *msg)
{
    CWnd *main = GetMainWnd();
    // With no main window the walk goes on to the topmost window.
    HWND stop = main ? main->m_hWnd : nullptr;
    // From the target up to the top: each window of ours gets the message
    // before it is dispatched (dialog keys, accelerators).
    bool passedMain = false;
    // GetParent gives the owner of a popup window, so a message for a dialog owned by the main
    // window still reaches the main window on this walk. A thread message has no window: the loop
    // is skipped and the message goes undisturbed to dispatch.
    for (HWND h = msg->hwnd; h; h = ::GetParent(h)) {
        if (CWnd *w = CWnd::FromHandlePermanent(h))
            if (w->PreTranslateMessage(msg))
                return TRUE;
        // The main window has had its turn by now. Marking it keeps it from being asked a second
        // time below.
        if (h == stop) {
            passedMain = true;
            break;
        }
    }
    // Last chance for the main window's accelerators, for messages of
    // windows outside it (modeless windows).
    if (main && !passedMain && main->m_hWnd && msg->hwnd && ::IsWindowEnabled(main->m_hWnd))
        return main->PreTranslateMessage(msg);
    return FALSE;
}

// Alternates between idle steps while the queue is empty and pumping until it is empty again.
// After a key press, for example, OnIdle(0) runs without another look at the queue, OnIdle(1) runs
// if the queue is still empty and returns FALSE, and PumpMessage then blocks in GetMessage until
// something arrives.
int CWinThread::Run()
{
    BOOL idle = TRUE;
    LONG count = 0;
    BOOL justLooked = FALSE; // the queue was found empty right now
    for (;;) {
        // Idle work while the queue is empty, looked at before each step
        // (before the first one only when the last look is not just past).
        while (idle && (!IsIdleStep(count) || (count == 0 && justLooked) ||
                        !::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)))
            if (!OnIdle(count++))
                idle = FALSE;
        do {
            if (!PumpMessage())
                return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                // Input starts the idle steps again from 0. Messages that do not count, such as
                // WM_PAINT, leave idle and count alone, so a repaint alone brings no new idle
                // round.
                idle = TRUE;
                count = 0;
                if (ChangesCmdUI(&m_msgCur))
                    m_bCmdUIDue = TRUE;
            }
        } while (::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
        // The inner loop has just ended on an empty queue, so step 0 can save its own look.
        justLooked = TRUE;
    }
}

// Step 0 updates the command states and asks for another step; step 1 frees the temporary wrappers
// and ends the round. An override should pass these two counts on.
BOOL CWinThread::OnIdle(LONG count)
{
    if (count <= 0) {
        CWnd *main = m_pMainWnd;
        // While the window is hidden or minimised nothing is sent and m_bCmdUIDue stays set, so
        // the update is made in the first idle round after it shows again.
        if (main && main->m_hWnd && ::IsWindowVisible(main->m_hWnd) && !::IsIconic(main->m_hWnd)) {
            // Paste commands follow the clipboard, which other programs
            // change without a message to us.
            const DWORD clipboard = ::GetClipboardSequenceNumber();
            if (clipboard != m_nClipboardSeq) {
                m_nClipboardSeq = clipboard;
                m_bCmdUIDue = TRUE;
            }
            if (m_bCmdUIDue) {
                // Cleared before the messages go out, so a request raised while they are handled
                // is kept for the next round.
                m_bCmdUIDue = FALSE;
                // (The window procedures stop every exception.)
                m_bInCmdUIUpdate = TRUE;
                main->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
                // The main window is not among its own descendants, hence the separate message to
                // it first.
                main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
                m_bInCmdUIUpdate = FALSE;
            }
        }
        return TRUE;
    }
    if (count == 1)
        deleteTempMaps();
    return FALSE;
}

// A hook for subclasses. FALSE does not skip the step: Run then calls OnIdle without looking at
// the queue first.
BOOL CWinThread::IsIdleStep(LONG) { return TRUE; }
// Here each message that restarts idle work also asks for a command update; an override can narrow
// this.
BOOL CWinThread::ChangesCmdUI(const MSG *) { return TRUE; }

// Turns an exception that came out of a message handler into that message's result. The exception
// is not deleted here.
LRESULT CWinThread::ProcessWndProcException(CException *e, const MSG *msg)
{
    // A refused value has been reported already; anything else is shown.
    if (!e->IsKindOf(RUNTIME_CLASS(CUserException)))
        e->ReportError(MB_ICONEXCLAMATION | MB_OK);
    // -1 from WM_CREATE makes Windows destroy the half-made window and the create call fail.
    if (msg->message == WM_CREATE)
        return -1;
    if (msg->message == WM_PAINT)
        ::ValidateRect(msg->hwnd, nullptr); // no endless repaint of a failing window
    return 0;
}

// ---- CWinApp ----------------------------------------------------------------------

CWinApp::CWinApp(LPCSTR appName)
{
    // Recorded in the constructor because AfxWinMain looks the object up before anything else has
    // run.
    g_app = this;
    // The object belongs to whoever defined it, so AfxEndThread must not delete it.
    m_bAutoDelete = FALSE;
    m_nThreadID = ::GetCurrentThreadId();
    // A pseudo handle: it means whichever thread uses it, and it is not one to close.
    m_hThread = ::GetCurrentThread();
    if (appName) {
        m_strAppName = appName;
        // Points into the CString beside it. After any change to the string the pointer has to be
        // set again, as is done wherever these pairs are filled.
        m_pszAppName = m_strAppName;
    }
}

CWinApp::~CWinApp()
{
    if (m_atomApp)
        ::GlobalDeleteAtom(m_atomApp);
    if (m_atomSystemTopic)
        ::GlobalDeleteAtom(m_atomSystemTopic);
    delete m_pDocManager; // and with it the templates
    if (m_hDevMode)
        ::GlobalFree(m_hDevMode);
    if (m_hDevNames)
        ::GlobalFree(m_hDevNames);
    // Tested so that destroying one application object does not unregister another.
    if (g_app == this)
        g_app = nullptr;
    // g_app is already null when the base destructor runs, so its test against g_app no longer
    // holds the pseudo handle back from CloseHandle; a null handle does.
    m_hThread = nullptr;
}

BOOL AfxWinInit(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int cmdShow)
{
    g_instance = instance;
    CWinApp *app = g_app;
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&icc);
    // Without an application object, setting the instance and the common controls is all there is
    // to do, and it counts as success.
    if (!app)
        return TRUE;
    app->m_hInstance = instance;
    app->m_lpCmdLine = cmdLine;
    app->m_nCmdShow = cmdShow;
    currentThread() = app;
    char path[MAX_PATH];
    const DWORD n = ::GetModuleFileNameA(instance, path, MAX_PATH);
    // A path that does not fit comes back with the length MAX_PATH and is treated as empty.
    CString exe(path, n < MAX_PATH ? static_cast<int>(n) : 0);
    const int slash = exe.ReverseFind('\\');
    // C:\Tools\Edit.exe becomes Edit.exe here and Edit below. Without a backslash ReverseFind
    // gives -1 and the whole text is kept; a dot in first place is not taken for an extension.
    exe = exe.Mid(slash + 1);
    const int dot = exe.ReverseFind('.');
    if (dot > 0)
        exe = exe.Left(dot);
    app->m_strExeName = exe;
    app->m_pszExeName = app->m_strExeName;
    // A name given to the constructor wins, then the first part of the title resource, then the
    // name of the executable.
    if (!app->m_pszAppName) {
        CString title;
        if (title.LoadString(kAppTitleId)) {
            const int nl = title.Find('\n');
            app->m_strAppName = nl >= 0 ? title.Left(nl) : title;
        } else {
            app->m_strAppName = exe;
        }
        app->m_pszAppName = app->m_strAppName;
    }
    if (!app->m_pszProfileName) {
        // A bare name such as Edit.INI, without a directory, is looked for by the Windows profile
        // functions in the Windows directory.
        app->m_strProfileName = exe + ".INI";
        app->m_pszProfileName = app->m_strProfileName;
    }
    app->m_strHelpPath = exe + ".HLP";
    app->m_pszHelpFilePath = app->m_strHelpPath;
    return TRUE;
}

// Returns -1 without an application object, when AfxWinInit fails or when a CException gets this
// far; else the result of Run or, if InitInstance refused, of ExitInstance.
int AfxWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR cmdLine, int cmdShow)
{
    CWinApp *app = AfxGetApp();
    if (!app || !AfxWinInit(instance, previous, cmdLine, cmdShow))
        return -1;
    int code = -1;
    try {
        if (app->InitInstance())
            code = app->Run();
        else
            code = app->ExitInstance();
    } catch (CException *e) {
        e->ReportError();
        e->Delete();
    }
    deleteTempMaps();
    return code;
}

BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }
int CWinApp::Run() { return CWinThread::Run(); }
BOOL CWinApp::OnIdle(LONG count) { return CWinThread::OnIdle(count); }
BOOL CWinApp::PreTranslateMessage(MSG *msg) { return CWinThread::PreTranslateMessage(msg); }

// Moves the settings to HKEY_CURRENT_USER\Software\key\application name. To be called before the
// first setting is read, and once the application's name is known, because the name replaces the
// INI file name as the profile name.
void CWinApp::SetRegistryKey(LPCSTR key)
{
    m_strRegistryKey = key;
    m_pszRegistryKey = m_strRegistryKey;
    m_strProfileName = m_pszAppName ? m_pszAppName : "";
    m_pszProfileName = m_strProfileName;
}

void CWinApp::SetRegistryKey(UINT keyId)
{
    CString key;
    key.LoadString(keyId);
    SetRegistryKey(key);
}

// Opens the application's key, creating what is missing, even for a read. The caller closes the
// handle; null means no registry key was set or a step failed.
HKEY CWinApp::GetAppRegistryKey()
{
    if (!m_pszRegistryKey || !m_pszProfileName)
        return nullptr;
    HKEY software = nullptr, vendor = nullptr, app = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_WRITE | KEY_READ, &software) != ERROR_SUCCESS)
        return nullptr;
    DWORD disposition;
    if (::RegCreateKeyExA(software, m_pszRegistryKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ,
                          nullptr, &vendor, &disposition) == ERROR_SUCCESS) {
        ::RegCreateKeyExA(vendor, m_pszProfileName, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ,
                          nullptr, &app, &disposition);
        ::RegCloseKey(vendor);
    }
    ::RegCloseKey(software);
    return app;
}

// The parent key can be closed at once, since an open subkey does not depend on it. The caller
// closes the result.
HKEY CWinApp::GetSectionKey(LPCSTR section)
{
    HKEY app = GetAppRegistryKey();
    if (!app)
        return nullptr;
    HKEY key = nullptr;
    DWORD disposition;
    ::RegCreateKeyExA(app, section, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ, nullptr, &key,
                      &disposition);
    ::RegCloseKey(app);
    return key;
}

UINT CWinApp::GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue)
{
    if (!m_pszRegistryKey)
        return ::GetPrivateProfileIntA(section, entry, defaultValue, m_pszProfileName);
    HKEY key = GetSectionKey(section);
    if (!key)
        return static_cast<UINT>(defaultValue);
    DWORD type = 0, value = 0, size = sizeof value;
    const LONG r = ::RegQueryValueExA(key, entry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    ::RegCloseKey(key);
    // A value of another type or size counts as missing.
    if (r != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value)
        return static_cast<UINT>(defaultValue);
    return value;
}

BOOL CWinApp::WriteProfileInt(LPCSTR section, LPCSTR entry, int value)
{
    if (!m_pszRegistryKey) {
        // Long enough for the longest int, -2147483648, which takes 12 bytes with its end.
        char text[16];
        std::snprintf(text, sizeof text, "%d", value);
        return ::WritePrivateProfileStringA(section, entry, text, m_pszProfileName);
    }
    HKEY key = GetSectionKey(section);
    if (!key)
        return FALSE;
    // Negative values keep their bits: -1 is stored as 0xFFFFFFFF, comes back as that UINT, and is
    // -1 again once cast to int.
    const DWORD v = static_cast<DWORD>(value);
    const LONG r = ::RegSetValueExA(key, entry, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&v), sizeof v);
    ::RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue)
{
    if (!m_pszRegistryKey) {
        // In the INI form a text is cut at 4095 bytes.
        char text[4096];
        const DWORD n = ::GetPrivateProfileStringA(section, entry, defaultValue ? defaultValue : "", text,
                                                   sizeof text, m_pszProfileName);
        return CString(text, static_cast<int>(n));
    }
    HKEY key = GetSectionKey(section);
    if (!key)
        return CString(defaultValue);
    DWORD type = 0, size = 0;
    // The first call asks only for type and size, so the buffer can be made to fit.
    LONG r = ::RegQueryValueExA(key, entry, nullptr, &type, nullptr, &size);
    CString value(defaultValue);
    // A missing entry, another type or a size of 1 MB or more leaves the default in place.
    if (r == ERROR_SUCCESS && type == REG_SZ && size < 0x100000) {
        CString got;
        char *buf = got.GetBuffer(static_cast<int>(size));
        r = ::RegQueryValueExA(key, entry, nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size);
        got.ReleaseBuffer(r == ERROR_SUCCESS && size > 0 ? static_cast<int>(std::strlen(buf)) : 0);
        if (r == ERROR_SUCCESS)
            value = got;
    }
    ::RegCloseKey(key);
    return value;
}

// A null entry removes the section and a null value removes the entry. WritePrivateProfileString
// follows the same rule, so the INI form needs no cases of its own.
BOOL CWinApp::WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value)
{
    if (!m_pszRegistryKey)
        return ::WritePrivateProfileStringA(section, entry, value, m_pszProfileName);
    if (!entry) {
        // No entry: the whole section goes.
        HKEY app = GetAppRegistryKey();
        if (!app)
            return FALSE;
        // RegDeleteKey removes a key with its values but refuses one that has subkeys.
        const LONG r = ::RegDeleteKeyA(app, section);
        ::RegCloseKey(app);
        return r == ERROR_SUCCESS;
    }
    HKEY key = GetSectionKey(section);
    if (!key)
        return FALSE;
    // The size of a REG_SZ value includes its terminating zero: "abc" is written as 4 bytes.
    LONG r;
    if (!value)
        r = ::RegDeleteValueA(key, entry);
    else
        r = ::RegSetValueExA(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE *>(value),
                             static_cast<DWORD>(std::strlen(value) + 1));
    ::RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

// On TRUE the caller owns the block and frees it with delete[]; on FALSE it gets null and 0. An
// empty value counts as missing.
BOOL CWinApp::GetProfileBinary(LPCSTR section, LPCSTR entry, LPBYTE *data, UINT *bytes)
{
    *data = nullptr;
    *bytes = 0;
    if (!m_pszRegistryKey) {
        // The INI form: two hex digits per byte.
        const CString text = GetProfileString(section, entry, "");
        // "0AFF" gives the two bytes 0x0A and 0xFF; an odd last digit is dropped.
        const int n = text.GetLength() / 2;
        if (n == 0)
            return FALSE;
        *data = new BYTE[static_cast<size_t>(n)];
        for (int i = 0; i < n; ++i) {
            const char pair[3] = {text[2 * i], text[2 * i + 1], 0};
            (*data)[i] = static_cast<BYTE>(std::strtoul(pair, nullptr, 16));
        }
        *bytes = static_cast<UINT>(n);
        return TRUE;
    }
    HKEY key = GetSectionKey(section);
    if (!key)
        return FALSE;
    DWORD type = 0, size = 0;
    LONG r = ::RegQueryValueExA(key, entry, nullptr, &type, nullptr, &size);
    BOOL ok = FALSE;
    if (r == ERROR_SUCCESS && type == REG_BINARY && size > 0 && size < 0x1000000) {
        *data = new BYTE[size];
        r = ::RegQueryValueExA(key, entry, nullptr, &type, *data, &size);
        if (r == ERROR_SUCCESS) {
            *bytes = size;
            ok = TRUE;
        } else {
            // The value can change between the two queries, so the second may fail although the
            // first did not.
            delete[] *data;
            *data = nullptr;
        }
    }
    ::RegCloseKey(key);
    return ok;
}

BOOL CWinApp::WriteProfileBinary(LPCSTR section, LPCSTR entry, LPBYTE data, UINT bytes)
{
    if (!m_pszRegistryKey) {
        CString text;
        for (UINT i = 0; i < bytes; ++i) {
            char pair[3];
            // Always two digits, so that the reader can split the text by position: 0x0A becomes
            // "0A".
            std::snprintf(pair, sizeof pair, "%02X", data[i]);
            text += pair;
        }
        return WriteProfileString(section, entry, text);
    }
    HKEY key = GetSectionKey(section);
    if (!key)
        return FALSE;
    const LONG r = ::RegSetValueExA(key, entry, 0, REG_BINARY, data, bytes);
    ::RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

void CWinApp::ParseCommandLine(CCommandLineInfo &info)
{
    // Argument 0 is the program itself. One leading '-' or '/' marks a flag and is taken off
    // before the text is passed on.
    for (int i = 1; i < __argc; ++i) {
        LPCSTR param = __argv[i];
        BOOL flag = FALSE;
        if (param[0] == '-' || param[0] == '/') {
            flag = TRUE;
            ++param;
        }
        info.ParseParam(param, flag, i == __argc - 1);
    }
}

namespace {
AfxWinHelpHook winHelpHook = nullptr;
}

// Returns the hook it replaces, so the caller can put it back; null brings back the Windows help
// call.
AfxWinHelpHook AfxSetWinHelpHook(AfxWinHelpHook hook)
{
    AfxWinHelpHook previous = winHelpHook;
    winHelpHook = hook;
    return previous;
}

void CWinApp::WinHelp(DWORD_PTR data, UINT command)
{
    CWnd *main = AfxGetMainWnd();
    HWND owner = main ? main->m_hWnd : nullptr;
    if (winHelpHook)
        winHelpHook(owner, m_pszHelpFilePath, command, data);
    else
        ::WinHelpA(owner, m_pszHelpFilePath, command, data);
}

int CWinApp::DoMessageBox(LPCSTR prompt, UINT type, UINT)
{
    HWND owner = nullptr;
    // The last active popup, so that the box stands over an open dialog and not behind it.
    if (CWnd *main = AfxGetMainWnd())
        owner = ::GetLastActivePopup(main->m_hWnd);
    // A disabled owner is already blocked by another modal window, so the active window takes its
    // place.
    if (owner && !::IsWindowEnabled(owner))
        owner = ::GetActiveWindow();
    // Only a box without an icon gets one: a question mark for yes/no boxes, an exclamation mark
    // for OK boxes. Other button sets stay without.
    if ((type & MB_ICONMASK) == 0) {
        switch (type & MB_TYPEMASK) {
        case MB_OK:
        case MB_OKCANCEL:
            type |= MB_ICONEXCLAMATION;
            break;
        case MB_YESNO:
        case MB_YESNOCANCEL:
            type |= MB_ICONQUESTION;
            break;
        default:
            break;
        }
    }
    return ::MessageBoxA(owner, prompt, AfxGetAppName(), type);
}

// 1 begins a wait, -1 ends one, and 0 sets the right cursor again without changing the count.
// Waits nest: after 1, 1, -1 the count is 1 and the hourglass stays; the next -1 brings the old
// cursor back.
void CWinApp::DoWaitCursor(int code)
{
    if (code == 0) {
        ::SetCursor(::LoadCursorA(nullptr, m_nWaitCursorCount > 0 ? IDC_WAIT : IDC_ARROW));
        return;
    }
    m_nWaitCursorCount += code;
    if (m_nWaitCursorCount > 0) {
        HCURSOR old = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
        // Only the outermost wait saves the cursor; a nested one would save the hourglass itself.
        if (code > 0 && m_nWaitCursorCount == 1)
            m_hcurWaitCursorRestore = old;
    } else {
        // One end too many must not leave a negative count, which would swallow the next wait.
        m_nWaitCursorCount = 0;
        ::SetCursor(m_hcurWaitCursorRestore ? m_hcurWaitCursorRestore : ::LoadCursorA(nullptr, IDC_ARROW));
    }
}

// ---- command line ----------------------------------------------------------------

void CCommandLineInfo::ParseParam(LPCSTR param, BOOL flag, BOOL last)
{
    if (flag)
        ParseParamFlag(param);
    else
        ParseParamNotFlag(param);
    // Comes after the parameter has been stored, so a file name in last place is seen too.
    ParseLast(last);
}

void CCommandLineInfo::ParseParamFlag(LPCSTR param)
{
    if (::lstrcmpiA(param, "pt") == 0)
        m_nShellCommand = FilePrintTo;
    else if (::lstrcmpiA(param, "p") == 0)
        m_nShellCommand = FilePrint;
    else if (::lstrcmpiA(param, "dde") == 0)
        m_nShellCommand = FileDDE;
    else if (::lstrcmpiA(param, "Unregister") == 0 || ::lstrcmpiA(param, "Unregserver") == 0)
        m_nShellCommand = AppUnregister;
    else if (::lstrcmpiA(param, "Embedding") == 0) {
        m_bRunEmbedded = TRUE;
        m_bShowSplash = FALSE;
    } else if (::lstrcmpiA(param, "Automation") == 0) {
        m_bRunAutomated = TRUE;
        m_bShowSplash = FALSE;
    }
}

void CCommandLineInfo::ParseParamNotFlag(LPCSTR param)
{
    // Names are taken by position: after /pt come file, printer, driver and port. The last three
    // are taken only if /pt stood before them, and surplus names are ignored.
    if (m_strFileName.IsEmpty())
        m_strFileName = param;
    else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
        m_strPrinterName = param;
    else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
        m_strDriverName = param;
    else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
        m_strPortName = param;
}

void CCommandLineInfo::ParseLast(BOOL last)
{
    // Decided only at the end, when all flags are known: a.txt alone opens the file, while a.txt
    // /p still prints it.
    if (last && m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
        m_nShellCommand = FileOpen;
}

// ---- free functions ------------------------------------------------------------

BOOL AfxPumpMessage()
{
    if (CWinThread *t = AfxGetThread())
        return t->PumpMessage();
    // Without a thread object messages go straight to dispatch; no window gets to see them in
    // PreTranslateMessage.
    MSG &msg = looseMessage();
    if (!::GetMessageA(&msg, nullptr, 0, 0))
        return FALSE;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
    return TRUE;
}

const MSG *AfxGetCurrentThreadMessage()
{
    if (CWinThread *t = AfxGetThread())
        return &t->m_msgCur;
    return &looseMessage();
}

BOOL AfxIsIdleMessage(const MSG *msg)
{
    // The cast only fits the method's signature: IsIdleMessage notes the mouse position in the
    // thread object and leaves the message unchanged.
    if (CWinThread *t = AfxGetThread())
        return t->IsIdleMessage(const_cast<MSG *>(msg));
    return msg->message != WM_PAINT && msg->message != 0x0118;
}

int AfxMessageBox(LPCSTR text, UINT type, UINT helpId)
{
    if (CWinApp *app = AfxGetApp())
        return app->DoMessageBox(text, type, helpId);
    return ::MessageBoxA(::GetActiveWindow(), text, "", type);
}

// A string resource comes first; the table below stands in for standard texts the resources lack.
// An unknown id gives FALSE and an empty text.
BOOL AfxLoadStandardString(UINT id, CString &text)
{
    if (text.LoadString(id))
        return TRUE;
    static const struct {
        UINT id;
        const char *text;
    } kStandard[] = {
        {AFX_IDP_INVALID_FILENAME, "無効なﾌｧｲﾙ名です。"},
        {AFX_IDP_FAILED_TO_OPEN_DOC, "ﾄﾞｷｭﾒﾝﾄを開くことに失敗しました。"},
        {AFX_IDP_FAILED_TO_SAVE_DOC, "ﾄﾞｷｭﾒﾝﾄの保存に失敗しました。"},
        {AFX_IDP_ASK_TO_SAVE, "%1 への変更を保存しますか?"},
        {AFX_IDP_FAILED_TO_CREATE_DOC, "空のﾄﾞｷｭﾒﾝﾄの作成に失敗しました。"},
        {AFX_IDP_FAILED_TO_START_PRINT, "印刷を開始できませんでした。"},
        {AFX_IDP_COMMAND_FAILURE, "ｺﾏﾝﾄﾞの実行に失敗しました。"},
        {AFX_IDS_PREVIEWPAGEDESC, "ﾍﾟｰｼﾞ %u\nﾍﾟｰｼﾞ %u-%u\n"},
        {AFX_IDP_FAILED_MAPI_LOAD, "ﾒｰﾙ ｼｽﾃﾑ ｻﾎﾟｰﾄを読み込めません。"},
        {AFX_IDP_INVALID_MAPI_DLL, "ﾒｰﾙ ｼｽﾃﾑ DLL が無効です。"},
        {AFX_IDP_FAILED_MAPI_SEND, "ﾒｰﾙの送信に失敗しました。"},
    };
    for (const auto &s : kStandard)
        if (s.id == id) {
            text = s.text;
            return TRUE;
        }
    text.Empty();
    return FALSE;
}

int AfxMessageBox(UINT textId, UINT type, UINT helpId)
{
    CString text;
    AfxLoadStandardString(textId, text);
    // A help id of -1 means that the text's own id serves as the help id.
    return AfxMessageBox(text, type, helpId == static_cast<UINT>(-1) ? textId : helpId);
}

CWinThread *AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority, UINT stackSize, DWORD createFlags,
                           LPSECURITY_ATTRIBUTES security)
{
    CWinThread *thread = new CWinThread(proc, param);
    // Created suspended in every case, so that handle, id and priority are set before the thread
    // runs. A short thread could otherwise end and delete the object while it is still being used
    // here.
    if (!thread->CreateThread(createFlags | CREATE_SUSPENDED, stackSize, security)) {
        delete thread;
        return nullptr;
    }
    thread->SetThreadPriority(priority);
    // A caller that asked for a suspended thread resumes it itself, and can set up the object
    // before that, for example clear m_bAutoDelete to keep it.
    if (!(createFlags & CREATE_SUSPENDED))
        thread->ResumeThread();
    return thread;
}

// The object is built on the calling thread; its InitInstance and Run are called on the new one.
CWinThread *AfxBeginThread(CRuntimeClass *cls, int priority, UINT stackSize, DWORD createFlags,
                           LPSECURITY_ATTRIBUTES security)
{
    CObject *made = cls ? cls->CreateObject() : nullptr;
    CWinThread *thread = made && made->IsKindOf(RUNTIME_CLASS(CWinThread)) ? static_cast<CWinThread *>(made) : nullptr;
    if (!thread) {
        // An object of another class is thrown away; if none was made, deleting null does nothing.
        delete made;
        return nullptr;
    }
    if (!thread->CreateThread(createFlags | CREATE_SUSPENDED, stackSize, security)) {
        delete thread;
        return nullptr;
    }
    thread->SetThreadPriority(priority);
    if (!(createFlags & CREATE_SUSPENDED))
        thread->ResumeThread();
    return thread;
}

// ExitThread never returns to QzThreadEntry, so its clean-up is repeated here. Destructors of
// objects still on the thread's stack do not run.
void AfxEndThread(UINT exitCode, BOOL deleteThread)
{
    CWinThread *thread = currentThread();
    deleteTempMaps();
    currentThread() = nullptr;
    if (thread && deleteThread && thread->m_bAutoDelete)
        delete thread;
    ::ExitThread(exitCode);
}

// ---- shell open through DDE ------------------------------------------------------------------

void CWinApp::EnableShellOpen()
{
    m_bShellOpen = TRUE;
    // The test keeps a second call from adding the atom again: atoms are counted, and the
    // destructor releases each one once.
    if (!m_atomApp)
        m_atomApp = ::GlobalAddAtomA(m_pszExeName ? m_pszExeName : "");
    if (!m_atomSystemTopic)
        m_atomSystemTopic = ::GlobalAddAtomA("system");
}

// Takes [open("path")], its opening part in any letter case, and returns FALSE for other commands.
// In [open("C:\a.txt")] the prefix is 7 characters long and the closing part is found at 15, which
// leaves the 8 characters of C:\a.txt.
BOOL CWinApp::OnDDECommand(LPSTR command)
{
    static const char prefix[] = "[open(\"";
    const CString text(command ? command : "");
    const int start = static_cast<int>(sizeof prefix - 1);
    if (text.Left(start).CompareNoCase(prefix) != 0)
        return FALSE;
    const int end = text.Find("\")]", start);
    if (end < 0)
        return FALSE;
    const CString path = text.Mid(start, end - start);
    // A main window still hidden is shown before the document opens; if the program was started
    // hidden, the normal state is used instead.
    if (m_pMainWnd && m_pMainWnd->m_hWnd && !::IsWindowVisible(m_pMainWnd->m_hWnd)) {
        m_pMainWnd->ShowWindow(m_nCmdShow == SW_HIDE ? SW_SHOWNORMAL : m_nCmdShow);
        m_pMainWnd->UpdateWindow();
    }
    OpenDocumentFile(path);
    // TRUE means the command was understood, not that the document could be opened.
    return TRUE;
}
