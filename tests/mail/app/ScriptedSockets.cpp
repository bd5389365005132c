/*
 * Plays a mail server in memory behind the socket interface. The constructor installs the object
 * as the socket layer and the destructor takes it out again, so it has to live as long as the code
 * using it. connect() queues the greeting, send() cuts the bytes into lines, line() queues a reply
 * to each, and receive() drains that queue. The calls that ask failsNow() share one counter, so
 * failCall picks a call across all of them.
 */
#include "tests/mail/app/ScriptedSockets.h"

#include <cstring>

namespace MailAppTest {

ScriptedSockets::ScriptedSockets() { setMailSockets(this); }

ScriptedSockets::~ScriptedSockets() { setMailSockets(nullptr); }

bool ScriptedSockets::startup(int &v)
{
    if (failsNow())
        return false;
    ++startups;
    v = version;
    return true;
}

void ScriptedSockets::cleanup() { ++cleanups; }

bool ScriptedSockets::resolve(const char *host, uint32_t &address)
{
    address = 0x0100007F;
    resolved = host;
    // failsNow() stands first so that the call is counted whatever the host is.
    return !failsNow() && std::strcmp(host, "unknown.invalid") != 0;
}

MailSocketApi::Socket ScriptedSockets::open()
{
    if (failsNow())
        return invalidSocket;
    ++opens;
    return 7;
}

int ScriptedSockets::connect(Socket, uint32_t, int port, int)
{
    this->port = port;
    if (failsNow() || port == 9)
        return Failed;
    pending = greeting;
    closed = closeAfterGreeting;
    return 0;
}

void ScriptedSockets::line(const std::string &text)
{
    if (inData) {
        if (text == ".") {
            inData = false;
            commands.push_back(text);
        } else {
            message += text + "\r\n";
            return;
        }
    } else {
        commands.push_back(text);
    }
    const std::string word = inData ? "." : text == "." ? "." : text.substr(0, text.find(' '));
    auto it = replies.find(word);
    std::string reply = "250 ok\r\n";
    if (word == "DATA")
        reply = "354 go ahead\r\n";
    else if (word == "QUIT")
        reply = "221 bye\r\n";
    else if (word == "USER" || word == "PASS")
        reply = "+OK\r\n";
    if (it != replies.end() && !it->second.empty()) {
        // With two scripted replies, the uses 0, 1 and 2 of a word get the first, the second and
        // the second again.
        size_t &k = used[word];
        reply = it->second[k < it->second.size() ? k : it->second.size() - 1];
        ++k;
    }
    // Only a 354 starts collecting the message; after a scripted refusal the next lines are
    // commands again.
    if (word == "DATA" && reply.compare(0, 3, "354") == 0)
        inData = true;
    pending += reply;
}

int ScriptedSockets::send(Socket, const char *bytes, int n, int)
{
    if (failsNow())
        return Failed;
    received.append(bytes, static_cast<size_t>(n));
    // A line split over two sends waits in received until its CR LF arrives.
    for (size_t end; (end = received.find("\r\n")) != std::string::npos;) {
        const std::string text = received.substr(0, end);
        received.erase(0, end + 2);
        line(text);
    }
    return n;
}

int ScriptedSockets::receive(Socket, char *buffer, int n, int)
{
    if (failsNow())
        return Failed;
    // The endless byte starts once the greeting is drained and stops at the first command line.
    if (pending.empty() && !endless.empty() && commands.empty()) {
        std::memset(buffer, endless[0], static_cast<size_t>(n));
        return n;
    }
    if (pending.empty())
        return closed ? 0 : TimedOut;
    const int k = bytewise ? 1 : static_cast<int>(std::min(pending.size(), static_cast<size_t>(n)));
    std::memcpy(buffer, pending.data(), static_cast<size_t>(k));
    pending.erase(0, static_cast<size_t>(k));
    return k;
}

void ScriptedSockets::close(Socket) { ++closes; }

QZ::String ScriptedSockets::localName(Socket) { return QZ::String("client.test"); }

} // namespace MailAppTest
