// The album program's one application object, and the hosts and state store
// the layers above the model reach, installed before WinMain runs.
#include "album/dialogs/YDialogBase.h"
#include "album/model/CLumoroApp.h"
#include "album/program/LumoroHosts.h"

CLumoroApp theApp;

namespace {

struct Installer {
    Installer()
    {
        installLumoroHosts();
        YDialogBase::installStateStore(&theApp.stateStore());
    }
} installer;

} // namespace
