/*
 * Keeps the installed frame host and dialog host, and gives the base classes' answers where these
 * need code. With nothing installed, installed() returns a static base-class object, so its result
 * is never null. The progress calls and the album root go on to CLumoroApp; without one they do
 * nothing or give an empty string.
 */
#include "album/model/LumoroHost.h"

#include "album/model/CAlbumPage.h"
#include "album/model/CLumoroApp.h"
#include "album/model/LumoroDocTemplate.h"

namespace {
LumoroFrameHost fallbackFrame;
LumoroDialogHost fallbackDialogs;
LumoroFrameHost *frameHost = nullptr;
LumoroDialogHost *dialogHost = nullptr;
} // namespace

LumoroFrameHost *LumoroFrameHost::install(LumoroFrameHost *host)
{
    // The raw previous pointer may be null; passing it back to install later restores the fallback
    // as well. Ownership stays with the caller.
    LumoroFrameHost *previous = frameHost;
    frameHost = host;
    return previous;
}

LumoroFrameHost *LumoroFrameHost::installed() { return frameHost ? frameHost : &fallbackFrame; }

void LumoroFrameHost::beginProgress(int low, int high, int position)
{
    if (CLumoroApp *app = CLumoroApp::get())
        app->beginProgress(app->m_pMainWnd, low, high, position);
}

void LumoroFrameHost::setProgressText(const char *text)
{
    if (CLumoroApp *app = CLumoroApp::get())
        app->setProgressText(text);
}

void LumoroFrameHost::setProgressPosition(int position)
{
    if (CLumoroApp *app = CLumoroApp::get())
        app->setProgressPos(position);
}

void LumoroFrameHost::endProgress()
{
    if (CLumoroApp *app = CLumoroApp::get())
        app->endProgress();
}

CString LumoroFrameHost::albumRoot()
{
    CLumoroApp *app = CLumoroApp::get();
    return app ? app->albumRoot : CString();
}

const CAlbumBookInfo *LumoroFrameHost::templateSettings(CDocument *document)
{
    CDocTemplate *t = document ? document->GetDocTemplate() : nullptr;
    if (!t) {
        CLumoroApp *app = CLumoroApp::get();
        t = app ? app->albumTemplate() : nullptr;
    }
    // The kind test has to come before the static_cast, since a document may use another template
    // class. The result points into the template itself and is no copy.
    return t && t->IsKindOf(RUNTIME_CLASS(LumoroDocTemplate)) ? &static_cast<LumoroDocTemplate *>(t)->settings
                                                              : nullptr;
}

LumoroDialogHost *LumoroDialogHost::install(LumoroDialogHost *host)
{
    LumoroDialogHost *previous = dialogHost;
    dialogHost = host;
    return previous;
}

LumoroDialogHost *LumoroDialogHost::installed() { return dialogHost ? dialogHost : &fallbackDialogs; }

bool LumoroDialogHost::runNewPageDialog(NewPageRequest &request)
{
    // The request's page copy belongs to the dialog even when none is shown. Clearing the pointer
    // keeps the caller from using the deleted page.
    delete request.pageCopy;
    request.pageCopy = nullptr;
    return false;
}
