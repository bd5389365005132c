// The application's album side: the book of the active document, the idle
// turns, and the file commands with the open-album-folder sequence.
#include "album/model/AlbumFolder.h"
#include "album/model/CAlbumBook.h"
#include "album/model/CLumoroApp.h"
#include "album/model/CLumoroDoc.h"
#include "album/model/AlbumHelpers.h"
#include "album/model/LumoroDocTemplate.h"
#include "album/model/LumoroHost.h"
#include "controls/PathHelpers.h"

#include <memory>

CRuntimeClass *CLumoroApp::documentClass() { return RUNTIME_CLASS(CLumoroDoc); }

CLumoroDoc *CLumoroApp::getDoc()
{
    if (!getMainFrame())
        return nullptr;
    CFrameWnd *frame = getFrameWnd();
    CDocument *doc = frame ? frame->GetActiveDocument() : nullptr;
    return doc && doc->IsKindOf(RUNTIME_CLASS(CLumoroDoc)) ? static_cast<CLumoroDoc *>(doc) : nullptr;
}

CAlbumBook *CLumoroApp::getBook()
{
    CLumoroDoc *doc = getDoc();
    return doc ? doc->getBook() : nullptr;
}

LumoroDocTemplate *CLumoroApp::albumTemplate()
{
    if (!m_pDocManager)
        return nullptr;
    POSITION p = m_pDocManager->GetFirstDocTemplatePosition();
    CDocTemplate *first = p ? m_pDocManager->GetNextDocTemplate(p) : nullptr;
    return first && first->IsKindOf(RUNTIME_CLASS(LumoroDocTemplate)) ? static_cast<LumoroDocTemplate *>(first)
                                                                      : nullptr;
}

void CLumoroApp::showBookTitle()
{
    if (CLumoroDoc *doc = getDoc())
        if (CAlbumBook *book = doc->getBook())
            doc->SetTitle(book->getTitle());
}

void CLumoroApp::idlePanelTurn()
{
    LumoroFrameHost *frames = LumoroFrameHost::installed();
    if (!getMainFrame())
        return;
    CAlbumBook *book = getBook();
    if (book && book->needsPanelRefresh()) {
        // Without the panel the flag stays set for a later turn.
        if (frames->hasMainPanel()) {
            frames->updateMainPanel(book);
            book->clearPanelRefresh();
        }
    } else if (frames->hasMainPanel() && frames->mode() == 0) {
        frames->updateMainPanel(nullptr);
    }
}

void CLumoroApp::idleToolHostTurn()
{
    CAlbumBook *book = getBook();
    CAlbumPage *page = book ? book->getCurrentPage() : nullptr;
    if (!page)
        return;
    // The page passes the tool host its idle event, then steps its root.
    page->onIdle();
}

// ---- file commands --------------------------------------------------------------------

void CLumoroApp::openAlbumFolder(const CString &folder)
{
    CString path(folder);
    addBackslash(path);
    LumoroDocTemplate *tmpl = albumTemplate();
    if (!tmpl)
        return;
    tmpl->settings.folderPath = path;
    OpenDocumentFile(path + AlbumFolder::kDataFile);
    // Editing mode whatever the open gave: a failed open keeps the previous
    // album (or the empty document) shown.
    if (getMainFrame()) {
        LumoroFrameHost *frames = LumoroFrameHost::installed();
        frames->setMode(1);
        frames->showToolBar(true);
        if (CLumoroDoc *doc = getDoc())
            frames->bookReplaced(doc);
    }
}

void CLumoroApp::OnFileNew()
{
    if (m_pDocManager)
        m_pDocManager->OnFileNew();
    CLumoroDoc *doc = getDoc();
    if (!doc)
        return;
    int width = 0, height = 0;
    doc->getPageSize(width, height);
    if (width <= 0) {
        LumoroFrameHost *frames = LumoroFrameHost::installed();
        frames->setMode(0);
        frames->showToolBar(false);
        frames->bookReplaced(doc);
    }
}

void CLumoroApp::OnFileReopen()
{
    const CString last = LumoroFrameHost::installed()->lastAlbumPath();
    if (!last.IsEmpty())
        openAlbumFolder(last);
}

void CLumoroApp::fillNewAlbumDefaults(CAlbumBookInfo &record) const
{
    record.folderPath = albumRoot + "_CreateNow_tmp_" + "\\";
    record.title = "タイトル未定";
    record.pageWidth = 0x492;
    record.pageHeight = 0x33A;
    record.coverTextureOption = 0;
    record.coverTexture = pageTextureFolder + "T00_0001\\color_4001.png";
    record.coverBinding.Empty();
    record.coverTemplate = coverTemplateFolder + "002.fff";
    record.innerTextureOption = 0;
    record.innerTexture = pageTextureFolder2 + "T01_0001\\1009001.png";
    record.innerBinding = bindTextureFolder + "LumaroBind1_1.png";
    record.innerTemplate = pageTemplateFolder + "0506.fff";
    record.backTextureOption = record.coverTextureOption;
    record.backTexture = record.coverTexture;
    record.backBinding.Empty();
    record.backTemplate.Empty();
    record.spineOption = 0;
    record.spineImage = pageTextureFolder + "T01_0001\\color_4001.png";
    record.spineSecondPath.Empty();
    record.spineThirdPath.Empty();
    record.titleColour = 0xFFFF00;
    record.photoResolution = 320;
    // reserved[0] keeps the record constructor's value.
    record.reserved[1] = 0;
    record.reserved[2] = 1;
    record.reserved[3] = 2;
    record.reserved[4] = 3;
}

void CLumoroApp::OnFileNewAlbum()
{
    CAlbumBookInfo record;
    fillNewAlbumDefaults(record);
    if (!LumoroDialogHost::installed()->runNewAlbumWizard(record))
        return;
    createAlbum(record);
}

bool CLumoroApp::makeQuickNewAlbumRecord(CAlbumBookInfo &record)
{
    NewAlbumChoices choices;
    if (!LumoroDialogHost::installed()->rememberedNewAlbumChoices(choices))
        return false;
    if (choices.coverTexture.IsEmpty() || choices.innerTemplate.IsEmpty() || choices.innerTexture.IsEmpty() ||
        choices.backTexture.IsEmpty() || choices.spineImage.IsEmpty())
        return false;
    fillNewAlbumDefaults(record);
    record.coverTextureOption = choices.coverTextureOption;
    record.coverTexture = choices.coverTexture;
    record.innerTexture = choices.innerTexture;
    record.innerTemplate = choices.innerTemplate;
    record.backTextureOption = choices.backTextureOption;
    record.backTexture = choices.backTexture;
    record.spineOption = choices.spineOption;
    record.spineImage = choices.spineImage;
    return true;
}

void CLumoroApp::OnFileQuickNewAlbum()
{
    CAlbumBookInfo record;
    if (makeQuickNewAlbumRecord(record))
        createAlbum(record);
}

void CLumoroApp::createAlbum(CAlbumBookInfo &record)
{
    // The open album is closed the new-document way, which frees the
    // temporary folder (a saved new album moves to its dated folder). When
    // it cannot be closed (the move failed and was reported), the new album
    // is not made: it would be written over the one still in that folder.
    if (CLumoroDoc *doc = getDoc())
        if (!doc->OnNewDocument())
            return;
    createFolderTree(record.folderPath);
    {
        std::unique_ptr<CAlbumBook> book(new CAlbumBook(nullptr, record));
        if (!book->createPages(3))
            return;
        if (!book->saveNewAlbumFiles())
            return;
    }
    openAlbumFolder(record.folderPath);
    if (CLumoroDoc *doc = getDoc())
        doc->SetModifiedFlag(TRUE);
}
