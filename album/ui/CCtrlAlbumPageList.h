#pragma once
// The main panel's list of page thumbnails: the thumbnail grid bound to the
// current album book. It notices a new book, page count or current page on
// the panel's update passes, finishes the thumbnails one page per pass, and
// offers the page commands on a right click over the current page.
#include "album/dialogs/YCtrlThumbnailList.h"

class CAlbumBook;

// What the list reads of the current book; the application's book unless a
// test installs another.
class AlbumPageListSource {
public:
    virtual ~AlbumPageListSource() = default;
    // Whether an application object exists (without one reload does nothing).
    virtual bool hasApplication() = 0;
    virtual bool hasBook() = 0;
    virtual int bookId() = 0;
    virtual int pageCount() = 0;
    virtual int currentPageIndex() = 0;
    // Advances page index's thumbnail by the work budget: true on a change.
    virtual bool renderThumbnail(int index, int budget) = 0;
    virtual bool drawThumbnail(CDC *dc, int index, int x, int y, int width, int height) = 0;
};

class CCtrlAlbumPageList : public YCtrlThumbnailList {
    DECLARE_DYNAMIC(CCtrlAlbumPageList)
public:
    static constexpr UINT kMenuId = 320;

    CCtrlAlbumPageList();
    ~CCtrlAlbumPageList() override;

    void drawItem(CDC *dc, int index, int x, int y, int width, int height) override;
    // One idle step; the main panel calls it on every update pass in edit
    // mode. It asks for the next pass while thumbnails may still change.
    virtual void idleRefresh();
    void idle() override { idleRefresh(); }
    // Item count, book identity and current index from the current book.
    void reload();

    // The source of the book (not owned); none: the application's.
    void setSource(AlbumPageListSource *s) { source = s; }
    AlbumPageListSource &book();

    int itemCount() const { return m_count; }
    int bookIdentity = 0;
    int currentIndex = -1;
    // The page whose thumbnail advances next, shared by all page lists.
    static int idleCursor;

protected:
    void OnRButtonUp(UINT flags, CPoint p);
    // Menu 320's first pop-up at a screen point, owned by the main window.
    virtual void showPageMenu(CPoint screen);
    DECLARE_MESSAGE_MAP()

private:
    // The idle step's work: true when it changed the list or a thumbnail.
    bool refreshStep();

    AlbumPageListSource *source = nullptr;
    // Passes in a row that changed nothing.
    int cleanPasses = 0;
};
