#pragma once
// Windows tests only: another program run beside the test, its window
// messages answered meanwhile.
#include <windows.h>

#include <string>

namespace QZTest {

// Runs the program at `relative` (to the test program's own folder) with the
// arguments and waits up to 30 s for it, dispatching this thread's messages
// meanwhile (clipboard render requests come as messages). Its exit code;
// 1000 when it does not start, 1001 when its code cannot be read.
inline DWORD runProgramAnsweringMessages(const std::string &relative, const std::string &args)
{
    char self[MAX_PATH];
    ::GetModuleFileNameA(nullptr, self, sizeof self);
    std::string path(self);
    path = path.substr(0, path.find_last_of("\\/") + 1) + relative;
    std::string cmd = "\"" + path + "\" " + args;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessA(path.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return 1000;
    const DWORD start = ::GetTickCount();
    while (::MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, 200, QS_ALLINPUT) != WAIT_OBJECT_0 &&
           ::GetTickCount() - start < 30000) {
        MSG m;
        while (::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageA(&m);
    }
    DWORD code = 1001;
    ::GetExitCodeProcess(pi.hProcess, &code);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return code;
}

} // namespace QZTest
