#pragma once
// What the album view asks of its document, the album book, the main frame
// and the main panel, in one place: the view holds no pointer to any of them
// and reaches them only through its site. The application's site answers
// from the document's book and the frame; tests install a recording one.
#include "framework/core/Array.h"
#include "framework/core/Point.h"
#include "framework/core/colour/FColor.h"
#include "platform/mfc/win32/AfxWin.h"

namespace QZ {
namespace FStroke {
class Unit;
} // namespace FStroke
} // namespace QZ

class CAlbumBook;

class LumoroViewSite {
public:
    using PointF = QZ::TmpPoint<float>;

    virtual ~LumoroViewSite() = default;

    // ---- document and book ------------------------------------------------
    virtual bool hasDocument() = 0;
    virtual bool hasBook() = 0;
    virtual int pageCount() = 0;
    // -1 without a current page.
    virtual int currentPageIndex() = 0;
    // The document's page size; 0 by 0 without a book.
    virtual CSize pageSize() = 0;
    // Whether the current page has its display cache (layout needs it).
    virtual bool currentPageHasCache() = 0;
    // The zoom of the current page's display cache; 0 without one.
    virtual double displayZoom() = 0;
    virtual void setDisplayZoom(double zoom) = 0;
    virtual void setViewMargins(int left, int top, int right, int bottom) = 0;
    // The page rectangle of the current page marked dirty.
    virtual void invalidatePageRect(const CRect &pageRect) = 0;
    // Dirty display tiles of the current page drawn into the DC with the page
    // at origin, for at most budget milliseconds: true when work is left.
    virtual bool drawPageStep(CDC *dc, CPoint origin, const CRect &pageRect, int budget) = 0;
    virtual void idleStep() = 0;
    // A fresh drawing tool from the frame made the book's current command.
    virtual void setFreshTool() = 0;

    // ---- input to the current page's tool host ----------------------------
    virtual void pointerDown(const PointF &p) = 0;
    virtual void pointerUp(const PointF &p) = 0;
    virtual void pointerMove(const PointF &p) = 0;
    virtual void rightDown(const PointF &p) = 0;
    virtual void rightUp(const PointF &p) = 0;
    virtual void keyDown(int key, int repeat) = 0;
    virtual void keyUp(int key, int repeat) = 0;
    // The tool host's cursor kind.
    virtual int cursorKind() = 0;
    // Whether an aid is engaged.
    virtual bool aidEngaged() = 0;
    // The engaged aid, the tool host's tracking or its command is tracking.
    virtual bool hostTracking() = 0;
    virtual bool moveSelectionToPage(int index) = 0;
    // Categories of the current page's selected units (one entry each).
    virtual void selectedCategories(QZ::Array<uint32_t> &out) = 0;

    // ---- dropped photos ---------------------------------------------------
    // The current page's unit under p (none), and its empty photo frames in
    // document order.
    virtual QZ::FStroke::Unit *unitAt(const PointF &p) = 0;
    virtual void emptyFrames(QZ::Array<QZ::FStroke::Unit *> &out) = 0;
    virtual bool setCurrentPage(int index) = 0;
    virtual bool appendPage() = 0;
    // target none: the first empty frame, moving on page by page.
    virtual bool placePhotoFile(const CString &path, const CString &captionPath, QZ::FStroke::Unit *target) = 0;
    virtual void beginProgress(CWnd *owner, int low, int high, int position) = 0;
    virtual void setProgress(const CString &text, int position) = 0;
    virtual void endProgress() = 0;
    // The caption-attribute file of a dropped image ("" when none).
    virtual CString captionPath(const CString &imagePath) = 0;
    virtual CString albumRoot() = 0;

    // ---- main frame and main panel ----------------------------------------
    // 0 start page, 1 editing, 2 printing; -1 without a main frame.
    virtual int frameMode() = 0;
    // The main frame's window; none without one.
    virtual CWnd *mainFrame() = 0;
    virtual void setRulerOrigin(double scaleA, double scaleB, double originX, double originY) = 0;
    virtual void updateStatusTexts() = 0;
    virtual void trackRulerCursor() = 0;
    virtual void bringFrameToFront() = 0;
    // The main panel's page list window; none without a main panel.
    virtual CWnd *pageList() = 0;
    // The page under a screen point in the page list, or -1.
    virtual int pageListHitTest(CPoint screen) = 0;
    // The command panel's tool kind (0 none, 1 to 9 the tools).
    virtual int currentToolKind() = 0;

    // ---- edit commands ----------------------------------------------------
    // The document's album book, which the edit commands work on through its
    // tool host; none without one.
    virtual CAlbumBook *albumBook() = 0;
    virtual void setDocumentModified() = 0;
    // The document's views told (UpdateAllViews) with the hint.
    virtual void updateAllViews(LPARAM hint) = 0;
    // The main frame's grid settings, each copied into every page's display
    // cache.
    virtual void setGridSpacingX(float spacing) = 0;
    virtual void setGridSpacingY(float spacing) = 0;
    virtual void setGridVisible(bool on) = 0;
    virtual void setSnapToGrid(bool on) = 0;
    // The colour panel's colour, opacity (0 to 65535) and line width; false
    // without a panel.
    virtual bool colourPanelValues(QZ::WRGBColor &colour, int &opacity, float &lineWidth)
    {
        (void)colour;
        (void)opacity;
        (void)lineWidth;
        return false;
    }
};
