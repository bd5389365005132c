#pragma once
// The send dialogs and message boxes of this process answered from a helper
// thread as they show, each noted as the user saw it.
#include "mail/app/SendDialogIds.h"
#include "tests/support/DialogDriving.h"

#include <windows.h>

#include <atomic>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace SendResponder {

using DialogDriving::textOf;
using Strings = std::vector<std::string>;

inline BOOL CALLBACK addStaticText(HWND w, LPARAM p)
{
    char kind[32] = {};
    ::GetClassNameA(w, kind, sizeof kind);
    if (std::string(kind) == "Static")
        *reinterpret_cast<std::string *>(p) += textOf(w);
    return TRUE;
}

inline std::string staticTexts(HWND w)
{
    std::string out;
    ::EnumChildWindows(w, addStaticText, reinterpret_cast<LPARAM>(&out));
    return out;
}

struct DialogList {
    std::vector<HWND> found;
};

inline BOOL CALLBACK addOwnDialog(HWND w, LPARAM p)
{
    DWORD pid = 0;
    ::GetWindowThreadProcessId(w, &pid);
    char cls[64] = {};
    ::GetClassNameA(w, cls, sizeof cls);
    if (pid == ::GetCurrentProcessId() && ::IsWindowVisible(w) && std::string(cls) == "#32770")
        reinterpret_cast<DialogList *>(p)->found.push_back(w);
    return TRUE;
}

// How the user answers: the send-time dialog, the date-specified
// confirmation, the progress dialog's check box 1050, the message boxes in
// turn (OK once the list is used up) and the reservation dialog.
struct Script {
    WPARAM sendTime = IDOK;
    WPARAM sure = IDOK;
    bool checkHangUp = false;
    std::vector<WPARAM> boxes;
    WPARAM reserve = IDOK; // the reservation dialog
};

// Answers every dialog of this process as it shows and notes it: "送信 <the
// 28.8K time text> <recipient lines>", "送信確認", "送信中です", "期日指定送信"
// and message boxes as "<caption>: <text>".
class Responder {
public:
    explicit Responder(const Script &script) : script_(script), t_([this] { run(); }) {}
    ~Responder() { stop(); }
    Strings stop()
    {
        if (t_.joinable()) {
            ::Sleep(150); // a box shown late would still be seen
            done_ = true;
            t_.join();
        }
        return seen_;
    }

private:
    void run()
    {
        size_t box = 0;
        while (!done_) {
            DialogList list;
            ::EnumWindows(addOwnDialog, reinterpret_cast<LPARAM>(&list));
            for (HWND w : list.found) {
                if (handled_.count(w))
                    continue;
                handled_.insert(w);
                ::Sleep(150); // let it finish its set-up
                const std::string title = textOf(w);
                if (title == "送信") {
                    std::string line = title + " " + textOf(::GetDlgItem(w, IDC_SEND_TIME_28K));
                    HWND recipients = ::GetDlgItem(w, IDC_SEND_RECIPIENTS);
                    const int n = static_cast<int>(::SendMessageW(recipients, LB_GETCOUNT, 0, 0));
                    for (int i = 0; i < n; ++i) {
                        wchar_t wide[512] = {};
                        ::SendMessageW(recipients, LB_GETTEXT, i, reinterpret_cast<LPARAM>(wide));
                        char text[1024] = {};
                        ::WideCharToMultiByte(932, 0, wide, -1, text, sizeof text, nullptr, nullptr);
                        line += std::string(" [") + text + "]";
                    }
                    seen_.push_back(line);
                    ::PostMessageW(w, WM_COMMAND, script_.sendTime, 0);
                } else if (title == "送信確認") {
                    seen_.push_back(title);
                    ::PostMessageW(w, WM_COMMAND, script_.sure, 0);
                } else if (title == "送信中です") {
                    seen_.push_back(title);
                    if (script_.checkHangUp)
                        ::SendMessageW(::GetDlgItem(w, IDC_HANG_UP_AFTER), BM_CLICK, 0, 0);
                } else if (title == "期日指定送信") {
                    seen_.push_back(title);
                    ::PostMessageW(w, WM_COMMAND, script_.reserve, 0);
                } else {
                    seen_.push_back(title + ": " + staticTexts(w));
                    const WPARAM answer = box < script_.boxes.size() ? script_.boxes[box] : IDOK;
                    ++box;
                    ::PostMessageW(w, WM_COMMAND, answer, 0);
                }
            }
            for (auto i = handled_.begin(); i != handled_.end();)
                i = ::IsWindow(*i) ? std::next(i) : handled_.erase(i);
            ::Sleep(25);
        }
    }
    Script script_;
    std::set<HWND> handled_;
    Strings seen_;
    std::atomic<bool> done_{false};
    std::thread t_;
};

} // namespace SendResponder
