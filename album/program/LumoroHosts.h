#pragma once
// The program's side of the model's upward interfaces: the main frame and
// its views (LumoroFrameHost) and the album dialogs (LumoroDialogHost), each
// over the real classes of the layers above the model. Installed before
// start-up.
#include "album/dialogs/AlbumDialogHost.h"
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
    void captureMouse() override;
    void pageChanged(CAlbumBook *book) override;
    void bookReplaced(CDocument *doc) override;
    void documentModified(CDocument *doc) override;
};

class LumoroProgramDialogHost : public LumoroDialogHost {
public:
    CWnd *createProgress(CWnd *parent) override;
    void setProgressRange(CWnd *progress, int low, int high, int position) override;
    void setProgressPos(CWnd *progress, int position) override;
    void setProgressText(CWnd *progress, const char *text) override;
    void destroyProgress(CWnd *progress) override;
    void enableSplash(bool enabled) override;
    bool filterSplashMessage(MSG *msg) override;
    bool runNewAlbumWizard(CAlbumBookInfo &record) override;
    bool runAlbumSettings(CAlbumBookInfo &record) override;
    bool runSlideShowDialog(CDlgMakeSlideShow &dialog) override;
    bool chooseSlideShowPath(CString &path) override;
    bool runNewPageDialog(NewPageRequest &request) override;
    bool chooseBackground(CString &path) override;
    bool chooseCover(CString &path) override;
    bool chooseBinding(CString &path) override;
    bool rememberedNewAlbumChoices(NewAlbumChoices &out) override;
    int32_t editTextAttributes(QZ::Array<QZ::FStroke::Base *> *attrs, int flag) override;
    void runDateSearch(CAlbumBook *book, AlbumSearch &search) override;
    void runTextSearch(CAlbumBook *book, AlbumSearch &search) override;
    void runSamePhotoSearch(CAlbumBook *book, AlbumSearch &search) override;
};


// What the album dialogs ask of the application: its font, folders, data
// disc and state store, the open album and the main frame's active view.
class LumoroProgramAlbumDialogHost : public AlbumDialogHost {
public:
    CFont *uiFont() override;
    CString pageTextureFolder() override;
    CString pageTemplateFolder() override;
    CString bindTextureFolder() override;
    CString stampFolder() override;
    CString discRoot() override;
    void setDiscRoot(const CString &root) override;
    void storeState(int id, const void *data, int size) override;
    bool findState(int id, const void *&data, int &size) override;
    bool pageSize(int &width, int &height) override;
    bool albumTarget(AlbumTarget &out) override;
    CWnd *activeView() override;
    bool clientToPage(POINT client, float &x, float &y) override;
};

// Installs the three for the program's run.
void installLumoroHosts();
