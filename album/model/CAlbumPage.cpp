#include "album/model/CAlbumPage.h"

#include "album/model/CAlbumPhotoInfo.h"
#include "album/model/YUndo.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/display/cache/CacheView.h"
#include "platform/mfc/win32/Gdi.h"

int CAlbumPage::surroundPageKind = 0;

CAlbumPage::TmpPinsel::TmpPinsel(QZ::FBitmap *bitmap) : QZ::Pinsel(bitmap, nullptr) {}

CAlbumPage::TmpPinsel::~TmpPinsel() { attach(nullptr); }

void CAlbumPage::TmpPinsel::takeUndo(const void *, QZ::Pinsel *, QZ::FBitmap::UndoAry *step) { delete step; }

void CAlbumPage::TmpPinsel::attach(QZ::FStroke::Basis *document) { drafter.setBasis(document); }

CAlbumPage::CAlbumPage()
    : pageKind(0), reservedA(0), reservedB(0), book(nullptr), pageBitmap(nullptr), viewCache(nullptr),
      thumbnailCache(nullptr), thumbnailBitmap(nullptr), undoControl(nullptr), thumbnailWidth(0),
      thumbnailHeight(0), photoInfos(0, 16), previewBitmap(nullptr), printBitmap(nullptr)
{
    setDefaults();
}

void CAlbumPage::setDefaults()
{
    markerFlag = false;
    markerLabel = "マーカー";
    markerColour = QZ::WRGBColor(65535, 65535, 0, 65535);
}

void CAlbumPage::resetMarker() { setDefaults(); }

CAlbumPage::CAlbumPage(int kind, int width, int height, int32_t resA, int32_t resB, const CString *texture,
                       const CString *binding, const CString *templ, bool withCaches)
    : CAlbumPage()
{
    pageKind = kind;
    reservedA = resA;
    reservedB = resB;
    (void)width;
    (void)height;
    (void)texture;
    (void)binding;
    (void)templ;
    (void)withCaches;
}

CAlbumPage::~CAlbumPage()
{
    delete undoControl;
    for (int i = photoInfos.count - 1; i >= 0; --i) {
        CAlbumPhotoInfo *info = photoInfos.items[i];
        if (!info)
            continue;
        if (!book || !book->addPhotoInfo(info))
            delete info;
    }
    photoInfos.removeAll();
    delete pageBitmap;
    delete thumbnailBitmap;
    delete previewBitmap;
    delete printBitmap;
}

void CAlbumPage::getPageSize(int &width, int &height) const
{
    width = pageBitmap ? pageBitmap->width : 0;
    height = pageBitmap ? pageBitmap->height : 0;
}

CAlbumPhotoInfo *CAlbumPage::findPhotoInfo(int32_t id) const
{
    for (CAlbumPhotoInfo *info : photoInfos)
        if (info && info->id == id)
            return info;
    return nullptr;
}

QZ::FBitmap *CAlbumPage::getVectorLayer() const
{
    return pageBitmap && pageBitmap->layerCount() > kVectorLayer ? pageBitmap->layerAt(kVectorLayer) : nullptr;
}

QZ::FStroke::Basis *CAlbumPage::getVectorDocument() const
{
    QZ::FBitmap *layer = getVectorLayer();
    return layer ? layer->pathDocument.get() : nullptr;
}

bool CAlbumPage::read(QZ::ARCBase &, const CString &) { return false; }
bool CAlbumPage::write(QZ::ARCBase &) { return false; }
CAlbumPage *CAlbumPage::duplicateLayout() { return nullptr; }
bool CAlbumPage::changeTexture(const CString &) { return false; }
bool CAlbumPage::changeBinding(const CString &) { return false; }

QZ::FBitmapRoot *CAlbumPage::buildLayerTree(int, int, int, const CString &, const CString &, QZ::FBitmap *, int,
                                            float)
{
    return nullptr;
}

QZ::FBitmap *CAlbumPage::buildVectorLayer(int, int, QZ::FBitmap *, int) { return nullptr; }
CString CAlbumPage::keepLastComponents(const CString &path, int) { return path; }
bool CAlbumPage::rebaseStoredPath(CString &, int) { return false; }

void CAlbumPage::computeThumbnailSize(int, int, int &width, int &height)
{
    width = 320;
    height = 320;
}

void CAlbumPage::buildCaches() {}
bool CAlbumPage::renderThumbnail(int) { return false; }
bool CAlbumPage::drawThumbnail(CDC *, int, int, int, int) { return false; }
void CAlbumPage::setViewMargins(int, int, int, int) {}
bool CAlbumPage::invalidateCaches(bool) { return false; }
bool CAlbumPage::invalidateRect(const CRect &) { return false; }
bool CAlbumPage::drawView(CDC *, int, int, const CRect &, int) { return false; }
void CAlbumPage::paintSurround(CDC *, const CRect &, int) {}
void CAlbumPage::buttonDown(const QZ::TmpPoint<float> &, int, uint32_t) {}
void CAlbumPage::buttonUp(const QZ::TmpPoint<float> &, int, uint32_t) {}
void CAlbumPage::mouseMove(const QZ::TmpPoint<float> &, int, uint32_t) {}
void CAlbumPage::rightButtonDown(const QZ::TmpPoint<float> &, int, uint32_t) {}
void CAlbumPage::rightButtonUp(const QZ::TmpPoint<float> &, int, uint32_t) {}
void CAlbumPage::keyDown(int, int) {}
void CAlbumPage::keyUp(int, int) {}
void CAlbumPage::onIdle() {}

void CAlbumPage::undo()
{
    if (undoControl)
        undoControl->undo();
}

void CAlbumPage::redo()
{
    if (undoControl)
        undoControl->redo();
}

bool CAlbumPage::canUndo() const { return undoControl && undoControl->canUndo(false); }
bool CAlbumPage::canRedo() const { return undoControl && undoControl->canRedo(); }
bool CAlbumPage::finishPendingAids() { return false; }
int CAlbumPage::undoGroup(bool open) { return undoControl ? undoControl->undoGroup(open) : 0; }

bool CAlbumPage::selectorParts(int, int, int, bool, int &, int &, int &, int &) { return false; }
int CAlbumPage::printPieces(int, int, bool) { return 1; }
bool CAlbumPage::buildPreviewBitmap(CDC *, bool, bool) { return false; }
bool CAlbumPage::freePreviewBitmap() { return true; }
bool CAlbumPage::drawPreview(CDC *, int, int, int, int, int, int, bool, bool, int) { return false; }
bool CAlbumPage::buildPrintBitmap(CDC *, int, bool, bool) { return false; }
bool CAlbumPage::freePrintBitmap() { return true; }
bool CAlbumPage::printPage(CDC *, const CRect &, int, int, int, bool, bool, int) { return false; }
bool CAlbumPage::drawPrintBand(CDC *, QZ::FBitmap *, const CRect &, const CRect &) { return true; }
QZ::FBitmap *CAlbumPage::renderFlatImage(int, int) { return nullptr; }
void CAlbumPage::fillPhotoUnits(QZ::FBitmap *, QZ::FStroke::Basis *) {}
