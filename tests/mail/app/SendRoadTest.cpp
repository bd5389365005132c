/*
 * Drives sendWorker and runSendRoad without a network or real dialogs, and checks which mails go
 * out, in which order and with what result text. The worker tests build a SendJob over a fake
 * document, transport and clock, then read the recorded mails, the job's flags and the send
 * history. The road tests put a recording seam in place of the dialogs and dial-up, and compare
 * the whole list of steps with the expected one. programMode and mailServiceSettings are globals
 * shared by all tests, so whoever changes them must put them back.
 */
#include "mail/app/MailClock.h"
#include "mail/editor/MailPart.h"
#include "mail/app/MailService.h"
#include "mail/app/MimeEncode.h"
#include "mail/app/SendRoad.h"
#include "tests/support/Sjis.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using QZTest::sjis;

namespace {

// Copies by the stated size, so a zero inside the text would show up in a comparison instead of
// cutting it short.
std::string str(const QZ::String &s) { return std::string(s.c_str(), static_cast<size_t>(s.size())); }

// A document of one text with an HTML page and one picture; the merge field
// "name" shows in its text as "[name]".
class FakeDocument : public SendDocument {
public:
    // With field set, body() appends the current field value in brackets, which makes it visible
    // in a mail whose value was in force when it was exported.
    bool empty = false, field = false;
    std::string text = "body", page = "<DIV>body</DIV>";
    std::string fieldValue;
    // Runs inside setFieldValue, which lets a test cancel the job after the worker has begun on a
    // recipient but before its mail is sent.
    std::function<void()> onSetField;
    int exports = 0;

    bool isEmpty() const override { return empty; }
    bool hasField() const override { return field; }
    void setFieldValue(const char *name, const char *value) override
    {
        // Other field names are ignored here, yet the hook below still runs for them.
        if (std::string(name) == "name")
            fieldValue = value;
        // Calling an empty std::function throws, so the hook is tested first.
        if (onSetField)
            onSetField();
    }
    void clearFieldValues() override { fieldValue.clear(); }
    std::string body() const { return field ? text + "[" + fieldValue + "]" : text; }
    QZ::String toPlainText(const char *prefix, const char *suffix, bool) const override
    {
        // A null prefix or suffix counts as empty, since building a std::string from null is
        // undefined.
        return QZ::String((std::string(prefix ? prefix : "") + body() + (suffix ? suffix : "")).c_str());
    }
    // The leading marker is found in no other export, so a test can tell that this form was chosen
    // over the plain text.
    QZ::String toMobileHtml() const override { return QZ::String(("<X</XPLAINTEXT>" + body()).c_str()); }
    // Adds text, page and picture in that order; the tests index parts[0] and parts[1] on the
    // strength of it. The table width is put in braces before the page, so "100%" shows as
    // "{100%}" and no width as "{}", two bytes that the size estimate test has to count.
    void toHtml(QZ::Array<MailPart> &parts, bool, const char *htmlBefore, const char *, const char *textPrefix,
                const char *, const char *tableWidth) const override
    {
        ++const_cast<FakeDocument *>(this)->exports;
        MailPart t, h, j;
        t.type = MailPart::PlainText;
        t.setText((std::string(textPrefix ? textPrefix : "") + body()).c_str());
        h.type = MailPart::Html;
        h.setText((std::string(htmlBefore ? htmlBefore : "") + "{" + (tableWidth ? tableWidth : "") + "}" + page).c_str());
        j.type = MailPart::Jpeg;
        j.contentId.set("10000");
        j.setBytes("\xff\xd8\xff\xd9", 4);
        parts.add(t);
        parts.add(h);
        parts.add(j);
    }
};

// A plain mail fills body and leaves parts empty; a MIME mail does the reverse.
struct Sent {
    std::string kind, recipient, subject, body; // body: the plain text, or the parts' types and first text
    std::vector<MailPart> parts;
};

// Records what the worker sends; refuses the recipients it is told to.
class FakeTransport : public MailTransport {
public:
    // Holds accepted mails only: a refused one leaves no entry, so the tests read the list as what
    // really went out.
    std::vector<Sent> sent;
    std::vector<std::string> refused; // recipient addresses answered 550
    // The number is the count of mails accepted so far, so the first mail is 0 and a refused mail
    // does not advance it.
    std::function<void(int)> onSend;  // called with the number of the mail being sent
    bool popFails = false;
    int popTests = 0;

    // The hook runs before the refusal check and before the mail is stored, so a change it makes
    // to refused already applies to this mail. Setting cancelRequested there does not stop this
    // mail; it is up to the worker to see the flag afterwards. The error text is cleared on
    // success, so that no older refusal lingers in it.
    bool record(const Sent &s, QZ::String &errorText)
    {
        if (onSend)
            onSend(static_cast<int>(sent.size()));
        for (const std::string &r : refused)
            if (r == s.recipient) {
                errorText.set("550 refused");
                return false;
            }
        sent.push_back(s);
        errorText.set(nullptr);
        return true;
    }
    bool sendPlainText(const char *recipient, const char *, const char *, const char *, const char *, const char *,
                       const char *subject, const char *body, QZ::String &errorText, bool) override
    {
        // Only the subject may be null; recipient and body go straight into strings and must not
        // be.
        return record({"plain", recipient, subject ? subject : "", body, {}}, errorText);
    }
    bool sendMime(const char *recipient, const char *, const char *, const char *, const char *, const char *,
                  const char *subject, const QZ::Array<MailPart> &parts, QZ::String &errorText, bool) override
    {
        Sent s{"mime", recipient, subject ? subject : "", "", {}};
        for (const MailPart &p : parts)
            s.parts.push_back(p);
        return record(s, errorText);
    }
    bool popTest(const char *, const char *, const char *, QZ::String &errorText) override
    {
        // Counted before the outcome is decided, so failed checks are in the total too.
        ++popTests;
        if (popFails)
            errorText.set("pop refused");
        return !popFails;
    }
};

class FixedClock : public MailClock {
public:
    int32_t now() const override { return 1104505140; } // 2004-12-31 14:59:00 UTC
    // The same moment as now(), nine hours ahead: 14:59 UTC plus 540 minutes is 23:59, still on 31
    // December. The two must be changed together.
    MailTime localNow() const override { return MailTime{2004, 12, 31, 5, 23, 59, 0, -540}; }
};

// Leaves the subject and time of sending unset; the worker is expected to supply them in the
// history.
SendHistoryEntry recipient(const char *address, const char *name, const char *note = "")
{
    SendHistoryEntry e;
    e.address.set(address);
    e.name.set(name);
    e.note.set(note);
    return e;
}

// Reads up to the first zero, so it is meant for text parts; the fake picture is four bytes with
// no zero to stop at.
std::string partText(const MailPart &p) { return std::string(static_cast<const char *>(p.data.data)); }

// Each test fills request, doc, settings or transport and then calls run(). These members outlive
// a run, while the job is built anew, so a test that runs the worker twice must itself reset
// whatever would add up or carry over.
class SendWorker : public ::testing::Test {
protected:
    void SetUp() override
    {
        service.imodeDomain.set("@imode.test");
        service.jphoneDomains[3].set("@jp-c.test");
        service.requestAddress.set("request@partner.test");
        settings.popBeforeSmtp = 0;
        request.subject.set("Subj");
        request.senderAddress.set("me@x.test");
        request.senderName.set("Me");
        request.smtpServer.set("mail.test");
        // A mode left over from another test would change the form of the mails, for example
        // turning those to ordinary addresses into plain text in mode 2.
        programMode = 0;
    }
    void TearDown() override { programMode = 0; }

    // Runs the worker over the fakes.
    SendJob &run(std::function<void(SendJob &)> prepare = nullptr)
    {
        // A fresh job starts with clear cancel and failure flags. It also destroys the previous
        // one, so a reference returned by an earlier run() must not be used after this point.
        job.reset(new SendJob(request));
        job->document = &doc;
        job->settings = &settings;
        job->transport = &transport;
        job->clock = &clock;
        job->service = &service;
        // Comes after the members are filled in, so a test can override any of them, and before
        // the worker starts, so a cancel set here is in force from the first mail.
        if (prepare)
            prepare(*job);
        // The return value is 1 for failed and cancelled sends as well; success has to be read
        // from the job's failed flag.
        EXPECT_EQ(sendWorker(*job), 1);
        return *job;
    }

    MailServiceSettings service;
    MailSettings settings;
    SendRequest request;
    FakeDocument doc;
    FakeTransport transport;
    FixedClock clock;
    std::unique_ptr<SendJob> job;
};

TEST_F(SendWorker, OneMailPerRecipientThenTheReport)
{
    request.recipients.add(recipient("a@x.test", "A <b>&", "n1"));
    request.recipients.add(recipient("b@x.test", "B"));
    // Turns on the merge field, so each mail should carry its own recipient's name in brackets.
    doc.field = true;
    SendJob &j = run();
    // Asserted, not just expected, because the lines below index up to sent[2].
    ASSERT_EQ(transport.sent.size(), 3u);
    EXPECT_EQ(transport.sent[0].recipient, "a@x.test");
    EXPECT_EQ(partText(transport.sent[0].parts[0]), "body[A <b>&]"); // the merge field per recipient
    EXPECT_EQ(partText(transport.sent[1].parts[0]), "body[B]");
    const std::string subject = sjis(u8"メール ｢Subj｣ を 2通 送信しました。");
    const Sent &report = transport.sent[2];
    EXPECT_EQ(report.recipient, "me@x.test");
    EXPECT_EQ(report.subject, subject);
    // The name must be escaped in the HTML table, while the plain text of the same report keeps
    // "<b>&" as it is. The table comes before the page because toHtml puts htmlBefore in front of
    // the width and the page.
    const std::string html = sjis(u8"以下の") + subject +
                             "<p><TABLE>\n<TR><TD>A &lt;b&gt;&amp;</TD><TD><A HREF=\"mailto:a@x.test\">a@x.test</A> "
                             "(HTML)</TD></TR><TR><TD>B</TD><TD><A HREF=\"mailto:b@x.test\">b@x.test</A> "
                             "(HTML)</TD></TR></TABLE><HR>\n{100%}<DIV>body</DIV>";
    EXPECT_EQ(partText(report.parts[1]), html);
    // The empty brackets at the end show that the last recipient's name was already cleared when
    // the report was exported.
    EXPECT_EQ(partText(report.parts[0]),
              sjis(u8"以下の") + subject + "\nA <b>& : a@x.test (HTML)\nB : b@x.test (HTML)\nbody[]");
    EXPECT_EQ(str(j.resultText), subject);
    EXPECT_FALSE(j.failed);
    EXPECT_TRUE(j.reportSent);
    EXPECT_FALSE(j.sendingReport);
    EXPECT_EQ(doc.fieldValue, ""); // cleared at the end

    // Newest first, each with the time of sending and the subject.
    ASSERT_EQ(settings.sendHistory.entries.size(), 2);
    const SendHistoryEntry &newest = settings.sendHistory.entries[0];
    EXPECT_STREQ(newest.address.c_str(), "b@x.test");
    EXPECT_STREQ(settings.sendHistory.entries[1].note.c_str(), "n1");
    EXPECT_STREQ(newest.subject.c_str(), "Subj");
    EXPECT_EQ(newest.sentTime, 1104505140);
}

// Once at least one mail has gone, a stopped send still reports to the sender with the number that
// went; if none went, there is no report and the result text gives the reason. Only accepted mails
// enter the history.
TEST_F(SendWorker, StopsAndReports)
{
    request.recipients.add(recipient("a@x.test", "A"));
    request.recipients.add(recipient("b@x.test", "B"));
    request.recipients.add(recipient("c@x.test", "C"));
    const std::string one = sjis(u8"メール ｢Subj｣ を 1通 送信しました。");
    struct Case {
        const char *what;
        std::function<void(SendJob &)> script;
        std::vector<std::string> sentTo;
        bool failed;
        std::string result;
        int history;
    };
    // In the first case a@ is accepted and b@ refused, so c@ is not tried, the report says one
    // mail, and history holds one entry. When only the report is refused, all three mails are in
    // the history, yet the send counts as failed and shows the refusal.
    const Case cases[] = {
        {"the second recipient refused", [this](SendJob &) { transport.refused = {"b@x.test"}; },
         {"a@x.test", "me@x.test"}, true, one, 1},
        {"cancel during mail 1",
         [this](SendJob &j) {
             transport.onSend = [&j](int n) {
                 // Mail 0 is already in the transport's hands, so it is still recorded; the stop
                 // takes effect before b@. The report goes out although the cancel flag is set.
                 if (n == 0)
                     j.cancelRequested = true;
             };
         },
         {"a@x.test", "me@x.test"}, true, one, 1},
        {"cancel before mail 1", [](SendJob &j) { j.cancelRequested = true; }, {}, true,
         sjis(u8"送信を中断しました。"), 0},
        {"cancel while the field is set", [this](SendJob &j) { doc.onSetField = [&j] { j.cancelRequested = true; }; },
         {}, true, sjis(u8"送信できませんでした"), 0},
        {"the report refused", [this](SendJob &) { transport.refused = {"me@x.test"}; },
         {"a@x.test", "b@x.test", "c@x.test"}, true, "550 refused", 3},
        {"the first refused", [this](SendJob &) { transport.refused = {"a@x.test"}; }, {}, true, "550 refused", 0},
    };
    for (const Case &c : cases) {
        // Replacing the transport drops the refusals and the onSend hook along with the recorded
        // mails.
        transport = FakeTransport();
        // This hook lives in the document, so the new transport does not clear it, and it holds a
        // reference to a job that the next run() destroys.
        doc.onSetField = nullptr;
        // Without this the entries of earlier cases would be counted again.
        settings.sendHistory.removeAll();
        SendJob &j = run(c.script);
        std::vector<std::string> to;
        for (const Sent &s : transport.sent)
            to.push_back(s.recipient);
        EXPECT_EQ(to, c.sentTo) << c.what;
        EXPECT_EQ(j.failed, c.failed) << c.what;
        EXPECT_EQ(str(j.resultText), c.result) << c.what;
        EXPECT_EQ(settings.sendHistory.entries.size(), c.history) << c.what;
    }
}

TEST_F(SendWorker, FormsByCarrierAndMode)
{
    // Written with a display name, angle brackets and capitals, so the carrier must be recognised
    // in spite of all three.
    request.recipients.add(recipient("Taro <X@IMODE.TEST>", "T"));
    request.recipients.add(recipient("j@jp-c.test", "J"));
    request.recipients.add(recipient("p@pc.test", "P"));
    struct Case {
        int mode;
        std::vector<std::string> kinds; // per mail: plain, or the MIME part types
        std::vector<std::string> labels;
    };
    // The two carrier addresses get a single text part in all three modes. Mode 1 changes only the
    // first one's text to the mobile form, and mode 2 changes only the ordinary address, from
    // three parts to a plain mail.
    const Case cases[] = {
        {0, {"mime:1", "mime:1", "mime:1,2,3"}, {u8"(iモード・プレーンテキスト)", u8"(JPhone・プレーンテキスト)", u8"(HTML)"}},
        {1, {"mime:1", "mime:1", "mime:1,2,3"}, {u8"(iモード)", u8"(JPhone・プレーンテキスト)", u8"(HTML)"}},
        {2, {"mime:1", "mime:1", "plain"}, {u8"(iモード・プレーンテキスト)", u8"(JPhone・プレーンテキスト)", u8"(プレーンテキスト)"}},
    };
    for (const Case &c : cases) {
        programMode = c.mode;
        transport = FakeTransport();
        SendJob &j = run();
        // Three recipients and the report, which is read at index 3 below.
        ASSERT_EQ(transport.sent.size(), 4u) << c.mode;
        for (size_t i = 0; i < 3; ++i) {
            const Sent &s = transport.sent[i];
            std::string kind = s.kind;
            if (kind == "mime") {
                kind += ":";
                // Joins the part types with commas, so text, page and picture give "mime:1,2,3".
                for (size_t k = 0; k < s.parts.size(); ++k)
                    kind += (k ? "," : "") + std::to_string(s.parts[k].type);
            }
            EXPECT_EQ(kind, c.kinds[i]) << c.mode << " mail " << i;
            EXPECT_NE(str(j.reportRowsText).find(sjis(c.labels[i].c_str())), std::string::npos) << c.mode << " " << i;
        }
        EXPECT_EQ(partText(transport.sent[0].parts[0]), c.mode == 1 ? "<X</XPLAINTEXT>body" : "body");
        // Outside mode 2 both sides are empty, so the body is compared only where the mail is
        // expected to be plain.
        EXPECT_EQ(transport.sent[2].kind == "plain" ? transport.sent[2].body : "", c.mode == 2 ? "body" : "");
        // The report's table is narrow outside the normal mode.
        EXPECT_NE(partText(transport.sent[3].parts[1]).find(c.mode ? "{128}" : "{100%}"), std::string::npos);
    }
}

TEST_F(SendWorker, DateSpecifiedRequests)
{
    request.recipients.add(recipient("a@x", "A"));
    request.recipients.add(recipient("b@y", "B"));
    const auto dated = [](SendJob &j) {
        j.dateSpecified = true;
        j.year = 2005;
        j.month = 1;
        j.day = 2;
    };
    SendJob &j = run(dated);
    ASSERT_EQ(transport.sent.size(), 1u); // one request for all, no report
    const Sent &s = transport.sent[0];
    EXPECT_EQ(s.recipient, "request@partner.test");
    // The three exported parts come first and the request text is added as the fourth, hence index
    // 3 below.
    ASSERT_EQ(s.parts.size(), 4u);
    EXPECT_EQ(s.parts[3].type, MailPart::PlainText);
    EXPECT_STREQ(s.parts[3].imageName.c_str(), "_TK2004.TXT");
    // Month and day are padded to two digits: 2005, 1 and 2 give "2005/01/02". Each recipient has
    // a line of its own.
    EXPECT_EQ(partText(s.parts[3]),
              "::: QUENSO 2004 :::\r\n2005/01/02\r\n\r\na@x\r\nb@y\r\n/Rev 1.1\r\n*** end of text ***\r\n");
    EXPECT_EQ(str(j.resultText), sjis(u8"メール ｢Subj｣ を 期日指定送信しました。"));

    // With merge fields every recipient gets a request of its own (the
    // carrier rules do not apply in this mode).
    transport = FakeTransport();
    doc.field = true;
    request.recipients.add(recipient("i@imode.test", "I"));
    run(dated);
    // Three recipients give three requests, and again no report follows.
    ASSERT_EQ(transport.sent.size(), 3u);
    EXPECT_EQ(partText(transport.sent[1].parts[3]),
              "::: QUENSO 2004 :::\r\n2005/01/02\r\n\r\nb@y\r\n/Rev 1.1\r\n*** end of text ***\r\n");
    // The carrier address still gets all four parts instead of a single text.
    EXPECT_EQ(transport.sent[2].parts.size(), 4u);

    // An address with a line break would write lines into the request.
    transport = FakeTransport();
    doc.field = false;
    // The other three addresses are good, but one request would carry them all, so a single bad
    // address must stop the whole send.
    request.recipients.add(recipient("c@z\r\nd@w", "C"));
    SendJob &bad = run(dated);
    EXPECT_TRUE(transport.sent.empty());
    EXPECT_TRUE(bad.failed);
    EXPECT_EQ(str(bad.resultText), sjis(u8"メールアドレス「") + "c@z\r\nd@w" + sjis(u8"」が正しくありません。"));
}

TEST_F(SendWorker, PopBeforeSmtp)
{
    request.recipients.add(recipient("a@x.test", "A"));
    request.recipients.add(recipient("b@x.test", "B"));
    settings.popBeforeSmtp = 1;
    const auto account = [](SendJob &j) {
        j.popServer.set("pop.test");
        j.popUser.set("u");
        j.popPassword.set("p");
    };
    run(account);
    EXPECT_EQ(transport.popTests, 3); // before each mail and the report
    transport = FakeTransport();
    // The new transport also sets the counter back to zero, so this checks the second run alone.
    run([](SendJob &j) { j.popServer.set("pop.test"); }); // no user: no check
    EXPECT_EQ(transport.popTests, 0);
    transport = FakeTransport();
    transport.popFails = true;
    SendJob &j = run(account);
    EXPECT_TRUE(transport.sent.empty());
    EXPECT_TRUE(j.failed); // shown as the failure it is, not under "送信完了"
    EXPECT_EQ(str(j.resultText), "pop refused");
    // Refused before the report: the mails went, the send still failed.
    transport = FakeTransport();
    // Mail 0 leaves the check passing and mail 1 makes it fail. The check for mail 1 is already
    // over by then, so the next one, before the report, is the first to be refused: two mails are
    // sent and no report.
    transport.onSend = [&](int n) { transport.popFails = n == 1; };
    SendJob &k = run(account);
    EXPECT_EQ(transport.sent.size(), 2u);
    EXPECT_TRUE(k.failed);
    EXPECT_EQ(str(k.resultText), "pop refused");
}

TEST(SendRoadHelpers, DomainsAndLengths)
{
    struct Case {
        const char *address, *domain;
        bool ends;
    };
    // The match ignores case and skips blanks, tabs and a closing bracket at the end, but the
    // domain must stand at the very end, so "@imode.test.jp" fails. "t" is shorter than the domain
    // and must not be read before its start. 0x83 0x41 is one Shift_JIS character whose second
    // byte looks like "A".
    const Case cases[] = {
        {"x@imode.test", "@imode.test", true},
        {"Taro <X@IMODE.TEST>", "@imode.test", true},
        {" x@imode.test >\t", "@imode.test", true},
        {"x@imode.test.jp", "@imode.test", false},
        {"t", "@imode.test", false},
        {"\x83\x41" "@imode.test", "@imode.test", true},
        // A trail byte in A-Z is no capital.
        {"x\x83" "A", "a", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(endsWithDomain(c.address, c.domain), c.ends) << c.address;
    // 1, 2 and 3 cover each remainder of a three-byte group; 48 bytes make 64 characters before
    // any line breaks, and 47 and 49 lie on either side of it.
    for (int n : {0, 1, 2, 3, 47, 48, 49, 96, 1000}) {
        std::string bytes(static_cast<size_t>(n), 'x');
        EXPECT_EQ(base64Length(n), encodeBase64(bytes.data(), n, nullptr).size()) << n;
    }
}

// The document window's steps around the worker, over a recording seam.
class RecordingSeam : public SendRoadSeam, public SendDialUp {
public:
    // Compared as a whole, so a missing, extra or misplaced step fails the test. The queries
    // isAvailable and firstEntry leave no event.
    std::vector<std::string> events;
    bool answerYes = true, sendTime = true, sure = true, available = false, haveEntry = true, dialOk = true;
    bool hangUpQuietly = false;
    // Stays at -1 if the send-time question is not reached.
    int estimate = -1;

    void showStop(const char *text) override { events.push_back(std::string("stop:") + text); }
    bool askYesNo(const char *) override
    {
        events.push_back("ask");
        return answerYes;
    }
    void setBusy(bool busy) override { events.push_back(busy ? "busy" : "idle"); }
    bool confirmSendTime(const SendRequest &, int bytes) override
    {
        estimate = bytes;
        events.push_back("time");
        return sendTime;
    }
    bool confirmDateSpecified() override
    {
        events.push_back("sure");
        return sure;
    }
    // The seam is its own dial-up, so the steps of both interfaces fall into one list and their
    // order relative to each other is checked.
    SendDialUp &dialUp() override { return *this; }
    void showProgress(SendJob &job, const std::function<bool()> &running) override
    {
        events.push_back("progress");
        // Set before the wait, as a user would tick the box while mails are going; the choice
        // decides between "hangUp" and "hangUp?" afterwards.
        job.hangUpWithoutAsking = hangUpQuietly;
        // Returns only once running() turns false, so the steps after "progress" belong to a
        // finished worker.
        while (running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void showResult(const char *text, bool failed) override
    {
        events.push_back(std::string(failed ? "failed:" : "done:") + text);
    }
    void bind() override { events.push_back("bind"); }
    bool isAvailable() override { return available; }
    bool firstEntry(QZ::String &name) override
    {
        // The name is filled in even when false is returned, so the caller has to go by the return
        // value; the case without an entry expects no dial event.
        name.set("First");
        return haveEntry;
    }
    bool dial(const char *entry) override
    {
        // Noted before the answer, so a failed attempt shows in the list as well.
        events.push_back(std::string("dial:") + entry);
        return dialOk;
    }
    void hangUp(bool ask) override { events.push_back(ask ? "hangUp?" : "hangUp"); }
    void release() override { events.push_back("release"); }
};

TEST(SendRoad, StepsAroundTheWorker)
{
    const std::string done = "done:" + sjis(u8"メール ｢S｣ を 1通 送信しました。");
    struct Case {
        const char *what;
        std::function<void(RecordingSeam &, FakeDocument &, SendRequest &, MailSettings &)> setup;
        bool dated;
        std::vector<std::string> events;
        // Cases that leave this out get one recipient; only "no recipients" sets it to 0.
        int recipients = 1;
    };
    // After "busy" each way out ends in "idle", and after "bind" each one passes "release", even
    // when dialling fails; hanging up comes only after "progress". The size limit applies to the
    // encoded mail: a page of 73,000 bytes grows to about 97,300 in base64 alone, and what is
    // added on top takes the figure to 102.
    const Case cases[] = {
        {"an ordinary send", nullptr, false,
         {"busy", "time", "bind", "progress", "hangUp?", "release", done, "idle"}},
        {"an empty document", [](RecordingSeam &, FakeDocument &d, SendRequest &, MailSettings &) { d.empty = true; },
         false, {"stop:" + sjis(u8"内容文がありません。")}},
        {"no recipients", nullptr, false, {}, 0},
        {"the send-time dialog cancelled",
         [](RecordingSeam &s, FakeDocument &, SendRequest &, MailSettings &) { s.sendTime = false; }, false,
         {"busy", "time", "idle"}},
        {"hang up without asking", [](RecordingSeam &s, FakeDocument &, SendRequest &, MailSettings &) { s.hangUpQuietly = true; },
         false, {"busy", "time", "bind", "progress", "hangUp", "release", done, "idle"}},
        {"dialling the first entry",
         [](RecordingSeam &s, FakeDocument &, SendRequest &, MailSettings &m) {
             // Dialling needs both this and useDialUp; a later case sets this one alone and
             // expects no dial event.
             s.available = true;
             m.useDialUp = 1;
         },
         false, {"busy", "time", "bind", "dial:First", "progress", "hangUp?", "release", done, "idle"}},
        {"dialling the set entry",
         [](RecordingSeam &s, FakeDocument &, SendRequest &, MailSettings &m) {
             s.available = true;
             m.useDialUp = 1;
             m.dialUpEntry.set("Home");
         },
         false, {"busy", "time", "bind", "dial:Home", "progress", "hangUp?", "release", done, "idle"}},
        {"no phone-book entry",
         [](RecordingSeam &s, FakeDocument &, SendRequest &, MailSettings &m) {
             s.available = true, s.haveEntry = false;
             m.useDialUp = 1;
         },
         false, {"busy", "time", "bind", "release", "stop:" + sjis(u8"ダイアルアップ設定が見つかりませんでした。"), "idle"}},
        {"dialling fails",
         [](RecordingSeam &s, FakeDocument &, SendRequest &, MailSettings &m) {
             s.available = true, s.dialOk = false;
             m.useDialUp = 1;
         },
         false,
         {"busy", "time", "bind", "dial:First", "release", "stop:" + sjis(u8"インターネットにダイアルアップできませんでした。"),
          "idle"}},
        {"dial-up switched off", [](RecordingSeam &s, FakeDocument &, SendRequest &, MailSettings &) { s.available = true; },
         false, {"busy", "time", "bind", "progress", "hangUp?", "release", done, "idle"}},
        {"date-specified", nullptr, true,
         {"busy", "time", "sure", "bind", "progress", "hangUp?", "release",
          "done:" + sjis(u8"メール ｢S｣ を 期日指定送信しました。"), "idle"}},
        {"date-specified, not sure", [](RecordingSeam &s, FakeDocument &, SendRequest &, MailSettings &) { s.sure = false; },
         true, {"busy", "time", "sure", "idle"}},
        {"date-specified, 100 kB",
         [](RecordingSeam &, FakeDocument &d, SendRequest &, MailSettings &) { d.page.assign(73000, 'x'); }, true,
         {"busy", "stop:" + sjis(u8"サイズが100キロバイト以内でないと期日指定メールとして送れません。\n現在の大きさ=102キロバイト"),
          "idle"}},
        {"an i-mode text over 500 bytes, No",
         [](RecordingSeam &s, FakeDocument &d, SendRequest &r, MailSettings &) {
             // One byte over the limit. The question comes before "busy", so answering No leaves
             // just "ask" and there is nothing to undo.
             d.text.assign(501, 'x');
             r.recipients[0].address.set("i@imode.test");
             s.answerYes = false;
         },
         false, {"ask"}},
        {"an i-mode text of 500 bytes",
         [](RecordingSeam &, FakeDocument &d, SendRequest &r, MailSettings &) {
             // Exactly 500 bytes is still allowed, so no question is asked.
             d.text.assign(500, 'x');
             r.recipients[0].address.set("i@imode.test");
         },
         false, {"busy", "time", "bind", "progress", "hangUp?", "release", done, "idle"}},
    };
    // runSendRoad is given no service settings here, so the global is changed and put back at the
    // end. Keep to EXPECT checks in between: a failing ASSERT would return early and skip the
    // restoring.
    const QZ::String savedDomain = mailServiceSettings.imodeDomain;
    mailServiceSettings.imodeDomain.set("@imode.test");
    for (const Case &c : cases) {
        RecordingSeam seam;
        FakeDocument doc;
        SendRequest request;
        request.subject.set("S");
        request.senderAddress.set("me@x.test");
        for (int i = 0; i < c.recipients; ++i)
            request.recipients.add(recipient("a@x.test", "A"));
        MailSettings settings;
        settings.useDialUp = 0;
        settings.popBeforeSmtp = 0;
        // Runs after the recipients are added, because some cases change recipients[0].
        if (c.setup)
            c.setup(seam, doc, request, settings);
        FakeTransport transport;
        FixedClock clock;
        std::tm date{};
        // std::tm counts years from 1900 and months from 0, so 104, 11 and 31 mean 31 December
        // 2004.
        date.tm_year = 104, date.tm_mon = 11, date.tm_mday = 31;
        int year = 0;
        // The callback puts the fakes into the job before any mail is sent and notes the job's
        // date as one number: 2004, 12 and 31 give 20041231. Without a date the job is expected to
        // hold 1 January 2003.
        runSendRoad(request, c.dated ? &date : nullptr, doc, seam, settings, [&](SendJob &j) {
            j.transport = &transport;
            j.clock = &clock;
            year = j.year * 10000 + j.month * 100 + j.day;
        });
        EXPECT_EQ(seam.events, c.events) << c.what;
        // A road that stops early may not reach the callback, which leaves year at 0, so the date
        // is checked only when something was sent.
        if (!transport.sent.empty()) {
            EXPECT_EQ(year, c.dated ? 20041231 : 20030101) << c.what;
        }
    }
    mailServiceSettings.imodeDomain = savedDomain;
}

TEST(SendRoad, TheSizeEstimate)
{
    // Three parts: the text and its zero, the page and its zero, four picture
    // bytes; each counted as base64 with its zero, plus 1,000.
    FakeDocument doc;
    for (int dated = 0; dated < 2; ++dated)
        for (bool field : {false, true}) {
            RecordingSeam seam;
            // Cancelling at the send-time question ends the road right after the estimate is
            // handed over, so no transport is needed.
            seam.sendTime = false;
            doc.field = field;
            // The page counts three extra bytes: the "{}" that the fake writes for an empty table
            // width, and the zero. With the field on, body() is "body[]", so the text counts 7
            // bytes instead of 5.
            const int size = 1000 + (base64Length(static_cast<int>(doc.body().size()) + 1) + 1) +
                             (base64Length(static_cast<int>(doc.page.size()) + 3) + 1) + (base64Length(4) + 1);
            SendRequest request;
            request.recipients.add(recipient("a@x.test", "A"));
            request.recipients.add(recipient("b@x.test", "B"));
            MailSettings settings;
            std::tm date{};
            runSendRoad(request, dated ? &date : nullptr, doc, seam, settings);
            // An ordinary send to two recipients counts three mails, the report included. A
            // date-specified one counts a single request, or one for each recipient when there are
            // merge fields, and no report.
            EXPECT_EQ(seam.estimate, dated ? (field ? size * 2 : size) : size * 3) << dated << field;
        }
}

} // namespace
