/*
 * Connects the model and the album dialogs to the program's real windows by forwarding each host
 * call to the main frame, a dialog class or the application object. Frame calls look the frame up
 * through frame() each time; while there is none, reads give 0, false, null or an empty string and
 * writes are dropped. Most dialog calls run a modal dialog on the caller's data and report whether
 * it ended with IDOK. installLumoroHosts hands out the host objects and has to run before the
 * layers below use them.
 */
#include "album/program/LumoroHosts.h"

#include "album/dialogs/CDlgAlbumPickers.h"
#include "album/dialogs/CDlgNewAlbum2.h"
#include "album/dialogs/CDlgSearch.h"
#include "album/dialogs/YCtrlThumbnailList.h"
#include "album/dialogs/ColorField.h"
#include "album/dialogs/CDlgProgress.h"
#include "album/dialogs/CDlgSplash.h"
#include "album/dialogs/EditAttrStringDlg.h"
#include "album/model/CAlbumBook.h"
#include "album/model/CDlgMakeSlideShow.h"
#include "album/model/CLumoroApp.h"
#include "album/ui/CLumoroMainFrame.h"
#include "album/ui/CLumoroView.h"
#include "framework/display/cache/DisplayConvert.h"

namespace {

// Looks the frame up on each call, so no pointer can outlive the window. The run-time class check
// is what makes the static_cast valid. Callers must expect null: before the main window exists, or
// when the main window is of another class.
CLumoroMainFrame *frame()
{
    CWnd *main = AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr;
    return main && main->IsKindOf(RUNTIME_CLASS(CLumoroMainFrame)) ? static_cast<CLumoroMainFrame *>(main)
                                                                   : nullptr;
}

// The main panel's page list, when the frame shows one.
YCtrlThumbnailList *pageList()
{
    CLumoroMainFrame *f = frame();
    CWnd *list = f && f->mainPanel ? f->mainPanel->pageList() : nullptr;
    // The panel hands its list out as a plain CWnd, so the class is checked before the cast. The
    // search dialogs then get null instead of a window of the wrong type.
    return list && list->IsKindOf(RUNTIME_CLASS(YCtrlThumbnailList)) ? static_cast<YCtrlThumbnailList *>(list)
                                                                     : nullptr;
}

// Static objects, because installLumoroHosts gives out their addresses and the hosts are called
// for the rest of the run.
LumoroProgramFrameHost frameHost;
LumoroProgramDialogHost dialogHost;
LumoroProgramAlbumDialogHost albumDialogHost;

} // namespace

CRuntimeClass *LumoroProgramFrameHost::frameClass() { return RUNTIME_CLASS(CLumoroMainFrame); }
CRuntimeClass *LumoroProgramFrameHost::viewClass() { return RUNTIME_CLASS(CLumoroView); }
CLumoroMainFrame *LumoroProgramFrameHost::mainFrame() { return frame(); }

int LumoroProgramFrameHost::mode()
{
    CLumoroMainFrame *f = frame();
    // Without a frame the mode reads 0, the same value a newly created frame sets in its OnCreate.
    return f ? f->mode : 0;
}

void LumoroProgramFrameHost::setMode(int mode)
{
    if (CLumoroMainFrame *f = frame())
        f->mode = mode;
}

void LumoroProgramFrameHost::showToolBar(bool show)
{
    // The bar is a member of the frame and exists before its window does, so the handle is tested
    // as well. The FALSE makes the frame lay out its bars at once instead of later.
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
    // The frame makes the panel only while its own window is being created, so a frame without a
    // panel is a normal state.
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

void LumoroProgramFrameHost::captureMouse()
{
    if (CLumoroMainFrame *f = frame())
        f->captureForActiveView();
}

void LumoroProgramFrameHost::pageChanged(CAlbumBook *book)
{
    if (CLumoroMainFrame *f = frame())
        f->pageChanged(book);
}

void LumoroProgramFrameHost::bookReplaced(CDocument *doc)
{
    // The null sender means that no view is left out of the update.
    if (doc)
        doc->UpdateAllViews(nullptr);
}

void LumoroProgramFrameHost::documentModified(CDocument *doc)
{
    if (!doc)
        return;
    // GetNextView returns the view at p and moves p on, so p becomes null after the last view and
    // the loop ends. A document without views gives null at once.
    for (POSITION p = doc->GetFirstViewPosition(); p;) {
        CView *view = doc->GetNextView(p);
        // A document may also have views of other classes, which lack invalidateAll; those are
        // passed over.
        if (view->IsKindOf(RUNTIME_CLASS(CLumoroView)))
            static_cast<CLumoroView *>(view)->invalidateAll();
    }
}

// On success the dialog belongs to its window, so the caller ends it through destroyProgress and
// must not delete it. On failure the object is deleted here and the caller gets null.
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
    // The cast is unchecked here and in the two setters below: progress must be a live window that
    // createProgress returned, not null.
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

bool LumoroProgramDialogHost::runNewAlbumWizard(CAlbumBookInfo &record)
{
    CDlgNewAlbum2 wizard(AfxGetMainWnd());
    // Both flags are set, unlike in rememberedNewAlbumChoices, which passes false second because
    // it must not save anything back.
    wizard.EnableStateSave(true, true);
    // The wizard works on the caller's record through this pointer, so the record has to stay in
    // place until DoModal returns. Nothing is copied back here; the result tells only whether the
    // user confirmed.
    wizard.m_info = &record;
    return wizard.DoModal() == IDOK;
}

bool LumoroProgramDialogHost::runAlbumSettings(CAlbumBookInfo &record)
{
    CDlgNewAlbum dialog(AfxGetMainWnd());
    dialog.m_info = &record;
    return dialog.DoModal() == IDOK;
}

// Copies the request into the dialog and copies the choices back only on IDOK. A cancel leaves the
// request as it was, except for pageCopy, which is handed over in either case.
bool LumoroProgramDialogHost::runNewPageDialog(NewPageRequest &request)
{
    CDlgNewPage dialog(AfxGetMainWnd());
    dialog.m_templatePath = request.innerTemplate;
    dialog.m_texturePath = request.innerTexture;
    dialog.m_bindingPath = request.binding;
    dialog.m_pageCopy = request.pageCopy; // the dialog's from here on
    // Cleared at once so that the page copy has a single owner; the caller finds null here even
    // after a cancel.
    request.pageCopy = nullptr;
    dialog.m_canDuplicate = request.canDuplicate;
    dialog.m_fromTemplate = request.fromTemplate;
    if (dialog.DoModal() != IDOK)
        return false;
    request.innerTemplate = dialog.m_templatePath;
    request.innerTexture = dialog.m_texturePath;
    request.binding = dialog.m_bindingPath;
    // The count only comes out: the dialog starts with its own value, not with the request's.
    request.count = dialog.m_count;
    request.fromTemplate = dialog.m_fromTemplate;
    return true;
}

namespace {

// Serves each picker class that takes a parent window and has an m_path. The path is both the
// starting choice and the result, and a cancel leaves it unchanged.
template <class Picker> bool pick(CString &path)
{
    Picker dialog(AfxGetMainWnd());
    dialog.m_path = path;
    if (dialog.DoModal() != IDOK)
        return false;
    path = dialog.m_path;
    return true;
}

} // namespace

bool LumoroProgramDialogHost::chooseBackground(CString &path) { return pick<CDlgAlbumBack>(path); }
bool LumoroProgramDialogHost::chooseCover(CString &path) { return pick<CDlgAlbumFront>(path); }
bool LumoroProgramDialogHost::chooseBinding(CString &path) { return pick<CDlgAlbumRing>(path); }

namespace {

// A search dialog over the book and the search's lists, run modally.
void runSearch(CDlgSearchBase &dialog, CAlbumBook *book, AlbumSearch &search)
{
    dialog.EnableStateSave(true, true);
    dialog.m_book = book;
    dialog.m_pageList = pageList();
    // The dialog gets the addresses of the caller's lists, so the search must outlive the modal
    // run.
    dialog.m_pages = &search.pages;
    dialog.m_units = &search.units;
    dialog.DoModal();
}

} // namespace

void LumoroProgramDialogHost::runDateSearch(CAlbumBook *book, AlbumSearch &search)
{
    CDlgSearchTime dialog(AfxGetMainWnd());
    // These fields have to be set before runSearch, which does not return until the dialog has
    // closed.
    dialog.m_paths = &search.paths;
    dialog.m_upStart = search.backward;
    dialog.m_downStart = search.forward;
    runSearch(dialog, book, search);
}

void LumoroProgramDialogHost::runTextSearch(CAlbumBook *book, AlbumSearch &search)
{
    CDlgSearchString dialog(AfxGetMainWnd());
    dialog.m_upStart = search.backward;
    dialog.m_downStart = search.forward;
    runSearch(dialog, book, search);
}

void LumoroProgramDialogHost::runSamePhotoSearch(CAlbumBook *book, AlbumSearch &search)
{
    // Unlike the date and text searches, this one is given the selected photo and no start
    // positions.
    CDlgSearchSamePhoto dialog(AfxGetMainWnd());
    dialog.m_paths = &search.paths;
    dialog.m_current = search.selected;
    runSearch(dialog, book, search);
}

bool LumoroProgramDialogHost::rememberedNewAlbumChoices(NewAlbumChoices &out)
{
    // Built and restored, never shown; nothing is saved back.
    CDlgNewAlbum2 wizard;
    // The choices are read straight after this call with no DoModal between, so the remembered
    // values must be in the fields by the time it returns.
    wizard.EnableStateSave(true, false);
    out.coverTexture = wizard.m_coverPath;
    out.innerTemplate = wizard.m_layoutPath;
    out.innerTexture = wizard.m_backgroundPath;
    out.backTexture = wizard.m_backCoverPath;
    out.spineImage = wizard.m_spinePath;
    out.coverTextureOption = wizard.m_coverFlag;
    out.backTextureOption = wizard.m_backCoverFlag;
    out.spineOption = wizard.m_spineFlag;
    return true;
}

int32_t LumoroProgramDialogHost::editTextAttributes(QZ::Array<QZ::FStroke::Base *> *attrs, int flag)
{
    // The leading :: picks the free function; without it the method would call itself without end.
    // Only a flag of 1 passes true, so 0, 2 and -1 all pass false.
    return ::editTextAttributes(attrs, flag == 1);
}

CFont *LumoroProgramAlbumDialogHost::uiFont() { return &lumoroFont(); }

// A folder set in the application wins; without an application object, or with an empty setting,
// the base class answers. The template, binding and stamp folders below follow the same rule,
// while discRoot falls back to an empty string.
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

CString LumoroProgramAlbumDialogHost::bindTextureFolder()
{
    CLumoroApp *app = CLumoroApp::get();
    return app && !app->bindTextureFolder.IsEmpty() ? app->bindTextureFolder : AlbumDialogHost::bindTextureFolder();
}

CString LumoroProgramAlbumDialogHost::stampFolder()
{
    CLumoroApp *app = CLumoroApp::get();
    return app && !app->stampFolder.IsEmpty() ? app->stampFolder : AlbumDialogHost::stampFolder();
}

CString LumoroProgramAlbumDialogHost::discRoot()
{
    CLumoroApp *app = CLumoroApp::get();
    return app ? app->partnerDiscRoot : CString();
}

void LumoroProgramAlbumDialogHost::setDiscRoot(const CString &root)
{
    if (CLumoroApp *app = CLumoroApp::get())
        app->partnerDiscRoot = root;
}

void LumoroProgramAlbumDialogHost::storeState(int id, const void *data, int size)
{
    if (CLumoroApp *app = CLumoroApp::get())
        app->stateStore().storeState(id, data, size);
}

bool LumoroProgramAlbumDialogHost::findState(int id, const void *&data, int &size)
{
    CLumoroApp *app = CLumoroApp::get();
    // The store returns its bytes through a uint8_t pointer taken by reference, which the caller's
    // void pointer cannot stand in for, so a local receives it. The caller's data is set only when
    // the state was found, and it points at the store's bytes, not at a copy made here.
    const uint8_t *bytes = nullptr;
    if (!app || !app->stateStore().findState(id, bytes, size))
        return false;
    data = bytes;
    return true;
}

bool LumoroProgramAlbumDialogHost::albumTarget(AlbumTarget &out)
{
    // Application, book and current page are needed in turn. If one is missing the method returns
    // false before it writes to out.
    CAlbumBook *book = CLumoroApp::get() ? CLumoroApp::get()->getBook() : nullptr;
    CAlbumPage *page = book ? book->getCurrentPage() : nullptr;
    if (!page)
        return false;
    out.toolHost = book;
    out.page = page;
    out.pageType = page->getPageType();
    return true;
}

bool LumoroProgramAlbumDialogHost::pageSize(int &width, int &height)
{
    CAlbumBook *book = CLumoroApp::get() ? CLumoroApp::get()->getBook() : nullptr;
    if (!book)
        return false;
    book->getPageSize(width, height);
    return true;
}

namespace {

CLumoroView *activeAlbumView()
{
    CLumoroMainFrame *f = frame();
    CView *view = f ? f->GetActiveView() : nullptr;
    // Null also when the active view is of another class, so clientToPage then fails just as it
    // does without a frame.
    return view && view->IsKindOf(RUNTIME_CLASS(CLumoroView)) ? static_cast<CLumoroView *>(view) : nullptr;
}

} // namespace

CWnd *LumoroProgramAlbumDialogHost::activeView() { return activeAlbumView(); }

// On false x and y keep the caller's values, so the result must be tested before they are used.
bool LumoroProgramAlbumDialogHost::clientToPage(POINT client, float &x, float &y)
{
    CLumoroView *view = activeAlbumView();
    if (!view)
        return false;
    const CLumoroView::PointF p = view->clientToPage(CPoint(client));
    x = p.x;
    y = p.y;
    return true;
}

namespace {

// The colour field shows its colours as the display does.
void correctFieldColour(uint32_t *out, uint32_t colour, int mode) { QZ::correctColor(*out, colour, mode); }

} // namespace

// Runs from a static object's constructor, before WinMain, so nothing here may need a window or a
// running application.
void installLumoroHosts()
{
    ColorField::installCorrection(&correctFieldColour);
    AlbumDialogHost::install(&albumDialogHost);
    LumoroFrameHost::install(&frameHost);
    LumoroDialogHost::install(&dialogHost);
}

// The caller owns the dialog and can still read its fields afterwards, as only the window is gone
// once DoModal returns.
bool LumoroProgramDialogHost::runSlideShowDialog(CDlgMakeSlideShow &dialog) { return dialog.DoModal() == IDOK; }

bool LumoroProgramDialogHost::chooseSlideShowPath(CString &path)
{
    // The FALSE makes this a Save As dialog, and the overwrite flag has it ask before an existing
    // file is chosen. The suggested name is fixed: the incoming path is not used, and it is
    // replaced only on IDOK.
    CFileDialog dialog(FALSE, ".exe", "Vistelle.exe", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "ｽﾗｲﾄﾞｼｮｰ (*.exe)|*.exe|All Files (*.*)|*.*||", AfxGetMainWnd());
    if (dialog.DoModal() != IDOK)
        return false;
    path = dialog.GetPathName();
    return true;
}
