#pragma once
// A step-keeping tool host whose clock, displays and message box are fakes:
// each display call is logged, the clock moves on by `tick` per reading, and
// the answers of stepProgress and pollBusy can refuse.
#include "tests/tools/KeepingHost.h"

#include <string>
#include <vector>

class FeedbackHost : public KeepingHost {
public:
    FeedbackHost() = default;
    explicit FeedbackHost(QZ::FBitmap *bitmap) : KeepingHost(bitmap) {}

    int32_t tickCount() override
    {
        const int32_t t = now;
        now += tick;
        return t;
    }
    void showProgress(int whole, int position, const char *title) override
    {
        progressVisible = true;
        log.push_back("show " + std::to_string(whole) + " " + std::to_string(position) + " " + title);
    }
    void hideProgress() override
    {
        progressVisible = false;
        log.push_back("hide");
    }
    bool stepProgress(int delta) override
    {
        log.push_back("step " + std::to_string(delta));
        return progressPos < refuseFrom;
    }
    void abortProgress() override
    {
        progressVisible = false;
        log.push_back("abort");
    }
    int showProgressText(const char *text) override
    {
        log.push_back(std::string("text ") + text);
        return 7;
    }
    void showBusy() override
    {
        busyVisible = true;
        log.push_back("busy");
    }
    void hideBusy() override
    {
        busyVisible = false;
        log.push_back("unbusy");
    }
    bool pollBusy() override
    {
        log.push_back("poll");
        return ++polls < refusePoll;
    }
    void message(const char *text) override
    {
        messages.push_back(text);
        KeepingHost::message(text);
    }

    int32_t now = 0;
    int32_t tick = 0;
    float refuseFrom = 1e9f; // stepProgress refuses from this position on
    int refusePoll = 1 << 30; // pollBusy refuses on this call
    int polls = 0;
    bool progressVisible = false;
    bool busyVisible = false;
    std::vector<std::string> log;
    std::vector<std::string> messages;
};
