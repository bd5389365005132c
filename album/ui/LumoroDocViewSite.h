/*
 * Declares the concrete site through which the album view reaches the rest of the program while
 * knowing only the LumoroViewSite interface. It keeps no state besides the view pointer: the
 * overrides find the document, book, page or frame anew through the four private lookups, so a
 * change of book or page is seen at the next call.
 */
#pragma once
// The album view's site in the program: its own document's book, the
// application and the main frame with its main panel.
#include "album/ui/LumoroViewSite.h"

// Forward declarations are enough here because the header uses these classes only as pointers; the
// source file includes the full types.
class CAlbumBook;
class CAlbumPage;
class CLumoroDoc;
class CLumoroMainFrame;
class CView;

class LumoroDocViewSite : public LumoroViewSite {
public:
    // The view is borrowed and must outlive the site. A null view is accepted and behaves like a
    // view without a document.
    explicit LumoroDocViewSite(CView *view) : view(view) {}

    bool hasDocument() override;
    bool hasBook() override;
    int pageCount() override;
    int currentPageIndex() override;
    CSize pageSize() override;
    bool currentPageHasCache() override;
    double displayZoom() override;
    void setDisplayZoom(double zoom) override;
    void setViewMargins(int left, int top, int right, int bottom) override;
    void invalidatePageRect(const CRect &pageRect) override;
    bool drawPageStep(CDC *dc, CPoint origin, const CRect &pageRect, int budget) override;
    void idleStep() override;
    void setFreshTool() override;

    void pointerDown(const PointF &p) override;
    void pointerUp(const PointF &p) override;
    void pointerMove(const PointF &p) override;
    void rightDown(const PointF &p) override;
    void rightUp(const PointF &p) override;
    void keyDown(int key, int repeat) override;
    void keyUp(int key, int repeat) override;
    int cursorKind() override;
    bool aidEngaged() override;
    bool hostTracking() override;
    bool moveSelectionToPage(int index) override;
    // Adds to out and does not clear it first.
    void selectedCategories(QZ::Array<uint32_t> &out) override;

    QZ::FStroke::Unit *unitAt(const PointF &p) override;
    void emptyFrames(QZ::Array<QZ::FStroke::Unit *> &out) override;
    bool setCurrentPage(int index) override;
    bool appendPage() override;
    bool placePhotoFile(const CString &path, const CString &captionPath, QZ::FStroke::Unit *target) override;
    void beginProgress(CWnd *owner, int low, int high, int position) override;
    void setProgress(const CString &text, int position) override;
    void endProgress() override;
    CString captionPath(const CString &imagePath) override;
    CString albumRoot() override;

    int frameMode() override;
    CWnd *mainFrame() override;
    void setRulerOrigin(double scaleA, double scaleB, double originX, double originY) override;
    void updateStatusTexts() override;
    void trackRulerCursor() override;
    void bringFrameToFront() override;
    CWnd *pageList() override;
    // The references are written only when the result is true.
    bool colourPanelValues(QZ::WRGBColor &colour, int &opacity, float &lineWidth) override;
    int pageListHitTest(CPoint screen) override;
    int currentToolKind() override;

    CAlbumBook *albumBook() override;
    void setDocumentModified() override;
    void updateAllViews(LPARAM hint) override;
    void setGridSpacingX(float spacing) override;
    void setGridSpacingY(float spacing) override;
    void setGridVisible(bool on) override;
    void setSnapToGrid(bool on) override;

private:
    // The first three build on one another: page() asks book(), which asks document(). Each
    // returns null as soon as a link is missing, so callers test only the last result. frame()
    // does not depend on the view.
    CLumoroDoc *document() const;
    CAlbumBook *book() const;
    CAlbumPage *page() const;
    CLumoroMainFrame *frame() const;

    // Not owned, and never changed after construction.
    CView *view;
};
