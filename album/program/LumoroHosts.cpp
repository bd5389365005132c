#include "album/program/LumoroHosts.h"

#include "album/dialogs/CDlgProgress.h"
#include "album/dialogs/CDlgSplash.h"
#include "album/model/CLumoroApp.h"
#include "album/model/LumoroDocTemplate.h"
#include "album/ui/CLumoroMainFrame.h"
#include "album/ui/CLumoroView.h"

namespace {

CLumoroMainFrame *frame()
{
    CWnd *main = AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr;
    return main && main->IsKindOf(RUNTIME_CLASS(CLumoroMainFrame)) ? static_cast<CLumoroMainFrame *>(main)
                                                                   : nullptr;
}

LumoroProgramFrameHost frameHost;
LumoroProgramDialogHost dialogHost;
LumoroProgramAlbumDialogHost albumDialogHost;
LumoroProgramWindowSide windowSide;

} // namespace

CRuntimeClass *LumoroProgramFrameHost::frameClass() { return RUNTIME_CLASS(CLumoroMainFrame); }
CRuntimeClass *LumoroProgramFrameHost::viewClass() { return RUNTIME_CLASS(CLumoroView); }
CLumoroMainFrame *LumoroProgramFrameHost::mainFrame() { return frame(); }

int LumoroProgramFrameHost::mode()
{
    CLumoroMainFrame *f = frame();
    return f ? f->mode : 0;
}

void LumoroProgramFrameHost::setMode(int mode)
{
    if (CLumoroMainFrame *f = frame())
        f->mode = mode;
}

void LumoroProgramFrameHost::showToolBar(bool show)
{
    if (CLumoroMainFrame *f = frame())
        if (f->toolBar.m_hWnd)
            f->ShowControlBar(&f->toolBar, show, FALSE);
}

CString LumoroProgramFrameHost::lastAlbumPath()
{
    CLumoroMainFrame *f = frame();
    return f ? f->lastAlbumPath : CString();
}

void LumoroProgramFrameHost::setLastAlbumPath(const CString &path)
{
    if (CLumoroMainFrame *f = frame())
        f->lastAlbumPath = path;
}

bool LumoroProgramFrameHost::hasMainPanel()
{
    CLumoroMainFrame *f = frame();
    return f && f->mainPanel;
}

void LumoroProgramFrameHost::updateMainPanel(CAlbumBook *book)
{
    if (CLumoroMainFrame *f = frame())
        if (f->mainPanel)
            f->mainPanel->updateFromBook(book);
}

bool LumoroProgramFrameHost::partsPaletteVisible()
{
    CLumoroMainFrame *f = frame();
    return f && f->partsPalette.m_hWnd && ::IsWindowVisible(f->partsPalette.m_hWnd);
}

bool LumoroProgramFrameHost::printPanelExists()
{
    CLumoroMainFrame *f = frame();
    return f && f->printPanel;
}

void LumoroProgramFrameHost::invalidateViews(CDocument *doc)
{
    if (!doc)
        return;
    for (POSITION p = doc->GetFirstViewPosition(); p;) {
        CView *view = doc->GetNextView(p);
        if (view->IsKindOf(RUNTIME_CLASS(CLumoroView)))
            static_cast<CLumoroView *>(view)->invalidateAll();
    }
}

void LumoroProgramWindowSide::beginProgress(int low, int high, int position)
{
    if (CLumoroApp *app = CLumoroApp::get())
        app->beginProgress(app->m_pMainWnd, low, high, position);
}

void LumoroProgramWindowSide::setProgressText(const char *text)
{
    if (CLumoroApp *app = CLumoroApp::get())
        app->setProgressText(text);
}

void LumoroProgramWindowSide::setProgressPosition(int position)
{
    if (CLumoroApp *app = CLumoroApp::get())
        app->setProgressPos(position);
}

void LumoroProgramWindowSide::endProgress()
{
    if (CLumoroApp *app = CLumoroApp::get())
        app->endProgress();
}

CView *LumoroProgramWindowSide::activeView()
{
    CLumoroMainFrame *f = frame();
    return f ? f->GetActiveView() : nullptr;
}

void LumoroProgramWindowSide::invalidateView(CView *view)
{
    if (view)
        frameHost.invalidateViews(view->GetDocument());
}

void LumoroProgramWindowSide::setLastAlbumPath(const CString &folder) { frameHost.setLastAlbumPath(folder); }

CString LumoroProgramWindowSide::albumRoot()
{
    CLumoroApp *app = CLumoroApp::get();
    return app ? app->albumRoot : CString();
}

const CAlbumBookInfo *LumoroProgramWindowSide::templateSettings(CDocument *document)
{
    CDocTemplate *t = document ? document->GetDocTemplate() : nullptr;
    return t && t->IsKindOf(RUNTIME_CLASS(LumoroDocTemplate)) ? &static_cast<LumoroDocTemplate *>(t)->settings
                                                              : nullptr;
}

CWnd *LumoroProgramDialogHost::createProgress(CWnd *parent)
{
    CDlgProgress *dialog = new CDlgProgress;
    if (!dialog->Create(parent)) {
        delete dialog;
        return nullptr;
    }
    return dialog;
}

void LumoroProgramDialogHost::setProgressRange(CWnd *progress, int low, int high, int position)
{
    static_cast<CDlgProgress *>(progress)->SetRange(low, high, position);
}

void LumoroProgramDialogHost::setProgressPos(CWnd *progress, int position)
{
    static_cast<CDlgProgress *>(progress)->SetPos(position);
}

void LumoroProgramDialogHost::setProgressText(CWnd *progress, const char *text)
{
    static_cast<CDlgProgress *>(progress)->SetText(text);
}

// The window deletes its object when destroyed.
void LumoroProgramDialogHost::destroyProgress(CWnd *progress) { progress->DestroyWindow(); }

void LumoroProgramDialogHost::enableSplash(bool enabled) { CDlgSplash::EnableSplash(enabled); }

bool LumoroProgramDialogHost::filterSplashMessage(MSG *msg) { return CDlgSplash::FilterAppMessage(msg); }

CFont *LumoroProgramAlbumDialogHost::uiFont() { return &lumoroFont(); }

CString LumoroProgramAlbumDialogHost::pageTextureFolder()
{
    CLumoroApp *app = CLumoroApp::get();
    return app && !app->pageTextureFolder.IsEmpty() ? app->pageTextureFolder : AlbumDialogHost::pageTextureFolder();
}

CString LumoroProgramAlbumDialogHost::pageTemplateFolder()
{
    CLumoroApp *app = CLumoroApp::get();
    return app && !app->pageTemplateFolder.IsEmpty() ? app->pageTemplateFolder
                                                     : AlbumDialogHost::pageTemplateFolder();
}

void installLumoroHosts()
{
    AlbumDialogHost::install(&albumDialogHost);
    LumoroFrameHost::install(&frameHost);
    LumoroDialogHost::install(&dialogHost);
    setAlbumWindowSide(&windowSide);
}
