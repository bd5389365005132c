/*
 * Lists pictures from a folder or a parts archive, draws them as thumbnails and reports
 * double-clicks and drops to the parent. FillStampList makes one record for each picture and gives
 * it to the control as item data; drawing later loads the thumbnail from the file or from the
 * archive range the record names. A drag runs from OnBeginDrag through OnMouseMove to OnLButtonUp,
 * sharing m_dragging and m_dragItem, with isOverPage deciding both cursor and drop. The records
 * must be freed before their items go, as EmptyStampList and OnDestroy do.
 */
#include "album/dialogs/YCtrlStampList.h"

#include "album/dialogs/AlbumDialogHost.h"
#include "album/dialogs/NIIntFile.h"
#include "album/dialogs/PartsPaths_p.h"
#include "album/dialogs/ThumbnailCell_p.h"
#include "controls/ThumbnailFit.h"
#include "framework/bitmap/imageio/ThumbnailImage.h"
#include "framework/bitmap/imageio/YImageAccess.h"
#include "framework/core/OwnPtr.h"
#include "framework/winenv/WDC.h"
#include "platform/imagelib/QZW32Lib.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

IMPLEMENT_DYNAMIC(YCtrlStampList, CListCtrl)

BEGIN_MESSAGE_MAP(YCtrlStampList, CListCtrl)
ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
ON_NOTIFY_REFLECT(NM_DBLCLK, OnDoubleClick)
ON_NOTIFY_REFLECT(LVN_BEGINDRAG, OnBeginDrag)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDOWN()
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

int liveRecords = 0;

// An archive's bytes at offset, read under the reader's rule: nothing is
// allocated beyond what the file holds. False when the archive does not open,
// the range is not inside it or a read fails.
bool readArchivePart(const CString &path, int offset, int size, CByteArray &out)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
        return false;
    try {
        return NIIntFile::readRange(file, offset, size, out);
    } catch (CFileException *e) {
        e->Delete();
        // A read that fails midway may have left bytes in out; the caller gets none of them.
        out.RemoveAll();
        return false;
    }
}

void insertRecord(YCtrlStampList &list, std::unique_ptr<StampItem> record)
{
    // The zeroed structure gives image index 0 and no state bits. If the insertion fails, record
    // still owns the item and frees it on return.
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
    item.iItem = list.GetItemCount();
    item.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(record->name));
    item.lParam = reinterpret_cast<LPARAM>(record.get());
    if (list.InsertItem(&item) >= 0)
        record.release();
}

// An archive's entries as records, read in full before any is listed.
bool readArchiveRecords(const CString &path, std::vector<std::unique_ptr<StampItem>> &out)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
        return false;
    try {
        // createIntFile and the getters may throw CFileException, so the archive and each
        // unfinished record sit in owning pointers. On failure out can hold the entries read so
        // far, and the caller must drop them.
        std::unique_ptr<NIIntFile::ACIntFile> archive(NIIntFile::createIntFile(file));
        const int count = archive->getCount("file");
        for (int i = 0; i < count; ++i) {
            NIIntFile::ACChunkInfo *entry = archive->getChunk("file", i);
            const BYTE *cursor = entry->getData();
            std::unique_ptr<NIIntFile::ACIntFile> fields(NIIntFile::createIntFileFromMemory(cursor, entry->getSize()));
            std::unique_ptr<StampItem> record(new StampItem);
            // Entries share the archive's own path; the offsets and sizes tell them apart, and a
            // missing field reads as 0 or an empty name.
            record->path = path;
            record->name = fields->getString("name", "", 0);
            record->bodyOffset = fields->getInt("bpos", 0, 0);
            record->bodySize = fields->getInt("bsiz", 0, 0);
            record->thumbOffset = fields->getInt("tpos", 0, 0);
            record->thumbSize = fields->getInt("tsiz", 0, 0);
            out.push_back(std::move(record));
        }
    } catch (CFileException *e) {
        e->Delete();
        return false;
    }
    return true;
}

} // namespace

StampItem::StampItem() { ++liveRecords; }

StampItem::~StampItem()
{
    --liveRecords;
    delete thumbnail;
}

int StampItem::liveCount() { return liveRecords; }

YCtrlStampList::YCtrlStampList() = default;
YCtrlStampList::~YCtrlStampList() = default;

BOOL YCtrlStampList::setThumbnailSize(int size)
{
    if (size != m_thumbnailSize) {
        m_thumbnailSize = size;
        // The size may be set before the window exists; there are then no items to repaint.
        if (m_hWnd)
            for (int i = 0; i < GetItemCount(); ++i)
                Update(i);
    }
    return TRUE;
}

QZ::ThumbnailImage *YCtrlStampList::loadThumbnailFromArchive(const StampItem &item, int width, int height)
{
    CByteArray bytes;
    if (!readArchivePart(item.path, item.thumbOffset, item.thumbSize, bytes) || bytes.IsEmpty())
        return nullptr;
    ImageLIB library;
    ImageLIB::FileIO list;
    ImageLIB::LOADIMAGE_t image;
    image.name = "";
    // The image only points into bytes, so the array has to stay alive until load has returned.
    image.data = bytes.GetData();
    image.size = uint32_t(bytes.GetSize());
    image.width = width;
    image.height = height;
    image.page = -1;
    image.reserved = 0;
    // Only the load-mode bits are replaced; the other default flags are kept.
    image.flags = (image.flags & ~uint32_t(ImageLIB::LoadModeMask)) | ImageLIB::LoadReduced;
    DIBmp dib;
    try {
        if (!library.load(image, dib, list))
            return nullptr;
    } catch (iXERR &) {
        return nullptr;
    }
    if (!dib.pixels || dib.width <= 0 || dib.height <= 0)
        return nullptr;
    // The owning pointer frees the thumbnail if create fails; release hands a finished one to the
    // caller, who must delete it.
    QZ::OwnPtr<QZ::ThumbnailImage> thumb(new QZ::ThumbnailImage);
    if (!thumb->create(dib.width, dib.height, 24))
        return nullptr;
    for (int y = 0; y < dib.height; ++y)
        thumb->setRow(0, y, dib.width, dib.row(y));
    return thumb.release();
}

void YCtrlStampList::DrawStampItem(CDC *dc, int index)
{
    ThumbnailCell cell;
    auto *record = reinterpret_cast<StampItem *>(cell.begin(*this, dc, index));
    if (!record)
        return;
    if (!record->thumbnail) {
        // A plain file is decoded from its path, while an archive entry is read by offset and
        // size. If either way gives null, the next drawing tries again.
        if (!isPartsArchivePath(record->path)) {
            int32_t size[3] = {0, 0, 0};
            record->thumbnail = YImageAccess::loadThumbnail(record->path, m_thumbnailSize, m_thumbnailSize, size, false);
        } else {
            record->thumbnail = loadThumbnailFromArchive(*record, m_thumbnailSize, m_thumbnailSize);
        }
    }
    const CRect area = cell.pictureArea();
    if (record->thumbnail && area.Width() > 0 && area.Height() > 0) {
        // The source rectangle is at least 1 x 1, so fitThumbnail never gets a zero width or
        // height.
        const RECT source = {0, 0, std::max(1, record->thumbnail->width()), std::max(1, record->thumbnail->height())};
        QZ::WDC wdc(&cell.surface());
        record->thumbnail->draw(wdc, fitThumbnail(area, source.right, source.bottom), source, false, false, false);
    }
    cell.finish(record->name);
}

void YCtrlStampList::OnCustomDraw(NMHDR *header, LRESULT *result)
{
    *result = thumbnailCustomDraw(header, [this](CDC *dc, int index) { DrawStampItem(dc, index); });
}

void YCtrlStampList::notifyParent(int item, bool dropped, POINT screen)
{
    StampNotify notify;
    // Clearing the whole structure also zeroes the padding after the one-byte dropped flag.
    std::memset(&notify, 0, sizeof notify);
    notify.hdr.hwndFrom = m_hWnd;
    notify.hdr.idFrom = kNotifyId;
    notify.hdr.code = 0;
    notify.item = item;
    notify.dropped = dropped ? 1 : 0;
    notify.point = dropped ? screen : POINT{0, 0};
    // SendMessage returns only after the parent has handled the notification, so the structure can
    // live on the stack.
    if (HWND parent = ::GetParent(m_hWnd))
        ::SendMessageA(parent, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
}

void YCtrlStampList::OnDoubleClick(NMHDR *, LRESULT *result)
{
    *result = 0;
    const int hit = itemUnderCursor(*this);
    if (hit >= 0)
        notifyParent(hit, false, POINT{0, 0});
}

void YCtrlStampList::OnBeginDrag(NMHDR *header, LRESULT *result)
{
    // With the capture set, moves and the release arrive here even when the pointer is over
    // another window, which a drop on the page depends on.
    m_dragging = true;
    m_dragItem = reinterpret_cast<NMLISTVIEW *>(header)->iItem;
    SetCapture();
    *result = 0;
}

bool YCtrlStampList::isOverPage(POINT screen) const
{
    AlbumDialogHost &host = AlbumDialogHost::get();
    CWnd *view = host.activeView();
    // The window under the pointer must be the view itself, so a point where another window covers
    // the page does not count.
    const HWND under = ::WindowFromPoint(screen);
    if (!view || !view->m_hWnd || !under || under != view->m_hWnd)
        return false;
    POINT client = screen;
    ::ScreenToClient(view->m_hWnd, &client);
    float x = 0, y = 0;
    int width = 0, height = 0;
    if (!host.clientToPage(client, x, y) || !host.pageSize(width, height))
        return false;
    // The edges are outside: on a page 100 wide, x = 0 and x = 100 both fail.
    return x > 0 && x < width && y > 0 && y < height;
}

void YCtrlStampList::OnMouseMove(UINT, CPoint p)
{
    if (!m_dragging) {
        Default();
        return;
    }
    POINT screen = p;
    ClientToScreen(&screen);
    const bool over = isOverPage(screen);
    ::SetCursor(::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(over ? kCursorOverPage : kCursorElsewhere)));
    // Over the page the control's own mouse handling is skipped; elsewhere it still sees the move.
    if (!over)
        Default();
}

void YCtrlStampList::OnLButtonUp(UINT, CPoint p)
{
    if (!m_dragging) {
        Default();
        return;
    }
    // The drag state is cleared and the capture released before the parent is told, so a parent
    // that opens a window or changes the list meets no drag in progress.
    m_dragging = false;
    ::ReleaseCapture();
    ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
    POINT screen = p;
    ClientToScreen(&screen);
    // A release anywhere else ends the drag without a message.
    if (isOverPage(screen))
        notifyParent(m_dragItem, true, screen);
}

// The control's own handling of the press detects the start of a drag and sends LVN_BEGINDRAG.
void YCtrlStampList::OnLButtonDown(UINT, CPoint) { Default(); }

void YCtrlStampList::OnDestroy()
{
    // This must come before the base handler, while the item data can still be read.
    deleteItemRecords<StampItem>(*this);
    CListCtrl::OnDestroy();
}

void SetStampThumbnailSize(YCtrlStampList &list, CImageList &images, int size)
{
    // The old list goes only once the control holds the new one.
    CImageList fresh;
    fresh.Create(size, size, ILC_COLORDDB, 0, 1);
    // The spacing leaves 24 pixels beyond the picture in both directions: size 128 gives 152 x
    // 152.
    list.SetIconSpacing(size + 24, size + 24);
    list.SetImageList(&fresh, LVSIL_NORMAL);
    images.DeleteImageList();
    // Detach moves the handle out of fresh; otherwise its destructor would destroy the image list
    // the control now uses.
    images.Attach(fresh.Detach());
    list.setThumbnailSize(size);
    list.Arrange(LVA_DEFAULT);
    list.EnsureVisible(0, FALSE);
}

void EmptyStampList(YCtrlStampList &list)
{
    // Deleting the items first would lose the only pointers to the records.
    deleteItemRecords<StampItem>(list);
    list.DeleteAllItems();
}

void FillStampList(YCtrlStampList &list, const CString &path)
{
    if (isPartsArchivePath(path)) {
        std::vector<std::unique_ptr<StampItem>> records;
        // An archive that fails partway lists nothing: the entries already read are freed with the
        // vector.
        if (readArchiveRecords(path, records))
            for (std::unique_ptr<StampItem> &record : records)
                insertRecord(list, std::move(record));
        return;
    }
    CFileFind find;
    for (BOOL more = find.FindFile(joinPartsPath(path, "*")); more;) {
        // CFileFind gives a file's details only after FindNextFile, which returns zero on the last
        // file although that file is valid. The result is therefore kept for the loop test and the
        // current file still handled. A folder without matches never enters the loop.
        more = find.FindNextFile();
        if (find.IsDirectory() || find.IsDots() || find.IsSystem())
            continue;
        const CString full = joinPartsPath(path, find.GetFileName());
        if (!YImageAccess::isImageFile(full, 0x10001))
            continue;
        std::unique_ptr<StampItem> record(new StampItem);
        record->path = full;
        record->name = find.GetFileName();
        insertRecord(list, std::move(record));
    }
}

bool LoadStampPicture(const StampItem &item, QZ::FBitmap *&picture)
{
    if (!isPartsArchivePath(item.path)) {
        picture = YImageAccess::loadImage(item.path, false, 0);
        return true;
    }
    CByteArray bytes;
    // On this failure picture is left as it was, so the caller must check the result before using
    // it.
    if (!readArchivePart(item.path, item.bodyOffset, item.bodySize, bytes))
        return false;
    // An entry with no bytes counts as read but gives a null picture, and the result is still
    // true.
    picture = bytes.IsEmpty() ? nullptr : YImageAccess::loadImageFromMemory(bytes.GetData(), uint32_t(bytes.GetSize()), nullptr);
    return true;
}
