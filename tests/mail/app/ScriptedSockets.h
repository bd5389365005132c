#pragma once
#include "mail/app/MailSocket.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace MailAppTest {

// A socket layer with a scripted mail server behind it: the greeting on
// connect, then one reply per command line (chosen by the line's first
// word), the message after DATA collected up to its lone dot. A server with
// nothing to say stays silent (the call times out) or, once closed, reads
// as closed. Counts the calls so that tests can check the clean-ups.
class ScriptedSockets : public MailSocketApi {
public:
    ScriptedSockets();
    ~ScriptedSockets() override;

    // What the server answers: the greeting, and replies by command word
    // (later replies to the same word follow in turn; the last one stays).
    std::string greeting;
    std::map<std::string, std::vector<std::string>> replies;
    bool bytewise = false;         // hand replies out one byte per receive
    bool closeAfterGreeting = false;
    std::string endless;           // a reply that never ends: this byte for ever after the greeting
    int failCall = 0;              // the N-th call (from 1) fails; 0 none
    int version = 0x0101;

    // What the client did.
    std::vector<std::string> commands; // command lines, without CR LF
    std::string message;               // the text between DATA's 354 and the lone dot, as sent
    int calls = 0, startups = 0, cleanups = 0, opens = 0, closes = 0;
    std::string resolved; // the last host name resolved
    int port = 0;         // the last port connected to

    bool startup(int &v) override;
    void cleanup() override;
    bool resolve(const char *host, uint32_t &address) override;
    Socket open() override;
    int connect(Socket s, uint32_t address, int port, int timeoutMs) override;
    int send(Socket s, const char *bytes, int n, int timeoutMs) override;
    int receive(Socket s, char *buffer, int n, int timeoutMs) override;
    void close(Socket s) override;
    QZ::String localName(Socket s) override;

private:
    bool failsNow() { return ++calls == failCall; }
    void line(const std::string &text);

    std::string pending, received;
    bool inData = false, closed = false;
    std::map<std::string, size_t> used;
};

} // namespace MailAppTest
