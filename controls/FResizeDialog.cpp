#include "controls/FResizeDialog.h"

namespace {
DialogStateKeeper *installedKeeper = nullptr;
}

IMPLEMENT_DYNAMIC(FResizeDialogData, CObject)
IMPLEMENT_DYNAMIC(FResizeDialog, CDialog)

BEGIN_MESSAGE_MAP(FResizeDialog, CDialog)
ON_WM_CREATE()
ON_WM_GETMINMAXINFO()
ON_WM_SIZE()
ON_WM_DESTROY()
ON_WM_NCDESTROY()
END_MESSAGE_MAP()

FResizeDialog::FResizeDialog(UINT templateId, CWnd *parent, Variant variant)
    : CDialog(templateId, parent), anchored_(10), stateId_(static_cast<int>(templateId)), variant_(variant)
{
}

FResizeDialog::~FResizeDialog()
{
    for (POSITION p = anchored_.GetHeadPosition(); p;)
        delete static_cast<FResizeDialogData *>(anchored_.GetNext(p));
    anchored_.RemoveAll();
}

DialogStateKeeper *FResizeDialog::installStateKeeper(DialogStateKeeper *keeper)
{
    DialogStateKeeper *previous = installedKeeper;
    installedKeeper = keeper;
    return previous;
}

DialogStateKeeper *FResizeDialog::stateKeeper() { return installedKeeper; }

bool FResizeDialog::AddResizeControl(UINT controlId, int flags)
{
    HWND control = ::GetDlgItem(m_hWnd, static_cast<int>(controlId));
    if (!control)
        return false;
    for (POSITION p = anchored_.GetHeadPosition(); p;)
        if (static_cast<FResizeDialogData *>(anchored_.GetNext(p))->control == control)
            return false;
    anchored_.AddTail(new FResizeDialogData(control, flags));
    return true;
}

bool FResizeDialog::EnableStateSave(bool restoreNow, bool save)
{
    if (restoreNow && variant_ == Variant::Album && installedKeeper)
        installedKeeper->restoreDialogState(this, stateId_);
    endedWithOk_ = false;
    saveState_ = save;
    return true;
}

void FResizeDialog::ResetSizes() { minWidth_ = minHeight_ = lastWidth_ = lastHeight_ = 0; }

bool FResizeDialog::setStateData(const void *, int) { return false; }
int FResizeDialog::stateDataSize() { return 0; }
bool FResizeDialog::getStateData(void *, int) { return false; }

BOOL FResizeDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    return TRUE;
}

void FResizeDialog::OnOK()
{
    endedWithOk_ = true;
    CDialog::OnOK();
}

void FResizeDialog::OnCancel()
{
    endedWithOk_ = false;
    CDialog::OnCancel();
}

int FResizeDialog::OnCreate(LPCREATESTRUCT cs)
{
    minWidth_ = lastWidth_ = cs->cx;
    minHeight_ = lastHeight_ = cs->cy;
    if (CDialog::OnCreate(cs) == -1)
        return -1;
    ModifyStyle(0, WS_THICKFRAME);
    if (variant_ == Variant::Mail) {
        if (HMENU menu = ::GetSystemMenu(m_hWnd, FALSE)) {
            ::RemoveMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
            ::RemoveMenu(menu, SC_MINIMIZE, MF_BYCOMMAND);
            ::RemoveMenu(menu, SC_RESTORE, MF_BYCOMMAND);
        }
    }
    return 0;
}

void FResizeDialog::OnGetMinMaxInfo(MINMAXINFO *info)
{
    CDialog::OnGetMinMaxInfo(info);
    info->ptMinTrackSize.x = minWidth_;
    info->ptMinTrackSize.y = minHeight_;
}

namespace {

// Moves the edges of one axis as the flags say: both anchors stretch (the far
// edge follows), the far anchor alone shifts, anything else stays.
void follow(LONG &nearEdge, LONG &farEdge, int flags, int nearBit, int farBit, int delta)
{
    if ((flags & farBit) == 0)
        return;
    if ((flags & nearBit) == 0)
        nearEdge += delta;
    farEdge += delta;
}

} // namespace

void FResizeDialog::OnSize(UINT type, int cx, int cy)
{
    if (type != SIZE_MINIMIZED) {
        RECT window;
        ::GetWindowRect(m_hWnd, &window);
        const int width = window.right - window.left, height = window.bottom - window.top;
        const int dw = width - lastWidth_, dh = height - lastHeight_;
        lastWidth_ = width;
        lastHeight_ = height;

        HRGN invalid = ::CreateRectRgn(0, 0, 0, 0);
        for (POSITION p = anchored_.GetHeadPosition(); p;) {
            const FResizeDialogData *d = static_cast<FResizeDialogData *>(anchored_.GetNext(p));
            if (d->flags == 0 || !::IsWindow(d->control))
                continue;
            RECT old;
            ::GetWindowRect(d->control, &old);
            RECT moved = old;
            follow(moved.left, moved.right, d->flags, FResizeDialogData::Left, FResizeDialogData::Right, dw);
            follow(moved.top, moved.bottom, d->flags, FResizeDialogData::Top, FResizeDialogData::Bottom, dh);
            ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT *>(&old), 2);
            ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT *>(&moved), 2);
            if (::EqualRect(&old, &moved))
                continue;
            ::MoveWindow(d->control, moved.left, moved.top, moved.right - moved.left, moved.bottom - moved.top, FALSE);
            HRGN part = ::CreateRectRgnIndirect(&old);
            ::CombineRgn(invalid, invalid, part, RGN_OR);
            ::SetRectRgn(part, moved.left, moved.top, moved.right, moved.bottom);
            ::CombineRgn(invalid, invalid, part, RGN_OR);
            ::DeleteObject(part);
        }
        RECT box;
        if (::GetRgnBox(invalid, &box) != NULLREGION)
            ::InvalidateRgn(m_hWnd, invalid, TRUE);
        ::DeleteObject(invalid);
    }
    CDialog::OnSize(type, cx, cy);
}

void FResizeDialog::OnDestroy() { CDialog::OnDestroy(); }

void FResizeDialog::OnNcDestroy()
{
    CDialog::OnNcDestroy();
    if (variant_ == Variant::Album && saveState_ && endedWithOk_ && installedKeeper)
        installedKeeper->saveDialogState(this, stateId_);
}
