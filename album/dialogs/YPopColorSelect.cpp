#include "album/dialogs/YPopColorSelect.h"

BOOL YPopSelectBase::createAt(CPoint topLeft, CWnd *owner, int width, int height, LPCSTR title, int index,
                              UINT controlId)
{
    owner_ = owner;
    index_ = index;
    controlId_ = controlId;
    LPCSTR cls = AfxRegisterWndClass(0, ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)),
                                     reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    return CreateEx(WS_EX_TOOLWINDOW, cls, title, WS_POPUP | WS_BORDER, topLeft.x, topLeft.y, width, height,
                    owner ? owner->m_hWnd : nullptr, nullptr);
}

void YPopSelectBase::pick(int index, UINT code)
{
    index_ = index;
    if (!owner_ || !owner_->m_hWnd)
        return;
    NMHDR header = {m_hWnd, controlId_, code};
    ::SendMessageA(owner_->m_hWnd, WM_NOTIFY, controlId_, reinterpret_cast<LPARAM>(&header));
}

BOOL YPopColorSelect::Show(CPoint topLeft, CWnd *owner, const QZ::Array<QZ::WRGBColor> *, int index)
{
    return createAt(topLeft, owner, 248, 215, "PopColorSelect", index, kControlId);
}

BOOL YPopLineSelect::Show(CPoint topLeft, CWnd *owner, const QZ::Array<float> *, int index)
{
    return createAt(topLeft, owner, 177, 110, "PopLineSelect", index, kControlId);
}
