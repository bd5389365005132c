#pragma once
// What the album's dialogs and controls ask of the application without
// knowing it: the proportional interface font, the program's data folders,
// the page markers and page size of the current album, and the main frame's
// active view. The application installs its own host at start; the default
// one answers from the program folder, makes the font itself and knows no
// album and no view. User-interface thread only.
#include "framework/core/colour/FColor.h"
#include "platform/mfc/String.h"

#include <windows.h>

class CFont;
class CWnd;

class AlbumDialogHost {
public:
    virtual ~AlbumDialogHost() = default;

    // Returns the host installed before; none puts the default back.
    static AlbumDialogHost *install(AlbumDialogHost *host);
    static AlbumDialogHost &get();

    // The proportional interface font ("ＭＳ Ｐゴシック").
    virtual CFont *uiFont();
    // <program folder>Env\Lumoro\Texture\Page\ and
    // <program folder>Env\Lumoro\Template\Page\, with trailing separators.
    virtual CString pageTextureFolder();
    virtual CString pageTemplateFolder();
    // <program folder>Stamp\, with its trailing separator.
    virtual CString stampFolder();

    // The marker of page `index` of the current album: false when there is
    // no album or no such page; otherwise `present` tells whether the page
    // carries a marker, with its text and colour.
    struct PageMarker {
        bool present = false;
        CString text;
        QZ::WRGBColor colour;
    };
    virtual bool pageMarker(int index, PageMarker &out);

    // The open album's page size; false when no album is open.
    virtual bool pageSize(int &width, int &height);
    // The main frame's active album view, none without one, and a point of
    // its client area in page coordinates (false without a view).
    virtual CWnd *activeView();
    virtual bool clientToPage(POINT client, float &x, float &y);
};
