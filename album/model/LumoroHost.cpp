#include "album/model/LumoroHost.h"

namespace {
LumoroFrameHost fallbackFrame;
LumoroDialogHost fallbackDialogs;
LumoroFrameHost *frameHost = nullptr;
LumoroDialogHost *dialogHost = nullptr;
} // namespace

LumoroFrameHost *LumoroFrameHost::install(LumoroFrameHost *host)
{
    LumoroFrameHost *previous = frameHost;
    frameHost = host;
    return previous;
}

LumoroFrameHost *LumoroFrameHost::installed() { return frameHost ? frameHost : &fallbackFrame; }

LumoroDialogHost *LumoroDialogHost::install(LumoroDialogHost *host)
{
    LumoroDialogHost *previous = dialogHost;
    dialogHost = host;
    return previous;
}

LumoroDialogHost *LumoroDialogHost::installed() { return dialogHost ? dialogHost : &fallbackDialogs; }
