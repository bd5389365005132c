#pragma once
// What the album's dialogs and controls ask of the application without
// knowing it: the proportional interface font, the program's data folders,
// the partner product's data disc, the application's saved-state store, the
// page markers, page size, current page and tool host of the current album,
// and the main frame's active view. The application installs its own host
// at start; the default one answers from the program folder, makes the font
// itself, keeps no state and knows no album, no disc and no view.
// User-interface thread only.
#include "framework/core/colour/FColor.h"
#include "platform/mfc/String.h"

#include <windows.h>

class CFont;
class CWnd;

namespace QZ {
class Pinsel;
} // namespace QZ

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
    // <program folder>Env\Lumoro\Texture\Bind\, with its trailing separator.
    virtual CString bindTextureFolder();
    // <program folder>Stamp\, with its trailing separator.
    virtual CString stampFolder();
    // The partner disc's root ("%c:\"), or empty, as the application keeps
    // it; the parts palette writes a newly arrived disc's root back.
    virtual CString discRoot();
    virtual void setDiscRoot(const CString &root);
    // Whether drive letter is a CD-ROM drive whose root holds CDDATA.INF.
    virtual bool isPartnerDisc(char letter);

    // Raw bytes under an id in the application's saved-state store; false
    // when absent or empty.
    virtual void storeState(int id, const void *data, int size);
    virtual bool findState(int id, const void *&data, int &size);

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
    // Where new units go: the open album's tool host (the book), its current
    // page (the units' view) and that page's kind (1 cover, 2 inner page, 3
    // back cover); false when no album or page is open.
    struct AlbumTarget {
        QZ::Pinsel *toolHost = nullptr;
        void *page = nullptr;
        int pageType = 0;
    };
    virtual bool albumTarget(AlbumTarget &out);
    // The main frame's active album view, none without one, and a point of
    // its client area in page coordinates (false without a view).
    virtual CWnd *activeView();
    virtual bool clientToPage(POINT client, float &x, float &y);
};
