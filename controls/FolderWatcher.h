#pragma once
// Watches one folder on a thread of its own and posts a message to a window
// when something in it changes. The thread touches no window object: it
// only posts, after checking that the window still exists. Start and stop
// from the user-interface thread.
#include "platform/mfc/String.h"

#include <windows.h>

class FFolderWatcher {
public:
    FFolderWatcher() = default;
    ~FFolderWatcher() { Stop(); }
    FFolderWatcher(const FFolderWatcher &) = delete;
    FFolderWatcher &operator=(const FFolderWatcher &) = delete;

    // Watches path (a folder; with subtree its sub-folders too; with
    // directoryNamesOnly only folder-name changes) and posts message with
    // wParam and, as lParam, the watched path's text (valid only while this
    // watch runs) to window on each change. A watch already running with the
    // same arguments is kept. False without a live window, for a path shorter
    // than 2 characters or one that names no folder, or when the system
    // cannot watch it.
    bool Watch(HWND window, const char *path, bool subtree, bool directoryNamesOnly, UINT message, WPARAM wParam);
    // Ends the watch and waits for its thread; false when none ran.
    bool Stop();
    bool isWatching() const { return m_thread != nullptr; }
    DWORD threadId() const { return m_threadId; }
    const CString &path() const { return m_path; }

private:
    static DWORD WINAPI threadEntry(LPVOID self);
    DWORD run();

    HWND m_target = nullptr;
    UINT m_message = static_cast<UINT>(-1);
    CString m_path;
    bool m_subtree = false;
    DWORD m_filter = 0;
    WPARAM m_wParam = 0;
    HANDLE m_thread = nullptr;
    DWORD m_threadId = 0;
    HANDLE m_stop = nullptr;
    HANDLE m_started = nullptr;
    HANDLE m_change = INVALID_HANDLE_VALUE;
};
