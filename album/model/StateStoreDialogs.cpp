// Dialog positions and state blocks in the state store.
#include "album/model/StateStore.h"

#include "controls/DialogState.h"
#include "platform/mfc/win32/Wnd.h"

#include <new>

void StateStore::placeDialog(CWnd *dialog, int32_t id)
{
    if (!dialog)
        return;
    const Record *r = find(id);
    // storeState and saveDialogState give a new record 0xFFFF as its x when only a block is known;
    // that counts as no position.
    if (!r || r->x == kNoPosition) {
        dialog->CenterWindow();
        return;
    }
    // The record holds no size, so the dialog is moved first and measured afterwards. On a screen
    // 1920 wide, a stored x of 1800 and a width of 300 give a right edge of 2100, and the dialog
    // is centred instead.
    dialog->SetWindowPos(nullptr, r->x, r->y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT rect;
    dialog->GetWindowRect(&rect);
    if (rect.left >= 0 && rect.top >= 0 && rect.right <= GetSystemMetrics(SM_CXSCREEN) &&
        rect.bottom <= GetSystemMetrics(SM_CYSCREEN))
        return;
    dialog->CenterWindow();
}

void StateStore::storeDialogPosition(CWnd *window, int32_t id)
{
    if (!window)
        return;
    RECT rect;
    window->GetWindowRect(&rect);
    storePosition(id, rect.left, rect.top);
}

void StateStore::saveDialogState(DialogStateData *dialog, int32_t id)
{
    if (!dialog)
        return;
    Record *r = find(id);
    const bool made = !r;
    if (made)
        r = new Record{id, kNoPosition, kNoPosition, 0, nullptr};
    // The old block goes in any case. If the dialog reports a size of 0 or less, the record keeps
    // no data and restoreDialogState returns false.
    delete[] r->data;
    r->data = nullptr;
    r->size = 0;
    const int size = dialog->stateDataSize();
    if (size > 0) {
        r->data = new uint8_t[size];
        r->size = size;
        dialog->getStateData(r->data, size);
    }
    if (made)
        records_.append(r);
}

bool StateStore::restoreDialogState(DialogStateData *dialog, int32_t id)
{
    const uint8_t *data;
    int size;
    if (!dialog || !findState(id, data, size))
        return false;
    dialog->setStateData(data, size);
    return true;
}
