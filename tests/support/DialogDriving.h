#pragma once
// Driving a modal dialog of this process from a helper thread as a user
// would: finding it by its title, reading and typing texts (as UTF-16,
// turned into code page 932 here: Wine hands another thread's narrow
// requests the wide text), clicking, and waiting until posted input is
// handled.
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <cwchar>
#include <functional>
#include <string>
#include <thread>

namespace DialogDriving {

struct WindowSearch {
    std::string title;
    HWND found;
};

inline BOOL CALLBACK matchOwnWindow(HWND w, LPARAM p)
{
    WindowSearch &s = *reinterpret_cast<WindowSearch *>(p);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(w, &pid);
    wchar_t wide[256] = {};
    if (pid == ::GetCurrentProcessId() && ::IsWindowVisible(w) && ::GetWindowTextW(w, wide, 256)) {
        char text[512] = {};
        ::WideCharToMultiByte(932, 0, wide, -1, text, sizeof text, nullptr, nullptr);
        if (s.title == text) {
            s.found = w;
            return FALSE;
        }
    }
    return TRUE;
}

// The visible top-level window of this process with that title (code page
// 932), none when there is none.
inline HWND ownWindow(const std::string &title)
{
    WindowSearch search = {title, nullptr};
    ::EnumWindows(matchOwnWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

inline std::string textOf(HWND w)
{
    const int n = static_cast<int>(::SendMessageW(w, WM_GETTEXTLENGTH, 0, 0));
    std::wstring wide(static_cast<size_t>(n) + 1, L'\0');
    // The length asked of a window of narrow texts may be its byte count:
    // the text ends at its terminator.
    const int got = static_cast<int>(
        ::SendMessageW(w, WM_GETTEXT, static_cast<WPARAM>(n + 1), reinterpret_cast<LPARAM>(&wide[0])));
    wide.resize(static_cast<size_t>(got > 0 ? got : 0));
    wide.resize(std::wcslen(wide.c_str()));
    std::string out(wide.size() * 2 + 1, '\0');
    const int m = ::WideCharToMultiByte(932, 0, wide.c_str(), static_cast<int>(wide.size()), &out[0],
                                        static_cast<int>(out.size()), nullptr, nullptr);
    out.resize(static_cast<size_t>(m > 0 ? m : 0));
    return out;
}

// Replaces a control's text by text (code page 932).
inline void type(HWND w, const std::string &text)
{
    std::wstring wide(text.size() + 1, L'\0');
    const int n = ::MultiByteToWideChar(932, 0, text.c_str(), static_cast<int>(text.size()), &wide[0],
                                        static_cast<int>(wide.size()));
    wide.resize(static_cast<size_t>(n > 0 ? n : 0));
    ::SendMessageW(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

// A list view's cell (row, column) as code page 932, read as UTF-16.
inline std::string listCell(HWND list, int row, int column)
{
    wchar_t wide[512] = {};
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = wide;
    item.cchTextMax = 512;
    ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    char text[1024] = {};
    ::WideCharToMultiByte(932, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    return text;
}

inline void click(HWND button) { ::SendMessageW(button, BM_CLICK, 0, 0); }

// Waits until every message posted to the edit so far is handled: a marker
// limit is posted behind them and read back.
inline bool flushEdit(HWND edit)
{
    static int marker = 31000;
    const int want = ++marker;
    ::PostMessageW(edit, EM_SETLIMITTEXT, static_cast<WPARAM>(want), 0);
    for (int i = 0; i < 400; ++i) {
        if (static_cast<int>(::SendMessageW(edit, EM_GETLIMITTEXT, 0, 0)) == want)
            return true;
        ::Sleep(5);
    }
    return false;
}

// Runs steps on the dialog once it shows, from a helper thread, then posts
// the closing command (none for 0).
class Answer {
public:
    Answer(std::string title, std::function<void(HWND)> steps, WPARAM close)
        : title_(std::move(title)), steps_(std::move(steps)), close_(close), t_([this] { run(); })
    {
    }
    ~Answer() { t_.join(); }
    bool found() const { return found_; }

private:
    void run()
    {
        for (int i = 0; i < 400 && !found_; ++i) {
            HWND dlg = ownWindow(title_);
            if (!dlg) {
                ::Sleep(25);
                continue;
            }
            found_ = true;
            ::Sleep(100);
            if (steps_)
                steps_(dlg);
            if (close_)
                ::PostMessageW(dlg, WM_COMMAND, close_, 0);
        }
    }
    std::string title_;
    std::function<void(HWND)> steps_;
    WPARAM close_;
    std::atomic<bool> found_{false};
    std::thread t_;
};

} // namespace DialogDriving
