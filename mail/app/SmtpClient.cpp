/*
 * Sends one mail over SMTP or checks a POP3 login, with a new connection for each call.
 * smtpPlainText and smtpMIME build the whole message first and hand it to smtpSession, which goes
 * through greeting, EHLO, optional login, envelope, DATA and QUIT and gives up at the first step
 * before QUIT that fails. SmtpSession pairs a command with the reply codes it accepts, while
 * Connection owns the socket and releases it in its destructor. popTest uses the same Connection
 * but judges an answer by its first byte. Outcomes are a bool plus errorText, and the sessions
 * share the log behind logEntries.
 */
#include "mail/app/SmtpClient.h"

#include "framework/core/StringBuilder.h"
#include "mail/editor/MailPart.h"
#include "mail/app/MailService.h"
#include "mail/app/MailTexts.h"
#include "mail/app/MimeEncode.h"
#include "mail/app/MimeMessage.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using QZ::String;
using QZ::StringBuilder;
typedef MailSocketApi::Socket Socket;

namespace {

// Receive areas: a whole SMTP reply, or one POP3 line.
const size_t smtpReplyLimit = 10240, popLineLimit = 1024;

const char logRule[] = "--------------------------------------------";

// Built on first use, so a log line can be added at any time without depending on the order in
// which globals are set up.
QZ::Array<String> &logEntries()
{
    static QZ::Array<String> entries(0, 16);
    return entries;
}

const char *safe(const char *text) { return text ? text : ""; }

// Formats twice: the first pass only measures, the second writes into a buffer of that length plus
// the ending zero. The first pass uses up args, hence the copy for the second. A negative length
// from a failed measure gives a one-byte buffer, so the result is then empty.
String format(const char *pattern, ...)
{
    va_list args, again;
    va_start(args, pattern);
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, pattern, args);
    va_end(args);
    std::vector<char> text(static_cast<size_t>(n > 0 ? n : 0) + 1);
    std::vsnprintf(text.data(), text.size(), pattern, again);
    va_end(again);
    return String(text.data());
}

String concat(const char *a, const char *b)
{
    StringBuilder out;
    out.put(a);
    out.put(b);
    return out.take();
}

// Texts that checkReply puts before a refused reply, looked up by code. A code without a row, such
// as 535, falls through to textSmtpUnknownError.
const struct {
    int code;
    const char *text;
} replyTable[] = {
    {211, textReply211}, {214, textReply214}, {220, textReply220}, {221, textReply221}, {250, textReply250},
    {251, textReply251}, {354, textReply354}, {421, textReply421}, {450, textReply450}, {451, textReply451},
    {452, textReply452}, {500, textReply500}, {501, textReply501}, {502, textReply502}, {503, textReply503},
    {504, textReply504}, {550, textReply550}, {551, textReply551}, {552, textReply552}, {553, textReply553},
    {554, textReply554},
};

enum class Io { Ok, Broken, TimedOut, Overlong };

// Sends every byte, in pieces the socket takes.
Io sendAll(MailSocketApi &api, Socket socket, const char *bytes, size_t n)
{
    while (n) {
        // The cap keeps the length within an int. If the socket takes whole pieces, 150000 bytes
        // go out as 65536, 65536 and 18928; a shorter send just moves the start forward by what
        // was taken.
        const int chunk = n > 65536 ? 65536 : static_cast<int>(n);
        const int sent = api.send(socket, bytes, chunk, mailServiceSettings.timeoutMs);
        // Zero counts as broken too; going on with it would loop without progress.
        if (sent <= 0)
            return sent == MailSocketApi::TimedOut ? Io::TimedOut : Io::Broken;
        bytes += sent;
        n -= static_cast<size_t>(sent);
    }
    return Io::Ok;
}

// One session's connection: the library started and the socket opened by
// open() are closed and cleaned up once, on every road out.
class Connection {
public:
    // Tells how far open() came, so that the SMTP and POP3 callers can each choose their own
    // message for the same failure.
    enum Opened { Ready, StartFailed, WrongVersion, NotFound, NoSocket, Refused, ConnectTimedOut };

    Connection() : api(mailSockets()), started(false), socket(MailSocketApi::invalidSocket) {}
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
    ~Connection()
    {
        // The socket goes first, since cleanup() ends the library that close() still needs.
        if (socket != MailSocketApi::invalidSocket)
            api.close(socket);
        if (started)
            api.cleanup();
    }

    Opened open(const char *server, int port)
    {
        int version = 0;
        if (!api.startup(version))
            return StartFailed;
        // Set before the version is judged: a library that started with the wrong version still
        // has to be cleaned up.
        started = true;
        if (version != 0x0101)
            return WrongVersion;
        // "host:port" names the port along with the host.
        std::string host = safe(server);
        const size_t colon = host.rfind(':');
        // The part after the last colon counts as a port only if it is one to five digits. For
        // "mail:2525" the colon is at 4 and the size is 9, so the difference of 5 lies within 2 to
        // 6, port becomes 2525 and host is cut to "mail".
        if (colon != std::string::npos && colon > 0 && host.size() - colon >= 2 && host.size() - colon <= 6 &&
            host.find_first_not_of("0123456789", colon + 1) == std::string::npos) {
            const int named = std::atoi(host.c_str() + colon + 1);
            // A number out of range, as in "mail:70000", leaves port and host as they were, and
            // the whole text goes to resolve().
            if (named > 0 && named < 65536) {
                port = named;
                host.resize(colon);
            }
        }
        uint32_t address = 0;
        if (!api.resolve(host.c_str(), address))
            return NotFound;
        socket = api.open();
        if (socket == MailSocketApi::invalidSocket)
            return NoSocket;
        const int r = api.connect(socket, address, port, mailServiceSettings.timeoutMs);
        return r == 0 ? Ready : r == MailSocketApi::TimedOut ? ConnectTimedOut : Refused;
    }

    Io send(const char *bytes, size_t n) { return sendAll(api, socket, bytes, n); }
    Io sendLine(const char *text)
    {
        bool timedOut = false;
        // The "::" is needed: without it the name would find this member, which takes one
        // argument, and not the free function.
        return ::sendLine(socket, text, true, &timedOut) ? Io::Ok : timedOut ? Io::TimedOut : Io::Broken;
    }

    // Reads up to `limit` bytes until `complete` holds for what came.
    template <typename Complete>
    Io read(String &text, size_t limit, Complete complete)
    {
        // One byte more than the limit, so that the ending zero fits even when the area is full.
        std::vector<char> area(limit + 1, '\0');
        size_t got = 0;
        Io io = Io::Ok;
        for (;;) {
            const int n = api.receive(socket, area.data() + got, static_cast<int>(limit - got),
                                      mailServiceSettings.timeoutMs);
            if (n <= 0) {
                io = n == MailSocketApi::TimedOut ? Io::TimedOut : Io::Broken;
                break;
            }
            got += static_cast<size_t>(n);
            // Asked before the limit is checked, so a reply that ends exactly at the limit still
            // passes. At least one byte has come by now, which lets the callers' tests look at p[n
            // - 1].
            if (complete(area.data(), got))
                break;
            if (got == limit) {
                io = Io::Overlong;
                break;
            }
        }
        // The reply is used as a zero-ended text.
        area[got] = '\0';
        // Set on failure as well: the callers log whatever part of the reply arrived.
        text.set(area.data());
        return io;
    }

    // An SMTP reply: lines up to the last one, whose code is not followed by
    // "-".
    Io readReply(String &reply)
    {
        return read(reply, smtpReplyLimit, [](const char *p, size_t n) {
            if (p[n - 1] != '\n')
                return false;
            // Steps back to the start of the last line received. After "250-one\r\n250 two\r\n"
            // that line is "250 two", whose fourth byte is a space, so the reply is complete;
            // after the first line alone the "-" asks for more. A line too short to have a fourth
            // byte ends the reply.
            size_t start = n - 1;
            while (start > 0 && p[start - 1] != '\n')
                --start;
            return n - start < 4 || p[start + 3] != '-';
        });
    }
    // One POP3 line.
    Io readLine(String &line)
    {
        return read(line, popLineLimit, [](const char *p, size_t n) { return p[n - 1] == '\n'; });
    }

    MailSocketApi &api;
    bool started;
    Socket socket;
};

// The SMTP side of one session: every failure leaves errorText and false.
class SmtpSession {
public:
    SmtpSession(const char *server, String &errorText) : server(safe(server)), errorText(errorText) {}

    // Reads a reply, logs it and checks it against the codes.
    bool expect(int code1, int code2, bool logIt = true)
    {
        // A reply that could not be read whole is logged even with logIt off, so the log shows
        // where the session broke.
        String reply;
        const Io io = c.readReply(reply);
        if (logIt || io != Io::Ok)
            appendSessionLog(reply.c_str());
        if (io == Io::TimedOut)
            return fail(format(textSmtpSilent, server));
        if (io != Io::Ok)
            return fail(concat(textSmtpError, reply.c_str())); // closed, cut short or too long
        // Kept before the codes are checked, so lastReply is the latest whole reply, whether
        // accepted or not. authenticate() reads the EHLO reply from here.
        lastReply = reply;
        return checkReply(reply.c_str(), code1, code2, &errorText);
    }
    // Logs the reply but not the text it sends, which may carry credentials. A failed send skips
    // the read, as no reply would follow.
    bool command(const char *text, int code1, int code2)
    {
        return sent(c.sendLine(text)) && expect(code1, code2);
    }
    bool sent(Io io)
    {
        if (io == Io::Ok)
            return true;
        return fail(io == Io::TimedOut ? format(textSmtpSilent, server) : String(textSmtpError));
    }
    // Returns false so that a failing step can set the message and leave in one return statement.
    bool fail(const String &text)
    {
        errorText = text;
        if (!text.isEmpty())
            appendSessionLog(text.c_str());
        return false;
    }

    bool authenticate(const char *user, const char *password);

    Connection c;
    // Not a copy: points into the caller's server text, which must outlive the session.
    const char *server;
    String &errorText;
    String lastReply;
};

// The mechanisms named on the AUTH lines of an EHLO reply.
void offeredMechanisms(const char *reply, bool &plain, bool &login)
{
    plain = login = false;
    const std::string text(reply);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        // Nine bytes are the least that hold the code, its separator and "AUTH " or "AUTH=". In
        // "250-AUTH PLAIN LOGIN" the head is bytes 4 to 8 and the mechanism names start at byte 9.
        if (line.size() < 9 || line.compare(0, 3, "250") != 0 || (line[3] != '-' && line[3] != ' '))
            continue;
        std::string head = line.substr(4, 5);
        for (char &ch : head)
            if (ch >= 'a' && ch <= 'z')
                ch = static_cast<char>(ch - 32);
        if (head != "AUTH " && head != "AUTH=")
            continue;
        std::string word;
        // Runs one step past the end, where a made-up space closes the last word; otherwise a name
        // at the very end of the line would be missed.
        for (size_t i = 9; i <= line.size(); ++i) {
            const char ch = i < line.size() ? line[i] : ' ';
            if (ch == ' ' || ch == '\r' || ch == '\t') {
                if (word == "PLAIN")
                    plain = true;
                else if (word == "LOGIN")
                    login = true;
                word.clear();
            } else {
                word += ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch;
            }
        }
    }
}

// Takes a std::string because the PLAIN credentials contain zero bytes, at which a C string would
// end.
String base64Of(const std::string &bytes)
{
    return encodeBase64(bytes.data(), static_cast<int>(bytes.size()), "");
}

// Must run straight after EHLO, while lastReply still holds the server's offer. PLAIN is preferred
// when both are offered, as it needs one exchange where LOGIN needs three.
bool SmtpSession::authenticate(const char *user, const char *password)
{
    bool plain, login;
    offeredMechanisms(lastReply.c_str(), plain, login);
    if (plain) {
        // PLAIN wants an empty identity, the user and the password with zero bytes between them:
        // "ab" and "cd" give 0 a b 0 c d, sent as "AGFiAGNk". The zeros are added as single
        // characters, since a "\0" literal would add nothing.
        std::string credentials;
        credentials += '\0';
        credentials += safe(user);
        credentials += '\0';
        credentials += safe(password);
        return command(concat("AUTH PLAIN ", base64Of(credentials).c_str()).c_str(), 235, 0);
    }
    // 334 asks for the next item, first the user name and then the password; 235 accepts the
    // login. The && chain stops at the first refusal, so the password is not sent after a refused
    // user name.
    if (login)
        return command("AUTH LOGIN", 334, 0) && command(base64Of(safe(user)).c_str(), 334, 0) &&
               command(base64Of(safe(password)).c_str(), 235, 0);
    return true; // nothing we speak is offered: go on without
}

// The message text with a dot doubled at the start of every line.
String dotStuffed(const String &message)
{
    const char *p = message.c_str();
    const size_t n = static_cast<size_t>(message.size());
    StringBuilder out(n + n / 64 + 16);
    // True at the start because the first byte of the message also begins a line.
    bool lineStart = true;
    for (size_t i = 0; i < n; ++i) {
        if (lineStart && p[i] == '.')
            out.put('.');
        out.put(p[i]);
        lineStart = p[i] == '\n';
    }
    return out.take();
}

// kind names the calling function for the log and also decides whether the greeting is logged.
// Every return after s exists closes the connection through its destructor.
bool smtpSession(const char *kind, const char *recipient, const char *senderAddress, const char *senderName,
                 const char *popUser, const char *popPassword, const char *smtpServer, const char *subject,
                 bool smtpAuth, String &errorText, const String &message)
{
    appendSessionLog(logRule);
    appendSessionLog(format("%s,send=%s,from=%s,fromname=%s,server=%s,subject=%s", kind, safe(recipient),
                            safe(senderAddress), safe(senderName), safe(smtpServer), safe(subject))
                         .c_str());
    SmtpSession s(smtpServer, errorText);
    // The addresses go into MAIL FROM and RCPT TO, where a line end inside one would split the
    // command in two.
    for (const char *address : {recipient, senderAddress})
        if (!isSafeMailAddress(address))
            return s.fail(format(textBadAddress, safe(address)));
    const String text = dotStuffed(message);

    switch (s.c.open(smtpServer, mailServiceSettings.smtpPort)) {
    case Connection::StartFailed:
        appendSessionLog("Error");
        return s.fail(String(textSocketsFailed1));
    case Connection::WrongVersion:
        appendSessionLog("Error2");
        return s.fail(String(textSocketsFailed2));
    case Connection::NotFound:
        return s.fail(format(textSmtpNotFound, s.server));
    case Connection::NoSocket:
        appendSessionLog("Socket Open Error");
        return s.fail(format(textSmtpCannotConnect, s.server));
    case Connection::Refused:
        appendSessionLog(textSmtpConnectLog);
        return s.fail(format(textSmtpCannotConnect, s.server));
    case Connection::ConnectTimedOut:
        return s.fail(format(textSmtpSilent, s.server));
    case Connection::Ready:
        break;
    }
    // The plain-text session reads its greeting without logging it.
    if (!s.expect(220, 0, std::strcmp(kind, "smtpMIME") == 0))
        return false;
    // The reply to this is what authenticate() reads, so no other command may come between the
    // two.
    if (!s.command(concat("EHLO ", s.c.api.localName(s.c.socket).c_str()).c_str(), 250, 251))
        return false;
    if (smtpAuth && !s.authenticate(popUser, popPassword))
        return false;
    // Sender, recipient, DATA is the order SMTP demands. 354 is the server's go-ahead for the
    // message text, which must not be sent before it.
    if (!s.command(concat("MAIL FROM:", formatAddress(senderAddress, nullptr).c_str()).c_str(), 250, 251) ||
        !s.command(concat("RCPT TO:", formatAddress(recipient, nullptr).c_str()).c_str(), 250, 251) ||
        !s.command("DATA", 354, 0))
        return false;
    // The text goes out as it is, with no line end added. The final "." has to stand on its own
    // line, so the message must already end with a line end.
    if (!s.sent(s.c.send(text.c_str(), static_cast<size_t>(text.size()))) || !s.command(".", 250, 251))
        return false;
    // The mail is sent with the 250 after "."; QUIT's reply is only logged.
    if (s.c.sendLine("QUIT") == Io::Ok) {
        String reply;
        s.c.readReply(reply);
        appendSessionLog(reply.c_str());
    }
    errorText.set(nullptr);
    appendSessionLog("Send completed.");
    return true;
}

} // namespace

void appendSessionLog(const char *text) { logEntries().append(String(text)); }

const QZ::Array<String> &sessionLog() { return logEntries(); }

// Only the first three bytes decide: "250 OK" gives 250. With 250 and 251 expected, "550 no" is
// refused, and errorText gets the table text, "(550)" and the reply on a new line.
bool checkReply(const char *reply, int expected1, int expected2, String *errorText)
{
    const char *r = safe(reply);
    if (std::strlen(r) < 3) {
        if (errorText)
            *errorText = concat(textSmtpError, r);
        return false;
    }
    if (errorText)
        errorText->set(nullptr);
    const char digits[4] = {r[0], r[1], r[2], '\0'};
    const int code = std::atoi(digits);
    // A reply that does not start with digits gives code 0. The test of expected2 against 0 keeps
    // it from matching the "no second code" value.
    if (code == expected1 || (expected2 != 0 && code == expected2))
        return true;
    for (const auto &entry : replyTable)
        if (entry.code == code) {
            if (errorText)
                *errorText = format("%s(%d)\n%s", entry.text, code, r);
            return false;
        }
    if (errorText)
        *errorText = concat(textSmtpUnknownError, r);
    return false;
}

bool sendLine(Socket socket, const char *text, bool withLineEnd, bool *timedOut)
{
    // Text and line end are joined first, so that they are sent as one run of bytes.
    StringBuilder line;
    line.put(text);
    if (withLineEnd)
        line.put("\r\n", 2);
    const Io io = sendAll(mailSockets(), socket, line.data(), line.size());
    // Written on success too, so the caller need not clear it beforehand.
    if (timedOut)
        *timedOut = io == Io::TimedOut;
    return io == Io::Ok;
}

bool isSafeMailAddress(const char *address)
{
    // Read as unsigned bytes: with a signed char, bytes from 128 up, as in Shift-JIS text, would
    // be negative and count as below 32. A null or empty address passes.
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(safe(address)); *p; ++p)
        if (*p < 32)
            return false;
    return true;
}

bool smtpPlainText(const char *recipient, const char *senderAddress, const char *senderName, const char *popPassword,
                   const char *smtpServer, const char *subject, const char *body, String &errorText, bool smtpAuth,
                   const char *popUser)
{
    // The message is complete before smtpSession connects, so the server does not wait while it is
    // built.
    const String message =
        buildPlainTextMessage(recipient, senderAddress, senderName, subject, body, makeDateHeader().text);
    return smtpSession("smtpPlainText", recipient, senderAddress, senderName, popUser, popPassword, smtpServer,
                       subject, smtpAuth, errorText, message);
}

bool smtpMIME(const char *recipient, const char *senderAddress, const char *senderName, const char *popPassword,
              const char *smtpServer, const char *subject, const QZ::Array<MailPart> &parts, String &errorText,
              bool smtpAuth, const char *popUser)
{
    const String message = buildMimeMessage(recipient, senderAddress, senderName, subject, parts, makeDateHeader().text);
    return smtpSession("smtpMIME", recipient, senderAddress, senderName, popUser, popPassword, smtpServer, subject,
                       smtpAuth, errorText, message);
}

// Follows the POP3 order of greeting, USER, PASS, reading one answer before sending the next line.
// The connection is closed when c goes out of scope, on success and failure alike.
bool popTest(const char *popServer, const char *popUser, const char *popPassword, String &errorText)
{
    appendSessionLog(logRule);
    appendSessionLog(format("popTest,server=%s,account=%s", safe(popServer), safe(popUser)).c_str());
    const char *server = safe(popServer);
    const auto fail = [&errorText](const String &text) {
        errorText = text;
        appendSessionLog(text.c_str());
        return false;
    };
    Connection c;
    switch (c.open(popServer, mailServiceSettings.popPort)) {
    case Connection::StartFailed:
        appendSessionLog("Error1");
        return fail(String(textSocketsFailed1));
    case Connection::WrongVersion:
        appendSessionLog("Error2");
        return fail(String(textSocketsFailed2));
    case Connection::NotFound:
        appendSessionLog("Error 3");
        return fail(format(textPopNotFound, server));
    case Connection::NoSocket:
        appendSessionLog("Error 4");
        return fail(format(textPopCannotOpen, server));
    case Connection::Refused:
        appendSessionLog("Error 5");
        return fail(format(textPopCannotConnect, server));
    case Connection::ConnectTimedOut:
        return fail(format(textPopSilent, server));
    case Connection::Ready:
        break;
    }
    // Each answer is one line, logged without its line end; a positive one
    // begins with "+".
    String reply;
    const auto answer = [&](const char *refusal) {
        const Io io = c.readLine(reply);
        // The trimming works on a copy, so reply keeps the answer as received for the search after
        // PASS.
        String line(reply);
        if (line.text) {
            char *end = line.text + std::strlen(line.text);
            while (end > line.text && (end[-1] == '\n' || end[-1] == '\r'))
                *--end = '\0';
        }
        appendSessionLog(line.c_str());
        if (io == Io::TimedOut)
            return fail(format(textPopSilent, server));
        // Checked before the "+", so that an answer cut off in the middle does not pass on its
        // first byte.
        if (io != Io::Ok)
            return fail(concat(textPopError, line.c_str()));
        if (line.c_str()[0] != '+')
            return fail(String(refusal));
        return true;
    };
    // Sends without logging the line, as one of the lines is the password.
    const auto say = [&](const String &line) {
        const Io io = c.sendLine(line.c_str());
        return io == Io::Ok || fail(io == Io::TimedOut ? format(textPopSilent, server) : concat(textPopError, ""));
    };
    if (!answer(textPopNoSession))
        return false;
    if (!say(concat("USER ", safe(popUser))) || !answer(format(textPopUserRefused, safe(popUser)).c_str()))
        return false;
    if (!say(concat("PASS ", safe(popPassword))) || !answer(format(textPopPasswordRefused, safe(popUser)).c_str()))
        return false;
    // Only picks the wording of the log line; the login has succeeded either way.
    appendSessionLog(std::strstr(reply.c_str(), "0 visible message") ? "--no message--" : "--there is messages--");
    errorText.set(nullptr);
    return true;
}
