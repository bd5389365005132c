#pragma once
// The one view of the album document: the current page at a zoom inside
// its own scroll bars, painted a little on every tick of a 20 ms timer;
// mouse and keys go at page coordinates to the album book, dropped image
// files into the page's photo frames. While no album is open the bookshelf
// child covers it.
#include "album/ui/LumoroDocViewSite.h"
#include "album/ui/LumoroViewSite.h"
#include "album/ui/ViewLayout.h"
#include "framework/core/Rect.h"
#include "platform/mfc/win32/AfxWin.h"

#include <vector>

class CAlbumBook;
class CBookshelfWnd;
class CDlgBookMark;
class CDlgGridSetup;
class CDlgPhotoInfo;
class CDlgPosLabel;

namespace QZ {
class FBitmap;
namespace FStroke {
class Unit;
}
} // namespace QZ

class CLumoroView : public CView {
    DECLARE_DYNCREATE(CLumoroView)
public:
    using PointF = QZ::TmpPoint<float>;

    static constexpr UINT kShelfId = 0x1000;
    static constexpr UINT_PTR kDrawTimer = 1;
    static constexpr UINT kTimerMs = 20;
    static constexpr int kTickBudgetMs = 50;

    CLumoroView();
    ~CLumoroView() override;

    BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT &rect, CWnd *parent, UINT id,
                void *context = nullptr) override;
    BOOL PreCreateWindow(CREATESTRUCTA &cs) override;
    void OnPrepareDC(CDC *dc, CPrintInfo *printInfo = nullptr) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView *sender, LPARAM hint, CObject *hintObject) override;
    // Marks the damaged part of the page dirty; draws nothing.
    void OnDraw(CDC *dc) override;

    // Printing (CLumoroViewPrint.cpp): sheets 1 to page count - 1, the
    // preview opening on the current page's sheet; the printer presets run
    // after the print dialog; each sheet printed by the book.
    BOOL OnPreparePrinting(CPrintInfo *info) override;
    void OnBeginPrinting(CDC *dc, CPrintInfo *info) override;
    void OnPrint(CDC *dc, CPrintInfo *info) override;
    void OnEndPrinting(CDC *dc, CPrintInfo *info) override;
    // The sheet of the print info's current page into the rectangle of the
    // DC; false without a DC or rectangle.
    bool drawPreviewSheet(CDC *dc, const CRect *rect, CPrintInfo *info);

    // Print mode (57609): the printer record refilled, the book's preview
    // flag on, the edit bars hidden, then the preview with the print panel;
    // when it cannot start, the command-failure message and edit mode again.
    void OnAlbumPrint();
    void OnUpdateAlbumPrint(CCmdUI *ui) { ui->Enable(TRUE); }
    // The framework's preview start with the album's bar (template
    // barTemplate) and the print panel; FALSE when a window could not be
    // made (the frame is out of preview mode again).
    BOOL DoPrintPreview(UINT barTemplate, CView *printView, CRuntimeClass *previewClass, CPrintPreviewState *state);
    // Print mode ends: the panel gone, the preview flag off, edit mode.
    void OnEndPrintPreview(CDC *dc, CPrintInfo *info, POINT point, CPreviewView *view) override;

    // The site the view reaches its document, book and frame through (not
    // owned); none gives the process-wide one installed with setDefaultSite,
    // and without that the view's own over its document.
    void setSite(LumoroViewSite *site) { siteOverride = site; }
    LumoroViewSite *site() const;
    static void setDefaultSite(LumoroViewSite *site);

    // ---- operations of the commands and of other windows -------------------
    PointF clientToPage(CPoint client) const;
    CRect clientRectToPage(const CRect &client) const;
    // An open document, with a book, with pages, with a current page, as
    // asked; false without a site.
    static bool hasCurrentPage(LumoroViewSite *site, bool needBook, bool needPages, bool needCurrentPage);
    bool hasCurrentPage() const { return hasCurrentPage(site(), true, true, true); }
    virtual void recalcLayout();
    // One drawing step of at most budget ms: true when work is left.
    virtual bool renderStep(int budget);
    // The whole client area repainted (the book's invalidate); false.
    virtual bool invalidateAll();
    // Sets the cursor of the tool host's cursor kind; 1026 while a drag runs
    // answers dragExitTarget, everything else 0.
    virtual int updateCursor(CPoint client);
    // 0 inside the view, 1 over another page of the page list, else 3.
    virtual int dragExitTarget(CPoint client, int currentPage);
    virtual void updateShelfVisibility();
    // Timer 1 runs while there is a page to show: a tick without a book, or
    // with the empty document's pages of no size (the start page before an
    // album is opened), has nothing to draw, and each tick would restart the
    // thread's idle run. It stops on such a tick; a document update with a
    // page to show, or a paint with a book, starts it again.
    void startDrawTimer();
    bool drawTimerRunning() const { return drawTimerOn; }
    static bool hasPageToShow(LumoroViewSite *site);
    // The context menu of what the current page has selected, tracked at
    // the client point; its commands go to the parent frame. Nothing without
    // a current page or for a single unit of an unknown category.
    virtual void showContextMenu(CPoint client);
    // The menu resource for the selected units' categories (one entry per
    // unit), 0 for none.
    static int contextMenuFor(const QZ::Array<uint32_t> &categories);
    // Tracks the first pop-up of the menu resource at the screen point.
    virtual void trackContextMenu(int menuId, CPoint screen);

    // ---- zoom and scroll ----------------------------------------------------
    // -1 auto-fit, 0 to 8 the zoom steps.
    virtual void setZoomStep(int step);
    virtual void zoomIn();
    virtual void zoomOut();
    // The zoom as the current page's display cache holds it.
    double currentZoom() const;

    CBookshelfWnd *shelf = nullptr; // owned child window
    bool autoFit = true;
    float zoom = 1.0f;
    // The step shown (as last laid out), -1 for a zoom between the steps;
    // the zoom commands step it.
    int zoomIndex = -1;
    CPoint pageOrigin{0, 0};
    PointF lastPressPoint{0, 0};
    CPoint scrollCentre{0, 0};

    static bool leftPressActive;
    static bool rightPressForwarded;
    static bool layoutBusy;

    // ---- message handlers ----------------------------------------------------
    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(CDC *) { return TRUE; }
    void OnTimer(UINT_PTR id);
    void OnLButtonDown(UINT flags, CPoint p);
    void OnLButtonUp(UINT flags, CPoint p);
    void OnLButtonDblClk(UINT flags, CPoint p);
    void OnRButtonDown(UINT flags, CPoint p);
    void OnRButtonUp(UINT flags, CPoint p);
    void OnMouseMove(UINT flags, CPoint p);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnKeyUp(UINT key, UINT repeat, UINT flags);
    void OnDropFiles(HDROP drop);
    void OnHScroll(UINT code, UINT pos, CScrollBar *bar);
    void OnVScroll(UINT code, UINT pos, CScrollBar *bar);
    BOOL OnMouseWheel(UINT keys, short delta, CPoint screen);
    void OnZoomAuto();
    void OnUpdateZoomAuto(CCmdUI *ui);
    void OnZoomIn();
    void OnUpdateZoomIn(CCmdUI *ui);
    void OnZoomOut();
    void OnUpdateZoomOut(CCmdUI *ui);
    void OnContextMenuKey();
    void OnUpdateContextMenuKey(CCmdUI *ui);

    // The drop's placements, after the paths were read: the first file into
    // the empty frame under the drop point, then on through the page's
    // empty frames and the following pages.
    static void placeDroppedFiles(LumoroViewSite &site, CWnd *owner, const CStringArray &paths, const PointF &at);

    // ---- edit commands (CLumoroViewEdit.cpp) ----------------------------------
    // The book's selected units moved to another page through the main
    // window's commands, as the menu sends them: cut, the page made current
    // (bound), then paste and centring on its visible side in one undo group
    // of that page. False, with nothing sent, when nothing is selected or
    // the page is not there.
    static bool moveSelectionToPage(CAlbumBook &book, int index, CWnd *mainWindow);
    // Where a paste lands on a page of the kind: the middle of its visible
    // side (the cover's right half, the back cover's left half).
    static PointF pastePoint(int pageKind, int width, int height);
    // The visible side of a page of the kind, as a valid rectangle.
    static QZ::FloatRect visibleSide(int pageKind, int width, int height);
    // The marker and grid dialogs, filled by the caller; true on OK.
    virtual bool runMarkerDialog(CDlgBookMark &dialog);
    virtual bool runGridDialog(CDlgGridSetup &dialog);

    void OnEditUndo();
    void OnUpdateEditUndo(CCmdUI *ui);
    void OnEditRedo();
    void OnUpdateEditRedo(CCmdUI *ui);
    void OnEditCut();
    void OnUpdateEditCut(CCmdUI *ui);
    void OnEditCopy();
    void OnUpdateEditCopy(CCmdUI *ui);
    void OnEditPaste();
    void OnUpdateEditPaste(CCmdUI *ui);
    void OnEditDuplicate();
    void OnUpdateEditDuplicate(CCmdUI *ui);
    void OnEditClear();
    void OnUpdateEditClear(CCmdUI *ui);
    void OnEditSelectAll();
    void OnUpdateEditSelectAll(CCmdUI *ui);
    void OnEditSelectNone();
    void OnUpdateEditSelectNone(CCmdUI *ui);
    void OnMarkerInsert();
    void OnUpdateMarkerInsert(CCmdUI *ui);
    void OnMarkerEdit();
    void OnUpdateMarkerEdit(CCmdUI *ui);
    void OnMarkerRemove();
    void OnUpdateMarkerRemove(CCmdUI *ui);
    void OnGrid();
    void OnUpdateGrid(CCmdUI *ui);
    void OnSnap();
    void OnUpdateSnap(CCmdUI *ui);
    void OnPreviousPage();
    void OnUpdatePreviousPage(CCmdUI *ui);
    void OnNextPage();
    void OnUpdateNextPage(CCmdUI *ui);
    void OnCentre();
    void OnUpdateCentre(CCmdUI *ui);
    void OnCentreAny();
    void OnUpdateCentreAny(CCmdUI *ui);

    // ---- text edits (CLumoroViewText.cpp) ------------------------------------
    // The one selected shape text (32808) or text frame, caption included
    // (32810), in the text dialog through the drafter: one undo group, the
    // frame's tag set again on its new text.
    void OnShapeTextEdit();
    void OnUpdateShapeTextEdit(CCmdUI *ui);
    void OnTextFrameEdit();
    void OnUpdateTextFrameEdit(CCmdUI *ui);
    // ---- arrange and transform commands (CLumoroViewArrange.cpp) ---------------
    // The picture of a new photo frame: the file's picture on a transparent
    // ground, or the grey placeholder when it does not load.
    static QZ::FBitmap *photoFramePicture(const CString &path);
    // The arrange dialogs (rotation, scaling, bitmap frame, clip, mesh),
    // filled by the caller; true on OK.
    virtual bool runArrangeDialog(CDialog &dialog);
    // Where the clip command keeps the chosen mask until the new record has
    // copied it: "Mask.qzf" in the temporary folder.
    virtual CString clipMaskPath();

    void OnInsertPhotoFrame();
    void OnUpdateInsertPhotoFrame(CCmdUI *ui);
    void OnInsertTextFrame();
    void OnInsertShapeText();
    void OnUpdateInsertText(CCmdUI *ui);
    void OnFit();
    void OnUpdateFit(CCmdUI *ui);
    void OnToFront();
    void OnToBack();
    void OnLock();
    void OnUpdateOrder(CCmdUI *ui);
    void OnUnlock();
    void OnUpdateUnlock(CCmdUI *ui);
    void OnRevertPhoto();
    void OnUpdateRevertPhoto(CCmdUI *ui);
    void OnResetSize();
    void OnUpdateResetSize(CCmdUI *ui);
    void OnBitmapFrame();
    void OnUpdateBitmapFrame(CCmdUI *ui);
    void OnBitmapFrameRemove();
    void OnUpdateBitmapFrameRemove(CCmdUI *ui);
    void OnClipPhoto();
    void OnUpdateClipPhoto(CCmdUI *ui);
    void OnFlipVertical();
    void OnFlipHorizontal();
    void OnUpdateFlip(CCmdUI *ui);
    void OnRotate180();
    void OnRotateLeft();
    void OnRotateRight();
    void OnRotateFree();
    void OnRotateAngle();
    void OnUpdateRotate(CCmdUI *ui);
    void OnScale();
    void OnUpdateScale(CCmdUI *ui);
    void OnMesh();
    void OnUpdateDeform(CCmdUI *ui);
    // Align (32839) and distribute (32840) the selection within the page:
    // the dialog's kind over the page less the margin, on a cover or back
    // cover its visible side only; one step.
    static QZ::FloatRect arrangeFrame(int pageKind, int width, int height, float marginMm);
    void OnAlignInPage();
    void OnDistributeInPage();
    void OnUpdateAlignInPage(CCmdUI *ui);
    void OnUpdateDistributeInPage(CCmdUI *ui);
    // ---- logos (CLumoroViewLogo.cpp) --------------------------------------------
    // A new logo from the logo library's editor, at logoPosition, tagged
    // "BL  " with its source data; one undo group.
    void OnLogoInsert();
    void OnUpdateLogoInsert(CCmdUI *ui);
    // The one selected logo through the library again: its picture replaced
    // in place and its source data stored anew; Cancel changes nothing.
    void OnLogoEdit();
    void OnUpdateLogoEdit(CCmdUI *ui);
    // The middle of the page, on a cover of its front face, on a back cover
    // of its back face.
    static PointF logoPosition(int pageKind, int width, int height);
    // ---- photo commands (CLumoroViewPhoto.cpp) ---------------------------------
    // The one selected photo handed to the outside image editor as
    // externalEditPath and taken back, when the editor changed the file (its
    // full time or size), as a new record in one undo step; the file goes.
    void OnExternalEdit();
    void OnUpdateExternalEdit(CCmdUI *ui);
    // "Photo.qzf" in the temporary folder.
    virtual CString externalEditPath();
    // Runs program folder + "Pictrel.exe" on the file until it ends, the
    // main window disabled and the thread's messages dispatched; false when
    // it cannot be started.
    virtual bool runExternalEditor(const CString &path);
    // The photo's picture again at the thumbnail size chosen with OK, one
    // undo step; the same size changes nothing.
    void OnThumbnailQuality();
    void OnUpdateThumbnailQuality(CCmdUI *ui);
    virtual bool runThumbnailDialog(CDlgPhotoInfo &dialog);
    // The photo's record in the property dialog.
    void OnPhotoProperty();
    void OnUpdatePhotoProperty(CCmdUI *ui);
    // ---- photo import (CLumoroViewImport.cpp) ----------------------------------
    // For the process, empty at start (My Pictures when first used): the
    // folder of the last folder import that found pictures, and the folder
    // of the first file of the last file choice.
    static CString lastImportFolder;
    static CString lastFileFolder;
    // The files in list order into the first empty photo frame, moving on
    // through the inner pages and adding pages, under the progress display;
    // the number placed.
    static int placeImportList(LumoroViewSite &site, CWnd *owner, const CStringArray &paths);
    // The questions of the import commands, overridable by tests: the memory
    // card prompt (true for OK), the removable drives D to Z (drive numbers),
    // the drive, folder and file choices (true when something was chosen),
    // the messages.
    virtual bool confirmMemoryCard();
    virtual void removableDrives(QZ::Array<int> &drives);
    virtual bool chooseDrive(CString &path);
    virtual bool chooseFolder(CString &path);
    virtual bool chooseFiles(CStringArray &paths, const CString &folder);
    virtual void showMessage(const char *text, UINT type);
    // "%d枚取り込みました。" with the number placed.
    void reportImport(int placed);
    void OnImportMemory();
    void OnImportFolder();
    void OnImportFiles();
    void OnUpdateImport(CCmdUI *ui);

protected:
    DECLARE_MESSAGE_MAP()

private:
    // The client point of a message in the view's logical coordinates.
    CPoint toLogical(CPoint p);
    void scrollAxisMessage(int bar, UINT code, UINT pos);
    // The site's book when there is a current page, else none.
    CAlbumBook *editBook() const;
    // The window that opens the system clipboard (the main window).
    HWND clipboardWindow() const;
    // Opens the one selected unit when it is of the category.
    void editSelectedText(uint32_t category);
    bool oneSelectedOf(uint32_t category) const;
    // Whether the selection may be centred; with categories only photos,
    // frames and pictures may be among it.
    bool canCentre(bool checkCategories) const;
    void centreSelection();
    // The book when its tool edits vector units, with a current page.
    CAlbumBook *vectorBook() const;
    // The one selected unit when it alone is selected and is a photo.
    QZ::FStroke::Unit *singlePhoto() const;
    bool canFit() const;
    QZ::FStroke::Unit *singleLogo() const;
    // The picture (taken) as a new logo unit, or in place of `replace`,
    // tagged with the source data, in one undo group.
    void placeLogo(QZ::FBitmap *picture, QZ::FStroke::Unit *replace, const std::vector<uint8_t> &source);
    bool canArrangeInPage(int mode) const;
    void arrangeInPage(CDlgPosLabel &dialog, int mode);
    bool canResetSize() const;
    bool canFlip() const;
    bool canRotate() const;
    // A new photo record of the files in the album folder, then the unit
    // re-tagged with it (added to the book), or untagged when no record
    // can be made or its files do not copy.
    void retagWithNewRecord(QZ::FStroke::Unit *unit, const CString &picture, const CString &edited,
                            const CString &mask);
    // The page list repainted and the document marked modified.
    void markerChanged();
    static LumoroViewSite *defaultSite;
    LumoroViewSite *siteOverride = nullptr;
    mutable LumoroDocViewSite docSite{this};
    bool drawTimerOn = false;
};
