/*
 * Runs the mail client's SMTP and POP sessions against scripted sockets and checks the result, the
 * error text, the commands sent, the log entries and the socket bookkeeping. A session test sets
 * up a ScriptedSockets with a greeting and replies, calls smtpMIME, smtpPlainText or popTest, and
 * then reads back what that object recorded; the reply table at the end calls checkReply directly
 * and needs no sockets. The session log is shared by the calls and keeps growing, so a test that
 * reads it notes its size first and looks at the entries from there on.
 */
#include "mail/editor/MailPart.h"
#include "mail/app/MailService.h"
#include "mail/app/SmtpClient.h"
#include "tests/mail/app/ScriptedSockets.h"
#include "tests/support/Sjis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using MailAppTest::ScriptedSockets;
using QZTest::sjis;

namespace {

// Takes the length from size() and not from a terminator, so a comparison also sees bytes that
// follow an embedded NUL.
std::string str(const QZ::String &s) { return std::string(s.c_str(), static_cast<size_t>(s.size())); }

QZ::Array<MailPart> htmlMail(const char *text)
{
    QZ::Array<MailPart> parts(0, 256);
    MailPart p;
    p.type = MailPart::Html;
    p.setText(text);
    parts.add(p);
    return parts;
}

// The defaults describe a session the scripted server accepts, so a case changes just what it is
// about. The fixed values return in the expectations: "mail.test" in the error texts, "user" and
// "secret" in the base64 lines of the authentication test. The password is passed even when auth
// is false.
bool sendMime(QZ::String &error, bool auth = false, const char *recipient = "r@y", const char *text = "hi")
{
    return smtpMIME(recipient, "s@x", "Name", "secret", "mail.test", "subject", htmlMail(text), error, auth, "user");
}

// The log entries a call added.
std::vector<std::string> logSince(int start)
{
    // The caller takes sessionLog().size() before the call and passes it as start; entries below
    // that index come from earlier calls in the same process.
    std::vector<std::string> out;
    for (int i = start; i < sessionLog().size(); ++i)
        out.push_back(sessionLog()[i].c_str());
    return out;
}

// Sets the greeting alone. It has to run before a case's own script, because some scripts replace
// the greeting again and would otherwise lose their change.
ScriptedSockets &smtpServer(ScriptedSockets &s)
{
    s.greeting = "220 mail.test ready\r\n";
    return s;
}

// On a refusal the error is a fixed text for the code, the code in brackets, and then the server's
// reply with all its lines. A code without a text of its own gives the "unknown" message, and
// input that never becomes a full reply gives the "broken" one.
TEST(SmtpClient, RepliesAsTheServerGivesThem)
{
    const std::string unknown = sjis(u8"SMTPサーバーが未知のエラーを返しました。\n");
    const std::string broken = sjis(u8"SMTPサーバーがエラーを返しました。\n");
    const std::string no550 = sjis(u8"メールボックス利用不可（メールボックスなし）のためコマンド失敗");
    const std::string silent = sjis(u8"SMTPサーバー「mail.test」から応答がありません。");
    struct Case {
        const char *what;
        // Changes the scripted server after smtpServer() has prepared it; an empty script leaves
        // the accepted session as it is.
        std::function<void(ScriptedSockets &)> script;
        bool ok;
        std::string error;
    };
    // Success depends on the exact code and not on its first digit: for RCPT both 250 and 251
    // pass, while 252 fails with the unknown-error text. A QUIT that is refused or unanswered does
    // not turn a finished send into a failure. The endless line marks the reader's limit, since it
    // gives up at 10,240 bytes without a line end and reports those bytes.
    const Case cases[] = {
        {"RCPT 250", [](ScriptedSockets &) {}, true, ""},
        {"RCPT 251", [](ScriptedSockets &s) { s.replies["RCPT"] = {"251 forwarding\r\n"}; }, true, ""},
        {"RCPT 252", [](ScriptedSockets &s) { s.replies["RCPT"] = {"252 cannot verify\r\n"}; }, false,
         unknown + "252 cannot verify\r\n"},
        {"RCPT 550", [](ScriptedSockets &s) { s.replies["RCPT"] = {"550 no such user\r\n"}; }, false,
         no550 + "(550)\n550 no such user\r\n"},
        // Read one byte at a time, the EHLO reply's rest must not pass for
        // the replies after it: the refusal stays RCPT's.
        {"a refusal after a split reply",
         [](ScriptedSockets &s) {
             s.bytewise = true;
             s.replies["EHLO"] = {"250-mail.test\r\n250 HELP\r\n"};
             s.replies["RCPT"] = {"550-no such\r\n550 user\r\n"};
         },
         false, no550 + "(550)\n550-no such\r\n550 user\r\n"},
        {"a closed connection", [](ScriptedSockets &s) { s.greeting = "", s.closeAfterGreeting = true; }, false, broken},
        {"a greeting cut short", [](ScriptedSockets &s) { s.greeting = "220-wel", s.closeAfterGreeting = true; },
         false, broken + "220-wel"},
        {"a three-line EHLO reply, byte by byte",
         [](ScriptedSockets &s) {
             // A reply ends at the line with a space after its code, here "250 HELP". The two
             // "250-" lines before it belong to the same reply; if reading stopped at one of them,
             // the leftover lines would be taken as answers to the next commands.
             s.bytewise = true;
             s.replies["EHLO"] = {"250-mail.test\r\n250-SIZE 1000\r\n250 HELP\r\n"};
         },
         true, ""},
        {"QUIT answered 500", [](ScriptedSockets &s) { s.replies["QUIT"] = {"500 what\r\n"}; }, true, ""},
        {"QUIT unanswered", [](ScriptedSockets &s) { s.replies["QUIT"] = {""}; }, true, ""},
        {"a half reply, then silence", [](ScriptedSockets &s) { s.replies["MAIL"] = {"250-one line\r\n"}; }, false,
         silent},
        {"a silent server", [](ScriptedSockets &s) { s.greeting = ""; }, false, silent},
        {"an endless line", [](ScriptedSockets &s) { s.greeting = "", s.endless = "a"; }, false,
         broken + std::string(10240, 'a')},
        {"the 250 after the dot missing", [](ScriptedSockets &s) { s.replies["."] = {"554 rejected\r\n"}; }, false,
         sjis(u8"トランザクションに失敗しました") + "(554)\n554 rejected\r\n"},
    };
    for (const Case &c : cases) {
        ScriptedSockets sockets;
        smtpServer(sockets);
        c.script(sockets);
        // Starts with text in it, so a success must empty the string and a failure must replace
        // what was there rather than add to it.
        QZ::String error("stale");
        EXPECT_EQ(sendMime(error), c.ok) << c.what;
        EXPECT_EQ(str(error), c.error) << c.what;
        // One clean-up and one close are expected on success and on failure alike; the counts
        // start at zero because each case has its own sockets.
        EXPECT_EQ(sockets.cleanups, 1) << c.what;
        EXPECT_EQ(sockets.closes, 1) << c.what;
        if (c.ok) {
            EXPECT_EQ(sockets.commands.back(), "QUIT") << c.what;
        }
    }
}

// Traces one body through the plain-text session: LF becomes CRLF, the line "." goes out as ".."
// and "..b" as "...b". Without the extra dot the server would take the second line for the end of
// the message.
TEST(SmtpClient, ConversationAndTransparency)
{
    ScriptedSockets sockets;
    smtpServer(sockets);
    QZ::String error;
    const int start = sessionLog().size();
    // The recipient has a display name, yet RCPT TO below must carry just the address between the
    // brackets. A password is given too, but with auth false no AUTH command may appear.
    ASSERT_TRUE(smtpPlainText("Taro <r@y>", "s@x", nullptr, "pw", "mail.test", "s", "a\n.\n..b\n", error, false,
                              "user"));
    EXPECT_EQ(sockets.commands, (std::vector<std::string>{"EHLO client.test", "MAIL FROM:<s@x>", "RCPT TO:<r@y>",
                                                          "DATA", ".", "QUIT"}));
    // Lines that begin with a dot get one more; the rest is the layout.
    EXPECT_NE(sockets.message.find("\r\na\r\n..\r\n...b\r\n\r\n"), std::string::npos) << sockets.message;
    // A null sender name leaves the bare address in the header. The 12 characters compared include
    // the CR, so nothing may follow the closing bracket.
    EXPECT_EQ(sockets.message.compare(0, 12, "From: <s@x>\r"), 0) << sockets.message;
    const std::vector<std::string> log = logSince(start);
    // Stops the test here if there are too few entries, since the lines below index the first
    // three.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "--------------------------------------------");
    EXPECT_EQ(log[1], "smtpPlainText,send=Taro <r@y>,from=s@x,fromname=,server=mail.test,subject=s");
    EXPECT_EQ(log[2], "250 ok\r\n"); // the plain-text session keeps its greeting out of the log
    EXPECT_EQ(log.back(), "Send completed.");
}

TEST(SmtpClient, RefusesControlBytesInAddressesBeforeConnecting)
{
    // Sent as it stands, the first string would put a second RCPT command on a line of its own;
    // the other two hold a lone line feed and a leading tab.
    for (const char *bad : {"r@y\r\nRCPT TO:<x@z>", "r@y\n", "\tr@y"}) {
        ScriptedSockets sockets;
        smtpServer(sockets);
        QZ::String error;
        EXPECT_FALSE(sendMime(error, false, bad));
        EXPECT_EQ(str(error), sjis(u8"メールアドレス「") + bad + sjis(u8"」が正しくありません。"));
        // Zero calls means the address is checked ahead of even the socket start-up. The second
        // half repeats this with the bad string as the sender of a plain-text mail.
        EXPECT_EQ(sockets.calls, 0);
        QZ::String error2;
        EXPECT_FALSE(smtpPlainText("r@y", bad, nullptr, "", "mail.test", "", "x", error2, false, ""));
        EXPECT_EQ(sockets.calls, 0);
    }
}

TEST(SmtpClient, AuthenticatesWithWhatTheServerOffers)
{
    // Offers both methods with LOGIN named first; the cases that use it expect PLAIN to be chosen
    // all the same.
    const std::string ehlo = "250-mail.test\r\n250-AUTH LOGIN PLAIN\r\n250 HELP\r\n";
    // "\0user\0secret", "user", "secret" in base64.
    const std::string plain = "AUTH PLAIN AHVzZXIAc2VjcmV0", user = "dXNlcg==", password = "c2VjcmV0";
    struct Case {
        const char *what;
        bool smtpAuth;
        std::string ehloReply;
        std::vector<std::string> authReplies; // to the lines after EHLO, in order
        bool ok;
        std::vector<std::string> authLines;
    };
    // The "LOGIN only" case writes the offer as "AUTH=LOGIN" with an equals sign, which must be
    // understood like the form with a space. When the server offers nothing, the session goes on
    // without authentication and still succeeds.
    const Case cases[] = {
        {"PLAIN accepted", true, ehlo, {"235 ok\r\n"}, true, {plain}},
        {"PLAIN refused", true, ehlo, {"535 5.7.8 bad credentials\r\n"}, false, {plain}},
        {"LOGIN only", true, "250-x\r\n250-AUTH=LOGIN\r\n250 8BITMIME\r\n",
         {"334 VXNlcm5hbWU6\r\n", "334 UGFzc3dvcmQ6\r\n", "235 ok\r\n"}, true, {"AUTH LOGIN", user, password}},
        {"AUTH on the last line", true, "250-x\r\n250 AUTH PLAIN\r\n", {"235 ok\r\n"}, true, {plain}},
        {"nothing offered", true, "250-x\r\n250 HELP\r\n", {}, true, {}},
        {"not asked for", false, ehlo, {}, true, {}},
    };
    for (const Case &c : cases) {
        ScriptedSockets sockets;
        smtpServer(sockets);
        sockets.replies["EHLO"] = {c.ehloReply};
        // In AUTH LOGIN the user name and the password travel as lines of their own, so their
        // replies are keyed by those lines: reply 1 by "dXNlcg==" and reply 2 by "c2VjcmV0".
        if (!c.authReplies.empty()) {
            sockets.replies["AUTH"] = {c.authReplies[0]};
            for (size_t i = 1; i < c.authReplies.size(); ++i)
                sockets.replies[i == 1 ? user : password] = {c.authReplies[i]};
        }
        QZ::String error;
        const int start = sessionLog().size();
        EXPECT_EQ(sendMime(error, c.smtpAuth), c.ok) << c.what;
        // Skips the EHLO line, then cuts the rest down to the number of lines expected. The min
        // keeps a short session short, so a missing line shows up as a mismatch instead of being
        // padded with an empty string.
        std::vector<std::string> auth(sockets.commands.begin() + 1, sockets.commands.end());
        auth.resize(std::min(auth.size(), c.authLines.size()));
        EXPECT_EQ(auth, c.authLines) << c.what;
        if (!c.ok) {
            EXPECT_NE(str(error).find("535 5.7.8 bad credentials"), std::string::npos) << c.what;
        } else {
            // MAIL FROM must follow the authentication directly: at index 1 when no lines are
            // expected, at 2 after PLAIN, at 4 after the three lines of LOGIN.
            EXPECT_EQ(sockets.commands[1 + c.authLines.size()].compare(0, 10, "MAIL FROM:"), 0) << c.what;
        }
        // The password may not reach the log in plain form, in base64, or inside the PLAIN
        // response; substr(11) drops "AUTH PLAIN " to leave that response.
        for (const std::string &line : logSince(start))
            for (const std::string &secret : {std::string("secret"), plain.substr(11), password})
                EXPECT_EQ(line.find(secret), std::string::npos) << c.what << ": " << line;
    }
}

TEST(SmtpClient, SessionSetUpFailures)
{
    struct Case {
        const char *what;
        std::function<void(ScriptedSockets &)> script;
        std::string error;
        // Null stands for the Japanese connection error, which has to be converted by sjis() and
        // so cannot be a plain literal here.
        const char *logLine;
    };
    // failCall counts socket calls from 1. Failing call 1 ends in the start-up error, call 3 in a
    // missing socket and call 4 in a refused connection; the last two share one message and differ
    // in the log.
    const Case cases[] = {
        {"no sockets", [](ScriptedSockets &s) { s.failCall = 1; }, sjis(u8"交信APIの初期化に失敗しました。(1)"),
         "Error"},
        {"version 2.0", [](ScriptedSockets &s) { s.version = 0x0200; }, sjis(u8"交信APIの初期化に失敗しました。(2)"),
         "Error2"},
        {"no socket", [](ScriptedSockets &s) { s.failCall = 3; }, sjis(u8"SMTPサーバー「mail.test」と接続できません。"),
         "Socket Open Error"},
        {"refused", [](ScriptedSockets &s) { s.failCall = 4; }, sjis(u8"SMTPサーバー「mail.test」と接続できません。"),
         nullptr},
    };
    for (const Case &c : cases) {
        ScriptedSockets sockets;
        smtpServer(sockets);
        c.script(sockets);
        QZ::String error;
        const int start = sessionLog().size();
        EXPECT_FALSE(sendMime(error)) << c.what;
        EXPECT_EQ(str(error), c.error) << c.what;
        const std::vector<std::string> log = logSince(start);
        // Entries 0 and 1 are the separator and the line naming the call, so the reason is the
        // third entry.
        EXPECT_EQ(log[2], c.logLine ? c.logLine : sjis(u8"サーバー接続エラー")) << c.what;
        EXPECT_EQ(sockets.cleanups, sockets.startups) << c.what;
    }
    // The lookup of the name fails here, after the start-up, so no greeting is scripted but one
    // clean-up is still due.
    ScriptedSockets sockets;
    QZ::String error;
    EXPECT_FALSE(smtpMIME("r@y", "s@x", "", "", "unknown.invalid", "", htmlMail("x"), error, false, ""));
    EXPECT_EQ(str(error), sjis(u8"SMTPサーバー「unknown.invalid」がみつかりません。"));
    EXPECT_EQ(sockets.cleanups, 1);
}

// A server named "host:port" is reached on that port; anything else after
// a colon is part of the name, which goes to the resolver whole.
TEST(SmtpClient, AServerNameMayCarryItsPort)
{
    struct Case {
        const char *server;
        const char *host;
        int port;
    };
    // A port counts from 1 to 65535 and needs a host before it: "mail.test:65535" is split, while
    // "mail.test:65536", "mail.test:0", "mail.test:25x" and ":2525" stay whole and use port 25.
    const Case cases[] = {
        {"mail.test", "mail.test", 25},          {"127.0.0.1:2525", "127.0.0.1", 2525},
        {"mail.test:65535", "mail.test", 65535}, {"mail.test:65536", "mail.test:65536", 25},
        {"mail.test:0", "mail.test:0", 25},      {"mail.test:", "mail.test:", 25},
        {"mail.test:25x", "mail.test:25x", 25},  {":2525", ":2525", 25},
        {"mail.test:1234567", "mail.test:1234567", 25},
    };
    for (const Case &c : cases) {
        ScriptedSockets sockets;
        smtpServer(sockets);
        QZ::String error;
        smtpMIME("r@y", "s@x", "Name", "", c.server, "subject", htmlMail("hi"), error, false, "");
        EXPECT_EQ(sockets.resolved, c.host) << c.server;
        EXPECT_EQ(sockets.port, c.port) << c.server;
    }
}

// Failing each socket call in turn: every session ends with false, a
// message, one clean-up and every socket closed; only a failure in the QUIT
// after the mail was accepted (the last send and receive) still succeeds.
TEST(SmtpClient, EverySocketCallMayFail)
{
    // Session 0 is a MIME send with authentication, 1 a plain-text send and 2 a POP login, which
    // needs its own greeting. A failCall of 0 lets every call succeed.
    const auto run = [](int which, int failCall, ScriptedSockets &sockets, QZ::String &error) {
        smtpServer(sockets);
        sockets.replies["EHLO"] = {"250-x\r\n250-AUTH PLAIN\r\n250 HELP\r\n"};
        sockets.replies["AUTH"] = {"235 ok\r\n"};
        if (which == 2)
            sockets.greeting = "+OK pop\r\n";
        sockets.failCall = failCall;
        return which == 0   ? sendMime(error, true)
               : which == 1 ? smtpPlainText("r@y", "s@x", "", "", "mail.test", "", "x", error, false, "")
                            : popTest("pop.test", "user", "pw", error);
    };
    for (int which = 0; which < 3; ++which) {
        int total;
        {
            // A first run without failures counts the socket calls, so the loop below follows the
            // client if its number of calls changes.
            ScriptedSockets sockets;
            QZ::String error;
            ASSERT_TRUE(run(which, 0, sockets, error)) << which;
            total = sockets.calls;
        }
        // With a total of 20 calls in an SMTP session, failing call 18 must fail the send, while
        // 19 and 20 belong to QUIT and may fail. The POP check has no such tail.
        const int lastFailing = which == 2 ? total : total - 2;
        for (int n = 1; n <= total; ++n) {
            ScriptedSockets sockets;
            QZ::String error;
            const bool ok = run(which, n, sockets, error);
            EXPECT_EQ(ok, n > lastFailing) << which << " call " << n;
            EXPECT_EQ(error.isEmpty(), ok) << which << " call " << n;
            EXPECT_EQ(sockets.cleanups, sockets.startups) << which << " call " << n;
            EXPECT_LE(sockets.cleanups, 1);
            EXPECT_EQ(sockets.closes, sockets.opens) << which << " call " << n;
        }
    }
}

TEST(PopClient, LoginCheck)
{
    const std::string user = sjis(u8"POPアカウント「taro」の認証に失敗しました。");
    const std::string pass = sjis(u8"POPアカウント「taro」のパスワード認証に失敗しました。");
    struct Case {
        const char *what;
        std::string greeting;
        std::map<std::string, std::vector<std::string>> replies;
        bool ok;
        std::string error;
        // Null means that the last log entry is the error text itself.
        const char *lastLog;
    };
    // Whether mail is waiting is read from the PASS reply: "+OK 3 messages" counts as mail, "+OK 0
    // visible messages" as none. In the overlong case the error keeps 1,024 bytes, the 4 of "+OK "
    // and 1,020 of the 2,000 x's.
    const Case cases[] = {
        {"logged in", "+OK ready\r\n", {{"PASS", {"+OK 3 messages\r\n"}}}, true, "", "--there is messages--"},
        {"nothing waiting", "+OK ready\r\n", {{"PASS", {"+OK 0 visible messages (0 octets)\r\n"}}}, true, "",
         "--no message--"},
        {"a refused USER", "+OK ready\r\n", {{"USER", {"-ERR no\r\n"}}}, false, user, nullptr},
        {"a refused PASS", "+OK ready\r\n", {{"PASS", {"-ERR [AUTH] failed\r\n"}}}, false, pass, nullptr},
        {"a server that is not POP", "220 smtp\r\n", {}, false, sjis(u8"POPサーバーと接続を成立できませんでした。"),
         nullptr},
        {"a silent server", "", {}, false, sjis(u8"POPサーバー「pop.test」から応答がありません。"), nullptr},
        {"a line over 1,024 bytes", "+OK " + std::string(2000, 'x') + "\r\n", {}, false,
         sjis(u8"POPサーバーがエラーを返しました。\n") + "+OK " + std::string(1020, 'x'), nullptr},
    };
    for (const Case &c : cases) {
        ScriptedSockets sockets;
        sockets.greeting = c.greeting;
        sockets.replies = c.replies;
        QZ::String error;
        const int start = sessionLog().size();
        EXPECT_EQ(popTest("pop.test", "taro", "hunter2", error), c.ok) << c.what;
        EXPECT_EQ(str(error), c.error) << c.what;
        const std::vector<std::string> log = logSince(start);
        EXPECT_EQ(log[1], "popTest,server=pop.test,account=taro") << c.what;
        EXPECT_EQ(log.back(), c.lastLog ? c.lastLog : c.error) << c.what;
        for (const std::string &line : log)
            EXPECT_EQ(line.find("hunter2"), std::string::npos) << c.what;
        if (c.ok) {
            EXPECT_EQ(sockets.commands, (std::vector<std::string>{"USER taro", "PASS hunter2"})) << c.what;
        }
        EXPECT_EQ(sockets.cleanups, 1) << c.what;
        EXPECT_EQ(sockets.closes, 1) << c.what;
    }
}

TEST(SmtpClient, CheckReplyTable)
{
    struct Case {
        const char *reply;
        // The codes accepted as success; 0 in e2 means there is no second one.
        int e1, e2;
        bool ok;
        std::string error;
    };
    // "251 ok" passes when 251 is the second accepted code and fails with its own text when e2 is
    // 0. "25" and the empty reply are too short to hold a code, so they give the general error
    // followed by whatever was received.
    const Case cases[] = {
        {"250 ok", 250, 251, true, ""},
        {"251 ok", 250, 251, true, ""},
        {"251 ok", 250, 0, false, sjis(u8"受信者がローカルユーザーではないが転送します。(251)\n251 ok")},
        {"421 busy", 250, 0, false, sjis(u8"サービス利用不可(421)\n421 busy")},
        {"299 odd", 250, 0, false, sjis(u8"SMTPサーバーが未知のエラーを返しました。\n299 odd")},
        {"25", 250, 0, false, sjis(u8"SMTPサーバーがエラーを返しました。\n25")},
        {"", 250, 0, false, sjis(u8"SMTPサーバーがエラーを返しました。\n")},
    };
    for (const Case &c : cases) {
        QZ::String error("stale");
        EXPECT_EQ(checkReply(c.reply, c.e1, c.e2, &error), c.ok) << c.reply;
        EXPECT_EQ(str(error), c.error) << c.reply;
        // The error pointer is optional, and leaving it out must not change the verdict.
        EXPECT_EQ(checkReply(c.reply, c.e1, c.e2, nullptr), c.ok) << c.reply;
    }
}

} // namespace
