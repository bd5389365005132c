// The background dialog.
#include "mail/editor/CDialogBackground.h"

#include "framework/core/AlignedBuf.h"
#include "framework/core/Sjis.h"
#include "mail/editor/EditorHost.h"
#include "mail/editor/FHTextCont.h"
#include "mail/editor/FHTextUndo.h"
#include "mail/editor/FHTextView.h"
#include "mail/skin/MailJpeg.h"
#include "mail/skin/SkinPlane8.h"
#include "platform/mfc/win32/ColorDialog.h"

#include <cstring>
#include <string>
#include <shellapi.h>

IMPLEMENT_DYNAMIC(CDialogBackground, CDialog)

BEGIN_MESSAGE_MAP(CDialogBackground, CDialog)
ON_WM_PAINT()
ON_WM_DROPFILES()
ON_BN_CLICKED(IDC_BG_PICTURE, onPicture)
ON_BN_CLICKED(IDC_BG_COLOR, onColor)
ON_BN_CLICKED(IDC_BG_RESET, onReset)
END_MESSAGE_MAP()

namespace {

const COLORREF kWhite = 0xFFFFFF;

// The position after the last backslash that is not the second byte of a
// double-byte character, and how many such backslashes there are.
const char *lastPart(const char *path, int *separators)
{
    const char *last = path;
    int n = 0;
    for (const char *p = path; *p; ++p) {
        // The second byte of a Shift-JIS character can have the value of a backslash, so the pair
        // is skipped as a whole. The test of p[1] keeps a lone lead byte at the end from carrying
        // p past the terminating zero.
        if (QZ::isSjisLeadByte(static_cast<unsigned char>(*p)) && p[1]) {
            ++p;
            continue;
        }
        if (*p == '\\') {
            ++n;
            last = p + 1;
        }
    }
    if (separators)
        *separators = n;
    return last;
}

} // namespace

CDialogBackground::CDialogBackground(FHText *doc, CWnd *parent)
    : CDialog(IDD_BACKGROUND, parent), document(doc), color(kWhite), picture(nullptr), changed(false)
{
}

// Frees a picture the dialog still holds; OnOK and OnCancel leave the pointer null, so nothing is
// deleted twice.
CDialogBackground::~CDialogBackground() { delete picture; }

QZ::String CDialogBackground::folderOf(const char *path)
{
    int separators = 0;
    const char *last = lastPart(path, &separators);
    if (separators + 1 <= 2)
        return QZ::String();
    return QZ::String(std::string(path, static_cast<size_t>(last - path)).c_str());
}

BOOL CDialogBackground::OnInitDialog()
{
    CDialog::OnInitDialog();
    // A document colour of -1 is shown as white.
    color = document->backgroundColor == -1 ? kWhite : static_cast<COLORREF>(document->backgroundColor);
    delete picture;
    // The dialog works on a clone, so cancelling leaves the document's own picture as it was.
    picture = document->background ? static_cast<FHText::ContBitmap *>(document->background->clone()) : nullptr;
    // Pictures can be chosen only in program mode 0; otherwise the button is disabled and the
    // window does not register for dropped files.
    if (EditorHost::current()->programMode() != 0)
        GetDlgItem(IDC_BG_PICTURE)->EnableWindow(FALSE);
    else
        DragAcceptFiles(TRUE);
    return TRUE;
}

void CDialogBackground::previewRect(RECT &rect) const
{
    // Stays empty when the preview control is missing, and drawPreview then draws nothing.
    rect = RECT{0, 0, 0, 0};
    if (HWND area = ::GetDlgItem(m_hWnd, IDC_BG_PREVIEW)) {
        ::GetWindowRect(area, &rect);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT *>(&rect), 2);
    }
}

void CDialogBackground::drawPreview(CDC &dc)
{
    RECT r;
    previewRect(r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return;
    HDC target = dc.GetSafeHdc();
    HBITMAP tile = picture ? static_cast<HBITMAP>(picture->bitmap()) : nullptr;
    const int tw = picture ? picture->displayWidth() : 0, th = picture ? picture->displayHeight() : 0;
    // The tiles go inside a one-pixel frame, so the area must be larger than 2 in both directions.
    // Tile sizes above 0 also keep the loops below advancing.
    if (tile && tw > 0 && th > 0 && w > 2 && h > 2) {
        HDC page = ::CreateCompatibleDC(target), source = ::CreateCompatibleDC(target);
        // The tiles are assembled off screen and copied in one step. For a sheet of 100 by 80 and
        // a tile of 40 by 30, columns start at 0, 40 and 80 and rows at 0, 30 and 60; the sheet's
        // edges cut off what sticks out.
        HBITMAP sheet = ::CreateCompatibleBitmap(target, w - 2, h - 2);
        // The old objects are kept because a bitmap must be selected out of its device context
        // before it is deleted.
        HGDIOBJ oldSheet = ::SelectObject(page, sheet), oldTile = ::SelectObject(source, tile);
        for (int y = 0; y < h - 2; y += th)
            for (int x = 0; x < w - 2; x += tw)
                ::BitBlt(page, x, y, tw, th, source, 0, 0, SRCCOPY);
        ::BitBlt(target, r.left + 1, r.top + 1, w - 2, h - 2, page, 0, 0, SRCCOPY);
        ::SelectObject(source, oldTile);
        ::SelectObject(page, oldSheet);
        ::DeleteObject(sheet);
        ::DeleteDC(source);
        ::DeleteDC(page);
    } else if (!picture) {
        // Reached only without a picture; one that has no bitmap or no size gets just the frame.
        HBRUSH brush = ::CreateSolidBrush(color);
        ::FillRect(target, &r, brush);
        ::DeleteObject(brush);
    }
    // The frame, with the current pen.
    ::MoveToEx(target, r.left, r.top, nullptr);
    ::LineTo(target, r.right - 1, r.top);
    ::LineTo(target, r.right - 1, r.bottom - 1);
    ::LineTo(target, r.left, r.bottom - 1);
    ::LineTo(target, r.left, r.top);
}

void CDialogBackground::redrawPreview()
{
    RECT r;
    previewRect(r);
    // Only the preview area is invalidated, without erasing it first; the drawing itself follows
    // through OnPaint.
    InvalidateRect(&r, FALSE);
}

void CDialogBackground::OnPaint()
{
    CPaintDC dc(this);
    drawPreview(dc);
}

void CDialogBackground::onPicture()
{
    EditorHost *host = EditorHost::current();
    // The dialog takes no input while the host's file chooser is open; it is enabled again whether
    // or not a file was chosen.
    EnableWindow(FALSE);
    const QZ::String folder = host->backgroundFolder();
    QZ::String path;
    if (host->openPictureFile(m_hWnd, "背景に敷き詰める画像ファイルを開く", folder.c_str(), path)) {
        const QZ::String chosenFolder = folderOf(path.c_str());
        // A picture directly in a drive's root gives an empty folder, and the remembered folder
        // then stays.
        if (chosenFolder.c_str()[0])
            host->setBackgroundFolder(chosenFolder.c_str());
        loadPicture(path.c_str());
    }
    EnableWindow(TRUE);
    SetFocus();
}

void CDialogBackground::OnDropFiles(HDROP drop)
{
    // Index 0xFFFFFFFF asks for the number of files. However many were dropped, only the first is
    // loaded, and the drop handle is released in every case.
    if (EditorHost::current()->programMode() == 0 && ::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0) > 0) {
        char path[MAX_PATH] = {};
        if (::DragQueryFileA(drop, 0, path, sizeof path))
            loadPicture(path);
    }
    ::DragFinish(drop);
}

void CDialogBackground::loadPicture(const char *path)
{
    // The dot must be in the file name itself: C:\a.b\pic is ignored without a message.
    if (!std::strchr(lastPart(path, nullptr), '.'))
        return;
    QZ::SkinPlane8 red, green, blue;
    QZ::String error;
    // Only a library error with a text is reported; the other failures leave the dialog unchanged
    // in silence.
    switch (EditorHost::current()->readPicture(path, red, green, blue, error)) {
    case EditorHost::ReadDone:
        break;
    case EditorHost::ReadLibraryError:
        if (error.c_str()[0])
            showMessage(error.c_str());
        return;
    default:
        return;
    }
    // The decoded planes are encoded again, so the picture is held as JPEG whatever format the
    // file had.
    QZ::AlignedBuf jpeg;
    if (!QZ::encodeJpegToBuffer(red, green, blue, jpeg))
        return;
    // The old picture goes only after reading and encoding have both succeeded, so a failure keeps
    // it.
    delete picture;
    picture = new FHText::ContBitmap(path, jpeg.data, static_cast<int>(jpeg.count), FHText::ContBitmap::KindJpeg,
                                     FHText::ContBitmap::AlignBottom);
    changed = true;
    redrawPreview();
}

bool CDialogBackground::chooseColor(COLORREF &chosen)
{
    // The argument is both the colour first offered and the result; cancelling leaves it
    // untouched.
    CColorDialog dialog(chosen, CC_FULLOPEN, this);
    if (dialog.DoModal() != IDOK)
        return false;
    chosen = dialog.GetColor();
    return true;
}

void CDialogBackground::showMessage(const char *text) { MessageBox(text, nullptr, MB_OK); }

void CDialogBackground::onColor()
{
    COLORREF chosen = color;
    if (!chooseColor(chosen))
        return;
    color = chosen;
    // Choosing a colour drops the picture, since the preview shows the colour only when there is
    // none.
    delete picture;
    picture = nullptr;
    changed = true;
    redrawPreview();
}

void CDialogBackground::onReset()
{
    color = kWhite;
    delete picture;
    picture = nullptr;
    // Set even if the background was white and bare already, so OK then still writes it to the
    // document.
    changed = true;
    redrawPreview();
}

void CDialogBackground::OnOK()
{
    if (changed) {
        // Every view's layout thread must be paused before the document changes; the matching
        // endUpdate calls follow the last change.
        for (FHText::View *view : document->views)
            view->beginUpdate();
        document->beginUndoGroup();
        // Both undo records are made before the setters run, while the document still has its old
        // colour and picture. The group makes them one undo step.
        document->addUndo(new FHText::UndoBGColor(document));
        document->addUndo(new FHText::UndoBGBitmap(document));
        document->setBackgroundColor(static_cast<int32_t>(color));
        document->setBackground(picture, false);
        // The object has been passed to the document, so the destructor must not delete it.
        picture = nullptr;
        document->endUndoGroup();
        for (FHText::View *view : document->views)
            view->endUpdate();
    } else {
        delete picture;
        picture = nullptr;
    }
    EndDialog(IDOK);
}

void CDialogBackground::OnCancel()
{
    delete picture;
    picture = nullptr;
    EndDialog(IDCANCEL);
}
