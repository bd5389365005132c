#pragma once
// The start screen of the album program: the albums of the album root as
// book spines standing on one shelf in index order. The spine under the
// mouse pops out, a click opens its album, a drag moves it, the context menu
// opens, deletes, duplicates and sorts; a shelf wider than the window
// scrolls through an owner-drawn bar at the bottom. Everything is composed
// in a back buffer (a DIB section whose pixels the shading works on), which
// a paint that changes nothing only copies.
#include "album/model/AlbumIndex.h"
#include "platform/mfc/win32/AfxWin.h"

#include <cstdint>
#include <utility>
#include <vector>

class CImageList;

class CBookshelfWnd : public CWnd {
    DECLARE_DYNAMIC(CBookshelfWnd)
public:
    // Frame border, inner-area top of the spines.
    static constexpr int kBorder = 22;
    static constexpr int kHoverTimer = 1;
    static constexpr int kScrollTimer = 2;
    // The y at which a drag looks for its drop position.
    static constexpr int kDropProbeY = 100;
    enum ScrollPart { kPartNone = 0, kPartLeftArrow, kPartRightArrow, kPartThumb, kPartTrackLeft, kPartTrackRight };
    enum Command : UINT {
        kCmdDelete = 32861,
        kCmdOpen = 32862,
        kCmdDuplicate = 32864,
        kCmdSortAscending = 32865,
        kCmdSortDescending = 32866,
    };
    static constexpr UINT kMenuId = 307;

    CBookshelfWnd() = default;
    ~CBookshelfWnd() override;

    // A child window of the bookshelf's own class.
    BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT &rect, CWnd *parent, UINT id,
                void *context = nullptr) override;
    // A path that differs (byte for byte) from the root is stored and the
    // shelf reloaded and repainted.
    void setRootFolder(const CString &path);
    const CString &getRootFolder() const { return rootFolder; }
    // Reloads the album index and repaints.
    void refresh();
    // Rebuilds the index from the root folder and saves it.
    void reload();

    // The sizes of a client area: inner area, track, content width, whether
    // the bar shows (the offset kept within the content), the thumb. With a
    // hovered spine (and no drag) the offset first brings its pop-out into
    // view.
    void updateLayout(int width, int height);
    // The spine under a client point, -1 for none.
    int hitTestSpine(int x, int y) const;
    // The scroll part under a client point (ScrollPart).
    int hitTestScrollBar(int x, int y) const;
    // Brings the back buffer up to the window's state: nothing when nothing
    // that shows changed since the last composition, the columns of the old
    // and new spot when only the hover or the drop position moved, the whole
    // window otherwise. True when it drew anything.
    bool drawShelf();
    // The next drawShelf composes the whole window.
    void invalidateShelf() { composed.valid = false; }
    // The entry's spine for display width w and inner height h into its
    // cached image: the picture, the title, the edge lighting.
    void renderSpine(AlbumIndexEntry *entry, int w, int h);
    void drawSpineTitle(HDC dc, const AlbumIndexEntry *entry, int w);
    // Scrolls by dx, within 0 .. content width - inner width.
    void scrollBy(int dx);
    // The spine's album opened through the application.
    void openAlbum(int spine);

    AlbumIndex index;
    HBITMAP backBuffer = nullptr;
    uint32_t *backBits = nullptr;
    int backWidth = 0, backHeight = 0;
    CString rootFolder;
    CPoint menuPoint{0, 0};
    int hoveredSpine = -1;
    bool hoverTimerRunning = false;
    CPoint pressPoint{0, 0};
    int pressedSpine = -1;
    bool dragging = false;
    bool pressedOnSpine = false;
    CImageList *dragImage = nullptr;
    int dropPosition = -1;
    bool menuOpen = false;
    int scrollOffset = 0;
    bool scrollBarShown = false;
    int arrowWidth = 12;
    int trackX = 42;
    int trackLength = 0;
    int trackHeight = 12;
    int trackY = 0;
    int thumbPosition = 0;
    int thumbLength = 0;
    int innerWidth = 0, innerHeight = 0;
    int pressedScrollPart = 0;
    int contentWidth = 0;
    int thumbGrabOffset = 0;
    int dragRow = 0;
    int clientWidth = 0, clientHeight = 0;

    void OnPaint();
    BOOL OnEraseBkgnd(CDC *) { return TRUE; }
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnTimer(UINT_PTR id);
    BOOL OnSetCursor(CWnd *wnd, UINT hitTest, UINT message);
    void OnOpenAlbum();
    void OnDeleteAlbum();
    void OnDuplicateAlbum();
    void OnSortAscending();
    void OnSortDescending();

protected:
    DECLARE_MESSAGE_MAP()

private:
    void passOn(UINT message, UINT flags, CPoint point);
    void endDrag();
    int findDropPosition(int cursorX) const;
    // The resource bitmaps of the frame and the bar, loaded at first use.
    HBITMAP resourceBitmap(int id);
    void drawBitmap(HDC dc, int id, int x, int y);
    void stretchBitmap(HDC dc, int id, int x0, int y0, int x1, int y1);
    // A bitmap one pixel wide stretched as stretchBitmap stretches it.
    void stretchColumn(HDC dc, int id, int x0, int y0, int x1, int y1);
    // Within the columns [x0, x1).
    void drawSpines(int x0, int x1);
    void drawScrollBar(HDC dc);
    void drawFrame();
    // The frame and wall into the back buffer where no spine goes, within the
    // columns [x0, x1).
    void copyFrame(int x0, int x1);
    HBITMAP frameBitmaps[40] = {};
    // The frame and the back wall for the current size, copied into the back
    // buffer where a composition needs them.
    HBITMAP frameCache = nullptr;
    uint32_t *frameBits = nullptr;
    int frameWidth = 0, frameHeight = 0;
    // What the back buffer shows: the size, the offset, the hover, the drag
    // and each spine (entry and rendered image).
    struct Composed {
        bool valid = false;
        int width = 0, height = 0, offset = 0, hovered = -1;
        bool dragging = false;
        int pressed = -1, drop = -1;
        std::vector<std::pair<const void *, const void *>> spines;
    };
    Composed composed;
    // The hovered spine stretched to its pop-out size, for the entry and
    // spine image it was made from.
    bool renderPopOut(const AlbumIndexEntry *entry, int w, int h);
    HBITMAP popOut = nullptr;
    uint32_t *popOutBits = nullptr;
    int popOutWidth = 0, popOutHeight = 0;
    const void *popOutEntry = nullptr;
    const void *popOutSpine = nullptr;
    Composed currentState() const;
};
