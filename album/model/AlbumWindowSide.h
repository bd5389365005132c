#pragma once
// What the album's model asks of the program's windows above it: the
// application's progress display, the main frame's active view and last
// album folder, the album view's redraw, the album dialogs' text editors and
// the document template's settings for the next album. The application
// installs its implementation at start-up; without one every request does
// nothing (the tests install fakes). User-interface thread only.
#include "platform/mfc/String.h"

#include <cstdint>

class CAlbumBookInfo;
class CDocument;
class CView;

namespace QZ {
template <typename T> class Array;
namespace FStroke {
class Base;
class Unit;
}
} // namespace QZ

class AlbumWindowSide {
public:
    virtual ~AlbumWindowSide() = default;

    // The modeless progress display over the main frame, in its modal state;
    // beginning while one is open closes that one first.
    virtual void beginProgress(int /*low*/, int /*high*/, int /*position*/) {}
    virtual void setProgressText(const char * /*text*/) {}
    virtual void setProgressPosition(int /*position*/) {}
    virtual void endProgress() {}

    // The main frame's active view, or none.
    virtual CView *activeView() { return nullptr; }
    // The whole view redrawn when it is an album view.
    virtual void invalidateView(CView * /*view*/) {}
    // The main frame's folder of the last album (the reopen command's).
    virtual void setLastAlbumPath(const CString & /*folder*/) {}
    // The album root with its trailing backslash; empty without one.
    virtual CString albumRoot() { return CString(); }
    // The settings record the document template holds for the next album,
    // or none.
    virtual const CAlbumBookInfo *templateSettings(CDocument * /*document*/) { return nullptr; }

    // The plain-text insert dialog: true when it ended with OK.
    virtual bool insertPlainText(QZ::FStroke::Unit * /*unit*/, int32_t /*flags*/) { return false; }
    // The text-attribute dialog in text form (flag 1, dialog 175) or shape-
    // text form (flag 0, dialog 174): 0x8000 nothing edited, 0x8001 changed.
    // attrs: the drafter's string attributes to edit in place.
    virtual int32_t editTextAttributes(QZ::Array<QZ::FStroke::Base *> * /*attrs*/, int /*flag*/) { return 0x8000; }
    // A command sent (not posted) to the main window, as its menu would:
    // it has run when this returns.
    virtual void sendMainCommand(int /*id*/) {}
};

// The installed window side; a do-nothing one when none is installed.
AlbumWindowSide &albumWindowSide();
// Installs (none uninstalls) the window side; not owned.
void setAlbumWindowSide(AlbumWindowSide *side);
