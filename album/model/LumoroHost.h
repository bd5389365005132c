#pragma once
// What the album's model and application ask of the layers above them: the
// main frame and its view (album/ui implements LumoroFrameHost) and the
// album dialogs (the program installs a LumoroDialogHost over them). Each is
// installed once at start; with none installed (headless tests, a start-up
// that failed early) every question has its "nothing there" answer, so
// callers need no test of their own.
//
// User-interface thread only.
#include "platform/mfc/win32/AfxWin.h"

#include <cstdint>

class CAlbumBook;
class CAlbumBookInfo;
class CLumoroMainFrame;

namespace QZ {
template <typename T> class Array;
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

    // Every album view of the document invalidated as a whole.
    virtual void invalidateViews(CDocument *) {}
};

// The five paths and three options the new-album wizard remembers between
// runs (its saved state).
struct NewAlbumChoices {
    CString coverTexture, innerTemplate, innerTexture, backTexture, spineImage;
    int32_t coverTextureOption = 0, spineOption = 0, backTextureOption = 0;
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
};
