/*
 * Replaces the frame host, the dialog host and the application's message boxes with versions that
 * need no user and keep a record of the calls. Each fake host installs itself when constructed and
 * puts the previous one back when destroyed, so nested fakes must go away in reverse order of
 * creation. A test sets the public answer fields first, runs the application code, then reads the
 * recorded vectors, which hold calls in order and are not cleared between steps.
 */
#pragma once
// Stand-ins of the layers above the album application: a frame host and a
// dialog host that record what the application asks, and an application
// whose help and message boxes are recorded.
#include "album/model/CAlbumBookInfo.h"
#include "album/model/CLumoroApp.h"
#include "album/model/LumoroHost.h"

#include <string>
#include <vector>

namespace AppTest {

class FakeFrameHost : public LumoroFrameHost {
public:
    FakeFrameHost() { previous_ = install(this); }
    ~FakeFrameHost() override { install(previous_); }

    CRuntimeClass *frameClass() override { return frame; }
    CRuntimeClass *viewClass() override { return view; }
    // Any non-null value: the application never looks inside.
    CLumoroMainFrame *mainFrame() override { return hasFrame ? reinterpret_cast<CLumoroMainFrame *>(this) : nullptr; }
    int mode() override { return currentMode; }
    // Updates the value that mode() returns as well as the history; setting the same mode twice
    // leaves two entries.
    void setMode(int m) override
    {
        currentMode = m;
        modes.push_back(m);
    }
    void showToolBar(bool show) override { toolBar.push_back(show); }
    CString lastAlbumPath() override { return lastPath; }
    void setLastAlbumPath(const CString &path) override { lastPath = path; }
    bool hasMainPanel() override { return panel; }
    // Stores the bare pointer without owning the book, so compare it by address unless the book is
    // known to be alive.
    void updateMainPanel(CAlbumBook *book) override { panelUpdates.push_back(book); }
    bool partsPaletteVisible() override { return palette; }
    bool printPanelExists() override { return printPanel; }

    CRuntimeClass *frame = nullptr, *view = nullptr;
    bool hasFrame = true, panel = true, palette = false, printPanel = false;
    int currentMode = 0;
    std::vector<int> modes;
    std::vector<bool> toolBar;
    std::vector<CAlbumBook *> panelUpdates;
    CString lastPath;

private:
    LumoroFrameHost *previous_;
};

class FakeDialogHost : public LumoroDialogHost {
public:
    FakeDialogHost() { previous_ = install(this); }
    ~FakeDialogHost() override { install(previous_); }

    // Makes a real window, because callers get a CWnd; without WS_VISIBLE it stays hidden. The
    // caller holds it until destroyProgress().
    CWnd *createProgress(CWnd *) override
    {
        CWnd *w = new CWnd;
        w->CreateEx(0, "STATIC", "progress", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr);
        ++created;
        return w;
    }
    void setProgressRange(CWnd *, int low, int high, int position) override { ranges.push_back({low, high, position}); }
    void setProgressPos(CWnd *, int position) override { positions.push_back(position); }
    void setProgressText(CWnd *, const char *text) override { texts.push_back(text); }
    // A plain CWnd does not delete itself when its window goes, so both steps are needed, the
    // window first. A test can compare destroyed with created to find a progress window left open.
    void destroyProgress(CWnd *w) override
    {
        w->DestroyWindow();
        delete w;
        ++destroyed;
    }
    void enableSplash(bool on) override { splash.push_back(on); }
    // Keeps a copy of the record as it came in and leaves the caller's record unchanged, whatever
    // the answer.
    bool runNewAlbumWizard(CAlbumBookInfo &record) override
    {
        ++wizardRuns;
        wizardRecord = record;
        return wizardAnswer;
    }
    // Leaves out untouched when nothing is remembered.
    bool rememberedNewAlbumChoices(NewAlbumChoices &out) override
    {
        if (!remembered)
            return false;
        out = choices;
        return true;
    }

    struct Range {
        int low, high, position;
    };
    int created = 0, destroyed = 0;
    std::vector<Range> ranges;
    std::vector<int> positions;
    std::vector<std::string> texts;
    std::vector<bool> splash;
    int wizardRuns = 0;
    bool wizardAnswer = true;
    CAlbumBookInfo wizardRecord;
    bool remembered = false;
    NewAlbumChoices choices;

private:
    LumoroDialogHost *previous_;
};

class RecordingApp : public CLumoroApp {
public:
    int DoMessageBox(LPCSTR prompt, UINT, UINT) override
    {
        boxes.push_back(prompt);
        // Declines whatever buttons were asked for, so code behind a Yes answer does not run under
        // this class.
        return IDNO;
    }
    void DoWaitCursor(int) override {}
    void openHelp(DWORD_PTR data, UINT command) override { helps.push_back({data, command}); }
    CDocument *OpenDocumentFile(LPCSTR path) override
    {
        // Recorded before the base class runs, so a path that fails to open is listed too.
        opened.push_back(path);
        return CLumoroApp::OpenDocumentFile(path);
    }
    std::vector<std::string> opened;

    struct Help {
        DWORD_PTR data;
        UINT command;
    };
    std::vector<std::string> boxes;
    std::vector<Help> helps;
};

// Starts the class library once for the test program.
void startWindows();

} // namespace AppTest
