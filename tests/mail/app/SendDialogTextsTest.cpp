// The send dialogs' texts and figures apart from the windows: transfer
// times, recipient lines, the progress text, bar width, pulse colour and
// close timing, and the history's date and time columns.
#include "mail/app/SendDialogTexts.h"

#include "mail/app/SendRoad.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {

// The time is bytes × 8 / bps with the fraction cut off: 25,560,000 bytes at 56,000 bps are
// 3,651.4 s, shown as 1 hour 51 seconds, and the zero minutes are left out. Parts that are shown
// end in a blank. A result below one second, including that of zero bytes, reads "1 秒" without the
// blank, which tells it apart from a true second.
TEST(SendDialogTexts, TransferTimeShowsHoursMinutesSecondsWithTheirBlanks)
{
    const struct {
        long long bytes;
        int bps;
        const char *want;
    } cases[] = {
        {3600, 28800, "1 秒 "},
        {3600, 512000, "1 秒"},
        {0, 28800, "1 秒"},
        {16200000, 28800, "1 時間 15 分 "},
        {13179600, 28800, "1 時間 1 分 1 秒 "}, // 3,661 seconds
        {216000, 28800, "1 分 "},
        {25560000, 56800, "1 時間 "},
        {25560000, 56000, "1 時間 51 秒 "},
        // Beyond what 32 bits hold once multiplied by eight.
        {2000000000, 28800, "154 時間 19 分 15 秒 "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(transferTimeText(c.bytes, c.bps), c.want) << c.bytes << " at " << c.bps;
}

// Null and empty texts are treated alike, and name and address are replaced independently of each
// other.
TEST(SendDialogTexts, RecipientLinesNameEmptyTextsAsMissing)
{
    EXPECT_EQ(recipientLineText("山田 太郎", "taro@example.jp"), "山田 太郎 ( taro@example.jp )");
    EXPECT_EQ(recipientLineText("", "taro@example.jp"), "未入力 ( taro@example.jp )");
    EXPECT_EQ(recipientLineText(nullptr, nullptr), "未入力 ( 未入力 )");
    EXPECT_EQ(recipientLineText("山田", ""), "山田 ( 未入力 )");
}

// Builds a snapshot from the two counts, with the flags off unless given, so that a case names
// just the flags it is about.
SendProgressSnapshot snap(int sent, int n, bool cancel = false, bool report = false, bool reportSent = false,
                          bool dated = false)
{
    SendProgressSnapshot s;
    s.sentCount = sent;
    s.recipients = n;
    s.cancelRequested = cancel;
    s.sendingReport = report;
    s.reportSent = reportSent;
    s.dateSpecified = dated;
    return s;
}

// The number shown is that of the mail under way, sentCount + 1: with one of three sent it reads 2
// of 3. A cancel outranks the report, even once the recipients are done.
TEST(SendDialogTexts, ProgressTextFollowsCancelThenReportThenTheCount)
{
    EXPECT_EQ(progressText(snap(1, 3), "me@example.jp"), "送信中です　　　　　 2件/3件中");
    EXPECT_EQ(progressText(snap(0, 1), "me@example.jp"), "送信中です　　　　　 1件/1件中");
    EXPECT_EQ(progressText(snap(1, 3, true), "me@example.jp"), "中断処理中です　　　　");
    EXPECT_EQ(progressText(snap(3, 3, true, true), "me@example.jp"), "中断処理中です　　　　");
    EXPECT_EQ(progressText(snap(3, 3, false, true), "me@example.jp"),
              "レポートメールを me@example.jp に送信中です　　　　");
    EXPECT_EQ(progressText(snap(3, 3, false, false, true), "me@example.jp"), "送信完了");
    EXPECT_EQ(progressState(snap(1, 3, true, true)), SendProgressState::Cancelling);
    EXPECT_EQ(progressState(snap(3, 3, false, true)), SendProgressState::Report);
    EXPECT_EQ(progressState(snap(2, 3)), SendProgressState::Sending);
    // Equal counts with no report under way are enough for Done; reportSent is not needed.
    EXPECT_EQ(progressState(snap(3, 3)), SendProgressState::Done);
}

// The first 30 pixels are filled from the start and the other 300 are shared out. Without a date
// the divisor is recipients + 1, so one of three gives 30 + 75 = 105. With a date the report has
// no share, and one of three gives 130. A sent report on top of three dated mails would reach 430
// and is held at 330. One request for all stays at 30, and so does a dated job without recipients,
// where the divisor would be zero.
TEST(SendDialogTexts, BarWidthCountsTheReportAsOneMoreMailAndStopsAtTheFrame)
{
    const struct {
        SendProgressSnapshot s;
        bool allInOne;
        int want;
    } cases[] = {
        {snap(0, 3), false, 30},
        {snap(1, 3), false, 30 + 300 * 1 / 4},
        {snap(2, 3), false, 30 + 300 * 2 / 4},
        {snap(3, 3, false, true), false, 30 + 300 * 3 / 4},
        {snap(3, 3, false, false, true), false, 330},
        {snap(0, 0), false, 30},
        {snap(1, 3, false, false, false, true), false, 30 + 300 * 1 / 3},
        {snap(3, 3, false, false, false, true), false, 330},
        {snap(3, 3, false, false, true, true), false, 330},
        {snap(1, 3, false, false, false, true), true, 30},
        {snap(1, 3, false, false, true, true), true, 30},
        {snap(0, 0, false, false, false, true), false, 30},
    };
    for (const auto &c : cases)
        EXPECT_EQ(progressBarWidth(330, c.s, c.allInOne), c.want)
            << c.s.sentCount << "/" << c.s.recipients << " report " << c.s.reportSent << " dated "
            << c.s.dateSpecified << " all " << c.allInOne;
}

// Full swings take 5,000 ms: b shows at 0, a at 2,500 and b again at 5,000. Done has the same
// colour at both ends and so stands still.
TEST(SendDialogTexts, BarColourPulsesFromTheSecondColourToTheFirstAndBack)
{
    const struct {
        SendProgressState state;
        ProgressColour a, b;
    } states[] = {
        {SendProgressState::Cancelling, {255, 0, 0}, {0, 0, 255}},
        {SendProgressState::Report, {0, 0, 255}, {200, 0, 70}},
        {SendProgressState::Sending, {255, 255, 0}, {128, 0, 70}},
        {SendProgressState::Done, {0, 0, 255}, {0, 0, 255}},
    };
    auto same = [](ProgressColour x, ProgressColour y) { return x.r == y.r && x.g == y.g && x.b == y.b; };
    for (const auto &s : states) {
        const int k = static_cast<int>(s.state);
        EXPECT_TRUE(same(progressColour(s.state, 0), s.b)) << k;
        EXPECT_TRUE(same(progressColour(s.state, 2500), s.a)) << k;
        EXPECT_TRUE(same(progressColour(s.state, 5000), s.b)) << k;
        EXPECT_TRUE(same(progressColour(s.state, 7500), s.a)) << k;
    }
    // Between the ends: |cos(pi / 4)| of the way from a to b.
    const ProgressColour mid = progressColour(SendProgressState::Sending, 1250);
    // With the weight 0.7071, red is 255 - 127 × 0.7071 = 165.2, green 74.7 and blue 49.497. The
    // expected 165, 75 and 49 need rounding to the nearest whole number; cutting off would give 74
    // for green.
    EXPECT_EQ(mid.r, 165);
    EXPECT_EQ(mid.g, 75);
    EXPECT_EQ(mid.b, 49);
}

// The second argument says whether the work is still running. The first tick with false stores its
// time, here 500, and later ticks are measured from there.
TEST(SendDialogTexts, CloseComesAtTheFirstTickMoreThanASecondAfterTheEndWasSeen)
{
    ProgressCloseWatch w;
    EXPECT_FALSE(w.tick(100, true));
    EXPECT_FALSE(w.tick(300, true));
    EXPECT_FALSE(w.endSeen());
    EXPECT_FALSE(w.tick(500, false));
    EXPECT_TRUE(w.endSeen());
    EXPECT_FALSE(w.tick(1300, false));
    EXPECT_FALSE(w.tick(1500, false)) << "exactly 1,000 ms is not yet more";
    EXPECT_TRUE(w.tick(1501, false));

    // The tick count wraps around after 49.7 days.
    ProgressCloseWatch wrap;
    EXPECT_FALSE(wrap.tick(0xFFFFFF00u, false));
    EXPECT_FALSE(wrap.tick(0x100u, false));
    // Unsigned subtraction carries the wait across the wrap: 0x100 - 0xFFFFFF00 is 0x200, or 512
    // ms, and 0x300 gives 0x400, or 1,024 ms, which is past the second.
    EXPECT_TRUE(wrap.tick(0x300u, false));
}

// Goes through local time, as the history texts do, so the expected strings hold in whatever time
// zone the test runs.
int32_t localSeconds(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // -1 lets mktime work out whether summer time applies on that day; a fixed 0 could shift the
    // hour by one.
    t.tm_isdst = -1;
    return static_cast<int32_t>(std::mktime(&t));
}

TEST(SendDialogTexts, HistoryDateAndTimeHaveNoLeadingZeros)
{
    const int32_t t = localSeconds(2004, 1, 2, 9, 5, 7);
    EXPECT_EQ(historyDateText(t), "2004/1/2");
    EXPECT_EQ(historyTimeText(t), "9:5:7");
    const int32_t late = localSeconds(2004, 12, 31, 23, 59, 59);
    EXPECT_EQ(historyDateText(late), "2004/12/31");
    EXPECT_EQ(historyTimeText(late), "23:59:59");
    const int32_t midnight = localSeconds(2010, 10, 10, 0, 0, 0);
    EXPECT_EQ(historyTimeText(midnight), "0:0:0");
}

// The fields are set to values unlike their defaults, so a field that snapshotOf leaves out shows
// up. The flags not set here must stay false.
TEST(SendDialogTexts, SnapshotReadsTheJobAndOneRequestNeedsADateWithoutMergeField)
{
    SendRequest request;
    for (int i = 0; i < 3; ++i)
        request.recipients.append(SendHistoryEntry());
    SendJob job(request);
    job.sentCount = 2;
    job.reportSent = true;
    job.cancelRequested = true;
    const SendProgressSnapshot s = snapshotOf(job);
    EXPECT_EQ(s.recipients, 3);
    EXPECT_EQ(s.sentCount, 2);
    EXPECT_TRUE(s.reportSent);
    EXPECT_TRUE(s.cancelRequested);
    EXPECT_FALSE(s.sendingReport);
    EXPECT_FALSE(s.dateSpecified);
    // Without a date the recipients get separate requests, whatever the document holds; setting
    // the date below is what turns the answer.
    EXPECT_FALSE(oneRequestForAll(job));
    job.dateSpecified = true;
    EXPECT_TRUE(oneRequestForAll(job)) << "no document, so no merge field";
}

} // namespace
