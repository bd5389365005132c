#pragma once
// The program's side of the model's upward interfaces: the main frame and
// view (LumoroFrameHost), the album dialogs (LumoroDialogHost) and the window
// side the book and document reach (AlbumWindowSide), each over the real
// classes of the layers above the model. Installed before start-up.
#include "album/model/AlbumWindowSide.h"
#include "album/model/LumoroHost.h"

class LumoroProgramFrameHost : public LumoroFrameHost {
public:
    CRuntimeClass *frameClass() override;
    CRuntimeClass *viewClass() override;
    CLumoroMainFrame *mainFrame() override;
    int mode() override;
    void setMode(int mode) override;
    void showToolBar(bool show) override;
    CString lastAlbumPath() override;
    void setLastAlbumPath(const CString &path) override;
    bool hasMainPanel() override;
    void updateMainPanel(CAlbumBook *book) override;
    bool partsPaletteVisible() override;
    bool printPanelExists() override;
    void invalidateViews(CDocument *doc) override;
};

class LumoroProgramWindowSide : public AlbumWindowSide {
public:
    void beginProgress(int low, int high, int position) override;
    void setProgressText(const char *text) override;
    void setProgressPosition(int position) override;
    void endProgress() override;
    CView *activeView() override;
    void invalidateView(CView *view) override;
    void setLastAlbumPath(const CString &folder) override;
    CString albumRoot() override;
    const CAlbumBookInfo *templateSettings(CDocument *document) override;
};

// Installs the three for the program's run.
void installLumoroHosts();
