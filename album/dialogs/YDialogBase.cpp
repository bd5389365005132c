/*
 * Ties a dialog's opening and closing to the one installed store. OnInitDialog places the window,
 * OnDestroy stores its position however it was closed, and OnNcDestroy saves the settings block
 * only after OK. closedWithOk_ carries the outcome from OnOK or OnCancel to OnNcDestroy.
 */
#include "album/dialogs/YDialogBase.h"

#include "album/model/StateStore.h"
#include "album/model/win32/AlbumWindows.h"

namespace {
StateStore *installedStore = nullptr;
}

IMPLEMENT_DYNAMIC(YDialogBase, CDialog)

BEGIN_MESSAGE_MAP(YDialogBase, CDialog)
ON_WM_DESTROY()
ON_WM_NCDESTROY()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

YDialogBase::YDialogBase(UINT dialogId, CWnd *parent)
    : CDialog(dialogId, parent), dialogId_(static_cast<int32_t>(dialogId))
{
}

StateStore *YDialogBase::installStateStore(StateStore *store)
{
    StateStore *previous = installedStore;
    installedStore = store;
    return previous;
}

StateStore *YDialogBase::stateStore() { return installedStore; }

bool YDialogBase::EnableStateSave(bool restoreNow, bool enable)
{
    if (restoreNow && installedStore)
        installedStore->restoreDialogState(this, dialogId_);
    closedWithOk_ = false;
    saveEnabled_ = enable;
    return true;
}

bool YDialogBase::setStateData(const void *, int) { return false; }
int YDialogBase::stateDataSize() { return 0; }
bool YDialogBase::getStateData(void *, int) { return false; }

BOOL YDialogBase::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (installedStore)
        installedStore->placeDialog(this, dialogId_);
    else
        CenterWindow();
    return TRUE;
}

void YDialogBase::OnOK()
{
    // CDialog::OnOK keeps the dialog open when UpdateData fails; the flag then stays set until
    // OnCancel clears it.
    closedWithOk_ = true;
    CDialog::OnOK();
}

void YDialogBase::OnCancel()
{
    closedWithOk_ = false;
    CDialog::OnCancel();
}

void YDialogBase::OnDestroy()
{
    CDialog::OnDestroy();
    if (installedStore)
        installedStore->storeDialogPosition(this, dialogId_);
}

void YDialogBase::OnNcDestroy()
{
    // The base call detaches the window handle, so a block saved after it has to come from members
    // and not from controls.
    CDialog::OnNcDestroy();
    if (installedStore && saveEnabled_ && closedWithOk_)
        installedStore->saveDialogState(this, dialogId_);
}

void YDialogBase::OnLButtonUp(UINT flags, CPoint point)
{
    CDialog::OnLButtonUp(flags, point);
    focusMainWindow();
}
