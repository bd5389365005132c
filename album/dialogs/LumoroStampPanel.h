#pragma once
// The parts palette: a small tool window over the main frame. So far it
// exists, shows and hides; its drive view takes volume changes.
#include "platform/mfc/win32/AfxWin.h"

class LumoroStampPanel : public CWnd {
    DECLARE_DYNAMIC(LumoroStampPanel)
public:
    static constexpr int kStateId = 149;
    // Created hidden; false on failure.
    virtual BOOL Create(CWnd *parent);
    // A volume with media arrived or was removed (the frame forwards only
    // those events); the count is kept for the drive view.
    virtual void onDeviceChange(UINT event, const void *volumeHeader);
    int deviceChanges = 0;

protected:
    void OnPaint();
    void OnClose();
    DECLARE_MESSAGE_MAP()
};
