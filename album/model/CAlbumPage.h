#pragma once
// One spread of an album (the cover, an inner page or the back cover): a
// four-layer picture (texture, vector layer, binding strip, panel), the
// photo records read with it, its marker, its display caches and thumbnail,
// its undo history, and the pictures made from it for preview, print and
// export. Windows tree; user-interface thread only.
#include "album/model/EncodedStreams.h"
#include "album/model/YUndo.h"
#include "framework/core/Array.h"
#include "framework/core/Point.h"
#include "framework/core/colour/FColor.h"
#include "framework/tools/Pinsel.h"
#include "platform/mfc/Geometry.h"
#include "platform/mfc/String.h"

#include <cstdint>

class CAlbumPhotoInfo;
class CBitmap;
class CDC;

namespace QZ {
class ARCBase;
class CacheView;
class FBitmap;
class FBitmapRoot;
} // namespace QZ

// What a page asks of the book that owns it. The album book derives from it
// (beside QZ::Pinsel) and hands itself to CAlbumPage::setBook.
class CAlbumPageOwner {
public:
    virtual ~CAlbumPageOwner() = default;

    // The book's tool host (the book itself), to which the page forwards
    // the editing view's input, idle time and undo.
    virtual QZ::Pinsel *pageToolHost() = 0;
    // The cover and binding pictures loaded from the album folder before
    // reading (none when absent); the page reader copies them.
    virtual QZ::FBitmap *getCoverPicture() = 0;
    virtual QZ::FBitmap *getBindingPicture() = 0;
    // Searches every page's records, then the book's own list.
    virtual CAlbumPhotoInfo *findPhotoInfo(int32_t id) = 0;
    // Appends a record to the book's own list (taken); false for none.
    virtual bool addPhotoInfo(CAlbumPhotoInfo *info) = 0;
    virtual bool isPreviewMode() const = 0;
    virtual bool isPrintMode() const = 0;
};

class CAlbumPage {
public:
    enum PageKind : int32_t { kCover = 1, kInnerPage = 2, kBackCover = 3 };
    enum LayerIndex : int { kTextureLayer = 0, kVectorLayer = 1, kBindingLayer = 2, kPanelLayer = 3 };

    // The throw-away tool host of edits outside the editing view: every undo
    // step handed to it is deleted, so those edits are not recorded.
    class TmpPinsel : public QZ::Pinsel {
    public:
        explicit TmpPinsel(QZ::FBitmap *bitmap);
        ~TmpPinsel() override;
        void takeUndo(const void *view, QZ::Pinsel *host, QZ::FBitmap::UndoAry *step) override;
        // Attaches the stroke-input router to a document (none detaches).
        void attach(QZ::FStroke::Basis *document);
    };

    // An empty page for reading: no bitmap, caches or undo controller.
    CAlbumPage();
    // A new page built from the page parameters (paths may be none); with
    // buildCaches the caches, thumbnail and undo controller are made too.
    CAlbumPage(int kind, int width, int height, int32_t reservedA, int32_t reservedB, const CString *texturePath,
               const CString *bindingPath, const CString *templatePath, bool buildCaches);
    // Hands the page's photo records to its book (or deletes them without
    // one) and deletes everything the page owns.
    virtual ~CAlbumPage();
    CAlbumPage(const CAlbumPage &) = delete;
    CAlbumPage &operator=(const CAlbumPage &) = delete;

    int getPageType() const { return pageKind; }
    QZ::FBitmapRoot *getBitmap() const { return pageBitmap; }
    QZ::CacheView *getViewCache() const { return viewCache; }
    QZ::CacheView *getThumbnailCache() const { return thumbnailCache; }
    CBitmap *getThumbnailBitmap() const { return thumbnailBitmap; }
    YUndoControl *getUndoControl() const { return undoControl; }
    void setBook(CAlbumPageOwner *owner) { book = owner; }
    CAlbumPageOwner *getBook() const { return book; }
    // 0 and 0 without a page bitmap.
    void getPageSize(int &width, int &height) const;
    void getThumbnailSize(int &width, int &height) const
    {
        width = thumbnailWidth;
        height = thumbnailHeight;
    }
    CString getTexturePath() const { return texturePath; }
    CString getBindingPath() const { return bindingPath; }
    CString getTemplatePath() const { return templatePath; }
    // The first of the page's own records with the id; none when absent.
    CAlbumPhotoInfo *findPhotoInfo(int32_t id) const;
    QZ::Array<CAlbumPhotoInfo *> &getPhotoInfos() { return photoInfos; }
    // The vector layer and its document; none without them.
    QZ::FBitmap *getVectorLayer() const;
    QZ::FStroke::Basis *getVectorDocument() const;

    // ---- The page record ------------------------------------------------------

    // Reads a page record into an empty page whose book is set; the album
    // folder goes to each photo record's read. Builds the caches on success.
    // False for a bad reserved pair or end mark, a stored path outside the
    // program's data folders, or a layer that cannot be made; a short read
    // throws the archive's error.
    bool read(QZ::ARCBase &archive, const CString &albumFolder);
    // False when a photo unit's record is missing or fails to write (the
    // archive then holds a partial record). Framework errors pass on.
    bool write(QZ::ARCBase &archive);
    // The vector layer's stream as last written, copied by the next write
    // while the layer's signature is the same (layerStreamSignature).
    EncodedStream &writtenVectorStream() { return vectorStream; }
    // Test seams: the pictures' streams coded anew (not copied) since the
    // program started (the pages' vector layers, the info file's picture),
    // and whether written streams are kept at all.
    static int streamsEncoded;
    static bool keepWrittenStreams;

    // ---- Editing outside the view ---------------------------------------------

    // A new page of the same kind, reserved values, paths, layer tree and
    // view zoom, whose photo cells are empty and carry new ids; none when
    // the tree cannot be copied.
    CAlbumPage *duplicateLayout();
    // Replace the picture of layer 0 or 2; false and nothing changed when
    // the picture cannot be had.
    bool changeTexture(const CString &path);
    bool changeBinding(const CString &path);

    // ---- Building ---------------------------------------------------------------

    // The four-layer tree of a page, none when memory runs out.
    static QZ::FBitmapRoot *buildLayerTree(int kind, int width, int height, const CString &texturePath,
                                           const CString &bindingPath, QZ::FBitmap *templ, int quarterTurns,
                                           float scale);
    // The vector layer from a template (a copy of it), or an empty one.
    static QZ::FBitmap *buildVectorLayer(int width, int height, QZ::FBitmap *templ, int quarterTurns);
    // The text behind the n-th backslash from the end (code-page-932 aware);
    // the path unchanged when it has fewer than n.
    static CString keepLastComponents(const CString &path, int n);
    // A stored path cut to n components and placed below the program's
    // Env\Lumoro\ folder; false (path unchanged) when the cut path is not a
    // plain relative path.
    static bool rebaseStoredPath(CString &path, int n);

    // ---- Caches and thumbnail ---------------------------------------------------

    // The page fitted into 320 x 320, keeping its aspect ratio.
    static void computeThumbnailSize(int pageWidth, int pageHeight, int &width, int &height);
    // The view cache, the thumbnail cache, the thumbnail (rendered fully)
    // and the undo controller.
    void buildCaches();
    // One draw with the budget, or with step -1 until done; true when the
    // first draw left work. False without cache or thumbnail bitmap.
    bool renderThumbnail(int step);
    bool drawThumbnail(CDC *dc, int x, int y, int width, int height);
    void setViewMargins(int a, int b, int c, int d);
    bool invalidateCaches(bool flag);
    bool invalidateRect(const CRect &rect);

    // ---- Editing view -------------------------------------------------------------

    bool drawView(CDC *dc, int originX, int originY, const CRect &rect, int budget);
    // Paints a region of the view outside the page (types 0 to 8); the page
    // kind of the page being drawn is the global surroundPageKind.
    static void paintSurround(CDC *dc, const CRect &rect, int type);
    static int surroundPageKind;

    void buttonDown(const QZ::TmpPoint<float> &point, int button, uint32_t keys);
    void buttonUp(const QZ::TmpPoint<float> &point, int button, uint32_t keys);
    void mouseMove(const QZ::TmpPoint<float> &point, int button, uint32_t keys);
    void rightButtonDown(const QZ::TmpPoint<float> &point, int button, uint32_t keys);
    void rightButtonUp(const QZ::TmpPoint<float> &point, int button, uint32_t keys);
    void keyDown(int virtualKey, int repeat);
    void keyUp(int virtualKey, int repeat);
    void onIdle();

    // ---- Undo -----------------------------------------------------------------------

    void undo();
    void redo();
    bool canUndo() const;
    bool canRedo() const;
    // The book's tool host finishes and deletes every aid engaged on the
    // page bitmap; true when there was one.
    bool finishPendingAids();
    // Opens or closes an undo group on the page's controller (0 without).
    int undoGroup(bool open);

    // ---- Preview, print and export --------------------------------------------------

    // Source and destination parts of a selector along the axis across the
    // halves (S the page's span, D the destination's); false for a selector
    // outside the table (nothing is drawn).
    static bool selectorParts(int selector, int sourceSpan, int destSpan, bool forPrint, int &sourceFrom,
                              int &sourceLength, int &destFrom, int &destLength);
    // Pieces of a print along the split axis and the whole one.
    static int printPieces(int selector, int destSpan, bool splitAxis);

    bool buildPreviewBitmap(CDC *dc, bool withTexture, bool withBinding);
    bool freePreviewBitmap();
    bool drawPreview(CDC *dc, int left, int top, int right, int bottom, int xOffset, int yOffset, bool withTexture,
                     bool withBinding, int selector);
    bool buildPrintBitmap(CDC *dc, int quarterTurns, bool withTexture, bool withBinding);
    bool freePrintBitmap();
    bool printPage(CDC *dc, const CRect &dest, int xOffset, int yOffset, int quarterTurns, bool withTexture,
                   bool withBinding, int selector);
    static bool drawPrintBand(CDC *dc, QZ::FBitmap *printBitmap, const CRect &source, const CRect &dest);
    CBitmap *getPreviewBitmap() const { return previewBitmap; }
    QZ::FBitmap *getPrintBitmap() const { return printBitmap; }
    // A new opaque RGB picture of the whole page (panel included) fitted
    // into the maximum size; the caller owns it. None on failure.
    QZ::FBitmap *renderFlatImage(int maxWidth, int maxHeight);

    // ---- Marker (set by the view's marker commands) -------------------------------

    bool markerFlag;
    CString markerLabel;
    QZ::WRGBColor markerColour;
    // Restores the default label and colour and clears the flag.
    void resetMarker();

private:
    void setDefaults();
    // The editing view's guides (the selection's marks) brought up to the
    // document after the tool host handled an input: the area of marks that
    // came or went is marked for redrawing, so none stays on the screen.
    void refreshViewGuides();
    // Fills the photo units of a tree's vector layer from their records'
    // output pictures (a copy of the page's document).
    void fillPhotoUnits(QZ::FBitmap *root, QZ::FStroke::Basis *document);

    int32_t pageKind;
    int32_t reservedA, reservedB;
    CAlbumPageOwner *book; // not owned
    QZ::FBitmapRoot *pageBitmap;
    QZ::CacheView *viewCache;
    QZ::CacheView *thumbnailCache;
    CBitmap *thumbnailBitmap;
    YUndoControl *undoControl;
    int32_t thumbnailWidth, thumbnailHeight;
    CString texturePath;
    CString bindingPath;
    CString templatePath;
    QZ::Array<CAlbumPhotoInfo *> photoInfos;
    CBitmap *previewBitmap;
    QZ::FBitmap *printBitmap;
    EncodedStream vectorStream;
};

// One undo group on a page (none without a page), closed however the scope
// is left.
class CAlbumPageUndoGroup : public YUndoGroup {
public:
    explicit CAlbumPageUndoGroup(CAlbumPage *page) : YUndoGroup(page ? page->getUndoControl() : nullptr) {}
};
