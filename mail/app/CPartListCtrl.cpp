/*
 * Shows the parts as a list of thumbnails and reports to the parent which one was chosen. Each
 * list item carries a pointer to its PartItem as item data, and the list frees these records
 * itself. Thumbnails are read while an item is drawn, not when it is added. Double-clicks and
 * finished drags both end in notifyParent, which sends one kind of message for the two.
 */
#include "mail/app/CPartListCtrl.h"

#include "album/dialogs/ThumbnailCell_p.h"
#include "controls/ThumbnailFit.h"
#include "mail/app/FImageAccess.h"
#include "mail/app/PartPaletteIds.h"
#include "mail/app/PartPasteNotify.h"

#include <algorithm>
#include <cstring>

BEGIN_MESSAGE_MAP(CPartListCtrl, YCtrlStampList)
ON_NOTIFY_REFLECT(NM_DBLCLK, OnDoubleClick)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_DESTROY()
END_MESSAGE_MAP()

void CPartListCtrl::appendPart(std::unique_ptr<PartItem> item)
{
    LVITEMA lv = {};
    lv.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    lv.iItem = GetItemCount();
    lv.iImage = 0;
    lv.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(item->name));
    lv.lParam = reinterpret_cast<LPARAM>(item.get());
    // The list owns the record only once the insertion has worked; after a failure the unique_ptr
    // still holds it and frees it.
    if (InsertItem(&lv) >= 0)
        item.release();
}

void CPartListCtrl::clearParts()
{
    // The records go first, because the items about to be deleted hold the only pointers to them.
    deleteItemRecords<PartItem>(*this);
    DeleteAllItems();
}

// The caller owns the result. On a failed decode the unique_ptr frees the half-made thumbnail.
QZWData *CPartListCtrl::loadArchiveThumbnail(const PartItem &item, int width, int height)
{
    CByteArray bytes;
    if (!readPartThumbnail(item, bytes))
        return nullptr;
    std::unique_ptr<QZWData> thumb(new QZWData);
    FImageAccess access;
    if (!access.loadThumbnailFromMemory(bytes.GetData(), unsigned(bytes.GetSize()), width, height, *thumb))
        return nullptr;
    return thumb.release();
}

void CPartListCtrl::DrawStampItem(CDC *dc, int index)
{
    ThumbnailCell cell;
    auto *item = reinterpret_cast<PartItem *>(cell.begin(*this, dc, index));
    if (!item)
        return;
    if (!item->thumbnail) {
        if (isPartArchivePath(item->path)) {
            item->thumbnail = loadArchiveThumbnail(*item, m_thumbnailSize, m_thumbnailSize);
        } else {
            // A file the bridge cannot read keeps an empty carrier: it is
            // not tried again until the list is filled anew.
            item->thumbnail = new QZWData;
            FImageAccess access;
            try {
                access.loadThumbnail(item->path, m_thumbnailSize, m_thumbnailSize, *item->thumbnail);
            } catch (iXERR &) {
            }
        }
    }
    const CRect area = cell.pictureArea();
    if (item->thumbnail && item->thumbnail->block && area.Width() > 0 && area.Height() > 0) {
        // The block begins with width and height as two 32-bit numbers. A block that cannot be
        // locked counts as 0 by 0 and is not drawn.
        const int32_t *head = static_cast<const int32_t *>(lockPictureBlock(item->thumbnail->block));
        const int w = head ? head[0] : 0, h = head ? head[1] : 0;
        unlockPictureBlock(item->thumbnail->block);
        if (w > 0 && h > 0)
            item->thumbnail->draw(cell.surface(), fitThumbnail(area, w, h));
    }
    cell.finish(item->name);
}

void CPartListCtrl::notifyParent(int item, bool dropped, POINT screen)
{
    PartListNotify notify;
    std::memset(&notify, 0, sizeof notify);
    notify.hdr.hwndFrom = m_hWnd;
    notify.hdr.idFrom = kNotifyId;
    notify.hdr.code = 0;
    notify.item = item;
    notify.dropped = dropped ? 1 : 0;
    notify.x = dropped ? screen.x : 0;
    notify.y = dropped ? screen.y : 0;
    // SendMessage returns after the parent has handled the record, so it may live on the stack.
    if (CWnd *parent = GetParent())
        parent->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
}

void CPartListCtrl::OnDoubleClick(NMHDR *, LRESULT *result)
{
    *result = 0;
    // A double-click beside the items gives a negative index and is not reported.
    const int hit = itemUnderCursor(*this);
    if (hit >= 0)
        notifyParent(hit, false, POINT{0, 0});
}

void CPartListCtrl::OnMouseMove(UINT, CPoint p)
{
    if (!m_dragging) {
        Default();
        return;
    }
    POINT screen = p;
    ClientToScreen(&screen);
    const HWND under = ::WindowFromPoint(screen);
    // The handles must be equal: a child window lying over the target does not count as the
    // target.
    const bool over = m_target && under && under == m_target;
    ::SetCursor(
        ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(over ? IDC_PART_CURSOR_DROP : IDC_PART_CURSOR_NO_DROP)));
}

void CPartListCtrl::OnLButtonUp(UINT, CPoint p)
{
    if (!m_dragging) {
        Default();
        return;
    }
    // Cleared before the capture is released, so messages sent by that call find no drag running.
    m_dragging = false;
    ::ReleaseCapture();
    ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
    POINT screen = p;
    ClientToScreen(&screen);
    const HWND under = ::WindowFromPoint(screen);
    if (m_target && under == m_target)
        notifyParent(m_dragItem, true, screen);
}

void CPartListCtrl::OnDestroy()
{
    // Runs while the control still has its items; afterwards the record pointers could no longer
    // be read.
    deleteItemRecords<PartItem>(*this);
    CListCtrl::OnDestroy();
}
