// A program that starts the album application as the album program does,
// over a stand-in main frame of the album's window class and a stand-in
// view, so that the start-up tests can run it as a process of its own
// (twice at once, with and without the machine's install date).
#include "album/model/CLumoroApp.h"
#include "album/model/LumoroHost.h"

namespace {

class ProbeFrame : public CFrameWnd {
    DECLARE_DYNCREATE(ProbeFrame)
public:
    BOOL PreCreateWindow(CREATESTRUCTA &cs) override
    {
        WNDCLASSA wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "Morlang:QDXManager:Lumoro-00000";
        if (!AfxRegisterClass(&wc))
            return FALSE;
        cs.lpszClass = wc.lpszClassName;
        cs.x = cs.y = 40;
        cs.cx = 640;
        cs.cy = 480;
        return CFrameWnd::PreCreateWindow(cs);
    }
};
IMPLEMENT_DYNCREATE(ProbeFrame, CFrameWnd)

void logLine(const char *what, const char *text);

class ProbeView : public CView {
    DECLARE_DYNCREATE(ProbeView)
public:
    // The first drawing, inside the start-up, says whether the shell's icon
    // cache was being built by then.
    void OnDraw(CDC *) override
    {
        static bool drawn = false;
        if (drawn)
            return;
        drawn = true;
        const CLumoroApp *app = CLumoroApp::get();
        logLine("first drawing, icon cache ", app && app->shellIconCacheStarted() ? "started" : "waiting");
    }
};
IMPLEMENT_DYNCREATE(ProbeView, CView)

class ProbeFrameHost : public LumoroFrameHost {
public:
    CRuntimeClass *frameClass() override { return RUNTIME_CLASS(ProbeFrame); }
    CRuntimeClass *viewClass() override { return RUNTIME_CLASS(ProbeView); }
    // Never looked into by the application.
    CLumoroMainFrame *mainFrame() override
    {
        CWnd *main = AfxGetApp()->m_pMainWnd;
        return main && main->IsKindOf(RUNTIME_CLASS(ProbeFrame)) ? reinterpret_cast<CLumoroMainFrame *>(main)
                                                                 : nullptr;
    }
};

// Records the documents it is asked to open and the messages it would show
// in <user folder>probe.log, one line each, showing no box.
class ProbeApp : public CLumoroApp {
public:
    CDocument *OpenDocumentFile(LPCSTR path) override
    {
        log("open ", path);
        return CLumoroApp::OpenDocumentFile(path);
    }
    int DoMessageBox(LPCSTR prompt, UINT, UINT) override
    {
        log("box ", prompt);
        return IDOK;
    }
    BOOL InitInstance() override
    {
        const BOOL started = CLumoroApp::InitInstance();
        if (started)
            log("started, icon cache ", shellIconCacheStarted() ? "started" : "waiting");
        return started;
    }
    void log(const char *what, const char *text)
    {
        HANDLE h = ::CreateFileA(userFolder + "probe.log", FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return;
        const CString line = CString(what) + text + "\n";
        DWORD put = 0;
        ::WriteFile(h, static_cast<LPCSTR>(line), static_cast<DWORD>(line.GetLength()), &put, nullptr);
        ::CloseHandle(h);
    }
};

ProbeApp theApp;
ProbeFrameHost frameHost;

void logLine(const char *what, const char *text) { theApp.log(what, text); }

struct Installer {
    Installer() { LumoroFrameHost::install(&frameHost); }
} installer;

} // namespace
