#pragma once
// A dialog from an ordinary template that the user may resize: its anchored
// controls follow the edges, it never becomes smaller than it was created,
// and (album variant) a block of per-dialog state is kept in the
// application's state store under the dialog's template id, stored only when
// the dialog ended with OK. The mail variant keeps no state and drops the
// maximise, minimise and restore commands from its system menu.
#include "controls/DialogState.h"
#include "platform/mfc/win32/AfxWin.h"

// One anchored control.
class FResizeDialogData : public CObject {
    DECLARE_DYNAMIC(FResizeDialogData)
public:
    enum : int { Left = 1, Right = 2, Top = 4, Bottom = 8 };
    FResizeDialogData(HWND control, int flags) : control(control), flags(flags) {}

    // The handle, not a CWnd: the library's objects for items are temporary.
    HWND control; // not owned
    int flags;
};

class FResizeDialog : public CDialog, public DialogStateData {
    DECLARE_DYNAMIC(FResizeDialog)
public:
    enum class Variant { Album, Mail };

    FResizeDialog(UINT templateId, CWnd *parent = nullptr, Variant variant = Variant::Album);
    ~FResizeDialog() override;

    // The keeper every album-variant dialog reaches; returns the one
    // installed before.
    static DialogStateKeeper *installStateKeeper(DialogStateKeeper *keeper);
    static DialogStateKeeper *stateKeeper();

    // False when the dialog has no such item or it is anchored already.
    bool AddResizeControl(UINT controlId, int flags);
    // With restoreNow, hands the stored block (if any) to setStateData at
    // once; then the block is stored after OK only when save is set. Always
    // true. Called before DoModal.
    bool EnableStateSave(bool restoreNow, bool save);
    void ResetSizes();

    // The base keeps nothing.
    bool setStateData(const void *data, int size) override;
    int stateDataSize() override;
    bool getStateData(void *destination, int size) override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    int stateId() const { return stateId_; }
    void setStateId(int id) { stateId_ = id; }
    bool saveState() const { return saveState_; }
    bool endedWithOk() const { return endedWithOk_; }
    SIZE minimumTrackSize() const { return {minWidth_, minHeight_}; }
    INT_PTR anchoredCount() const { return anchored_.GetCount(); }

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnGetMinMaxInfo(MINMAXINFO *info);
    void OnSize(UINT type, int cx, int cy);
    void OnDestroy();
    void OnNcDestroy();

    CPtrList anchored_; // of owned FResizeDialogData, in the order added
    int minWidth_ = 0, minHeight_ = 0;
    int lastWidth_ = 0, lastHeight_ = 0;
    int stateId_;
    bool saveState_ = true;
    bool endedWithOk_ = false;
    Variant variant_;

    DECLARE_MESSAGE_MAP()
};
