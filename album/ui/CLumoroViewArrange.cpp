// The album view's arrange and transform commands: new photo frames, text
// frames and shape texts, fitting, order, lock, reverting and resetting a
// photo, bitmap frames, clipping, flips, turns, scaling and mesh patterns.
// Each builds its aids on the album book's tool host for the current page,
// several in one undo group of the page, and does nothing (and is disabled)
// without a current page or when its state query says no.
#include "album/dialogs/CDlgArrangeRotValue.h"
#include "album/dialogs/CDlgArrangeZoomValue.h"
#include "album/dialogs/CDlgBmpFrame.h"
#include "album/dialogs/CDlgPhotoClip.h"
#include "album/dialogs/MeshPtnDlg.h"
#include "album/model/AlbumBitmaps.h"
#include "album/model/AlbumFiles.h"
#include "album/model/AlbumHelpers.h"
#include "album/model/CAlbumBook.h"
#include "album/model/CAlbumPage.h"
#include "album/model/CAlbumPhotoInfo.h"
#include "album/model/UnitTags.h"
#include "album/ui/CLumoroView.h"
#include "album/ui/ViewIds.h"
#include "controls/SpecialFolders.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/imageio/YImageAccess.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/stroke/Aid.h"
#include "framework/stroke/AttrBitmap.h"
#include "framework/stroke/AttrColor.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Drafter.h"
#include "framework/stroke/Unit.h"
#include "framework/stroke/UnitMesh.h"
#include "framework/tools/AidModify.h"
#include "framework/tools/CommandState.h"
#include "framework/tools/PinselAids.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

using QZ::FBitmap;
using QZ::FStroke::Unit;

// What fitting, resetting the size and centring accept among the selection.
constexpr uint32_t kPictureCategories = kCategoryPicture | kCategoryImage | kCategoryPhoto | kCategoryEmptyCell;
// Thumbnail size of the records these commands make.
constexpr int kRecordThumbnail = 320;
// The longer side a reset photo gets, in page pixels.
constexpr float kResetSide = 320.0f;
// Equals 3.141592 / 180, so a dialog angle of 90 degrees becomes 1.570796 radians.
constexpr double kRadiansPerDegree = 0.01745328888888889;
// One hundred pixels to the inch: 100 pixels make 25.4 mm. It is used only for the sizes the scale
// dialog starts from; the scaling itself works with percentages.
constexpr float kMillimetresPerPixel = 0.254f;
// A mask number above this chooses the soft-edged set.
constexpr int kSoftEdgeFlag = 0x1000;
// The line width attribute kind a removed bitmap frame is replaced in.
constexpr int32_t kFrameAttrKind = 516;
// Passed along with a newly chosen frame image. The frame dialog supplies the two sizes and the
// gap, but not this value.
constexpr float kFixedFrameWidth = 30.0f;

// A vector aid wrapped for the tool host and started on the page.
template <class Wrapper, class Inner>
void startPath(CAlbumBook &book, CAlbumPage *page, Inner *inner)
{
    // The inner aid already exists when this is called, so it is held here until the wrapper has
    // been built around it. If creating the wrapper throws, the inner aid is freed; once the
    // wrapper stands, ownership passes to it, and releasing any earlier would leave a gap with no
    // owner.
    std::unique_ptr<Inner> held(inner);
    auto *aid = new Wrapper(page, held.get());
    held.release();
    book.startAid(aid, 0);
}

// Starts the aid that writes a tag of the given kind and id on the unit. A caller that wants the
// tag undone together with other changes has to open the undo group itself.
void startTag(CAlbumBook &book, CAlbumPage *page, Unit *unit, uint32_t kind, uint32_t id)
{
    // The maker may return null; then nothing is started and the unit keeps the tag it has.
    if (QZ::Pinsel::AidPathUnitChgUsrBuff *tag = makeUnitTagAid(page, unit, kind, id, nullptr, 0))
        book.startAid(tag, 0);
}

// The corner points of a unit (a mesh unit's four corners, else its
// bounds) widened into the running bounds.
void addCorners(Unit *unit, float &minX, float &minY, float &maxX, float &maxY)
{
    // A mesh unit can be turned or distorted, so all four corners count. For plain bounds two
    // opposite corners are enough: left 10, top 20, right 110, bottom 70 gives the points (10, 20)
    // and (110, 70), which already hold every extreme.
    QZ::TmpPoint<float> p[4];
    int n = 0;
    if (unit->kind() == QZ::FStroke::KindUnitMesh) {
        n = static_cast<QZ::FStroke::UnitMesh *>(unit)->getPoints4(p, false);
    } else {
        QZ::FloatRect r;
        unit->bounds(r);
        p[0] = {r.left, r.top};
        p[1] = {r.right, r.bottom};
        n = 2;
    }
    // The bounds only ever grow. Callers start them inverted, with the minimum at 65535 and the
    // maximum at -65535, so the first point replaces both and several units can be added one after
    // another.
    for (int i = 0; i < n; ++i) {
        minX = std::min(minX, p[i].x);
        maxX = std::max(maxX, p[i].x);
        minY = std::min(minY, p[i].y);
        maxY = std::max(maxY, p[i].y);
    }
}

// The bitmap-frame values the selection of the book's current page has in
// common; none without a book or frame values.
std::unique_ptr<QZ::FStroke::AttrBitmapFrame> frameValues(CAlbumBook *book)
{
    // A null book is allowed, so update handlers can pass editBook() straight in. A book that is
    // not null must have a current page. The caller owns the returned values, and changing them
    // has no effect on the page until they are set again.
    QZ::FStroke::Basis *doc = book ? book->getCurrentPage()->getVectorDocument() : nullptr;
    return std::unique_ptr<QZ::FStroke::AttrBitmapFrame>(doc ? doc->activeFrameAttr() : nullptr);
}

// The record a photo unit is tagged with.
CAlbumPhotoInfo *recordOf(CAlbumBook &book, Unit *unit)
{
    // The result may be null, for instance when no record has the unit's tag id, so each caller
    // tests it before use.
    return book.findPhotoInfo(static_cast<int32_t>(getUnitTagId(unit)));
}

// The mask number a stored mask's name carries; 0 for none.
int maskNumberOf(const FBitmap *mask) { return mask ? std::atoi(mask->name.c_str()) : 0; }

// Deletes the file when it goes out of scope: the clip command's mask lives
// in the temporary folder only until the new record has its own copy.
struct RemovedFile {
    // Keeps its own copy of the path. An empty path means there is nothing to delete, which lets
    // the clip command create this object whether or not it wrote a mask.
    explicit RemovedFile(const CString &p) : path(p) {}
    ~RemovedFile()
    {
        if (!path.IsEmpty())
            ::DeleteFileA(path);
    }
    CString path;
};

} // namespace

// ---- helpers ------------------------------------------------------------------------

CAlbumBook *CLumoroView::vectorBook() const
{
    // Narrows editBook() to the times when the book is in its path command. A result that is not
    // null also means editBook() is not null, which is why handlers that passed a query built on
    // this call editBook() again without testing it.
    CAlbumBook *book = editBook();
    return book && book->isPathCommand() ? book : nullptr;
}

// Returns the selected unit only when the selection is exactly one photo, otherwise null. The
// pointer belongs to the page, not to the caller. A result that is not null also proves that
// editBook() has a book, and the callers rely on that.
Unit *CLumoroView::singlePhoto() const
{
    CAlbumBook *book = editBook();
    if (!book)
        return nullptr;
    QZ::FStroke::Basis *doc = book->getCurrentPage()->getVectorDocument();
    // The category value must equal the photo bit, not merely contain it, so a single unit of
    // another category is refused.
    if (countSelectedUnits(doc) != 1 || getSelectedCategories(doc) != kCategoryPhoto)
        return nullptr;
    QZ::Array<Unit *> units;
    getSelectedUnits(doc, units, kCategoryPhoto);
    return units.count == 1 ? units[0] : nullptr;
}

// The commands here that show a dialog run it through this one method. Anything but OK, including
// a dialog that could not be created, counts as cancelled, and the callers then leave the page
// unchanged.
bool CLumoroView::runArrangeDialog(CDialog &dialog) { return dialog.DoModal() == IDOK; }

// Builds the path of the temporary mask file, or an empty string when Windows gives no temporary
// folder. The name is fixed, so each clip writes over a file left there earlier; the path is
// therefore good for one clip at a time.
CString CLumoroView::clipMaskPath()
{
    char temp[MAX_PATH] = {};
    char folder[MAX_PATH] = {};
    if (::GetTempPathA(MAX_PATH, temp) == 0)
        return CString();
    displayNameToPath(folder, temp);
    appendBackslash(folder, MAX_PATH);
    return CString(folder) + "Mask.qzf";
}

// Gives the unit a fresh record built from the given files, instead of changing the old record.
// The old record is not touched here. Both callers open an undo group first, so the new tag is
// undone together with the new picture. There must be a current book, as it is not tested.
void CLumoroView::retagWithNewRecord(Unit *unit, const CString &picture, const CString &edited, const CString &mask)
{
    CAlbumBook *book = editBook();
    CAlbumPage *page = book->getCurrentPage();
    std::unique_ptr<CAlbumPhotoInfo> record(new (std::nothrow) CAlbumPhotoInfo);
    bool made = false;
    if (record) {
        // An exception during the import is treated like a false result, so both kinds of failure
        // reach the same branch below and none escapes into the command handler.
        try {
            made = record->importFiles(picture, edited, mask, book->getFolderPath(), kRecordThumbnail);
        } catch (...) {
            made = false;
        }
    }
    // Without a new record the unit loses its tag, rather than keeping one that leads to a record
    // which no longer matches its picture. The unfinished record is freed on return.
    if (!made) {
        startTag(*book, page, unit, kTagRemove, 0);
        return;
    }
    // The id is read while the record is still held here. After release() the local pointer is
    // null, so these two steps cannot simply change places.
    startTag(*book, page, unit, kTagPhoto, static_cast<uint32_t>(record->id));
    book->addPhotoInfo(record.release());
}

// ---- frames and texts -----------------------------------------------------------------

FBitmap *CLumoroView::photoFramePicture(const CString &path)
{
    // Tries the picture file first and falls back to a generated empty cell when the file cannot
    // be loaded or copied. The loaded bitmap is freed here; the caller owns whichever bitmap comes
    // back.
    std::unique_ptr<FBitmap> loaded(loadBitmapFile(path, false, false));
    if (loaded)
        if (FBitmap *copy = composedCopy(loaded.get(), true))
            return copy;
    return newEmptyCellPicture();
}

void CLumoroView::OnInsertPhotoFrame()
{
    CAlbumBook *book = editBook();
    if (!book)
        return;
    CString folder;
    getProgramFolder(folder);
    std::unique_ptr<FBitmap> picture(photoFramePicture(folder + "Env\\Lumoro\\NullCellBitmap.qzf"));
    // Ownership is given up only after the book has accepted the bitmap. If the insert is refused,
    // the picture is still held and gets freed.
    if (picture && book->insertBitmap(picture.get(), CString()))
        picture.release();
}

void CLumoroView::OnUpdateInsertPhotoFrame(CCmdUI *ui) { ui->Enable(TRUE); }

void CLumoroView::OnInsertTextFrame()
{
    if (CAlbumBook *book = editBook())
        book->insertText(book->getCurrentPage(), "新規テキスト枠");
}

void CLumoroView::OnInsertShapeText()
{
    CAlbumBook *book = editBook();
    if (!book)
        return;
    CAlbumPage *page = book->getCurrentPage();
    int width = 0, height = 0;
    book->getPageSize(width, height);
    // Starts from the middle of the page and moves to the middle of one half on covers. With a
    // width of 1000, x is 500 on an ordinary page, 750 on the cover (the centre of the right half)
    // and 250 on the back cover (the centre of the left half). The integer division drops half a
    // pixel for odd widths.
    float x = static_cast<float>(width / 2);
    if (page->getPageType() == CAlbumPage::kCover)
        x *= 1.5f;
    else if (page->getPageType() == CAlbumPage::kBackCover)
        x *= 0.5f;
    QZ::FStroke::TextAttrSet attrs;
    attrs.chip.size = 60.0f;
    attrs.alignment = 1;
    attrs.crossAlignment = 1;
    attrs.stringMode = 0;
    // Holds the new text and the correction after it together, so a single undo takes back both.
    CAlbumPageUndoGroup group(page);
    startPath<QZ::Pinsel::AidPathNewString>(
        *book, page,
        new QZ::FStroke::AidNewString(page, QZ::TmpPoint<float>(x, static_cast<float>(height / 2)), nullptr, &attrs,
                                      "新規図形文字"));
    // This aid is given the page but no unit, so it has to start after the text has been placed.
    startPath<QZ::Pinsel::AidPathCrctOff>(*book, page, new QZ::FStroke::AidUnitCrct(page, 0));
}

void CLumoroView::OnUpdateInsertText(CCmdUI *ui) { ui->Enable(editBook() != nullptr); }

// ---- fitting, order and lock --------------------------------------------------------------

bool CLumoroView::canFit() const
{
    CAlbumBook *book = vectorBook();
    if (!book || !QZ::FStroke::canModifyActive(book->drafter, false, true, true))
        return false;
    const uint32_t categories = getSelectedCategories(book->getCurrentPage()->getVectorDocument());
    // Every selected category must be within the accepted set: one photo together with a text
    // leaves the text bit over and the fit is refused. An empty selection gives 0 and is refused
    // by the first half of the test.
    return categories != 0 && (categories & ~kPictureCategories) == 0;
}

void CLumoroView::OnFit()
{
    // Asks the same query as the update handler, so the command does not depend on the menu state
    // being up to date.
    if (!canFit())
        return;
    CAlbumBook *book = editBook();
    CAlbumPage *page = book->getCurrentPage();
    int width = 0, height = 0;
    book->getPageSize(width, height);
    // The target area depends on the page type as well as on the page size, so covers can be
    // fitted differently from ordinary pages.
    startPath<QZ::Pinsel::AidPathModifyFit>(
        *book, page, new QZ::FStroke::AidModifyFit(page, visibleSide(page->getPageType(), width, height), 0));
}

void CLumoroView::OnUpdateFit(CCmdUI *ui) { ui->Enable(canFit()); }

void CLumoroView::OnToFront()
{
    if (CAlbumBook *book = vectorBook(); book && book->canDeselect())
        startPath<QZ::Pinsel::AidPathBringFrontBehind>(
            *book, book->getCurrentPage(), new QZ::FStroke::AidEditBringFrontBehind(book->getCurrentPage(), 0, 0));
}

void CLumoroView::OnToBack()
{
    // The same aid as for bringing to the front; the 1 in place of 0 picks the back.
    if (CAlbumBook *book = vectorBook(); book && book->canDeselect())
        startPath<QZ::Pinsel::AidPathBringFrontBehind>(
            *book, book->getCurrentPage(), new QZ::FStroke::AidEditBringFrontBehind(book->getCurrentPage(), 1, 0));
}

void CLumoroView::OnLock()
{
    if (CAlbumBook *book = vectorBook(); book && book->canDeselect())
        startPath<QZ::Pinsel::AidPathLock>(*book, book->getCurrentPage(),
                                           new QZ::FStroke::AidUnitLock(book->getCurrentPage()));
}

// Serves to-front, to-back and lock alike, since these handlers share the same test: vector mode
// and something that can be deselected.
void CLumoroView::OnUpdateOrder(CCmdUI *ui)
{
    CAlbumBook *book = vectorBook();
    ui->Enable(book && book->canDeselect());
}

void CLumoroView::OnUnlock()
{
    // Depends on locked units existing, not on a selection, so it also works when nothing is
    // selected. The aid gets just the page.
    if (CAlbumBook *book = vectorBook(); book && QZ::FStroke::hasLockedUnits(book->drafter))
        startPath<QZ::Pinsel::AidPathUnlock>(*book, book->getCurrentPage(),
                                             new QZ::FStroke::AidUnitUnlock(book->getCurrentPage()));
}

void CLumoroView::OnUpdateUnlock(CCmdUI *ui)
{
    CAlbumBook *book = vectorBook();
    ui->Enable(book && QZ::FStroke::hasLockedUnits(book->drafter));
}

// ---- reverting and resetting a photo -------------------------------------------------------

void CLumoroView::OnRevertPhoto()
{
    Unit *unit = singlePhoto();
    if (!unit)
        return;
    CAlbumBook *book = editBook();
    CAlbumPage *page = book->getCurrentPage();
    const CAlbumPhotoInfo *record = recordOf(*book, unit);
    if (!record || record->pictureName.IsEmpty())
        return;
    // The path is copied out of the record before any aid starts, so the steps below no longer
    // need the record.
    const CString picturePath = record->getOriginalPath(true);
    CAlbumPageUndoGroup group(page);
    std::unique_ptr<FBitmap> picture(YImageAccess::loadImage(picturePath, false, 0));
    if (picture)
        if (FBitmap *copy = composedCopy(picture.get(), false))
            startPath<QZ::Pinsel::AidPathUnitChgBitmap>(
                *book, page, new QZ::FStroke::AidUnitChgBitmap(page, unit, copy, true, false));
    // Empty edited and mask paths leave the new record with the original picture alone, dropping
    // an earlier edit and clip mask.
    retagWithNewRecord(unit, picturePath, CString(), CString());
}

void CLumoroView::OnUpdateRevertPhoto(CCmdUI *ui)
{
    Unit *unit = singlePhoto();
    const CAlbumPhotoInfo *record = unit ? recordOf(*editBook(), unit) : nullptr;
    // Stricter than the handler: besides an original picture there must be an edited one, as
    // otherwise there is nothing to revert from.
    ui->Enable(record && !record->pictureName.IsEmpty() && !record->editedName.IsEmpty());
}

bool CLumoroView::canResetSize() const
{
    CAlbumBook *book = vectorBook();
    if (!book)
        return false;
    QZ::FStroke::Basis *doc = book->getCurrentPage()->getVectorDocument();
    const uint32_t categories = getSelectedCategories(doc);
    if (countSelectedUnits(doc) != 1 || categories == 0 || (categories & ~kPictureCategories) != 0)
        return false;
    // A single picture qualifies only if one of its two mesh flags differs; otherwise there is
    // nothing to reset and the command is greyed.
    return QZ::FStroke::anyMeshFlagDiffers(book->drafter, 0) || QZ::FStroke::anyMeshFlagDiffers(book->drafter, 1);
}

void CLumoroView::OnResetSize()
{
    if (!canResetSize())
        return;
    CAlbumBook *book = editBook();
    CAlbumPage *page = book->getCurrentPage();
    QZ::FStroke::Basis *doc = page->getVectorDocument();
    QZ::Array<KV::UnitInfo> selected;
    // Category and tag id are noted before the correction aids run, so that the same values can be
    // written back to the unit afterwards.
    collectSelectedUnits(doc, selected, 0xFFFFFFFFu);
    CAlbumPageUndoGroup group(page);
    // Fitted anew (flag on), then the flag cleared.
    if (QZ::FStroke::anyMeshFlagDiffers(book->drafter, 1))
        startPath<QZ::Pinsel::AidPathCrct>(*book, page, new QZ::FStroke::AidUnitCrct(page, 1));
    if (QZ::FStroke::anyMeshFlagDiffers(book->drafter, 0))
        startPath<QZ::Pinsel::AidPathCrctOff>(*book, page, new QZ::FStroke::AidUnitCrct(page, 0));
    if (selected.count == 1)
        startTag(*book, page, selected[0].unit, selected[0].category, selected[0].tagId);
    // Asked only now because the aids above may have changed the state. Leaving here keeps their
    // work, and the group still closes as one undo step.
    if (!QZ::FStroke::canModifyActive(book->drafter, false, true, true))
        return;
    QZ::Array<Unit *> frames;
    // Only a photo or an empty cell goes on to be scaled. For other accepted pictures the reset
    // ends with the flags.
    getSelectedUnits(doc, frames, kCategoryPhoto | kCategoryEmptyCell);
    if (frames.count != 1)
        return;
    float minX = 65535, minY = 65535, maxX = -65535, maxY = -65535;
    addCorners(frames[0], minX, minY, maxX, maxY);
    const float w = maxX - minX, h = maxY - minY;
    // Guards the two divisions below against a unit with no width or no height.
    if (w == 0 || h == 0)
        return;
    // The smaller factor keeps the proportions and brings the longer side to 320. A photo of 800
    // by 400 gives 0.4 and 0.8, takes 0.4 and becomes 320 by 160; one of 160 by 80 takes 2 and is
    // enlarged to the same size.
    const float s = std::min(kResetSide / w, kResetSide / h);
    book->startAid(new QZ::Pinsel::AidModifyScale(page, s, s), 0);
}

void CLumoroView::OnUpdateResetSize(CCmdUI *ui) { ui->Enable(canResetSize()); }

// ---- bitmap frames --------------------------------------------------------------------

void CLumoroView::OnBitmapFrame()
{
    CAlbumBook *book = editBook();
    if (!book)
        return;
    CAlbumPage *page = book->getCurrentPage();
    QZ::FStroke::Basis *doc = page->getVectorDocument();
    std::unique_ptr<QZ::FStroke::AttrBitmapFrame> values = frameValues(book);
    // There are two ways in: the selection already has frame values to edit, or the book is in its
    // path command and the selection can take a frame. Existing values are enough by themselves.
    if (!values && !(book->isPathCommand() && QZ::FStroke::canSetBitmapFrame(book->drafter)))
        return;
    CDlgBmpFrame dialog(this);
    dialog.setPageCopy(page->getBitmap());
    if (values) {
        dialog.m_rotate = values->frameType;
        dialog.m_imageWidth = values->frameSizeX;
        dialog.m_imageHeight = values->frameSizeY;
        dialog.m_gap = values->frameParamA;
    }
    if (!runArrangeDialog(dialog))
        return;
    const float sizeX = static_cast<float>(dialog.m_imageWidth), sizeY = static_cast<float>(dialog.m_imageHeight);
    const float gap = static_cast<float>(dialog.m_gap);
    // Choosing an image sets a new frame through an aid, even where a frame already exists.
    // Without an image only the numbers of the existing frame are changed, further below.
    if (dialog.image()) {
        startPath<QZ::Pinsel::AidPathSetBitmapFrame>(
            *book, page,
            new QZ::FStroke::AidSetBitmapFrame(page, nullptr, dialog.image(), dialog.m_rotate, sizeX, sizeY,
                                               kFixedFrameWidth, gap, 0, 0, 0, nullptr, 0));
        return;
    }
    // With no image chosen and no existing frame, the dialog's numbers have nothing to apply to.
    if (!values || !doc)
        return;
    values->frameType = dialog.m_rotate;
    values->frameSizeX = sizeX;
    values->frameSizeY = sizeY;
    values->frameParamA = gap;
    // This path starts no aid, so it records its own undo step: setActiveFrameAttr makes the
    // change and returns what addUndo stores, and the begin and end calls must enclose it. The
    // values stay owned here.
    book->drafter.beginUndo(page);
    book->drafter.addUndo(doc->setActiveFrameAttr(values.get(), true));
    book->drafter.endUndo();
}

void CLumoroView::OnUpdateBitmapFrame(CCmdUI *ui)
{
    CAlbumBook *book = editBook();
    ui->Enable(frameValues(book) || (book && book->isPathCommand() && QZ::FStroke::canSetBitmapFrame(book->drafter)));
}

// A frame is removed by putting an ordinary line in its place, drawn with the colour, opacity and
// width now set in the colour panel.
void CLumoroView::OnBitmapFrameRemove()
{
    CAlbumBook *book = editBook();
    std::unique_ptr<QZ::FStroke::AttrBitmapFrame> values = frameValues(book);
    QZ::WRGBColor colour;
    int opacity = 0;
    float lineWidth = 0;
    // Having values also proves that the book is not null, so it can be used without a test below.
    // The colour panel is read only after that.
    if (!values || !site()->colourPanelValues(colour, opacity, lineWidth))
        return;
    CAlbumPage *page = book->getCurrentPage();
    QZ::FColor c;
    c.kind = 2;
    c.red = colour.red;
    c.green = colour.green;
    c.blue = colour.blue;
    c.extra = 0xFFFF;
    // The factor is 1 / 65535, so an opacity of 65535 becomes 1.0 and 0 stays 0.
    std::unique_ptr<QZ::FStroke::AttrColor> line(new QZ::FStroke::AttrColor(
        new QZ::FStroke::CatColor(c), nullptr, static_cast<float>(opacity * 0.000015259021896696422)));
    // Each extent is half the line width: a width of 3 gives 1.5 and 1.5, which add up to the full
    // width.
    line->penExtent1 = line->penExtent2 = lineWidth * 0.5f;
    // The aid clones the attribute.
    startPath<QZ::Pinsel::AidPathReplaceAttr>(
        *book, page, new QZ::FStroke::AidReplaceAttr(page, nullptr, line.get(), kFrameAttrKind, 0));
}

void CLumoroView::OnUpdateBitmapFrameRemove(CCmdUI *ui) { ui->Enable(frameValues(editBook()) != nullptr); }

// ---- clipping ---------------------------------------------------------------------------

void CLumoroView::OnClipPhoto()
{
    Unit *unit = singlePhoto();
    if (!unit)
        return;
    CAlbumBook *book = editBook();
    CAlbumPage *page = book->getCurrentPage();
    const CAlbumPhotoInfo *record = recordOf(*book, unit);
    if (!record)
        return;
    const CString picturePath = record->getOriginalPath(true);
    const CString editedPath = record->editedName.IsEmpty() ? CString() : record->getEditedPath(true);
    // An edited picture is preferred. The original is loaded only when there is no edited one or
    // it fails to load, and if neither loads the command ends without a dialog.
    FBitmap *picture = editedPath.IsEmpty() ? nullptr : YImageAccess::loadImage(editedPath, true, 0);
    if (!picture && !record->pictureName.IsEmpty())
        picture = YImageAccess::loadImage(picturePath, true, 0);
    if (!picture)
        return;
    FBitmap *mask = record->maskName.IsEmpty() ? nullptr : loadBitmapFile(record->getMaskPath(true), false, false);
    // The mask's name holds the earlier choice as a decimal number, so the dialog can open again
    // with that shape and edge.
    const int number = maskNumberOf(mask);
    CDlgPhotoClip dialog(this);
    dialog.setPicture(picture, mask);
    // The low 12 bits are the shape, and a number above 0x1000 means a soft edge. A mask named
    // 4101 is 0x1005, so the dialog shows shape 5 with a soft edge.
    dialog.m_shape = number & 0xFFF;
    dialog.m_softEdge = number > kSoftEdgeFlag ? 1 : 0;
    if (!runArrangeDialog(dialog))
        return;
    std::unique_ptr<FBitmap> clipped(dialog.takePhoto());
    std::unique_ptr<FBitmap> chosen(dialog.takeMask());
    // Without a clipped picture nothing on the page or in the record changes; a mask that was
    // taken is freed on return.
    if (!clipped)
        return;
    CString maskPath;
    if (chosen) {
        // The reverse of the reading above: shape 5 with a soft edge gives 5 | 0x1000 = 4101,
        // stored as the mask's name. Both places must change together, or saved masks will open
        // with the wrong choice.
        int chosenNumber = dialog.m_shape;
        if (dialog.m_softEdge)
            chosenNumber |= kSoftEdgeFlag;
        char name[16];
        std::snprintf(name, sizeof name, "%d", chosenNumber);
        chosen->setName(name);
        maskPath = clipMaskPath();
        // If there is no path or the save fails, the clip still goes ahead, but the new record
        // gets no mask.
        if (maskPath.IsEmpty() || !saveQZFFile(maskPath, chosen.get()))
            maskPath = CString();
    }
    // The record copies the mask into the album folder; the temporary file
    // goes on every way out.
    RemovedFile temporary(maskPath);
    // Declared after the temporary file's guard and so destroyed before it: the undo group closes
    // first, then the file is deleted.
    CAlbumPageUndoGroup group(page);
    if (FBitmap *copy = composedCopy(clipped.get(), false))
        startPath<QZ::Pinsel::AidPathUnitChgBitmap>(*book, page,
                                                    new QZ::FStroke::AidUnitChgBitmap(page, unit, copy, true, false));
    // The clipped picture goes only into the unit. The record receives the unclipped sources and
    // the mask, so a later clip starts from the whole picture again.
    retagWithNewRecord(unit, record->pictureName.IsEmpty() ? CString() : picturePath, editedPath, maskPath);
}

void CLumoroView::OnUpdateClipPhoto(CCmdUI *ui) { ui->Enable(singlePhoto() != nullptr); }

// ---- flips, turns, scaling and mesh patterns ------------------------------------------------

bool CLumoroView::canFlip() const
{
    CAlbumBook *book = editBook();
    // One text object in the selection blocks the flip, whatever the book itself would allow.
    return book && (getSelectedCategories(book->getCurrentPage()->getVectorDocument()) & kCategoryTextObject) == 0 &&
           book->canFlip();
}

bool CLumoroView::canRotate() const
{
    CAlbumBook *book = editBook();
    return book && book->canRotate();
}

void CLumoroView::OnFlipVertical()
{
    // Of the aid's two flags the first flips horizontally and the second vertically; each of these
    // commands sets exactly one.
    if (canFlip())
        editBook()->startAid(new QZ::Pinsel::AidModifyRev(editBook()->getCurrentPage(), false, true), 0);
}

void CLumoroView::OnFlipHorizontal()
{
    if (canFlip())
        editBook()->startAid(new QZ::Pinsel::AidModifyRev(editBook()->getCurrentPage(), true, false), 0);
}

void CLumoroView::OnUpdateFlip(CCmdUI *ui) { ui->Enable(canFlip()); }

void CLumoroView::OnRotate180()
{
    if (canRotate())
        editBook()->startAid(new QZ::Pinsel::AidModifyRot90(editBook()->getCurrentPage(), 2), 0);
}

void CLumoroView::OnRotateLeft()
{
    // The aid counts quarter turns to the right: 1 is a right turn, 2 a half turn, and 3 ends up
    // as one turn to the left.
    if (canRotate())
        editBook()->startAid(new QZ::Pinsel::AidModifyRot90(editBook()->getCurrentPage(), 3), 0);
}

void CLumoroView::OnRotateRight()
{
    if (canRotate())
        editBook()->startAid(new QZ::Pinsel::AidModifyRot90(editBook()->getCurrentPage(), 1), 0);
}

void CLumoroView::OnRotateFree()
{
    if (!canRotate())
        return;
    auto *aid = new QZ::Pinsel::AidRotate(editBook()->getCurrentPage());
    // The pivot is given as fractions, so 0.5 on both axes starts it in the middle. Unlike the
    // fixed turns, this aid is given no angle.
    aid->pivotFx = aid->pivotFy = 0.5f;
    aid->showPivot = true;
    editBook()->startAid(aid, 0);
}

void CLumoroView::OnRotateAngle()
{
    if (!canRotate())
        return;
    CDlgArrangeRotValue dialog(this);
    dialog.EnableStateSave(true, true);
    if (!runArrangeDialog(dialog))
        return;
    // Created only after the dialog has closed, so the wait cursor covers just the rotation.
    CWaitCursor wait;
    double angle = dialog.m_angle * kRadiansPerDegree;
    // Direction 0 turns the angle negative: 90 degrees is passed on as -1.570796, while any other
    // direction leaves it positive.
    if (dialog.m_direction == 0)
        angle = -angle;
    auto *aid = new QZ::Pinsel::AidModifyRot(editBook()->getCurrentPage(), static_cast<float>(angle));
    // As useFractions is set, 0.5 and 0.5 mean the middle of what is turned and not a point on the
    // page.
    aid->fx = aid->fy = 0.5f;
    aid->useFractions = true;
    editBook()->startAid(aid, 0);
}

void CLumoroView::OnUpdateRotate(CCmdUI *ui) { ui->Enable(canRotate()); }

void CLumoroView::OnScale()
{
    CAlbumBook *book = editBook();
    if (!book || !book->canScale())
        return;
    QZ::Array<Unit *> units;
    // The mask has all bits set, so units of every category count towards the size shown in the
    // dialog.
    getSelectedUnits(book->getCurrentPage()->getVectorDocument(), units, 0xFFFFFFFFu);
    float minX = 65535, minY = 65535, maxX = -65535, maxY = -65535;
    for (Unit *u : units)
        addCorners(u, minX, minY, maxX, maxY);
    CDlgArrangeZoomValue dialog(this);
    // The 1 is added because both end pixels count: corners at 0 and 99 span 100 pixels, shown as
    // 25.4 mm.
    dialog.m_startWidth = (std::fabs(maxX - minX) + 1) * kMillimetresPerPixel;
    dialog.m_startHeight = (std::fabs(maxY - minY) + 1) * kMillimetresPerPixel;
    if (!runArrangeDialog(dialog))
        return;
    CWaitCursor wait;
    // Percentages become factors, separately for each axis: 150 and 100 give 1.5 and 1.0, which
    // stretches the width alone.
    book->startAid(new QZ::Pinsel::AidModifyScale(book->getCurrentPage(),
                                                  static_cast<float>(dialog.m_widthPercent * 0.01),
                                                  static_cast<float>(dialog.m_heightPercent * 0.01)),
                   0);
}

void CLumoroView::OnUpdateScale(CCmdUI *ui)
{
    CAlbumBook *book = editBook();
    ui->Enable(book && book->canScale());
}

void CLumoroView::OnMesh()
{
    CAlbumBook *book = vectorBook();
    if (!book || !QZ::FStroke::canDeformActive(book->drafter))
        return;
    MeshPtnDlg dialog(this);
    // These are only the starting values. The user's choice comes back in the separate result
    // members, which are what the aid below is built from.
    dialog.m_pattern = 0;
    dialog.m_amount = 1.0f;
    if (!runArrangeDialog(dialog))
        return;
    CAlbumPage *page = book->getCurrentPage();
    startPath<QZ::Pinsel::AidPathActiveUnitMeshPtn>(
        *book, page, new QZ::FStroke::AidChgActiveUnitMeshPtn(page, dialog.m_resultPattern, dialog.m_resultAmount, 1));
}

void CLumoroView::OnUpdateDeform(CCmdUI *ui)
{
    // Must stay the same test as in OnMesh, so that the command is enabled exactly when it would
    // open its dialog.
    CAlbumBook *book = vectorBook();
    ui->Enable(book && QZ::FStroke::canDeformActive(book->drafter));
}
