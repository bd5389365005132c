#pragma once
// What the send dialogs show, apart from the windows: the transfer-time
// texts, the recipients' lines, the progress text, bar and colour, and the
// history's date and time columns. Texts are code page 932.
#include <cstdint>
#include <string>

struct SendJob;

// size × 8 / bitsPerSecond seconds as "H 時間 M 分 S 秒 " (parts of 0
// left out, each with its trailing blank), "1 秒" when all are 0.
std::string transferTimeText(long long sizeBytes, int bitsPerSecond);

// "name ( address )", an empty or absent text as "未入力".
std::string recipientLineText(const char *name, const char *address);

enum class SendProgressState { Cancelling, Report, Sending, Done };

// The counters of a job at one moment.
struct SendProgressSnapshot {
    bool cancelRequested = false;
    bool sendingReport = false;
    bool reportSent = false;
    bool dateSpecified = false;
    int sentCount = 0;
    int recipients = 0;
};
SendProgressSnapshot snapshotOf(const SendJob &job);

// Whether one request mail carries every recipient: a date-specified job
// whose document has no merge field.
bool oneRequestForAll(const SendJob &job);

SendProgressState progressState(const SendProgressSnapshot &s);
std::string progressText(const SendProgressSnapshot &s, const char *senderAddress);
// The bar's width within a rectangle `width` wide; never above it.
int progressBarWidth(int width, const SendProgressSnapshot &s, bool allInOne);

struct ProgressColour {
    int r, g, b;
};
// The state's colour `ms` milliseconds after the dialog opened: the pulse
// between its two end colours, rounded to the nearest value.
ProgressColour progressColour(SendProgressState state, unsigned ms);

// When the progress dialog closes: once the worker was seen ended, the
// first tick more than 1,000 milliseconds later.
class ProgressCloseWatch {
public:
    // True when the dialog is to close now.
    bool tick(uint32_t now, bool workerRunning);
    bool endSeen() const { return seen_; }

private:
    bool seen_ = false;
    uint32_t endedAt_ = 0;
};

// The local date "year/month/day" and time "h:m:s" of a sending time
// (seconds since 1970), without leading zeros; empty when the time has no
// local form.
std::string historyDateText(int32_t sentTime);
std::string historyTimeText(int32_t sentTime);
