// The album view's commands on the one selected photo: the hand-over to the
// outside image editor and back, the thumbnail quality and the photo
// property dialog.
#include "album/dialogs/CDlgPhotoProperty.h"
#include "album/dialogs/CDlgSmallValues.h"
#include "album/model/AlbumBitmaps.h"
#include "album/model/AlbumFiles.h"
#include "album/model/AlbumHelpers.h"
#include "album/model/CAlbumBook.h"
#include "album/model/CAlbumPage.h"
#include "album/model/CAlbumPhotoInfo.h"
#include "album/model/CLumoroApp.h"
#include "album/model/UnitTags.h"
#include "album/model/win32/AlbumWindows.h"
#include "album/ui/CLumoroView.h"
#include "controls/SpecialFolders.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/base/MaskList.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/bitmap/imageio/YImageAccess.h"
#include "framework/bitmap/transform/Resample.h"
#include "framework/core/PlaneValues.h"
#include "framework/stroke/Aid.h"
#include "framework/stroke/Unit.h"
#include "framework/tools/PinselAids.h"

#include <memory>

namespace {

using QZ::FBitmap;
using QZ::FStroke::Unit;

const char kExternalEditNotice[] = "画像の編集を行います。\nケストロ・アルバムで再編集するためには、画像編集ツールを終了させてください。";

// A photo unit is tied to its record through the id in its tag. The commands below treat a null
// result as no record and stop.
CAlbumPhotoInfo *recordOf(CAlbumBook &book, Unit *unit)
{
    return book.findPhotoInfo(static_cast<int32_t>(getUnitTagId(unit)));
}

// The record's picture: its edited copy when it has one that loads, else
// its picture copy; at most `side` pixels on the longer side (0: full).
FBitmap *loadRecordPicture(const CAlbumPhotoInfo &record, int side)
{
    FBitmap *picture = nullptr;
    // An edited copy that is named but fails to load leaves picture null, so the original is tried
    // next. The caller owns the result and must expect null when neither loads.
    if (!record.editedName.IsEmpty())
        picture = YImageAccess::loadImage(record.getEditedPath(true), false, side);
    if (!picture && !record.pictureName.IsEmpty())
        picture = YImageAccess::loadImage(record.getOriginalPath(true), false, side);
    return picture;
}

// The mask image laid into the picture's clip mask (made as an 8-bit one
// when it has none), resized to the picture first when it differs.
void applyMask(FBitmap &picture, FBitmap &mask)
{
    // Keeps a resized mask alive until the function ends. The source pointer owns nothing: it
    // refers to this copy or to the caller's mask.
    std::unique_ptr<FBitmap> sized;
    FBitmap *source = &mask;
    if (mask.width != picture.width || mask.height != picture.height) {
        // A 3000 x 2000 mask for a 600 x 400 picture is brought down to 600 x 400 here. If that
        // fails, the picture keeps its present state and the caller carries on with it.
        sized.reset(QZ::resample(mask, picture.width, picture.height, false, 0, nullptr, 0, 0));
        if (!sized)
            return;
        source = sized.get();
    }
    if (!picture.getClipMask())
        picture.createClipMask(0, 8);
    FBitmap *clip = picture.getClipMask();
    if (!clip)
        return;
    // The clip mask is zeroed before the new mask is composed into it, so nothing remains of a
    // mask the picture already had.
    QZ::PlaneValues zero;
    zero.add(0);
    clip->fill(zero, 0);
    QZ::MaskList none;
    clip->composeFrom(QZ::BlitParam(1, -1, 0, nullptr, 0, 0), source, none, false, false, nullptr, nullptr);
}

// A file's full last-write time and size; false when it is not there.
struct FileStamp {
    FILETIME time{};
    int32_t size = 0;
    bool exists = false;
};

FileStamp stampOf(const CString &path)
{
    // For a missing file the defaults stand: exists is false and time and size are zero, so the
    // stamps of two missing files compare as equal.
    FileStamp s;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return s;
    s.exists = true;
    s.time = data.ftLastWriteTime;
    s.size = static_cast<int32_t>(data.nFileSizeLow);
    return s;
}

bool sameStamp(const FileStamp &a, const FileStamp &b)
{
    return a.exists == b.exists && a.size == b.size && a.time.dwLowDateTime == b.time.dwLowDateTime &&
           a.time.dwHighDateTime == b.time.dwHighDateTime;
}

} // namespace

// The file name is fixed, so each hand-over writes to the same path in the temp folder. An empty
// string means the temp folder could not be found, and OnExternalEdit stops on it.
CString CLumoroView::externalEditPath()
{
    char temp[MAX_PATH] = {};
    char folder[MAX_PATH] = {};
    if (::GetTempPathA(MAX_PATH, temp) == 0)
        return CString();
    displayNameToPath(folder, temp);
    appendBackslash(folder, MAX_PATH);
    return CString(folder) + "Photo.qzf";
}

// False means the editor could not be started. True means the wait is over and says nothing about
// a change; the caller finds that out from the file's stamp.
bool CLumoroView::runExternalEditor(const CString &path)
{
    CString folder;
    getProgramFolder(folder);
    const CString program = folder + "Pictrel.exe";
    // The program is named separately, so this line holds just the arguments. With the usual C
    // runtime parsing the leading space leaves the program-name argument empty, and "/WM" is not
    // mistaken for it.
    CString line = CString(" \"/WM\" \"") + path + "\"";
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessA(program, line.GetBuffer(line.GetLength() + 1), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &start, &process)) {
        line.ReleaseBuffer();
        return false;
    }
    line.ReleaseBuffer();
    ::CloseHandle(process.hThread);

    // Messages are still dispatched during the wait, so the window can repaint. Disabling it keeps
    // the user from changing the album while OnExternalEdit holds pointers to the unit and its
    // record.
    CWnd *main = AfxGetMainWnd();
    CLumoroApp *app = CLumoroApp::get();
    if (main && main->m_hWnd)
        main->EnableWindow(FALSE);
    if (app)
        app->setExternalEditorRunning(true);
    // Messages go on being dispatched; between them the thread sleeps until
    // the editor ends or another message comes.
    for (;;) {
        // With one handle, WAIT_OBJECT_0 means the editor has ended and WAIT_OBJECT_0 + 1 means a
        // message is waiting. A failed wait leaves the loop too, as it would otherwise spin.
        const DWORD woke = ::MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, INFINITE, QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0 || woke == WAIT_FAILED)
            break;
        MSG message;
        // The queue is emptied before the next wait, because that wait does not wake for messages
        // which were already seen and left in the queue.
        while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageA(&message);
        }
    }
    ::CloseHandle(process.hProcess);
    if (app)
        app->setExternalEditorRunning(false);
    if (main && main->m_hWnd) {
        // The window is enabled before it is brought forward, since a disabled window takes no
        // mouse or keyboard input.
        main->EnableWindow(TRUE);
        forceForegroundWindow(main);
    }
    return true;
}

void CLumoroView::OnExternalEdit()
{
    Unit *unit = singlePhoto();
    if (!unit)
        return;
    showMessage(kExternalEditNotice, MB_ICONINFORMATION);
    CAlbumBook *book = editBook();
    if (!book)
        return;
    CAlbumPage *page = book->getCurrentPage();
    CAlbumPhotoInfo *record = recordOf(*book, unit);
    if (!record)
        return;
    std::unique_ptr<FBitmap> picture(loadRecordPicture(*record, 0));
    if (!picture)
        return;
    std::unique_ptr<FBitmap> mask(record->maskName.IsEmpty()
                                      ? nullptr
                                      : YImageAccess::loadImage(record->getMaskPath(true), false, 0));
    // With a mask, the editor gets a copy that has the mask worked in. If that copy cannot be
    // made, flat stays null and the picture itself is saved.
    std::unique_ptr<FBitmap> flat;
    if (mask) {
        applyMask(*picture, *mask);
        flat.reset(composedCopy(picture.get(), false));
    }
    const CString path = externalEditPath();
    if (path.IsEmpty() || !saveQZFFile(path, flat ? flat.get() : picture.get()))
        return;
    // Taken after the save and before the start, so that our own writing of the file does not
    // count as an edit.
    const FileStamp before = stampOf(path);
    if (!runExternalEditor(path)) {
        ::DeleteFileA(path);
        return;
    }
    const FileStamp after = stampOf(path);
    if (!after.exists)
        return;
    // A change is told by the full time and the size, so that a save within
    // the second of the hand-over counts.
    if (!sameStamp(before, after)) {
        std::unique_ptr<FBitmap> edited(YImageAccess::loadImage(path, false, 0));
        FBitmap *copy = edited ? composedCopy(edited.get(), false) : nullptr;
        if (copy) {
            // The bitmap change and the new record's tag fall within one group on the page, which
            // lasts to the end of this block.
            CAlbumPageUndoGroup group(page);
            auto *change = new QZ::FStroke::AidUnitChgBitmap(page, unit, copy, true, false);
            // Holds the change while the outer aid is being allocated, so it is not leaked if that
            // throws; it is released once the outer aid has it.
            std::unique_ptr<QZ::FStroke::AidUnitChgBitmap> held(change);
            auto *aid = new QZ::Pinsel::AidPathUnitChgBitmap(page, held.get());
            held.release();
            book->startAid(aid, 0);
            // The edited picture gets a new record instead of altering the old one. It is built
            // from the temp file's path, so the file may be deleted only after this call.
            retagWithNewRecord(unit, record->getOriginalPath(true), path, CString());
        }
    }
    ::DeleteFileA(path);
}

void CLumoroView::OnUpdateExternalEdit(CCmdUI *ui) { ui->Enable(singlePhoto() != nullptr); }

bool CLumoroView::runThumbnailDialog(CDlgPhotoInfo &dialog) { return dialog.DoModal() == IDOK; }

void CLumoroView::OnThumbnailQuality()
{
    Unit *unit = singlePhoto();
    if (!unit)
        return;
    CAlbumBook *book = editBook();
    CAlbumPage *page = book->getCurrentPage();
    CAlbumPhotoInfo *record = recordOf(*book, unit);
    if (!record)
        return;
    CDlgPhotoInfo dialog(this);
    // The dialog starts from the record's present size and works on its own member, so Cancel
    // leaves the record untouched.
    dialog.m_quality = record->getThumbnailSize();
    // Only OK applies the quality: the dialog keeps a clicked one at once.
    if (!runThumbnailDialog(dialog))
        return;
    const int previous = record->getThumbnailSize();
    const int size = dialog.m_quality;
    // An unchanged size ends here, before the picture is loaded again and an undo step is made.
    if (size == previous)
        return;
    CWaitCursor wait;
    // The size limits the longer side: with 600, a 3000 x 2000 picture loads as about 600 x 400.
    // The mask is loaded in full, and applyMask fits it to the smaller picture.
    std::unique_ptr<FBitmap> picture(loadRecordPicture(*record, size));
    if (!picture)
        return;
    if (!record->maskName.IsEmpty())
        if (std::unique_ptr<FBitmap> mask{YImageAccess::loadImage(record->getMaskPath(true), false, 0)})
            applyMask(*picture, *mask);
    FBitmap *copy = composedCopy(picture.get(), false);
    if (!copy)
        return;
    CAlbumPageUndoGroup group(page);
    std::unique_ptr<QZ::FStroke::AidUnitChgBitmap> change(
        new QZ::FStroke::AidUnitChgBitmap(page, unit, copy, false, false));
    auto *aid = new QZ::Pinsel::AidPathUnitChgBitmap(page, change.get());
    change.release();
    book->startAid(aid, 0);
    // The same record id is set on the unit again after the bitmap change, inside the same group.
    // Unlike the external edit, no new record is made.
    if (QZ::Pinsel::AidPathUnitChgUsrBuff *tag =
            makeUnitTagAid(page, unit, kTagPhoto, static_cast<uint32_t>(record->id), nullptr, 0))
        book->startAid(tag, 0);
    // The undo entry gets the previous size, read before the record is altered on the next line.
    book->takeThumbnailUndo(page, record, previous);
    record->setThumbnailSize(size);
}

void CLumoroView::OnUpdateThumbnailQuality(CCmdUI *ui) { ui->Enable(singlePhoto() != nullptr); }

void CLumoroView::OnPhotoProperty()
{
    Unit *unit = singlePhoto();
    if (!unit)
        return;
    CAlbumPhotoInfo *record = recordOf(*editBook(), unit);
    if (!record)
        return;
    CDlgPhotoProperty dialog(this);
    // The dialog is given the record itself, so it must have it before it runs.
    dialog.setPhoto(record);
    runArrangeDialog(dialog);
}

void CLumoroView::OnUpdatePhotoProperty(CCmdUI *ui) { ui->Enable(singlePhoto() != nullptr); }
