#include "album/dialogs/ThumbnailCell_p.h"

#include <algorithm>

LPARAM ThumbnailCell::begin(CListCtrl &list, CDC *target, int index)
{
    LVITEMA item = {};
    item.mask = LVIF_STATE | LVIF_PARAM;
    item.iItem = index;
    item.stateMask = UINT(-1);
    if (!list.GetItem(&item) || !item.lParam)
        return 0;
    const UINT state = item.state;
    CRect client, clip, meet;
    list.GetItemRect(index, &bounds_, LVIR_BOUNDS);
    list.GetClientRect(&client);
    if (!meet.IntersectRect(&bounds_, &client) || target->GetClipBox(&clip) == NULLREGION || clip.IsRectEmpty() ||
        !meet.IntersectRect(&bounds_, &clip))
        return 0;
    list.GetItemRect(index, &icon_, LVIR_ICON);
    list.GetItemRect(index, &label_, LVIR_LABEL);
    icon_.OffsetRect(-bounds_.left, -bounds_.top);
    label_.OffsetRect(-bounds_.left, -bounds_.top);
    if (!memory_.CreateCompatibleDC(target) || !picture_.CreateCompatibleBitmap(target, bounds_.Width(), bounds_.Height()))
        return 0;
    target_ = target;
    state_ = state;
    selected_ = (state & (LVIS_SELECTED | LVIS_DROPHILITED)) != 0;
    oldBitmap_ = memory_.SelectObject(&picture_);
    oldFont_ = memory_.SelectObject(list.GetFont());
    memory_.FillSolidRect(0, 0, bounds_.Width(), bounds_.Height(), RGB(128, 128, 128));
    memory_.FillSolidRect(&icon_, ::GetSysColor(COLOR_BTNFACE));
    memory_.Draw3dRect(&icon_, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_3DDKSHADOW));
    if (selected_) {
        CPen pen(PS_INSIDEFRAME, 4, ::GetSysColor(COLOR_HIGHLIGHT));
        CPen *oldPen = memory_.SelectObject(&pen);
        HGDIOBJ oldBrush = memory_.SelectObject(::GetStockObject(NULL_BRUSH));
        memory_.Rectangle(icon_.left + 1, icon_.top + 1, icon_.right - 1, icon_.bottom - 1);
        memory_.SelectObject(oldBrush);
        memory_.SelectObject(oldPen);
    }
    return item.lParam;
}

CRect ThumbnailCell::pictureArea() const
{
    CRect area = icon_;
    area.DeflateRect(5, 5);
    return area;
}

void ThumbnailCell::finish(const CString &text)
{
    CRect lines = label_;
    lines.DeflateRect(2, 0);
    // The band spans the label and the icon's width, a pixel higher and
    // taller at both ends.
    CRect band = label_;
    band.left = std::min(band.left, icon_.left);
    band.right = std::max(band.right, icon_.right);
    band.OffsetRect(0, -1);
    band.InflateRect(0, 1);
    memory_.FillSolidRect(&band, ::GetSysColor(selected_ ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    memory_.SetTextColor(::GetSysColor(selected_ ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    memory_.SetBkMode(TRANSPARENT);
    memory_.DrawText(text, &lines, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL | DT_END_ELLIPSIS);
    if (state_ & LVIS_FOCUSED) {
        CRect focus = band;
        focus.DeflateRect(1, 1);
        memory_.SetBkColor(RGB(255, 255, 255));
        memory_.DrawFocusRect(&focus);
    }
    target_->BitBlt(bounds_.left, bounds_.top, bounds_.Width(), bounds_.Height(), &memory_, 0, 0, SRCCOPY);
}

ThumbnailCell::~ThumbnailCell()
{
    if (oldFont_)
        memory_.SelectObject(oldFont_);
    if (oldBitmap_)
        memory_.SelectObject(oldBitmap_);
}

int itemUnderCursor(CListCtrl &list)
{
    POINT p;
    ::GetCursorPos(&p);
    list.ScreenToClient(&p);
    for (int i = 0; i < list.GetItemCount(); ++i) {
        CRect bounds;
        if (list.GetItemRect(i, &bounds, LVIR_BOUNDS) && bounds.PtInRect(p))
            return i;
    }
    return -1;
}
