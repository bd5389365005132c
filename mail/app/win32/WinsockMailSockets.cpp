#include "mail/app/MailSocket.h"

// Winsock before windows.h, which would bring the older winsock.h.
#include <winsock2.h>

#include <cstdio>
#include <cstring>

namespace {

// Waits until the socket can be read (or written): 1 ready, 0 timed out, -1
// failed.
int waitFor(SOCKET s, bool forWriting, int timeoutMs)
{
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    fd_set errors;
    FD_ZERO(&errors);
    FD_SET(s, &errors);
    timeval limit;
    limit.tv_sec = timeoutMs / 1000;
    limit.tv_usec = (timeoutMs % 1000) * 1000;
    const int r = ::select(0, forWriting ? nullptr : &set, forWriting ? &set : nullptr, &errors, &limit);
    if (r == SOCKET_ERROR)
        return -1;
    if (r == 0)
        return 0;
    return FD_ISSET(s, &set) ? 1 : -1;
}

class WinsockSockets : public MailSocketApi {
public:
    bool startup(int &version) override
    {
        WSADATA data;
        if (::WSAStartup(MAKEWORD(1, 1), &data) != 0)
            return false;
        version = LOBYTE(data.wVersion) * 256 + HIBYTE(data.wVersion);
        return true;
    }
    void cleanup() override { ::WSACleanup(); }
    bool resolve(const char *host, uint32_t &address) override
    {
        const hostent *h = ::gethostbyname(host);
        if (!h || h->h_addrtype != AF_INET || h->h_length != 4 || !h->h_addr_list[0])
            return false;
        std::memcpy(&address, h->h_addr_list[0], 4);
        return true;
    }
    Socket open() override
    {
        const SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
        return s == INVALID_SOCKET ? invalidSocket : static_cast<Socket>(s);
    }
    int connect(Socket s, uint32_t address, int port, int timeoutMs) override
    {
        const SOCKET sock = static_cast<SOCKET>(s);
        sockaddr_in to = {};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<u_short>(port));
        to.sin_addr.s_addr = address;
        // Non-blocking for the connect only, so that its wait is bounded.
        u_long on = 1, off = 0;
        ::ioctlsocket(sock, FIONBIO, &on);
        int result = 0;
        if (::connect(sock, reinterpret_cast<sockaddr *>(&to), sizeof to) == SOCKET_ERROR) {
            if (::WSAGetLastError() != WSAEWOULDBLOCK) {
                result = Failed;
            } else {
                const int ready = waitFor(sock, true, timeoutMs);
                result = ready == 0 ? TimedOut : ready < 0 ? Failed : 0;
            }
        }
        ::ioctlsocket(sock, FIONBIO, &off);
        return result;
    }
    int send(Socket s, const char *bytes, int n, int timeoutMs) override
    {
        const int ready = waitFor(static_cast<SOCKET>(s), true, timeoutMs);
        if (ready <= 0)
            return ready == 0 ? TimedOut : Failed;
        const int sent = ::send(static_cast<SOCKET>(s), bytes, n, 0);
        return sent > 0 ? sent : Failed;
    }
    int receive(Socket s, char *buffer, int n, int timeoutMs) override
    {
        const int ready = waitFor(static_cast<SOCKET>(s), false, timeoutMs);
        if (ready <= 0)
            return ready == 0 ? TimedOut : Failed;
        const int got = ::recv(static_cast<SOCKET>(s), buffer, n, 0);
        return got >= 0 ? got : Failed;
    }
    void close(Socket s) override { ::closesocket(static_cast<SOCKET>(s)); }
    QZ::String localName(Socket s) override
    {
        char name[256] = {};
        if (::gethostname(name, sizeof name - 1) == 0 && name[0])
            return QZ::String(name);
        sockaddr_in local = {};
        int length = sizeof local;
        ::getsockname(static_cast<SOCKET>(s), reinterpret_cast<sockaddr *>(&local), &length);
        char text[32];
        std::snprintf(text, sizeof text, "[%s]", ::inet_ntoa(local.sin_addr));
        return QZ::String(text);
    }
};

} // namespace

MailSocketApi &systemMailSockets()
{
    static WinsockSockets sockets;
    return sockets;
}
