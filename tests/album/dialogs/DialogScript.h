#pragma once
// Answers a modal dialog of the process from a helper thread, as a user
// would: waits for the visible window of the title, runs the steps on it
// (none for a plain answer), then posts the closing command.
#include <windows.h>

#include <atomic>
#include <functional>
#include <thread>

class DialogScript {
public:
    DialogScript(const char *title, std::function<void(HWND)> steps, WPARAM close)
        : title_(title), steps_(std::move(steps)), close_(close), t_([this] { run(); })
    {
    }
    ~DialogScript() { t_.join(); }
    bool found() const { return found_; }

private:
    void run()
    {
        for (int i = 0; i < 400 && !found_; ++i) {
            HWND dlg = ::FindWindowA(nullptr, title_);
            if (!dlg || !::IsWindowVisible(dlg)) {
                ::Sleep(25);
                continue;
            }
            found_ = true;
            ::Sleep(200);
            if (steps_)
                steps_(dlg);
            ::PostMessageA(dlg, WM_COMMAND, close_, 0);
        }
    }
    const char *title_;
    std::function<void(HWND)> steps_;
    WPARAM close_;
    std::atomic<bool> found_{false};
    std::thread t_;
};
