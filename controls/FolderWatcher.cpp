#include "controls/FolderWatcher.h"

#include "controls/PathHelpers.h"

namespace {

constexpr DWORD kFullFilter = FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_ATTRIBUTES |
                              FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_FILE_NAME;

bool namesDirectory(const CString &path)
{
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(path, &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    FindClose(find);
    return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace

bool FFolderWatcher::Watch(HWND window, const char *path, bool subtree, bool directoryNamesOnly, UINT message,
                           WPARAM wParam)
{
    if (!window || !::IsWindow(window) || !path)
        return false;
    CString folder(path);
    if (folder.GetLength() < 2)
        return false;
    const int last = findLastSeparator(folder, folder.GetLength());
    if (last == folder.GetLength() - 1 && last > 0)
        folder = folder.Left(last);
    const int separator = findLastSeparator(folder, folder.GetLength());
    // Roots ("C:", "\\server") are not searched for: a file search does
    // not find them.
    if (separator >= 2 && !namesDirectory(folder))
        return false;
    folder += '\\';

    if (m_thread && m_target == window && m_message == message && m_path.CompareNoCase(folder) == 0 &&
        m_subtree == subtree && m_wParam == wParam)
        return true;
    Stop();
    m_target = window;
    m_message = message;
    m_path = folder;
    m_subtree = subtree;
    m_wParam = wParam;
    m_filter = directoryNamesOnly ? FILE_NOTIFY_CHANGE_DIR_NAME : kFullFilter;

    m_change = FindFirstChangeNotificationA(m_path, m_subtree, m_filter);
    if (m_change == INVALID_HANDLE_VALUE)
        return false;
    m_started = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    m_stop = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (m_started && m_stop)
        m_thread = CreateThread(nullptr, 0, threadEntry, this, 0, &m_threadId);
    if (!m_thread) {
        if (m_started)
            CloseHandle(m_started);
        if (m_stop)
            CloseHandle(m_stop);
        FindCloseChangeNotification(m_change);
        m_started = m_stop = nullptr;
        m_change = INVALID_HANDLE_VALUE;
        return false;
    }
    WaitForSingleObject(m_started, INFINITE);
    return true;
}

bool FFolderWatcher::Stop()
{
    if (!m_thread)
        return false;
    SetEvent(m_stop);
    WaitForSingleObject(m_thread, INFINITE);
    CloseHandle(m_thread);
    CloseHandle(m_stop);
    CloseHandle(m_started);
    FindCloseChangeNotification(m_change);
    m_thread = nullptr;
    m_threadId = 0;
    m_stop = m_started = nullptr;
    m_change = INVALID_HANDLE_VALUE;
    return true;
}

DWORD WINAPI FFolderWatcher::threadEntry(LPVOID self)
{
    // Nothing here throws; the guard keeps it so should that change.
    try {
        return static_cast<FFolderWatcher *>(self)->run();
    } catch (...) {
        return 1;
    }
}

DWORD FFolderWatcher::run()
{
    SetEvent(m_started);
    HANDLE handles[2] = {m_stop, m_change};
    DWORD count = 2;
    for (;;) {
        const DWORD r = WaitForMultipleObjects(count, handles, FALSE, INFINITE);
        if (r == WAIT_OBJECT_0 || r == WAIT_FAILED)
            return 0;
        if (r == WAIT_OBJECT_0 + 1) {
            if (::IsWindow(m_target))
                ::PostMessageA(m_target, m_message, m_wParam, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(m_path)));
            // Without a re-armed notification only the stop event is left.
            if (!FindNextChangeNotification(m_change))
                count = 1;
        }
    }
}
