// The document window's send commands over the send road under Wine: the
// send dialogs and message boxes as they show on the display, answered from
// a helper thread; a fake dial-up layer in place of the system's libraries;
// a transport that records what the worker sends.
#include "framework/core/Array.h"
#include "mail/app/CCorvaneApp.h"
#include "mail/app/CDocWnd.h"
#include "mail/app/DocSendSeam.h"
#include "mail/app/MailService.h"
#include "mail/app/MailSettings.h"
#include "mail/app/MimeEncode.h"
#include "mail/app/SendDialogIds.h"
#include "mail/app/SendDialogTexts.h"
#include "mail/app/SendRoad.h"
#include "mail/editor/FHText.h"
#include "mail/editor/MailPart.h"
#include "tests/mail/app/SendResponder.h"
#include "tests/support/DialogDriving.h"
#include "tests/support/TestPaths.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using SendResponder::Responder;
using SendResponder::Script;
using SendResponder::Strings;

// ---- A fake dial-up service --------------------------------------------------

struct FakeConnection {
    std::string entry;
    bool live;
};

struct FakeRas {
    Strings entries;
    std::vector<FakeConnection> connections;
    BOOL dialResult = TRUE;
    Strings events; // "dial:<entry>", "hangUp:<entry>"
};

FakeRas ras;
std::mutex rasLock;

HANDLE handleOf(size_t i) { return reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x100 + i)); }

FakeConnection *connectionOf(HANDLE h)
{
    const ULONG_PTR i = reinterpret_cast<ULONG_PTR>(h) - 0x100;
    return i < ras.connections.size() ? &ras.connections[i] : nullptr;
}

// The listing rule of the service: the needed size reported with 603 when
// the area is too small.
template <typename Record, typename Fill>
DWORD answerListing(Record *area, LPDWORD bytes, LPDWORD count, size_t n, Fill fill)
{
    if (!area || area[0].dwSize != sizeof(Record))
        return 632;
    const DWORD need = static_cast<DWORD>(n * sizeof(Record));
    if (*bytes < need) {
        *bytes = need;
        *count = static_cast<DWORD>(n);
        return 603;
    }
    for (size_t i = 0; i < n; ++i)
        fill(area[i], i);
    *count = static_cast<DWORD>(n);
    return 0;
}

DWORD WINAPI fakeEnumEntries(LPCSTR, LPCSTR, RasEntryNameA *area, LPDWORD bytes, LPDWORD count)
{
    std::lock_guard<std::mutex> lock(rasLock);
    return answerListing(area, bytes, count, ras.entries.size(), [](RasEntryNameA &r, size_t i) {
        r.dwSize = sizeof r;
        std::strcpy(r.szEntryName, ras.entries[i].c_str());
    });
}

DWORD WINAPI fakeEnumConnections(RasConnA *area, LPDWORD bytes, LPDWORD count)
{
    std::lock_guard<std::mutex> lock(rasLock);
    std::vector<size_t> live;
    for (size_t i = 0; i < ras.connections.size(); ++i)
        if (ras.connections[i].live)
            live.push_back(i);
    return answerListing(area, bytes, count, live.size(), [&live](RasConnA &r, size_t i) {
        r.dwSize = sizeof r;
        r.hrasconn = handleOf(live[i]);
        std::strcpy(r.szEntryName, ras.connections[live[i]].entry.c_str());
    });
}

DWORD WINAPI fakeHangUp(HANDLE h)
{
    std::lock_guard<std::mutex> lock(rasLock);
    FakeConnection *c = connectionOf(h);
    if (!c)
        return 6;
    c->live = false;
    ras.events.push_back("hangUp:" + c->entry);
    return 0;
}

DWORD WINAPI fakeConnectStatus(HANDLE h, RasConnStatusA *status)
{
    std::lock_guard<std::mutex> lock(rasLock);
    FakeConnection *c = connectionOf(h);
    if (!c || !c->live)
        return 6;
    status->rasconnstate = 0x2000;
    return 0;
}

BOOL WINAPI fakeDialDialog(LPSTR, LPSTR entry, LPSTR, RasDialDlgInfo *)
{
    std::lock_guard<std::mutex> lock(rasLock);
    ras.events.push_back(std::string("dial:") + (entry ? entry : "(null)"));
    if (ras.dialResult)
        ras.connections.push_back(FakeConnection{entry ? entry : "", true});
    return ras.dialResult;
}

DWORD WINAPI unusedDial(LPVOID, LPCSTR, LPVOID, DWORD, LPVOID, HANDLE *) { return 0; }
DWORD WINAPI unusedEntryDialParams(LPCSTR, LPVOID, LPBOOL) { return 0; }
DWORD WINAPI unusedErrorString(UINT, LPSTR, DWORD) { return 0; }

const RasFunctions &fakeLayer()
{
    static RasFunctions f = [] {
        RasFunctions r = {};
        r.enumConnections = fakeEnumConnections;
        r.enumEntries = fakeEnumEntries;
        r.hangUp = fakeHangUp;
        r.dial = unusedDial;
        r.getEntryDialParams = unusedEntryDialParams;
        r.getConnectStatus = fakeConnectStatus;
        r.getErrorString = unusedErrorString;
        r.dialDialog = fakeDialDialog;
        return r;
    }();
    return f;
}

// ---- A transport that records the worker's mails -----------------------------

struct SentMail {
    std::string recipient, subject;
    std::vector<int> partTypes;
    std::vector<std::string> partTexts; // each part's bytes
};

class RecordingTransport : public MailTransport {
public:
    bool failing = false;
    std::vector<SentMail> mails;
    // The window whose busy guard each mail notes.
    const CDocWnd *window = nullptr;
    std::vector<bool> guarded;

    bool sendPlainText(const char *recipient, const char *, const char *, const char *, const char *, const char *,
                       const char *subject, const char *body, QZ::String &errorText, bool) override
    {
        SentMail m{recipient, subject, {MailPart::PlainText}, {body}};
        return take(m, errorText);
    }
    bool sendMime(const char *recipient, const char *, const char *, const char *, const char *, const char *,
                  const char *subject, const QZ::Array<MailPart> &parts, QZ::String &errorText, bool) override
    {
        SentMail m{recipient, subject, {}, {}};
        for (const MailPart &p : parts) {
            m.partTypes.push_back(p.type);
            m.partTexts.push_back(std::string(reinterpret_cast<const char *>(p.data.data), p.data.count));
        }
        return take(m, errorText);
    }
    bool popTest(const char *, const char *, const char *, QZ::String &) override { return true; }

private:
    bool take(const SentMail &m, QZ::String &errorText)
    {
        std::lock_guard<std::mutex> lock(lock_);
        if (failing) {
            errorText.set("550 mailbox unavailable");
            return false;
        }
        mails.push_back(m);
        guarded.push_back(window && !window->acceptsCommands());
        errorText.set(nullptr);
        return true;
    }
    std::mutex lock_;
};

// ---- The window -------------------------------------------------------------------

class SubjectDocWnd : public CDocWnd {
public:
    CString subjectText() const override { return "お知らせ"; }
};

SendHistoryEntry recipient(const char *name, const char *address)
{
    SendHistoryEntry e;
    e.name.set(name);
    e.address.set(address);
    return e;
}

void startLibrary()
{
    static bool started = false;
    if (!started) {
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_STANDARD_CLASSES};
        ::InitCommonControlsEx(&icc);
        started = true;
    }
}

// A document window without a skin in a pane, the settings of a sender, the
// fake dial-up layer and the recording transport in place.
struct Desk {
    CWnd pane;
    SubjectDocWnd doc;
    RecordingTransport transport;
    QZTest::TempDir dir;

    explicit Desk(const char *text, std::initializer_list<SendHistoryEntry> to = {})
    {
        startLibrary();
        ras = FakeRas();
        {
            MailSettings fresh;
            mailSettings.swap(fresh);
        }
        mailSettings.smtpServer.set("127.0.0.1");
        mailSettings.senderAddress.set("me@example.jp");
        mailSettings.senderName.set("送信者");
        mailSettings.useDialUp = 0;
        reserveTimePath.set(dir.file("reserve.tm").c_str());
        reserveDocumentPath.set(dir.file("reserve.ftr").c_str());
        reserveListPath.set(dir.file("reserve.lst").c_str());
        pane.CreateEx(0, nullptr, "pane", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 640, 480, nullptr, nullptr);
        doc.create(&pane, CRect(0, 0, 640, 480));
        if (*text) {
            CDocWnd::LayoutPause pause(&doc);
            doc.document->insertText(0, text, nullptr);
        }
        for (const SendHistoryEntry &e : to)
            doc.sendRequest.recipients.add(e);
        docSendParts().rasLayer = &fakeLayer();
        transport.window = &doc;
        docSendParts().prepareJob = [this](SendJob &job) { job.transport = &transport; };
    }
    ~Desk()
    {
        docSendParts() = DocSendParts();
        doc.DestroyWindow();
        pane.DestroyWindow();
    }
    // The size the road estimates for one mail: the parts' base64 lengths
    // (with their terminating zero) + 1000.
    int mailSize()
    {
        QZ::Array<MailPart> parts(0, 16);
        doc.document->toHtml(parts, false, nullptr, nullptr, nullptr, nullptr, nullptr);
        int size = 1000;
        for (const MailPart &p : parts)
            size += static_cast<int>(std::strlen(encodeBase64(p.data.data, p.data.count).c_str())) + 1;
        return size;
    }
};

// Whether one of the mail's parts holds the text.
bool holds(const SentMail &m, const std::string &text)
{
    for (const std::string &p : m.partTexts)
        if (p.find(text) != std::string::npos)
            return true;
    return false;
}

std::string sendTimeLine(long long bytes, const Strings &recipientLines)
{
    std::string line = "送信 " + transferTimeText(bytes, 28800);
    for (const std::string &r : recipientLines)
        line += " [" + r + "]";
    return line;
}

bool startsWith(const std::string &s, const std::string &start) { return s.compare(0, start.size(), start) == 0; }

// The send-time line as "送信" alone, the application's boxes as ": <text>"
// (their caption is the application's title); the window's boxes keep
// their caption.
void shorten(Strings &seen)
{
    for (std::string &s : seen) {
        if (startsWith(s, "送信 "))
            s = "送信";
        else if (s.find(": ") != std::string::npos && !startsWith(s, "送信完了: "))
            s = s.substr(s.find(": "));
    }
}

const char kText[] = "こんにちは。\r本日のお知らせです。";

TEST(DocumentSend, AnOrdinarySendReachesTheWorkerWithTheDocumentAndEndsInTheWindowsBox)
{
    // A long paragraph, so that the estimate's time at 28.8K tells the
    // parts' base64 lengths from their bytes.
    const std::string text = std::string(kText) + "\r" + std::string(30000, 'a');
    Desk desk(text.c_str(), {recipient("山田", "yamada@example.jp"), recipient("", "sato@example.jp")});
    const int size = desk.mailSize();
    ASSERT_GT(size, 40000);
    Responder answers(Script{});
    desk.doc.sendNow();
    const Strings seen = answers.stop();

    const Strings want = {
        sendTimeLine(size * 3LL,
                     {recipientLineText("山田", "yamada@example.jp"), recipientLineText("", "sato@example.jp")}),
        "送信中です",
        "送信完了: メール ｢お知らせ｣ を 2通 送信しました。",
    };
    EXPECT_EQ(want, seen);
    // One mail per recipient, then the report to the sender, each with the
    // document's page.
    ASSERT_EQ(3u, desk.transport.mails.size());
    EXPECT_EQ("yamada@example.jp", desk.transport.mails[0].recipient);
    EXPECT_EQ("sato@example.jp", desk.transport.mails[1].recipient);
    EXPECT_EQ("me@example.jp", desk.transport.mails[2].recipient);
    EXPECT_EQ("お知らせ", desk.transport.mails[0].subject);
    for (const SentMail &m : desk.transport.mails) {
        EXPECT_TRUE(holds(m, "本日のお知らせです。")) << m.recipient;
    }
    EXPECT_EQ(2, mailSettings.sendHistory.entries.count);
    // The busy guard held while the worker sent; the window takes commands
    // again after.
    EXPECT_EQ(std::vector<bool>(3, true), desk.transport.guarded);
    EXPECT_TRUE(desk.doc.acceptsCommands());
}

TEST(DocumentSend, ChecksBeforeTheSendStopItWithTheirMessage)
{
    std::string longText(600, 'a');
    struct Case {
        const char *name;
        std::string text;
        std::vector<SendHistoryEntry> to;
        Script script;
        bool useDialUp;
        Strings entries;
        BOOL dialResult;
        Strings wantSeen; // as shortened
        Strings wantRasEvents;
    };
    const SendHistoryEntry imode = recipient("鈴木", "suzuki@docomo.ne.jp");
    const SendHistoryEntry plain = recipient("山田", "yamada@example.jp");
    const Case cases[] = {
        {"empty document", "", {plain}, {}, false, {}, TRUE, {": 内容文がありません。"}, {}},
        {"i-mode text over 500 bytes, No",
         longText,
         {imode},
         {IDOK, IDOK, false, {IDNO}},
         false,
         {},
         TRUE,
         {": "
          "iモード宛てのメールのうち１つ以上が文字数制限(半角500文字)"
          "を超えています。\n送信を続行してもよろしいですか？"},
         {}},
        {"i-mode text over 500 bytes, Yes, then the time dialog cancelled",
         longText,
         {imode},
         {IDCANCEL, IDOK, false, {IDYES}},
         false,
         {},
         TRUE,
         {": "
          "iモード宛てのメールのうち１つ以上が文字数制限(半角500文字)"
          "を超えています。\n送信を続行してもよろしいですか？",
          "送信"},
         {}},
        {"the time dialog cancelled", kText, {plain}, {IDCANCEL, IDOK, false, {}}, false, {}, TRUE, {"送信"}, {}},
        {"dial-up without an entry",
         kText,
         {plain},
         {},
         true,
         {},
         TRUE,
         {"送信", ": ダイアルアップ設定が見つかりませんでした。"},
         {}},
        {"the dial fails",
         kText,
         {plain},
         {},
         true,
         {"会社", "自宅"},
         FALSE,
         {"送信", ": インターネットにダイアルアップできませんでした。"},
         {"dial:会社"}},
    };
    for (const Case &c : cases) {
        Desk desk(c.text.c_str());
        for (const SendHistoryEntry &e : c.to)
            desk.doc.sendRequest.recipients.add(e);
        mailSettings.useDialUp = c.useDialUp ? 1 : 0;
        ras.entries = c.entries;
        ras.dialResult = c.dialResult;
        Responder answers(c.script);
        desk.doc.sendNow();
        Strings seen = answers.stop();
        shorten(seen);
        EXPECT_EQ(c.wantSeen, seen) << c.name;
        EXPECT_EQ(c.wantRasEvents, ras.events) << c.name;
        EXPECT_TRUE(desk.transport.mails.empty()) << c.name;
        EXPECT_TRUE(desk.doc.acceptsCommands()) << c.name;
    }
}

TEST(DocumentSend, WithoutRecipientsTheSendStopsSilently)
{
    Desk desk(kText);
    Responder answers(Script{});
    desk.doc.sendMail(nullptr);
    EXPECT_EQ(Strings(), answers.stop());
    EXPECT_TRUE(desk.transport.mails.empty());
}

TEST(DocumentSend, HangsUpAfterTheSendAskingUnlessTheBoxWasChecked)
{
    struct Case {
        const char *name;
        bool useDialUp;
        bool connectedBefore;
        Script script;
        Strings wantSeen;
        Strings wantRasEvents;
    };
    const std::string done = "送信完了: メール ｢お知らせ｣ を 1通 送信しました。";
    const std::string question = ": ﾀﾞｲﾔﾙｱｯﾌﾟ接続を切断しますか？";
    const Case cases[] = {
        {"dialled, asked, Yes",
         true,
         false,
         {IDOK, IDOK, false, {IDYES}},
         {"送信", "送信中です", question, done},
         {"dial:会社", "hangUp:会社"}},
        {"dialled, asked, No",
         true,
         false,
         {IDOK, IDOK, false, {IDNO}},
         {"送信", "送信中です", question, done},
         {"dial:会社"}},
        {"dialled, 1050 checked",
         true,
         false,
         {IDOK, IDOK, true, {}},
         {"送信", "送信中です", done},
         {"dial:会社", "hangUp:会社"}},
        {"the entry connected already",
         true,
         true,
         {IDOK, IDOK, false, {IDYES}},
         {"送信", "送信中です", question, done},
         {"hangUp:会社"}},
        {"no dial-up, a connection of the system's",
         false,
         true,
         {IDOK, IDOK, false, {IDYES}},
         {"送信", "送信中です", question, done},
         {"hangUp:会社"}},
        {"no connection", false, false, {}, {"送信", "送信中です", done}, {}},
    };
    for (const Case &c : cases) {
        Desk desk(kText, {recipient("山田", "yamada@example.jp")});
        mailSettings.useDialUp = c.useDialUp ? 1 : 0;
        mailSettings.dialUpEntry.set("会社");
        ras.entries = {"自宅", "会社"};
        if (c.connectedBefore)
            ras.connections.push_back(FakeConnection{"会社", true});
        Responder answers(c.script);
        desk.doc.sendNow();
        Strings seen = answers.stop();
        shorten(seen);
        EXPECT_EQ(c.wantSeen, seen) << c.name;
        EXPECT_EQ(c.wantRasEvents, ras.events) << c.name;
        EXPECT_EQ(2u, desk.transport.mails.size()) << c.name;
    }
}

TEST(DocumentSend, AFailedSendEndsInTheApplicationsBox)
{
    Desk desk(kText, {recipient("山田", "yamada@example.jp")});
    desk.transport.failing = true;
    Responder answers(Script{});
    desk.doc.sendNow();
    const Strings seen = answers.stop();
    ASSERT_EQ(3u, seen.size());
    EXPECT_EQ("送信中です", seen[1]);
    // Not the window's "送信完了" box: the application's, with the SMTP error.
    EXPECT_EQ(std::string::npos, seen[2].find("送信完了"));
    EXPECT_NE(std::string::npos, seen[2].find(": 550 mailbox unavailable")) << seen[2];
    EXPECT_EQ(0, mailSettings.sendHistory.entries.count);
}

// The reservation a day ahead, written as the reservation dialog reads it.
void reserveTomorrow(std::tm &when)
{
    std::time_t t = std::time(nullptr) + 2 * 24 * 3600;
    when = *std::localtime(&t);
    when.tm_hour = 10;
    when.tm_min = 20;
    when.tm_sec = 0;
    ASSERT_TRUE(writeReservationTime(when));
}

TEST(DocumentSend, ADateSpecifiedSendGoesToTheServiceAfterTheReservationAndTheConfirmation)
{
    Desk desk(kText, {recipient("山田", "yamada@example.jp"), recipient("佐藤", "sato@example.jp")});
    std::tm when = {};
    reserveTomorrow(when);
    const int size = desk.mailSize();
    Responder answers(Script{});
    desk.doc.sendReserved();
    const Strings seen = answers.stop();
    // Without a merge field one request carries every recipient.
    const Strings want = {
        "期日指定送信",
        sendTimeLine(size,
                     {recipientLineText("山田", "yamada@example.jp"), recipientLineText("佐藤", "sato@example.jp")}),
        "送信確認",
        "送信中です",
        "送信完了: メール ｢お知らせ｣ を 期日指定送信しました。",
    };
    EXPECT_EQ(want, seen);
    ASSERT_EQ(1u, desk.transport.mails.size());
    const SentMail &m = desk.transport.mails[0];
    EXPECT_EQ(mailServiceSettings.requestAddress.c_str(), m.recipient);
    ASSERT_GE(m.partTexts.size(), 2u);
    EXPECT_TRUE(holds(m, "本日のお知らせです。"));
    char date[32];
    std::snprintf(date, sizeof date, "%04d/%02d/%02d", when.tm_year + 1900, when.tm_mon + 1, when.tm_mday);
    const std::string request = std::string("::: QUENSO 2004 :::\r\n") + date +
                                "\r\n\r\nyamada@example.jp\r\nsato@example.jp\r\n/Rev 1.1\r\n*** end of text ***\r\n";
    EXPECT_EQ(request + std::string(1, '\0'), m.partTexts.back());
}

TEST(DocumentSend, ADateSpecifiedSendStopsOnTheConfirmationAndOnItsSize)
{
    {
        Desk desk(kText, {recipient("山田", "yamada@example.jp")});
        std::tm when = {};
        reserveTomorrow(when);
        Script script;
        script.sure = IDCANCEL;
        Responder answers(script);
        desk.doc.sendReserved();
        const Strings seen = answers.stop();
        ASSERT_EQ(3u, seen.size());
        EXPECT_EQ("送信確認", seen[2]);
        EXPECT_TRUE(desk.transport.mails.empty());
    }
    // 80,000 bytes of text: over 100,000 in base64.
    Desk desk(std::string(80000, 'x').c_str(), {recipient("山田", "yamada@example.jp")});
    std::tm when = {};
    reserveTomorrow(when);
    const int size = desk.mailSize();
    ASSERT_GE(size, 100000);
    Responder answers(Script{});
    desk.doc.sendReserved();
    const Strings seen = answers.stop();
    char message[200];
    std::snprintf(message, sizeof message,
                  "サイズが100キロバイト以内でないと期日指定メールとして送れません。\n現在の大きさ=%dキロバイト",
                  (size + 999) / 1000);
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ("期日指定送信", seen[0]);
    EXPECT_NE(std::string::npos, seen[1].find(std::string(": ") + message)) << seen[1];
    EXPECT_TRUE(desk.transport.mails.empty());
}

TEST(DocumentSend, TheReservationDialogsOtherButtonsSendNothing)
{
    struct Case {
        const char *name;
        WPARAM button;
        bool filesLeft;
    };
    const Case cases[] = {
        {"cancel", IDCANCEL, true},
        {"release", IDC_RESERVE_RELEASE, false},
    };
    for (const Case &c : cases) {
        Desk desk(kText, {recipient("山田", "yamada@example.jp")});
        std::tm when = {};
        reserveTomorrow(when);
        QZTest::writeFileBytes(desk.dir.file("reserve.ftr"), "doc");
        Script script;
        script.reserve = c.button;
        Responder answers(script);
        desk.doc.sendReserved();
        EXPECT_EQ(Strings{"期日指定送信"}, answers.stop()) << c.name;
        EXPECT_EQ(c.filesLeft, QZTest::fileExists(desk.dir.file("reserve.tm"))) << c.name;
        EXPECT_EQ(c.filesLeft, QZTest::fileExists(desk.dir.file("reserve.ftr"))) << c.name;
        EXPECT_TRUE(desk.transport.mails.empty()) << c.name;
        EXPECT_TRUE(desk.doc.acceptsCommands()) << c.name;
    }
}

TEST(DocumentSend, AReservationNotAfterTodayIsRefused)
{
    Desk desk(kText, {recipient("山田", "yamada@example.jp")});
    std::time_t now = std::time(nullptr);
    std::tm today = *std::localtime(&now);
    today.tm_hour = 23;
    today.tm_min = 59;
    ASSERT_TRUE(writeReservationTime(today));
    Responder answers(Script{});
    desk.doc.sendReserved();
    Strings seen = answers.stop();
    shorten(seen);
    EXPECT_EQ((Strings{"期日指定送信", ": 指定期日は明日以降でないといけません。"}), seen);
    EXPECT_TRUE(desk.transport.mails.empty());
}

} // namespace
