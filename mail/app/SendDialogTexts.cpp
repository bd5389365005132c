/*
 * Turns numbers and job counters into the texts, bar width and colours the send dialogs show,
 * without touching a window. A job is first copied into a snapshot; the state is derived from
 * that, and text, bar and colour follow from the two. The close watch is the one part that keeps
 * state between calls.
 */
#include "mail/app/SendDialogTexts.h"

#include "mail/app/SendRoad.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

const char kSpaces[] = "　　　　";

bool present(const char *s) { return s && *s; }

std::string format(const char *pattern, int value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

bool localTime(int32_t sentTime, std::tm &out)
{
    const std::time_t t = static_cast<std::time_t>(sentTime);
    // localtime answers a pointer into storage that its next call overwrites, so the result is
    // copied out at once.
    const std::tm *tm = std::localtime(&t);
    if (!tm)
        return false;
    out = *tm;
    return true;
}

} // namespace

std::string transferTimeText(long long sizeBytes, int bitsPerSecond)
{
    // Whole seconds, rounded down: 1,000,000 bytes at 28,800 bits per second are 277 seconds,
    // shown as 4 minutes 37 seconds. A speed of 0 or less counts as 0 seconds and so ends as the
    // one-second text.
    long long seconds = bitsPerSecond > 0 ? sizeBytes * 8 / bitsPerSecond : 0;
    const long long hours = seconds / 3600;
    seconds %= 3600;
    const long long minutes = seconds / 60;
    seconds %= 60;
    std::string out;
    if (hours > 0)
        out += std::to_string(hours) + " 時間 ";
    if (minutes > 0)
        out += std::to_string(minutes) + " 分 ";
    if (seconds > 0)
        out += std::to_string(seconds) + " 秒 ";
    if (out.empty())
        out = "1 秒";
    return out;
}

std::string recipientLineText(const char *name, const char *address)
{
    return std::string(present(name) ? name : "未入力") + " ( " + (present(address) ? address : "未入力") + " )";
}

SendProgressSnapshot snapshotOf(const SendJob &job)
{
    SendProgressSnapshot s;
    s.cancelRequested = job.cancelRequested.load();
    s.sendingReport = job.sendingReport.load();
    s.reportSent = job.reportSent.load();
    s.dateSpecified = job.dateSpecified;
    s.sentCount = job.sentCount.load();
    s.recipients = job.request.recipients.size();
    return s;
}

// A job without a document counts as having no merge field.
bool oneRequestForAll(const SendJob &job) { return job.dateSpecified && !(job.document && job.document->hasField()); }

// The order of the tests is the rule: a cancel request hides everything else, and a report being
// sent hides the recipient count.
SendProgressState progressState(const SendProgressSnapshot &s)
{
    if (s.cancelRequested)
        return SendProgressState::Cancelling;
    if (s.sendingReport)
        return SendProgressState::Report;
    if (s.sentCount < s.recipients)
        return SendProgressState::Sending;
    return SendProgressState::Done;
}

std::string progressText(const SendProgressSnapshot &s, const char *senderAddress)
{
    char text[512];
    switch (progressState(s)) {
    case SendProgressState::Cancelling:
        std::snprintf(text, sizeof text, "中断処理中です%s", kSpaces);
        break;
    case SendProgressState::Report:
        std::snprintf(text, sizeof text, "レポートメールを %s に送信中です%s", senderAddress ? senderAddress : "",
                      kSpaces);
        break;
    case SendProgressState::Sending:
        // The count names the mail under way, not those finished: with 0 of 5 sent it shows 1 of
        // 5. This state requires sentCount below recipients, so the number cannot pass the total.
        std::snprintf(text, sizeof text, "送信中です%s　 %d件/%d件中", kSpaces, s.sentCount + 1, s.recipients);
        break;
    default:
        return "送信完了";
    }
    return text;
}

// The first 30 pixels are always filled and the rest is shared out. At width 330 with 2 of 4 sent,
// an ordinary job gives 30 + 300 * 2 / 5 = 150, the fifth share being the report mail; a
// date-specified one gives 30 + 300 * 2 / 4 = 180. A single request for all stays at 30.
int progressBarWidth(int width, const SendProgressSnapshot &s, bool allInOne)
{
    const long long done = s.sentCount + (s.reportSent ? 1 : 0);
    const long long n = s.recipients;
    long long w = 30;
    if (!s.dateSpecified)
        w = 30 + (width - 30) * done / (n + 1);
    else if (!allInOne && n > 0)
        w = 30 + (width - 30) * done / n;
    // The report mail of a date-specified send counts past the last
    // recipient: the bar stops at the frame.
    return static_cast<int>(w > width ? width : w);
}

ProgressColour progressColour(SendProgressState state, unsigned ms)
{
    // Indexed by the state's numeric value, so the rows must keep the order of SendProgressState.
    static const ProgressColour ends[4][2] = {
        {{255, 0, 0}, {0, 0, 255}},     // cancel requested
        {{0, 0, 255}, {200, 0, 70}},    // report mail
        {{255, 255, 0}, {128, 0, 70}},  // sending
        {{0, 0, 255}, {0, 0, 255}},     // done
    };
    const ProgressColour &a = ends[static_cast<int>(state)][0];
    const ProgressColour &b = ends[static_cast<int>(state)][1];
    // The factor makes a cosine period of 10 seconds, and the absolute value halves it to 5. At 0
    // ms f is 1 and the second colour shows; near 2,500 ms f is 0 and the first one does.
    const double f = std::fabs(std::cos(ms * 0.000628318));
    auto mix = [f](int x, int y) { return static_cast<int>(std::lround(x + f * (y - x))); };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

bool ProgressCloseWatch::tick(uint32_t now, bool workerRunning)
{
    // The unsigned difference stays right when the tick counter wraps. An end seen at 5000 closes
    // at 6001, not yet at 6000.
    if (seen_ && now - endedAt_ > 1000)
        return true;
    if (!workerRunning && !seen_) {
        seen_ = true;
        endedAt_ = now;
    }
    return false;
}

std::string historyDateText(int32_t sentTime)
{
    std::tm tm;
    if (!localTime(sentTime, tm))
        return std::string();
    // tm_year counts from 1900 and tm_mon from 0, so 103, 4 and 7 become 2003/5/7.
    return format("%d", tm.tm_year + 1900) + format("/%d", tm.tm_mon + 1) + format("/%d", tm.tm_mday);
}

std::string historyTimeText(int32_t sentTime)
{
    std::tm tm;
    if (!localTime(sentTime, tm))
        return std::string();
    return format("%d", tm.tm_hour) + format(":%d", tm.tm_min) + format(":%d", tm.tm_sec);
}
