/*
 * Fills an icon list with album records and paints each item from the record held in its item
 * data. A custom-draw notification leads to DrawItem, which loads the cover if the record has none
 * yet, fits it into the cell and finishes with the title. Records pass to the list in addAlbum and
 * are freed when the window is destroyed, so a record pointer must not be used after that.
 */
#include "album/dialogs/YCtrlDocList.h"

#include "album/dialogs/PartsPaths_p.h"
#include "album/dialogs/ThumbnailCell_p.h"
#include "album/model/AlbumBitmaps.h"
#include "controls/ThumbnailFit.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/transform/Resample.h"
#include "framework/core/Err.h"
#include "framework/winenv/WDC.h"
#include "framework/tiles/TileRGB.h"

#include <memory>

IMPLEMENT_DYNAMIC(YCtrlDocList, CListCtrl)

BEGIN_MESSAGE_MAP(YCtrlDocList, CListCtrl)
ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
ON_NOTIFY_REFLECT(NM_DBLCLK, OnDoubleClick)
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
int liveRecords = 0;
} // namespace

DocListItem::DocListItem() { ++liveRecords; }

DocListItem::~DocListItem()
{
    --liveRecords;
    delete thumbnail;
}

int DocListItem::liveCount() { return liveRecords; }

int YCtrlDocList::addAlbum(DocListItem *record)
{
    // Until the insertion succeeds the record belongs to hold, so a failed InsertItem frees it and
    // the caller must not touch it after a negative result.
    std::unique_ptr<DocListItem> hold(record);
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = GetItemCount();
    item.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(record->title));
    item.lParam = reinterpret_cast<LPARAM>(record);
    const int index = InsertItem(&item);
    if (index >= 0)
        hold.release();
    return index;
}

void YCtrlDocList::DrawItem(CDC *dc, int index)
{
    ThumbnailCell cell;
    auto *record = reinterpret_cast<DocListItem *>(cell.begin(*this, dc, index));
    if (!record)
        return;
    // A null thumbnail also means an earlier attempt found nothing, so such an album looks for its
    // info file again at each drawing.
    if (!record->thumbnail) {
        const CString info = joinPartsPath(record->folderPath, "Bramwick.INI");
        if (::GetFileAttributesA(info) != INVALID_FILE_ATTRIBUTES)
            record->thumbnail = readAlbumInfoThumbnail(info);
    }
    const CRect area = cell.pictureArea();
    if (record->thumbnail && area.Width() > 0 && area.Height() > 0) {
        QZ::FBitmap *thumb = record->thumbnail;
        const RECT place = fitThumbnail(area, thumb->width, thumb->height);
        const int w = place.right - place.left, h = place.bottom - place.top;
        QZ::WDC surface(&cell.surface());
        QZ::TileRGB16 white(0xFFFF);
        // A cover that already has the fitted size is drawn directly; any other size needs a
        // temporary resampled copy, freed after drawing.
        if (w == thumb->width && h == thumb->height) {
            surface.drawBitmap(QZ::TmpPoint<int>(place.left, place.top), thumb, &white, false, 0, false, 0, nullptr);
        } else {
            try {
                std::unique_ptr<QZ::FBitmap> small(QZ::resample(*thumb, w, h, true, 0, nullptr, 0, 0));
                if (small)
                    surface.drawBitmap(QZ::TmpPoint<int>(place.left, place.top), small.get(), &white, false, 0, false,
                                       0, nullptr);
            } catch (QZ::Err) {
                // Without memory for the reduced copy the cell stays empty.
            }
        }
    }
    cell.finish(record->title);
}

void YCtrlDocList::OnCustomDraw(NMHDR *header, LRESULT *result)
{
    *result = thumbnailCustomDraw(header, [this](CDC *dc, int index) { DrawItem(dc, index); });
}

void YCtrlDocList::OnDoubleClick(NMHDR *, LRESULT *result)
{
    *result = 0;
    // The item is taken from the cursor's position, not from the notification; a double-click on
    // empty space tells the parent nothing.
    const int hit = itemUnderCursor(*this);
    if (hit < 0)
        return;
    NMLISTVIEW notify = {};
    notify.hdr.hwndFrom = m_hWnd;
    notify.hdr.idFrom = kNotifyId;
    notify.hdr.code = 0;
    notify.iItem = hit;
    if (HWND parent = ::GetParent(m_hWnd))
        ::SendMessageA(parent, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
}

void YCtrlDocList::OnDestroy()
{
    // The records are reached through the items, so they must be freed while the control still has
    // them.
    deleteItemRecords<DocListItem>(*this);
    CListCtrl::OnDestroy();
}
