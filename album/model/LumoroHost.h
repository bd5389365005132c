#pragma once
// What the album's model and application ask of the layers above them, in
// two interfaces: the main frame and its views (LumoroFrameHost) and the
// album dialogs (LumoroDialogHost). The program installs both at start;
// with none installed (headless tests, a start-up that failed early) every
// question about the windows has its "nothing there" answer and every
// notification is dropped, so callers need no test of their own.
//
// User-interface thread only.
#include "framework/core/Array.h"
#include "platform/mfc/win32/AfxWin.h"

#include <cstdint>

class CAlbumBook;
class CAlbumBookInfo;
class CAlbumPage;
class CDlgMakeSlideShow;
class CLumoroMainFrame;

namespace QZ {
namespace FStroke {
class Base;
class Unit;
} // namespace FStroke
} // namespace QZ

class LumoroFrameHost {
public:
    virtual ~LumoroFrameHost() = default;

    // Returns the host installed before.
    static LumoroFrameHost *install(LumoroFrameHost *host);
    static LumoroFrameHost *installed();

    // ---- the frame ------------------------------------------------------------------

    // The document template's frame and view classes.
    virtual CRuntimeClass *frameClass() { return nullptr; }
    virtual CRuntimeClass *viewClass() { return nullptr; }

    // The main window when it is the album's main frame; none otherwise.
    virtual CLumoroMainFrame *mainFrame() { return nullptr; }

    // The frame mode: 0 start page, 1 editing, 2 printing. Setting it moves
    // the bars, panels, menus and accelerators along.
    virtual int mode() { return 0; }
    virtual void setMode(int) {}
    virtual void showToolBar(bool) {}

    // The folder of the last album edited (empty: none).
    virtual CString lastAlbumPath() { return CString(); }
    virtual void setLastAlbumPath(const CString &) {}

    // The main panel: refreshed from the book, or with none (the start page).
    virtual bool hasMainPanel() { return false; }
    virtual void updateMainPanel(CAlbumBook *) {}

    // For the help map: the parts palette shown, the print panel made.
    virtual bool partsPaletteVisible() { return false; }
    virtual bool printPanelExists() { return false; }

    // The mouse captured for the main frame's active view (the tool host's
    // drags), when there is one.
    virtual void captureMouse() {}

    // ---- what the model tells the windows -------------------------------------------

    // The book made another page current: with an active view, every page
    // takes page 0's display zoom and the views lay out again.
    virtual void pageChanged(CAlbumBook *) {}
    // The file commands opened or made the document's album (or tried to):
    // its views are updated as a whole.
    virtual void bookReplaced(CDocument *) {}
    // The tool host changed the document's pictures: its album views are
    // redrawn as a whole.
    virtual void documentModified(CDocument *) {}

    // ---- what the application answers itself ----------------------------------------
    // The defaults are the application's own answers (none without a
    // CLumoroApp); tests that run the model without one answer here.

    // The application's modeless progress display over the main frame, in
    // its modal state; beginning while one is open closes that one first.
    virtual void beginProgress(int low, int high, int position);
    virtual void setProgressText(const char *text);
    virtual void setProgressPosition(int position);
    virtual void endProgress();
    // The album root with its trailing backslash; empty without one.
    virtual CString albumRoot();
    // The settings record the document's template (or the application's
    // album template) holds for the next album, or none.
    virtual const CAlbumBookInfo *templateSettings(CDocument *document);
};

// The five paths and three options the new-album wizard remembers between
// runs (its saved state).
struct NewAlbumChoices {
    CString coverTexture, innerTemplate, innerTexture, backTexture, spineImage;
    int32_t coverTextureOption = 0, spineOption = 0, backTextureOption = 0;
};

// What the new-page dialog is handed and answers: the book's inner layout,
// texture and binding (in and out), a copy of the current page to offer as
// the pattern (the dialog owns and deletes it; none where there is no inner
// page to copy, and then duplication is not offered), the number of pages to
// add and the choice (true: pages of the layout, false: copies of the page).
struct NewPageRequest {
    CString innerTemplate, innerTexture, binding;
    CAlbumPage *pageCopy = nullptr;
    bool canDuplicate = true;
    int count = 1;
    bool fromTemplate = true;
};

// What a search dialog is handed: the found units over all pages in page
// order, with the page of each and (the photo searches) the stored copy of
// each photo's picture; the positions the backward and forward searches
// start from (the date and text searches) or the selected photo's position
// (the same-picture search).
struct AlbumSearch {
    QZ::Array<CString> paths;
    QZ::Array<int> pages;
    QZ::Array<QZ::FStroke::Unit *> units;
    int backward = 0, forward = 0;
    int selected = -1;
};

class LumoroDialogHost {
public:
    virtual ~LumoroDialogHost() = default;

    static LumoroDialogHost *install(LumoroDialogHost *host);
    static LumoroDialogHost *installed();

    // The modeless progress dialog: made over the parent (or none) and
    // centred, none on failure; the handle stays valid until destroyProgress.
    virtual CWnd *createProgress(CWnd *) { return nullptr; }
    virtual void setProgressRange(CWnd *, int, int, int) {}
    virtual void setProgressPos(CWnd *, int) {}
    virtual void setProgressText(CWnd *, const char *) {}
    virtual void destroyProgress(CWnd *) {}

    // The splash screen's permission and its message filter (true: swallowed).
    virtual void enableSplash(bool) {}
    virtual bool filterSplashMessage(MSG *) { return false; }

    // Runs the new-album wizard over the record (it restores its saved state
    // first and saves it on OK); true when it ended with OK.
    virtual bool runNewAlbumWizard(CAlbumBookInfo &) { return false; }
    // The wizard's remembered choices, read without showing it; false when it
    // has none stored.
    virtual bool rememberedNewAlbumChoices(NewAlbumChoices &) { return false; }

    // The text dialogs the book runs: the attribute dialog over a text unit
    // (flag 1 a text object, 0 a shape text; 0x8001 when it changed the
    // unit) and the plain-text insert dialog (true after OK).
    virtual int32_t editTextAttributes(QZ::Array<QZ::FStroke::Base *> *, int) { return 0x8000; }
    virtual bool insertPlainText(QZ::FStroke::Unit *, int32_t) { return false; }

    // The document's dialogs, each true after OK. The new-page dialog (it
    // deletes the request's page copy in every case); the album settings
    // dialog over a copy of the book's record; the background, cover and
    // binding pickers over the current path, answering the chosen one.
    virtual bool runNewPageDialog(NewPageRequest &request);
    virtual bool runAlbumSettings(CAlbumBookInfo &) { return false; }
    virtual bool chooseBackground(CString &) { return false; }
    virtual bool chooseCover(CString &) { return false; }
    virtual bool chooseBinding(CString &) { return false; }
    // The three search dialogs over the book (they move to what they find).
    virtual void runDateSearch(CAlbumBook *, AlbumSearch &) {}
    virtual void runTextSearch(CAlbumBook *, AlbumSearch &) {}
    virtual void runSamePhotoSearch(CAlbumBook *, AlbumSearch &) {}
    // The slide-show export: its settings dialog (true after OK, the dialog
    // having filled its settings) and the package's name in a save dialog
    // that asks before overwriting (true when one was chosen).
    virtual bool runSlideShowDialog(CDlgMakeSlideShow &) { return false; }
    virtual bool chooseSlideShowPath(CString &) { return false; }
};
