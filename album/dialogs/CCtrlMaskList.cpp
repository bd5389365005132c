/*
 * Scales each shape set into a cached picture of the list's size, so that changing sets only swaps
 * the picture and repaints. The window must exist before initLayout(), which measures its client
 * area.
 */
#include "album/dialogs/CCtrlMaskList.h"

void CCtrlMaskList::buildPicture(CDC &dc, CBitmap &picture, UINT resource)
{
    picture.CreateCompatibleBitmap(&dc, sheetWidth_, sheetHeight_);
    CDC target, source;
    target.CreateCompatibleDC(&dc);
    source.CreateCompatibleDC(&dc);
    CBitmap *oldTarget = target.SelectObject(&picture);
    target.FillSolidRect(0, 0, sheetWidth_, sheetHeight_, RGB(255, 255, 255));
    CBitmap shapes, mark;
    if (shapes.LoadBitmap(resource)) {
        CBitmap *old = source.SelectObject(&shapes);
        target.SetStretchBltMode(HALFTONE);
        // The source holds 2 by 24 cells of 96 pixels, hence 192 by 2304.
        target.StretchBlt(0, 0, sheetWidth_, sheetHeight_, &source, 0, 0, 192, 2304, SRCCOPY);
        // A bitmap still selected into a DC cannot be deleted, and shapes is destroyed before
        // source.
        source.SelectObject(old);
    }
    if (mark.LoadBitmap(kNoClipMark)) {
        CBitmap *old = source.SelectObject(&mark);
        target.BitBlt((cellWidth_ - 30) / 2, (cellHeight_ - 21) / 2, 26, 17, &source, 0, 0, SRCCOPY);
        source.SelectObject(old);
    }
    target.SelectObject(oldTarget);
}

void CCtrlMaskList::initLayout()
{
    if (ready_)
        return;
    // Shown first, because the scroll bar narrows the client area that the two columns share.
    ShowScrollBar(SB_VERT, TRUE);
    CRect client;
    GetClientRect(&client);
    layOut(client.Width() / 2, client.Width() / 2);
    CClientDC dc(this);
    buildPicture(dc, sharpPicture_, kSharpSet);
    buildPicture(dc, softPicture_, kSoftSet);
    sheetsReady();
}

void CCtrlMaskList::setSharpSet(bool sharp)
{
    sharp_ = sharp;
    repaint();
}
