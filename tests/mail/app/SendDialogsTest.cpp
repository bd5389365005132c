// The send dialogs and the send history run modally under Wine, answered by
// a helper thread through their controls as a user would: the transfer
// times and recipients, the confirmation, the progress dialog over the send
// worker on a gated transport and an injected clock (text, bar width and
// colour on the screen, cancel, the close after the worker ended), the date
// dialog with its range check and its reservation file, the response log
// and the history's rows, deletions and picks.
#include "mail/app/CDlgSendHistory.h"
#include "mail/app/SendDialogs.h"

#include "mail/app/CCorvaneApp.h"
#include "mail/app/MailClock.h"
#include "mail/app/MailSettings.h"
#include "mail/app/SendRoad.h"
#include "mail/app/SmtpClient.h"
#include "mail/editor/MailPart.h"
#include "tests/mfc/ui/Screenshot.h"
#include "tests/support/DialogDriving.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using DialogDriving::Answer;
using DialogDriving::ownWindow;

// Given to CWinApp in each test. It is also the title under which the reservation test finds the
// range message box, so the two uses must stay the same string.
const char kAppName[] = "send dialogs test";

// Registers the list view and standard control classes once per process. Tests call it before they
// open a dialog, because a dialog template with an unregistered control class cannot be created.
void startLibrary()
{
    static bool started = false;
    if (!started) {
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
        ::InitCommonControlsEx(&icc);
        started = true;
    }
}

// Polls every 25 ms, 400 times with the default, and returns null when the time is up, so callers
// must test the result. It blocks its thread and therefore belongs on a helper thread, not on the
// one that runs the dialog.
HWND waitWindow(const std::string &title, int ms = 10000)
{
    for (int i = 0; i < ms / 25; ++i) {
        if (HWND w = ownWindow(title))
            return w;
        ::Sleep(25);
    }
    return nullptr;
}

// A control's text read as UTF-16 and turned into code page 932 (Wine hands
// another thread's narrow request the wide text).
std::string textOf(HWND w)
{
    wchar_t wide[4096] = {};
    ::SendMessageW(w, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(wide));
    // 4,096 UTF-16 units take at most two bytes each in code page 932, so 8,192 bytes hold the
    // longest text with its terminator.
    static char text[8192];
    // The buffer is static and still holds the previous text; clearing it makes a failed
    // conversion give an empty string instead of the old one.
    text[0] = 0;
    ::WideCharToMultiByte(932, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    return text;
}

std::string itemText(HWND dlg, int id) { return textOf(::GetDlgItem(dlg, id)); }

// p points to the std::string that collects the texts. They are joined without a separator, so
// callers search the result for parts and don't compare it whole.
BOOL CALLBACK addStaticText(HWND w, LPARAM p)
{
    char kind[32] = {};
    ::GetClassNameA(w, kind, sizeof kind);
    if (std::string(kind) == "Static")
        *reinterpret_cast<std::string *>(p) += textOf(w);
    // TRUE keeps the enumeration going; FALSE would end it at this child.
    return TRUE;
}

// The texts of a window's statics (a message box's text).
std::string staticTexts(HWND w)
{
    std::string out;
    ::EnumChildWindows(w, addStaticText, reinterpret_cast<LPARAM>(&out));
    return out;
}

// Sent, not posted: the text is in place when the call returns, and the pointer need not outlive
// it.
void setItemText(HWND dlg, int id, const char *text) { ::SendMessageA(::GetDlgItem(dlg, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)); }

// Posted, so that the helper thread goes on at once. An OK that opens a message box would hold a
// sent message until the box closes, and the helper is the one who has to close it.
void command(HWND dlg, int id) { ::PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// The defaults leave note, subject and time empty, which is all a recipient needs; the history
// tests fill them in.
SendHistoryEntry entry(const char *name, const char *address, const char *note = "", const char *subject = "",
                       int32_t sentTime = 0)
{
    SendHistoryEntry e;
    e.name.set(name);
    e.address.set(address);
    e.note.set(note);
    e.subject.set(subject);
    e.sentTime = sentTime;
    return e;
}

// Reads the lines in list order as wide text, for the same reason as textOf.
std::vector<std::string> listBoxLines(HWND box)
{
    std::vector<std::string> out;
    const int n = static_cast<int>(::SendMessageA(box, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        wchar_t wide[512] = {};
        ::SendMessageW(box, LB_GETTEXT, i, reinterpret_cast<LPARAM>(wide));
        char text[1024] = {};
        ::WideCharToMultiByte(932, 0, wide, -1, text, sizeof text, nullptr, nullptr);
        out.push_back(text);
    }
    return out;
}

using Strings = std::vector<std::string>;

TEST(SendTimeDialog, ListsTheRecipientsAndTheTimeAtEverySpeed)
{
    CWinApp app(kAppName);
    startLibrary();
    SendRequest request;
    request.recipients.append(entry("山田 太郎", "taro@example.jp"));
    request.recipients.append(entry("", "anon@example.jp"));
    request.recipients.append(entry("名前だけ", ""));
    Strings lines, times;
    {
        // Answer must exist before DoModal, which blocks this thread until the dialog ends. The
        // lambda looks at the open dialog, and the id given last then closes it. What it finds
        // goes into locals outside the block and is checked after both have gone.
        Answer a(
            "送信",
            [&](HWND dlg) {
                lines = listBoxLines(::GetDlgItem(dlg, IDC_SEND_RECIPIENTS));
                for (int id : CDialogSendTime::kStaticIds)
                    times.push_back(itemText(dlg, id));
                QZTest::screenshot("sendtime.png", dlg);
            },
            IDOK);
        // An hour at 56.8K (25,560,000 × 8 / 56,800).
        CDialogSendTime d(request, 25560000);
        EXPECT_EQ(d.DoModal(), IDOK);
        EXPECT_TRUE(a.found());
    }
    EXPECT_EQ(lines, (Strings{"山田 太郎 ( taro@example.jp )", "未入力 ( anon@example.jp )", "名前だけ ( 未入力 )"}));
    // 25,560,000 bytes are 204,480,000 bits. The first line is 7,100 s at 28,800 bps, and the
    // second is the hour at 56,800. The others match 64,000, 128,000, 256,000 and 512,000 bps,
    // with fractions cut off: 1,597.5 s at 128,000 becomes 26 minutes 37 seconds.
    EXPECT_EQ(times, (Strings{"1 時間 58 分 20 秒 ", "1 時間 ", "53 分 15 秒 ", "26 分 37 秒 ", "13 分 18 秒 ",
                              "6 分 39 秒 "}));

    // Cancel stops the send.
    {
        Answer a("送信", nullptr, IDCANCEL);
        CDialogSendTime d(request, 3600);
        EXPECT_EQ(d.DoModal(), IDCANCEL);
        // The texts stay readable in the dialog object after it has closed. 3,600 bytes take
        // exactly one second at the slowest speed and less than one at the fastest, hence the
        // blank in one text and not in the other.
        EXPECT_EQ(std::string(d.timeTexts[0]), "1 秒 ");
        EXPECT_EQ(std::string(d.timeTexts[5]), "1 秒");
    }
}

TEST(SendSureDialog, ShowsTheExclamationIconAndAnswersWithItsButtons)
{
    CWinApp app(kAppName);
    startLibrary();
    // Starts as false, so a helper that never reached the dialog makes the test fail.
    bool hasIcon = false;
    std::string caution;
    {
        Answer a(
            "送信確認",
            [&](HWND dlg) {
                // STM_GETICON returns the icon's handle, or 0 when the static has none.
                hasIcon = ::SendMessageA(::GetDlgItem(dlg, IDC_CAUTION_ICON), STM_GETICON, 0, 0) != 0;
                caution = itemText(dlg, IDC_CAUTION_TEXT);
            },
            IDOK);
        CDialogSendSure d;
        EXPECT_EQ(d.DoModal(), IDOK);
    }
    EXPECT_TRUE(hasIcon);
    // Looks for one word of the warning, so the rest of its wording can change without breaking
    // the test.
    EXPECT_NE(caution.find("取り消す"), std::string::npos) << caution;
    {
        Answer a("送信確認", nullptr, IDCANCEL);
        CDialogSendSure d;
        EXPECT_EQ(d.DoModal(), IDCANCEL);
    }
}

// A one-part document for the worker.
class OnePartDocument : public SendDocument {
public:
    bool isEmpty() const override { return false; }
    // No merge fields, so the setters below have nothing to do.
    bool hasField() const override { return false; }
    void setFieldValue(const char *, const char *) override {}
    void clearFieldValues() override {}
    QZ::String toPlainText(const char *, const char *, bool) const override { return QZ::String("body"); }
    QZ::String toMobileHtml() const override { return QZ::String("body"); }
    void toHtml(QZ::Array<MailPart> &parts, bool, const char *, const char *, const char *, const char *,
                const char *) const override
    {
        MailPart t;
        t.type = MailPart::PlainText;
        t.setText("body");
        parts.add(t);
    }
};

// A transport whose n-th mail (from 1) waits until the test lets it go.
class GatedTransport : public MailTransport {
public:
    // n is a running total, not a number of further mails: allow(1) lets mail 1 through, and
    // allow(100) opens the gate for the rest of a test.
    void allow(int n)
    {
        std::lock_guard<std::mutex> lock(m_);
        allowed_ = n;
        // Both sides wait on the one condition variable, the worker for allowed_ and the test for
        // calls_, so notify_all is needed to be sure of reaching the right one.
        cv_.notify_all();
    }
    // Waits until the worker is at the gate of mail n.
    bool waitAt(int n)
    {
        std::unique_lock<std::mutex> lock(m_);
        // calls_ goes up before the worker waits, so waitAt(2) returns while mail 2 is still held
        // and mail 1 has passed. After ten seconds it gives false instead of hanging the test.
        return cv_.wait_for(lock, std::chrono::seconds(10), [&] { return calls_ >= n; });
    }
    std::vector<std::string> recipients;

    // Both ways of sending end here, so the gate counts mails whatever their format. The call
    // takes the next number, announces itself and then sleeps until that number is allowed. The
    // wait releases the mutex; otherwise allow could not get in.
    bool pass(const char *recipient, QZ::String &errorText)
    {
        std::unique_lock<std::mutex> lock(m_);
        const int me = ++calls_;
        recipients.push_back(recipient);
        cv_.notify_all();
        cv_.wait(lock, [&] { return allowed_ >= me; });
        // Leaves no error text behind, in keeping with the success it returns.
        errorText.set(nullptr);
        return true;
    }
    bool sendPlainText(const char *recipient, const char *, const char *, const char *, const char *, const char *,
                       const char *, const char *, QZ::String &errorText, bool) override
    {
        return pass(recipient, errorText);
    }
    bool sendMime(const char *recipient, const char *, const char *, const char *, const char *, const char *,
                  const char *, const QZ::Array<MailPart> &, QZ::String &errorText, bool) override
    {
        return pass(recipient, errorText);
    }
    bool popTest(const char *, const char *, const char *, QZ::String &) override { return true; }

private:
    std::mutex m_;
    std::condition_variable cv_;
    int calls_ = 0, allowed_ = 0;
};

// Both calls describe one instant, 23:59:00 on 31 December 2004 at nine hours ahead of UTC (-540
// minutes). A change to one needs the same change to the other.
class FixedClock : public MailClock {
public:
    int32_t now() const override { return 1104505140; }
    MailTime localNow() const override { return MailTime{2004, 12, 31, 5, 23, 59, 0, -540}; }
};

// The progress dialog on the test's tick count.
class ClockedProgress : public CDialogSendProgress {
public:
    using CDialogSendProgress::CDialogSendProgress;
    // Atomic because the helper thread sets it while the dialog's thread reads it. Being static,
    // it can be set before the dialog object exists.
    static std::atomic<uint32_t> ticks;

protected:
    // Takes the place of the dialog's own clock, so the pulse and the closing delay move just when
    // the test moves them. The timer that triggers redrawing still runs in real time.
    uint32_t tickCount() const override { return ticks; }
};
std::atomic<uint32_t> ClockedProgress::ticks{0};

struct BarReading {
    int width = 0;  // the rectangle's
    int filled = 0; // pixels of the colour from the left edge, on the middle row
    COLORREF colour = 0;
};

// The bar as the screen shows it: the dialog's pixels in the rectangle of
// static 1025.
BarReading readBar(HWND dlg)
{
    // The rectangle comes in screen coordinates and is mapped to the dialog's client area, as the
    // device context below counts from there. The 2 maps both corners in one call.
    RECT r;
    ::GetWindowRect(::GetDlgItem(dlg, IDC_PROGRESS_BAR), &r);
    ::MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT *>(&r), 2);
    HDC dc = ::GetDC(dlg);
    const int mid = (r.top + r.bottom) / 2;
    // One row at half height is enough, as it keeps clear of the frame's top and bottom lines.
    const RECT row = {r.left, mid, r.right, mid + 1};
    const std::vector<COLORREF> px = QZTest::readPixels(dc, row);
    ::ReleaseDC(dlg, dc);
    BarReading b;
    b.width = r.right - r.left;
    // With fewer than three pixels there is nothing between the frame's columns; the width is
    // returned with no fill and colour 0.
    if (px.size() < 3)
        return b;
    // The frame's left column is the first pixel; the fill shows from the second.
    b.colour = px[1];
    // Counts from index 1 up to the first pixel of another colour, and stops before the last
    // column, which is the frame's. A fill of 105 shows at indexes 1 to 104, and n ends at 105,
    // the fill's true width.
    int n = 1;
    while (n < static_cast<int>(px.size()) - 1 && px[n] == b.colour)
        ++n;
    b.filled = n; // the frame column covers the fill's first pixel
    return b;
}

// Waits two timer periods, so that the dialog has redrawn.
void settle() { ::Sleep(2 * CDialogSendProgress::kTimerMs + 100); }

// Three threads take part. The worker sends through the gated transport, this thread runs the
// modal dialog, and the helper reads the dialog, moves the clock and opens the gate. The helper
// just stores what it sees, and most checks follow once the threads are joined.
TEST(SendProgressDialog, FollowsTheWorkerAndClosesASecondAfterItEnded)
{
    CWinApp app(kAppName);
    startLibrary();
    SendRequest request;
    request.recipients.append(entry("一", "one@example.jp"));
    request.recipients.append(entry("二", "two@example.jp"));
    request.recipients.append(entry("三", "three@example.jp"));
    request.senderAddress.set("me@example.jp");
    SendJob job(request);
    OnePartDocument document;
    GatedTransport transport;
    FixedClock clock;
    MailSettings settings;
    settings.popBeforeSmtp = 0;
    // The job holds plain pointers to these locals, so they must outlive the worker; they do,
    // because it is joined before the test ends.
    job.document = &document;
    job.transport = &transport;
    job.clock = &clock;
    job.settings = &settings;
    job.hangUpWithoutAsking = false;

    // running is cleared by the worker and read by the dialog through its callback; endSeen
    // records that the dialog really was told of the end.
    std::atomic<bool> running{true}, endSeen{false};
    // 10,000 is a whole number of 5,000 ms pulses, so the colour starts at the second one of its
    // state. Adding 2,500 leads to the first.
    ClockedProgress::ticks = 10000;
    // Mail 1 may go at once and mail 2 is held, which freezes the job at one of three sent while
    // the dialog is examined.
    transport.allow(1);
    std::thread worker([&] {
        sendWorker(job);
        // Cleared after sendWorker has returned, so the dialog cannot take the job as ended while
        // the worker still uses it.
        running = false;
    });

    std::string textDuring, textCancelled;
    BarReading barAtStart, barAtQuarter, barCancelled, barCancelledLater;
    // Each flag starts as the opposite of what is expected below, so a reading that never took
    // place fails the test.
    bool checkInitially = true, cancelEnabledAfter = true, openAtOneSecond = false, openBeforeEnd = false;
    bool hangUpAfterClick = false;
    std::thread helper([&] {
        HWND dlg = waitWindow("送信中です");
        if (!dlg) {
            // Without a dialog the gate is opened and the worker joined here, so that it does not
            // wait for good. The joinable check in the main thread then skips the second join.
            transport.allow(100);
            worker.join();
            return;
        }
        // Mail 2 of 3 waits at the gate.
        EXPECT_TRUE(transport.waitAt(2));
        // The sent count and the clock reach the screen at the next timer tick, so each change is
        // followed by a wait before reading.
        settle();
        textDuring = itemText(dlg, IDC_PROGRESS_TEXT);
        checkInitially = ::SendMessageA(::GetDlgItem(dlg, IDC_HANG_UP_AFTER), BM_GETCHECK, 0, 0) == BST_CHECKED;
        barAtStart = readBar(dlg);
        QZTest::screenshot("progress.png", dlg);
        ClockedProgress::ticks = 12500;
        settle();
        barAtQuarter = readBar(dlg);

        ::SendMessageA(::GetDlgItem(dlg, IDC_HANG_UP_AFTER), BM_SETCHECK, BST_CHECKED, 0);
        // BM_SETCHECK changes the box without telling the dialog. The command plays the part of
        // the click's notification, upon which the dialog passes the state on to the job.
        command(dlg, IDC_HANG_UP_AFTER);
        // Posted messages from one thread keep their order, so the check box is handled before the
        // cancel.
        command(dlg, IDCANCEL);
        // Back at the start of a pulse, so that the cancelling state is first read at its second
        // colour, blue, and 2,500 ms later at its first, red.
        ClockedProgress::ticks = 10000;
        settle();
        hangUpAfterClick = job.hangUpWithoutAsking;
        textCancelled = itemText(dlg, IDC_PROGRESS_TEXT);
        cancelEnabledAfter = ::IsWindowEnabled(::GetDlgItem(dlg, IDCANCEL));
        barCancelled = readBar(dlg);
        ClockedProgress::ticks = 12500;
        settle();
        barCancelledLater = readBar(dlg);
        // The worker is still held at mail 2, so a dialog that closed on the cancel itself would
        // be gone by now.
        openBeforeEnd = ::IsWindow(dlg) && ::IsWindowVisible(dlg);

        // The worker goes on, sees the cancel and ends; the clock stands
        // still until the dialog has seen it end.
        ClockedProgress::ticks = 20000;
        // Mail 2 goes out and counts as sent; the cancel then keeps mail 3 from starting, which is
        // why sentCount ends at 2.
        transport.allow(100);
        worker.join();
        // Gives the dialog time to note the end at tick 20,000. Were the clock moved earlier, the
        // second would be counted from a later tick.
        settle();
        // Exactly 1,000 ms after the end was noted, which is not yet enough: the dialog must still
        // be open.
        ClockedProgress::ticks = 21000;
        settle();
        openAtOneSecond = ::IsWindow(dlg) && ::IsWindowVisible(dlg);
        // 1,200 ms after the end the dialog closes by itself, and DoModal returns in the main
        // thread.
        ClockedProgress::ticks = 21200;
    });

    ClockedProgress d(
        [&] {
            // Read once into a copy, so endSeen always agrees with the value handed to the dialog,
            // even if the worker ends in between.
            const bool r = running;
            if (!r)
                endSeen = true;
            return r;
        },
        job);
    const INT_PTR result = d.DoModal();
    // The join comes before the checks: the helper writes the locals they read.
    helper.join();
    if (worker.joinable())
        worker.join();
    // 1 is the result when the dialog closes by itself; the earlier cancel must not turn it into
    // IDCANCEL.
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(endSeen);

    EXPECT_EQ(textDuring, "送信中です　　　　　 2件/3件中");
    EXPECT_FALSE(checkInitially);
    EXPECT_TRUE(hangUpAfterClick);
    EXPECT_TRUE(job.cancelRequested);
    EXPECT_EQ(textCancelled, "中断処理中です　　　　");
    EXPECT_FALSE(cancelEnabledAfter);
    EXPECT_TRUE(openBeforeEnd) << "cancel leaves the dialog open";
    EXPECT_TRUE(openAtOneSecond);
    EXPECT_EQ(job.sentCount.load(), 2) << "the worker stops before the third mail";

    // One mail of three done: 30 + (W - 30) × 1 / 4 wide; the colour of the
    // sending state at t = 0 and 2,500 ms, of the cancel after it.
    ASSERT_GT(barAtStart.width, 60);
    // The divisor is three recipients plus the report. A bar 330 wide would be filled to 30 + 300
    // / 4 = 105.
    const int want = 30 + (barAtStart.width - 30) * 1 / 4;
    EXPECT_EQ(barAtStart.filled, want);
    EXPECT_EQ(barAtStart.colour, RGB(128, 0, 70));
    EXPECT_EQ(barAtQuarter.filled, want);
    EXPECT_EQ(barAtQuarter.colour, RGB(255, 255, 0));
    // The state changes the colour while the sent count stays the same: blue at the start of the
    // pulse, red half a swing on.
    EXPECT_EQ(barCancelled.colour, RGB(0, 0, 255));
    EXPECT_EQ(barCancelledLater.colour, RGB(255, 0, 0));
}

DWORD WINAPI shortWork(LPVOID) {
    ::Sleep(300);
    return 0;
}

// Covers the other constructor, which takes a thread handle in place of a callback, and the
// dialog's own tick count in place of the test's.
TEST(SendProgressDialog, WatchesAThreadHandleOnTheSystemClock)
{
    CWinApp app(kAppName);
    startLibrary();
    SendRequest request;
    request.recipients.append(entry("一", "one@example.jp"));
    SendJob job(request);
    // Set before the dialog opens, so the check box must come up checked; the test above covers
    // the opposite start.
    job.hangUpWithoutAsking = true;
    bool checked = false;
    // Started before DoModal, which would otherwise block this thread before anyone looked at the
    // check box.
    std::thread helper([&] {
        if (HWND dlg = waitWindow("送信中です"))
            checked = ::SendMessageA(::GetDlgItem(dlg, IDC_HANG_UP_AFTER), BM_GETCHECK, 0, 0) == BST_CHECKED;
    });
    HANDLE thread = ::CreateThread(nullptr, 0, shortWork, nullptr, 0, nullptr);
    ASSERT_TRUE(thread);
    const DWORD start = ::GetTickCount();
    CDialogSendProgress d(thread, job);
    EXPECT_EQ(d.DoModal(), 1);
    const DWORD took = ::GetTickCount() - start;
    // Joined before checked is read, since the helper writes it.
    helper.join();
    ::CloseHandle(thread);
    EXPECT_TRUE(checked);
    // The thread's 300 ms, then more than a second.
    EXPECT_GT(took, 1300u);
}

// The reservation files in the test's folder.
struct ReservationFiles {
    // The paths set in the constructor are globals that the dialog reads, so this object must be
    // made before the dialog. Being a member, the folder exists by the time the constructor's body
    // asks it for file names.
    QZTest::TempDir dir;
    ReservationFiles()
    {
        reserveTimePath.set(dir.file("reserve.tm").c_str());
        reserveDocumentPath.set(dir.file("reserve.ftr").c_str());
        reserveListPath.set(dir.file("reserve.lst").c_str());
    }
    // The raw bytes, with whatever line ends were written.
    std::string time() const { return QZTest::readFileBytes(dir.file("reserve.tm")); }
};

class RecordingReserve : public CDialogSendReserve {
public:
    using CDialogSendReserve::CDialogSendReserve;
    int changes = 0;
    // Starts as true, so the release test passes just when the hook ran and found the three files
    // gone.
    bool fileLeftAtChange = true;

protected:
    // Looks at the files at the moment of the call, which proves the order: deletion first, then
    // the update. A check after DoModal could not tell the two orders apart.
    void reservationChanged() override
    {
        ++changes;
        fileLeftAtChange = QZTest::fileExists(reserveTimePath.c_str()) || QZTest::fileExists(reserveListPath.c_str()) ||
                           QZTest::fileExists(reserveDocumentPath.c_str());
    }
};

TEST(SendReserveDialog, OpensOnTheReservationRefusesYearsPast2030AndWritesTheNormalisedTime)
{
    CWinApp app(kAppName);
    startLibrary();
    ReservationFiles files;
    // Years since 1900, month 0-11, day, hour, minute, second.
    QZTest::writeFileBytes(files.dir.file("reserve.tm"), "125 2 4 10 20 0\n");
    std::string shownYear, shownMonth, shownDay, shownHour, shownMinute, rangeText;
    bool hourVisible = true, releaseVisible = true, stillOpen = false;
    {
        Answer a(
            "期日指定送信",
            [&](HWND dlg) {
                // The file's 125 and 2 must appear as 2025 and 3: the dialog adds 1900 to the year
                // and 1 to the month.
                shownYear = itemText(dlg, IDC_RESERVE_YEAR);
                shownMonth = itemText(dlg, IDC_RESERVE_MONTH);
                shownDay = itemText(dlg, IDC_RESERVE_DAY);
                shownHour = itemText(dlg, IDC_RESERVE_HOUR);
                shownMinute = itemText(dlg, IDC_RESERVE_MINUTE);
                // The hour field is hidden yet still holds the file's 10, which is written back on
                // OK.
                hourVisible = ::IsWindowVisible(::GetDlgItem(dlg, IDC_RESERVE_HOUR));
                releaseVisible = ::IsWindowVisible(::GetDlgItem(dlg, IDC_RESERVE_RELEASE));
                setItemText(dlg, IDC_RESERVE_YEAR, "2031");
                command(dlg, IDOK);
                // The refusal is a message box, found by the application's name. It must be
                // answered here, as the dialog waits behind it.
                if (HWND box = waitWindow(kAppName)) {
                    rangeText = staticTexts(box);
                    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
                }
                ::Sleep(300);
                // Compares the window handle, so a dialog that closed and opened again would not
                // pass as the same one.
                stillOpen = ownWindow("期日指定送信") == dlg;
                // 31 February 2030 becomes 3 March.
                setItemText(dlg, IDC_RESERVE_YEAR, "2030");
                // Day and month are valid each by itself but not together. No command is posted
                // here, because the IDOK given to Answer confirms the dialog after the lambda.
                setItemText(dlg, IDC_RESERVE_MONTH, "2");
                setItemText(dlg, IDC_RESERVE_DAY, "31");
            },
            IDOK);
        RecordingReserve d(nullptr);
        EXPECT_EQ(d.DoModal(), IDOK);
        // Confirming a time does not call the hook; the release does.
        EXPECT_EQ(d.changes, 0);
    }
    EXPECT_EQ(shownYear, "2025");
    EXPECT_EQ(shownMonth, "3");
    EXPECT_EQ(shownDay, "4");
    EXPECT_EQ(shownHour, "10");
    EXPECT_EQ(shownMinute, "20");
    EXPECT_FALSE(hourVisible);
    EXPECT_FALSE(releaseVisible);
    EXPECT_NE(rangeText.find("2001"), std::string::npos) << rangeText;
    EXPECT_NE(rangeText.find("2030"), std::string::npos) << rangeText;
    EXPECT_TRUE(stillOpen);
    std::string written = files.time();
    // Drops carriage returns, so the comparison holds whether the file was written with CR LF or
    // LF.
    written.erase(std::remove(written.begin(), written.end(), '\r'), written.end());
    // February 2030 has 28 days, so day 31 runs three days into March: month 2 counted from 0, day
    // 3. Year 130 is 2030, and 10 20 0 comes unchanged from the reservation.
    EXPECT_EQ(written, "130 2 3 10 20 0\n");
}

TEST(SendReserveDialog, WithoutAReservationOpensOnTodayAndCancelWritesNothing)
{
    CWinApp app(kAppName);
    startLibrary();
    ReservationFiles files;
    std::string year, month, day;
    {
        Answer a(
            "期日指定送信",
            [&](HWND dlg) {
                year = itemText(dlg, IDC_RESERVE_YEAR);
                month = itemText(dlg, IDC_RESERVE_MONTH);
                day = itemText(dlg, IDC_RESERVE_DAY);
            },
            IDCANCEL);
        RecordingReserve d(nullptr);
        EXPECT_EQ(d.DoModal(), IDCANCEL);
    }
    // The expected date is taken from the system's local time, as there is no file to give one.
    const std::time_t now = std::time(nullptr);
    const std::tm local = *std::localtime(&now);
    EXPECT_EQ(year, std::to_string(local.tm_year + 1900));
    EXPECT_EQ(month, std::to_string(local.tm_mon + 1));
    EXPECT_EQ(day, std::to_string(local.tm_mday));
    // Showing today's date must not create a reservation by itself.
    EXPECT_FALSE(QZTest::fileExists(files.dir.file("reserve.tm")));
}

TEST(SendReserveDialog, ReleaseDeletesTheReservationFilesThenUpdatesTheWindow)
{
    CWinApp app(kAppName);
    startLibrary();
    ReservationFiles files;
    // The three files form one reservation: time, document and recipient list. The release must
    // remove them together; their contents play no part in the test.
    QZTest::writeFileBytes(files.dir.file("reserve.tm"), "125 2 4 10 20 0\n");
    QZTest::writeFileBytes(files.dir.file("reserve.ftr"), "doc");
    QZTest::writeFileBytes(files.dir.file("reserve.lst"), "list");
    Answer a("期日指定送信", nullptr, IDC_RESERVE_RELEASE);
    RecordingReserve d(nullptr);
    // The release ends the dialog with 0, which sets it apart from both IDOK and IDCANCEL.
    EXPECT_EQ(d.DoModal(), 0);
    EXPECT_EQ(d.changes, 1);
    EXPECT_FALSE(d.fileLeftAtChange);
    EXPECT_FALSE(QZTest::fileExists(files.dir.file("reserve.tm")));
    EXPECT_FALSE(QZTest::fileExists(files.dir.file("reserve.ftr")));
    EXPECT_FALSE(QZTest::fileExists(files.dir.file("reserve.lst")));
}

TEST(SendLogDialog, ShowsEverySessionLogEntryOnALineOfItsOwn)
{
    CWinApp app(kAppName);
    startLibrary();
    // The session log is shared by the whole process and may hold entries from earlier tests, so
    // the new lines are looked up from this offset.
    const int before = sessionLog().size();
    appendSessionLog("220 mail.example.jp ESMTP");
    appendSessionLog("250 OK");
    appendSessionLog("送信しました");
    Strings lines;
    int lineCount = 0;
    bool readOnly = false;
    {
        Answer a(
            "応答履歴表示",
            [&](HWND dlg) {
                HWND edit = ::GetDlgItem(dlg, IDC_LOG_TEXT);
                readOnly = (::GetWindowLongA(edit, GWL_STYLE) & ES_READONLY) != 0;
                lineCount = static_cast<int>(::SendMessageA(edit, EM_GETLINECOUNT, 0, 0));
                for (int i = 0; i < lineCount; ++i) {
                    wchar_t wide[512] = {};
                    *reinterpret_cast<WORD *>(wide) = 500;
                    // EM_GETLINE takes the buffer's size from its first word and adds no
                    // terminator. The limit of 500 leaves room in the 512 units for the zero set
                    // after the call.
                    const LRESULT n = ::SendMessageW(edit, EM_GETLINE, i, reinterpret_cast<LPARAM>(wide));
                    wide[n] = 0;
                    char text[1024] = {};
                    ::WideCharToMultiByte(932, 0, wide, -1, text, sizeof text, nullptr, nullptr);
                    lines.push_back(text);
                }
            },
            IDOK);
        CDialogLog d;
        EXPECT_EQ(d.DoModal(), IDOK);
    }
    EXPECT_TRUE(readOnly);
    // Asserted, not just expected, because the indexes below would otherwise run past the end of
    // lines. The empty last line shows that a line break follows the last entry too.
    ASSERT_EQ(lineCount, before + 4) << "a line per entry and the empty one after the last";
    EXPECT_EQ(lines[before], "220 mail.example.jp ESMTP");
    EXPECT_EQ(lines[before + 1], "250 OK");
    EXPECT_EQ(lines[before + 2], "送信しました");
    EXPECT_EQ(lines[before + 3], "");
}

// The history shows local time, so the entries are built from local time as well and the expected
// texts hold in whatever zone is set.
int32_t localSeconds(int year, int month, int day, int hour, int minute, int second)
{
    std::tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return static_cast<int32_t>(std::mktime(&t));
}

HWND historyList(HWND dlg) { return ::GetDlgItem(dlg, IDC_HISTORY_LIST); }

// Joins a row's five cells with bars, in column order: date, time, address, name and subject. A
// whole row then compares as one string, and an empty cell still shows as nothing after its bar.
Strings historyRows(HWND dlg)
{
    Strings out;
    HWND list = historyList(dlg);
    const int n = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int r = 0; r < n; ++r)
        out.push_back(DialogDriving::listCell(list, r, 0) + "|" + DialogDriving::listCell(list, r, 1) + "|" + DialogDriving::listCell(list, r, 2) + "|" + DialogDriving::listCell(list, r, 3) +
                      "|" + DialogDriving::listCell(list, r, 4));
    return out;
}

// Touches the selected bit of one row and leaves the others alone, so repeated calls build up a
// multiple selection. Row numbers count from 0.
void selectRow(HWND dlg, int row)
{
    LVITEMA item = {};
    item.stateMask = LVIS_SELECTED;
    item.state = LVIS_SELECTED;
    ::SendMessageA(historyList(dlg), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

// The settings are global and the dialog writes to them on closing, so each history test starts
// from here. Clearing the rectangle and the column widths makes the dialog fall back on its
// defaults.
void fillHistory()
{
    mailSettings.sendHistory.entries.removeAll();
    mailSettings.historyDialogRect = QZ::IntRect();
    mailSettings.historyColumns.removeAll();
    const int32_t base = localSeconds(2004, 1, 2, 9, 5, 7);
    const char *names[5] = {"一", "二", "三", "四", "五"};
    for (int i = 0; i < 5; ++i) {
        const std::string address = "r" + std::to_string(i + 1) + "@example.jp";
        const std::string note = "note" + std::to_string(i + 1);
        // -1 appends, and entry i lies i days back, so the list runs from the newest to the
        // oldest.
        mailSettings.sendHistory.insertAt(-1, entry(names[i], address.c_str(), note.c_str(), "題名", base - 86400 * i));
    }
    // A null subject on the last entry must show as an empty cell.
    mailSettings.sendHistory.entries[4].subject.set(nullptr);
}

TEST(SendHistoryDialog, ShowsTheRowsAndKeepsDeletionsOnClose)
{
    CWinApp app(kAppName);
    startLibrary();
    fillHistory();
    Strings rows, after;
    RECT shownAt = {};
    int widths[5] = {};
    {
        Answer a(
            "送信履歴",
            [&](HWND dlg) {
                rows = historyRows(dlg);
                ::GetWindowRect(dlg, &shownAt);
                for (int i = 0; i < 5; ++i)
                    widths[i] = static_cast<int>(::SendMessageA(historyList(dlg), LVM_GETCOLUMNWIDTH, i, 0));
                // Rows 1 and 3 of five.
                selectRow(dlg, 0);
                // Two rows with a gap between them: if the dialog deleted from the top without
                // allowing for the shift, the second deletion would hit the wrong row.
                selectRow(dlg, 2);
                ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_HISTORY_DELETE, BN_CLICKED), 0);
                // The delete command was sent, not posted, so the list is already up to date here.
                after = historyRows(dlg);
                ::SendMessageA(historyList(dlg), LVM_SETCOLUMNWIDTH, 4, 97);
            },
            IDCANCEL);
        CDlgSendHistory d;
        EXPECT_EQ(d.DoModal(), IDCANCEL);
        // Deleted rows must not come back as picks when the dialog is closed without OK.
        EXPECT_EQ(d.picked.size(), 0);
    }
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], "2004/1/2|9:5:7|r1@example.jp|一|題名");
    EXPECT_EQ(rows[1], "2004/1/1|9:5:7|r2@example.jp|二|題名");
    // Two days before 2 January 2004, which takes the date back across the year's end.
    EXPECT_EQ(rows[2], "2003/12/31|9:5:7|r3@example.jp|三|題名");
    EXPECT_EQ(rows[4], "2003/12/29|9:5:7|r5@example.jp|五|");
    // 200, 200 is the place used when no rectangle is stored, and the widths below are those used
    // when no columns are.
    EXPECT_EQ(shownAt.left, 200);
    EXPECT_EQ(shownAt.top, 200);
    EXPECT_EQ(std::vector<int>(widths, widths + 5), (std::vector<int>{50, 50, 160, 80, 80}));
    EXPECT_EQ(after, (Strings{rows[1], rows[3], rows[4]}));

    const QZ::Array<SendHistoryEntry> &kept = mailSettings.sendHistory.entries;
    // The dialog was left with IDCANCEL, and still the deletions are in the settings: closing does
    // not undo them.
    ASSERT_EQ(kept.size(), 3);
    EXPECT_STREQ(kept[0].address.c_str(), "r2@example.jp");
    EXPECT_STREQ(kept[1].address.c_str(), "r4@example.jp");
    EXPECT_STREQ(kept[2].address.c_str(), "r5@example.jp");
    ASSERT_EQ(mailSettings.historyColumns.size(), 5);
    // The width set just before closing, which shows that the columns are read from the list at
    // the end and not when it opens.
    EXPECT_EQ(mailSettings.historyColumns[4], 97);
    const QZ::IntRect stored = mailSettings.historyDialogRect;
    ASSERT_TRUE(stored.isValid());
    EXPECT_EQ(stored.left, shownAt.left);
    EXPECT_EQ(stored.top, shownAt.top);
    // The stored rectangle includes its last pixel, while a Windows RECT ends one past it, hence
    // the 1 less at the right and bottom.
    EXPECT_EQ(stored.right, shownAt.right - 1);
    EXPECT_EQ(stored.bottom, shownAt.bottom - 1);
}

TEST(SendHistoryDialog, PickedRowsReturnAsRecipientsWithoutSubjectOrTime)
{
    CWinApp app(kAppName);
    startLibrary();
    fillHistory();
    // A stored place takes over from the default. The test looks at the left and top edges, not at
    // the size.
    mailSettings.historyDialogRect = QZ::IntRect(60, 40, 300, 200);
    // Just the first of five widths is stored, so the dialog has to cope with a list shorter than
    // its columns.
    mailSettings.historyColumns.append(70);
    RECT shownAt = {};
    int width0 = 0;
    {
        Answer a(
            "送信履歴",
            [&](HWND dlg) {
                ::GetWindowRect(dlg, &shownAt);
                width0 = static_cast<int>(::SendMessageA(historyList(dlg), LVM_GETCOLUMNWIDTH, 0, 0));
                // Selected from the bottom up, yet the picks must come back in the list's order:
                // r2 before r4.
                selectRow(dlg, 3);
                selectRow(dlg, 1);
            },
            IDOK);
        CDlgSendHistory d;
        EXPECT_EQ(d.DoModal(), IDOK);
        // Asserted because the elements are read right after it.
        ASSERT_EQ(d.picked.size(), 2);
        EXPECT_STREQ(d.picked[0].address.c_str(), "r2@example.jp");
        EXPECT_STREQ(d.picked[0].name.c_str(), "二");
        EXPECT_STREQ(d.picked[0].note.c_str(), "note2");
        EXPECT_STREQ(d.picked[1].address.c_str(), "r4@example.jp");
        for (const SendHistoryEntry &p : d.picked) {
            // A pick is a recipient for a new mail, so the old mail's subject and time must not
            // come along, while name, address and note do.
            EXPECT_TRUE(p.subject.isEmpty());
            EXPECT_EQ(p.sentTime, 0);
        }
    }
    EXPECT_EQ(shownAt.left, 60);
    EXPECT_EQ(shownAt.top, 40);
    EXPECT_EQ(width0, 70);
    EXPECT_EQ(mailSettings.sendHistory.entries.size(), 5) << "picking deletes nothing";

    // A double-click acts as OK; OK without a selection picks none.
    {
        Answer a(
            "送信履歴",
            [&](HWND dlg) {
                selectRow(dlg, 4);
                NMITEMACTIVATE n = {};
                // Fills in the notification that the list itself would send to its parent, since
                // no real mouse is involved.
                n.hdr.hwndFrom = historyList(dlg);
                n.hdr.idFrom = IDC_HISTORY_LIST;
                n.hdr.code = NM_DBLCLK;
                n.iItem = 4;
                ::SendMessageA(dlg, WM_NOTIFY, IDC_HISTORY_LIST, reinterpret_cast<LPARAM>(&n));
            },
            0);
        CDlgSendHistory d;
        // The double-click alone has to end the dialog with IDOK.
        EXPECT_EQ(d.DoModal(), IDOK);
        ASSERT_EQ(d.picked.size(), 1);
        EXPECT_STREQ(d.picked[0].address.c_str(), "r5@example.jp");
    }
    {
        Answer a("送信履歴", nullptr, IDOK);
        CDlgSendHistory d;
        EXPECT_EQ(d.DoModal(), IDOK);
        // OK without a selection is a valid answer and gives an empty list, not the row with the
        // focus or the whole history.
        EXPECT_EQ(d.picked.size(), 0);
    }
}

} // namespace
