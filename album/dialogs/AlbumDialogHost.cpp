/*
 * Keeps the current host behind one global pointer and supplies the answers that hold until the
 * application installs its own. A host must outlive its installation, since only its address is
 * kept and nothing here deletes it. The base methods build folder paths from the program folder
 * and make the font on first use, while the album, disc-root, state and view queries report that
 * there is nothing.
 */
#include "album/dialogs/AlbumDialogHost.h"

#include "album/model/AlbumFiles.h"
#include "platform/mfc/win32/AfxWin.h"

namespace {

AlbumDialogHost g_defaultHost;
// Never null: install() swaps null for the default host, so get() can dereference it unchecked.
AlbumDialogHost *g_host = &g_defaultHost;

} // namespace

AlbumDialogHost *AlbumDialogHost::install(AlbumDialogHost *host)
{
    // The default host is reported as null, so passing the result back to install() restores it.
    AlbumDialogHost *previous = g_host == &g_defaultHost ? nullptr : g_host;
    g_host = host ? host : &g_defaultHost;
    return previous;
}

AlbumDialogHost &AlbumDialogHost::get() { return *g_host; }

CFont *AlbumDialogHost::uiFont()
{
    // The application's size rule: 8640 divided by the logical pixels per
    // inch, in tenths of a point.
    static CFont font;
    if (!font.m_hObject) {
        HDC screen = ::GetDC(nullptr);
        const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
        if (screen)
            ::ReleaseDC(nullptr, screen);
        // At 96 dpi this gives 90, or 9 points, and at 120 dpi 72, or 7.2 points: 12 pixels high
        // in both cases.
        font.CreatePointFont(8640 / (dpi > 0 ? dpi : 96), "ＭＳ Ｐゴシック");
    }
    return &font;
}

CString AlbumDialogHost::pageTextureFolder()
{
    CString folder;
    // The subfolder is appended without a separator, so the program folder must already end in
    // one.
    getProgramFolder(folder);
    return folder + "Env\\Lumoro\\Texture\\Page\\";
}

CString AlbumDialogHost::pageTemplateFolder()
{
    CString folder;
    getProgramFolder(folder);
    return folder + "Env\\Lumoro\\Template\\Page\\";
}

CString AlbumDialogHost::bindTextureFolder()
{
    CString folder;
    getProgramFolder(folder);
    return folder + "Env\\Lumoro\\Texture\\Bind\\";
}

CString AlbumDialogHost::stampFolder()
{
    CString folder;
    getProgramFolder(folder);
    return folder + "Stamp\\";
}

bool AlbumDialogHost::pageMarker(int, PageMarker &) { return false; }

bool AlbumDialogHost::pageSize(int &, int &) { return false; }

CWnd *AlbumDialogHost::activeView() { return nullptr; }

bool AlbumDialogHost::clientToPage(POINT, float &, float &) { return false; }

CString AlbumDialogHost::discRoot() { return CString(); }

void AlbumDialogHost::setDiscRoot(const CString &) {}

bool AlbumDialogHost::isPartnerDisc(char letter) { return isPartnerDiscDrive(letter); }

void AlbumDialogHost::storeState(int, const void *, int) {}

bool AlbumDialogHost::findState(int, const void *&, int &) { return false; }

bool AlbumDialogHost::albumTarget(AlbumTarget &) { return false; }
