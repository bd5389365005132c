#pragma once
// An album in memory: its pages in album order (cover first, back cover
// last), the page being edited, the photo records no page holds, the album
// settings and the album-wide cover, spine and binding pictures. The book is
// also the editing window's tool host: the view's input reaches the current
// page through it, and every finished undo step goes through it to the undo
// controller of the page it came from. User-interface thread only.
#include "album/model/CAlbumBookInfo.h"
#include "album/model/CAlbumPage.h"
#include "album/model/PastedUnits.h"
#include "framework/core/Array.h"
#include "framework/tools/Pinsel.h"
#include "platform/mfc/Geometry.h"

#include <cstdint>
#include <memory>

namespace QZ {
namespace FStroke {
class AttrString;
} // namespace FStroke
} // namespace QZ

class CAlbumPhotoInfo;
class CArchive;
namespace KV {
class UnitInfo;
} // namespace KV
class CDC;
class CLumoroDoc;

class CAlbumBook : public QZ::Pinsel, public CAlbumPageOwner, public PasteRecords {
public:
    // Copies the settings; current page -1; the spine picture is loaded from
    // the settings' spine image, else a white 64 x 64 RGB bitmap. The pages
    // come from createPages or read.
    CAlbumBook(CLumoroDoc *document, const CAlbumBookInfo &settings);
    // Deletes the pages last to first, releases and deletes the book's own
    // photo records, deletes the three pictures.
    ~CAlbumBook() override;
    CAlbumBook(const CAlbumBook &) = delete;
    CAlbumBook &operator=(const CAlbumBook &) = delete;

    // ---- Whole book ---------------------------------------------------------------

    // Cover, max(1, n - 2) inner pages, back cover; current page 0, bound.
    // A page that cannot be made is left out. True.
    bool createPages(int pageCount);
    // The album data file (Bramwick.qza) into a book made by the constructor
    // whose cover, spine and binding pictures the caller has loaded. False
    // for a header that is not the album's (or a later version), fewer than
    // 3 pages, a page record, reserved pair or end mark that fails. Short
    // data throws QZ::ErrBadData; class-library file errors pass through.
    // After a failure or an exception the album folder's list of photo files
    // in use is what it was before the read.
    bool read(CArchive &archive);
    // The album data file. False when the settings record or a page record
    // fails to write (a photo unit without a record); class-library file
    // errors and framework errors pass through. After a failure or an
    // exception the list of photo files in use is what it was before.
    bool write(CArchive &archive);
    // The album info file (Bramwick.INI): header, 64-byte title, the right
    // half of the cover as a QZF stream when the cover has a page bitmap.
    // True; class-library file errors and framework errors pass through.
    bool writeInfoFile(CArchive &archive);
    // The info file in the book's folder, when its picture reads back as the
    // one writeInfoFile would store now: its stream is kept, so that the
    // next write copies it (the document calls it after a read).
    void keepStoredInfoPicture();
    // A new album's Parts pictures, info file and data file in the settings'
    // folder. Each file is written beside its target and replaces it only
    // when complete. False when the info or the data file fails (the data
    // file is not written after a failed info file); the Parts pictures'
    // results are ignored.
    bool saveNewAlbumFiles();

    // ---- Settings -----------------------------------------------------------------

    CAlbumBookInfo &getSettings() { return settings; }
    const CString &getTitle() const { return settings.title; }
    void setTitle(const CString &title) { settings.title = title; }
    // Ends with a backslash.
    const CString &getFolderPath() const { return settings.folderPath; }
    // The album's folder now has this name (ending with a backslash): the
    // photo records and the folder's list of files in use follow it, so that
    // the copies no saved page names are still released there.
    void folderMoved(const CString &folder);
    void getPageSize(int &width, int &height) const;
    int32_t getBookId() const { return bookStamp; }
    int getPhotoResolution() const { return settings.photoResolution; }
    // Clamped to 64..1600.
    void setPhotoResolution(int resolution);
    void setTitleColour(int32_t colour) { settings.titleColour = colour; }
    void setCoverTexture(const CString &path, int option);
    const CString &getCoverTexture() const { return settings.coverTexture; }
    void setBackTexture(const CString &path, int option);
    void setBindingImage(const CString &path);
    const CString &getBindingImage() const { return settings.innerBinding; }
    void setInnerTexture(const CString &path) { settings.innerTexture = path; }
    const CString &getInnerTexture() const { return settings.innerTexture; }
    void setInnerTemplate(const CString &path) { settings.innerTemplate = path; }
    const CString &getInnerTemplate() const { return settings.innerTemplate; }
    // Replaces the spine picture when the file loads; else nothing changes.
    void setSpineImage(const CString &path, int option);

    // ---- Pages and the current page -----------------------------------------------

    int getPageCount() const { return pages.count; }
    CAlbumPage *getPage(int index) const;
    int getCurrentPageIndex() const { return currentPage; }
    CAlbumPage *getCurrentPage() const { return getPage(currentPage); }
    // By kind: a cover at 0, an inner page before a closing back cover, a
    // back cover at the end. Whether the page was selected (false without
    // select or without a page).
    bool addPage(CAlbumPage *page, bool select);
    // At index (negative appends); without a page a new inner page is made.
    // False only when no page can be made.
    bool insertPage(int index, bool select, CAlbumPage *page);
    // A new inner page added by kind; false when it cannot be made.
    bool appendPage(bool select);
    // The page goes (its photo records to the book's own list) and the page
    // now at the index is made current; nothing for an index out of range.
    void deletePage(int index);
    bool selectPage(CAlbumPage *page, bool bind);
    bool setCurrentPage(int index, bool bind);
    bool bindCurrentPage(int index);
    // The page of a view identity the tool host hands over: the page itself
    // when it belongs to this book, else none.
    CAlbumPage *pageOfView(const void *view) const;

    // ---- Display of pages ---------------------------------------------------------

    int setDisplayZoom(double zoom);
    void setViewMargins(int a, int b, int c, int d);
    bool invalidatePageRect(int index, const CRect &rect);
    bool drawPageStep(CDC *dc, int index, int originX, int originY, const CRect &rect, int budget);
    void idleStep();
    bool drawPageThumbnail(CDC *dc, int index, int x, int y, int width, int height);
    bool renderPageThumbnail(int index, int step);

    void setPreviewMode(bool on);
    bool isPreviewMode() const override { return previewMode; }
    void setPrintMode(bool on);
    bool isPrintMode() const override { return printMode; }
    void dropPreviewRenderings();

    // ---- Sheets: preview, print and page export (CAlbumBookPrint.cpp) -------------------
    // A sheet is named by its first page: without pouch binding sheet 0 holds
    // the cover and the back cover, every other one page; with it, a sheet
    // holds page i and page i + 1.

    // The print settings of the application (its defaults without one).
    struct SheetLayout {
        bool fit = true, texture = true, binding = true, pouch = false;
        float scale = 1.0f;
        // Shift x, y in mm; size x, y in percent.
        float adjust[4] = {0.0f, 0.0f, 100.0f, 100.0f};
    };
    static SheetLayout currentSheetLayout();
    // A page of a sheet and the part of it drawn (its selector).
    struct SheetPart {
        int page, selector;
    };
    // The parts of the sheet at `first` in drawing order (1 or 2; a second
    // pouch page past the last is left out). 0 for a first page outside.
    static int sheetParts(int first, int pageCount, bool pouch, SheetPart parts[2]);
    // Where the printed page goes: its size, its offset from the printable
    // corner and its quarter turns.
    struct PrintPlacement {
        int width, height, x, y, quarterTurns;
    };
    // From the printer's pixels per inch and physical offsets (pixels), the
    // paper (1/100 mm) and the page size.
    static PrintPlacement printPlacement(int dpiX, int dpiY, int offsetX, int offsetY, int paperWidth,
                                         int paperHeight, int pageWidth, int pageHeight, const SheetLayout &layout);
    // The preview's sheet rectangle and the printable frame in an area of
    // width x height, from the paper and its offset (1/100 mm, landscape).
    static void previewPlacement(int width, int height, int offsetX, int offsetY, int paperWidth, int paperHeight,
                                 int pageWidth, int pageHeight, const SheetLayout &layout, CRect &sheet,
                                 CRect &frame);

    bool drawSheetPreview(CDC *dc, int first, int xOffset, int yOffset, int left, int top, int right, int bottom);
    bool printSheet(CDC *dc, int first);
    // A new flat picture of the page (the caller owns it): the page bitmap as
    // it stands, or the page rendered within the maximum size; half mode 1
    // blacks the right half, 2 (or any other) the left. None without one.
    QZ::FBitmap *renderPageImage(int index, int maxWidth, int maxHeight, int halfMode, bool fromPageBitmap);

    // ---- Input forwarding (page index -1: the current page) ---------------------------

    void pointerDown(float x, float y, uint16_t buttons, uint8_t keys, int index);
    void pointerUp(float x, float y, uint16_t buttons, uint8_t keys, int index);
    void pointerMove(float x, float y, uint16_t buttons, uint8_t keys, int index);
    void rightDown(float x, float y, uint16_t buttons, uint8_t keys, int index);
    void rightUp(float x, float y, uint16_t buttons, uint8_t keys, int index);
    void keyDown(int key, int repeat, int index);
    void keyUp(int key, int repeat, int index);
    void setTool(Cmd *command) { setCommand(command, 0); }

    // ---- Photos into the album ----------------------------------------------------------

    // The photo into an empty photo cell of the current page (the target
    // cell when given, whatever it holds), with advance moving on to the
    // next inner page and append adding inner pages when the page has none.
    // False when no cell can be found or made, or the picture does not load
    // or copy. Every change is one undo group on the page the photo lands
    // on; the group is closed on every return.
    bool placePhotoFile(const CString &image, const CString &alternative, const CString &captionFile, bool advance,
                        bool appendPages, QZ::FStroke::Unit *targetCell);
    // Loads the picture (the alternative image first) and places it.
    bool placePhotoInCell(QZ::FStroke::Unit *cell, const CString &image, const CString &alternative,
                          const CString &captionFile);
    // Takes the picture over (deleted in every case). A copy of it reduced to
    // the photo resolution becomes the cell's picture; a new photo record
    // copies the files into the album folder and the cell and its caption
    // take its id, the caption the attribute when one is given (not taken).
    // False without a picture or a cell, or when no copy can be made.
    bool placeBitmapInCell(QZ::FStroke::Unit *cell, QZ::FBitmap *picture, const CString &image,
                           const CString &alternative, QZ::FStroke::AttrString *caption);
    // A new picture unit from a copy of the bitmap, reduced to the photo
    // resolution, in the middle of the current page's visible side (the
    // cover's right half, the back cover's left half), in one undo group.
    // With a source path it is a photo whose record copies the file (a
    // record that cannot be made leaves it untagged); without one an empty
    // photo cell with a fresh id. True when the bitmap was taken (and
    // deleted); false without a bitmap, a current page or its bitmap.
    bool insertBitmap(QZ::FBitmap *bitmap, const CString &sourcePath);
    // A text object (id 0, character size 48) in a 256 x 256 box in the
    // middle of the page, in one undo group; false unless the page is the
    // current page.
    bool insertText(CAlbumPage *page, const char *text);
    // The text of the caption tied to the photo, its attributes kept, as one
    // undo step; a photo without a caption gets one centred on it. False
    // unless the page is the current page and the information is given.
    bool setPhotoCaption(CAlbumPage *page, const KV::UnitInfo *photo, const char *text);
    // Whether the tool host's target layer has a selected unit (what the
    // editing window's move of the selection to another page needs).
    bool hasSelectedUnits() const;

    // Pasted or duplicated units (the selection of the current page) get
    // records of their own (relinkPastedUnits in PastedUnits.h), in one
    // undo group of the page; false without a current page or page bitmap.
    bool relinkPastedUnits();

    // ---- Photo records --------------------------------------------------------------

    // The pages in order, then the book's own list.
    CAlbumPhotoInfo *findPhotoInfo(int32_t id) override;
    bool addPhotoInfo(CAlbumPhotoInfo *record) override;
    QZ::Array<CAlbumPhotoInfo *> &getPhotoInfos() { return photos; }
    // In the book's folder; exceptions of the copy are caught.
    CAlbumPhotoInfo *copyRecord(const CAlbumPhotoInfo &record) override;
    // The id of a record made with no files, which is then dropped.
    uint32_t freshRecordId() override;

    // ---- What the pages ask of their book -------------------------------------------

    QZ::Pinsel *pageToolHost() override { return this; }
    QZ::FBitmap *getCoverPicture() override { return coverPicture; }
    QZ::FBitmap *getBindingPicture() override { return bindingPicture; }

    void clearTextEditFlag() { textEditPending = false; }
    bool isTextEditPending() const { return textEditPending; }
    bool needsPanelRefresh() const { return panelRefresh; }
    void clearPanelRefresh() { panelRefresh = false; }
    CLumoroDoc *getDocument() const { return document; }

    // ---- Tool-host slots --------------------------------------------------------------

    // The step wrapped for the undo controller of the page it came from;
    // the document is marked modified unless it merged. Deleted without a
    // page or a controller.
    void takeUndo(const void *view, Pinsel *host, QZ::FBitmap::UndoAry *step) override;
    // Every album view of the document redrawn as a whole.
    void invalidate(void *view, Pinsel *host, Compose *compose, const QZ::FloatRect &rect) override;
    void captureMouse(void *view, Pinsel *host) override;
    void releaseMouse(void *view, Pinsel *host) override;
    int32_t tickCount() override;
    // A dragged selection never leaves the page.
    int dragOutside(void *view, const PointF &point) override;
    void takeDroppedBitmap(void *view, const PointF &point, QZ::FBitmap *bitmap) override;
    bool editNewString(QZ::FStroke::Unit *unit, int32_t flags) override;
    // 0x8000 unless exactly one text object or shape text is selected; after
    // a change an undo group is open on the current page and the text-edit
    // flag is set: the caller closes the group and clears the flag.
    int32_t editStrings(QZ::FStroke::ObjectList &attrs) override;
    void strokeDocumentModified(QZ::FStroke::Basis *document, int32_t value, int32_t flag) override;

    // A vector record for the page's undo controller, by the same policy.
    virtual void takeStrokeUndo(CAlbumPage *page, QZ::FStroke::Undo *record);
    // A photo record's thumbnail-size change (the previous size) on the
    // page's undo controller.
    virtual void takeThumbnailUndo(CAlbumPage *page, CAlbumPhotoInfo *photo, int32_t previous);

    // Album-wide pictures (owned); the page reader takes the cover and
    // binding pictures for pages whose stored texture or binding refers to
    // them.
    QZ::FBitmap *coverPicture;
    QZ::FBitmap *spinePicture;
    QZ::FBitmap *bindingPicture;

private:
    // Marks the document modified unless the controller merged the record.
    void giveToPage(CAlbumPage *page, class YUndoBase *record);
    CAlbumPage *makePage(int kind);
    // The cover's right half as the info file stores it; none without a
    // cover. Framework errors pass on.
    std::unique_ptr<QZ::FBitmap> composeInfoPicture();
    CAlbumPage *pageAt(int index) const; // -1: the current page
    // The vector document of the tool host's target layer, or none.
    QZ::FStroke::Basis *targetDocument() const;

    CAlbumBookInfo settings;
    bool previewMode;
    bool printMode;
    CLumoroDoc *document; // not owned
    int32_t bookStamp;
    QZ::Array<CAlbumPage *> pages;        // owned
    int32_t currentPage;
    QZ::Array<CAlbumPhotoInfo *> photos;  // owned
    bool panelRefresh;
    bool textEditPending;
    // The info file's picture as last written (copied while the cover's
    // right half is the same picture).
    EncodedStream infoPicture;
};

// Reduces the bitmap's whole tree so that neither side exceeds the limit.
// False without a bitmap or when a side would fall below 1.
bool scaleDownBitmap(QZ::FBitmap *bitmap, int limit);
