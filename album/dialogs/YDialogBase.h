#pragma once
// The base of the album's dialogs: each reopens where the user last left it
// and may keep a small block of settings between openings and runs, both
// keyed by the dialog's resource id in the application's dialog-state
// store. The store is reached through installStateStore, which the
// application calls at start (dialogs know no application object); with
// none installed a dialog is centred and remembers nothing.
#include "controls/DialogState.h"
#include "platform/mfc/win32/AfxWin.h"

#include <cstdint>

class StateStore;

class YDialogBase : public CDialog, public DialogStateData {
    DECLARE_DYNAMIC(YDialogBase)
public:
    YDialogBase(UINT dialogId, CWnd *parent = nullptr);

    // Returns the store installed before.
    static StateStore *installStateStore(StateStore *store);
    static StateStore *stateStore();

    // When restoreNow is set, hands the stored block (if any) to
    // setStateData at once; then state is stored after OK only when enable
    // is set.
    bool EnableStateSave(bool restoreNow, bool enable);

    bool setStateData(const void *data, int size) override;
    int stateDataSize() override;
    bool getStateData(void *destination, int size) override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    int32_t dialogId() const { return dialogId_; }
    bool saveEnabled() const { return saveEnabled_; }
    bool closedWithOk() const { return closedWithOk_; }

protected:
    void OnDestroy();
    void OnNcDestroy();
    void OnLButtonUp(UINT flags, CPoint point);

    int32_t dialogId_;
    bool saveEnabled_ = true;
    bool closedWithOk_ = false;

    DECLARE_MESSAGE_MAP()
};
