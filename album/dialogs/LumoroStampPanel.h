#pragma once
// The parts palette: a small tool window over the main frame. So far it
// shows and hides, holds the stamp tree beside the stamp list (choosing a
// folder or an archive lists its pictures), and its drive view takes volume
// changes.
#include "album/dialogs/YCtrlDirTree.h"
#include "album/dialogs/YCtrlStampList.h"
#include "platform/mfc/win32/AfxWin.h"

class LumoroStampPanel : public CWnd {
    DECLARE_DYNAMIC(LumoroStampPanel)
public:
    static constexpr int kStateId = 149;
    static constexpr UINT kStampTreeId = 1069, kListId = 1072;

    LumoroStampPanel();
    // Created hidden; false on failure.
    virtual BOOL Create(CWnd *parent);
    // A volume with media arrived or was removed (the frame forwards only
    // those events); the count is kept for the drive view.
    virtual void onDeviceChange(UINT event, const void *volumeHeader);
    int deviceChanges = 0;

    YCtrlStampDirTree stampTree;
    YCtrlStampList list;
    CString stampRoot, stampSelection;

protected:
    // Lists the stamp tree's selection.
    void listStamps();

    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    void OnPaint();
    void OnClose();
    void OnStampSelChanged(NMHDR *header, LRESULT *result);

    CImageList listImages;

    DECLARE_MESSAGE_MAP()
};
