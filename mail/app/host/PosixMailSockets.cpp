/*
 * Implements the mail socket interface with POSIX calls for IPv4 TCP. A send or receive first
 * waits in waitFor() for at most the given time, and connect() does so when the connection is not
 * made at once. Results are a byte count or zero for success, or TimedOut or Failed. The single
 * object holds no state, so the caller keeps the socket and passes it to each call.
 */
#include "mail/app/MailSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

// Waits until the socket is ready for `events`: 1 ready, 0 timed out, -1
// failed.
int waitFor(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    for (;;) {
        const int r = ::poll(&p, 1, timeoutMs);
        // A signal that interrupts the wait is no socket failure, so poll again.
        if (r < 0 && errno == EINTR)
            continue;
        // An error or hang-up on the socket also counts as ready; the call that follows then
        // reports it.
        return r < 0 ? -1 : r;
    }
}

class PosixSockets : public MailSocketApi {
public:
    bool startup(int &version) override
    {
        // Connection::open() accepts this version only.
        version = 0x0101;
        return true;
    }
    void cleanup() override {}
    bool resolve(const char *host, uint32_t &address) override
    {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo *found = nullptr;
        if (::getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
            return false;
        // The first address found, kept in network byte order, as connect() puts it into sin_addr
        // unchanged.
        address = reinterpret_cast<sockaddr_in *>(found->ai_addr)->sin_addr.s_addr;
        ::freeaddrinfo(found);
        return true;
    }
    Socket open() override
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        return fd < 0 ? invalidSocket : fd;
    }
    int connect(Socket s, uint32_t address, int port, int timeoutMs) override
    {
        const int fd = static_cast<int>(s);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        to.sin_addr.s_addr = address;
        // Non-blocking for the connect only, so that its wait is bounded.
        const int flags = ::fcntl(fd, F_GETFL);
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        int result = 0;
        if (::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0) {
            // EINPROGRESS is the normal answer of a non-blocking connect still under way; other
            // errors are final.
            if (errno != EINPROGRESS) {
                result = Failed;
            } else {
                const int ready = waitFor(fd, POLLOUT, timeoutMs);
                int error = 0;
                socklen_t length = sizeof error;
                // Writable only means that the attempt has ended. SO_ERROR tells how: 0 for
                // connected, otherwise the reason it failed.
                if (ready == 0)
                    result = TimedOut;
                else if (ready < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error)
                    result = Failed;
            }
        }
        ::fcntl(fd, F_SETFL, flags);
        return result;
    }
    int send(Socket s, const char *bytes, int n, int timeoutMs) override
    {
        const int ready = waitFor(static_cast<int>(s), POLLOUT, timeoutMs);
        if (ready <= 0)
            return ready == 0 ? TimedOut : Failed;
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // SIGPIPE that would end the program.
        const ssize_t sent = ::send(static_cast<int>(s), bytes, static_cast<size_t>(n), MSG_NOSIGNAL);
        return sent > 0 ? static_cast<int>(sent) : Failed;
    }
    int receive(Socket s, char *buffer, int n, int timeoutMs) override
    {
        const int ready = waitFor(static_cast<int>(s), POLLIN, timeoutMs);
        if (ready <= 0)
            return ready == 0 ? TimedOut : Failed;
        const ssize_t got = ::recv(static_cast<int>(s), buffer, static_cast<size_t>(n), 0);
        // Zero means the peer has closed; Connection::read() treats it as broken.
        return got >= 0 ? static_cast<int>(got) : Failed;
    }
    void close(Socket s) override { ::close(static_cast<int>(s)); }
    QZ::String localName(Socket s) override
    {
        // The last byte is kept out of the call, so the name stays zero-ended even if it is cut.
        char name[256] = {};
        if (::gethostname(name, sizeof name - 1) == 0 && name[0])
            return QZ::String(name);
        // Without a host name, EHLO gets the socket's own address in square brackets.
        sockaddr_in local{};
        socklen_t length = sizeof local;
        ::getsockname(static_cast<int>(s), reinterpret_cast<sockaddr *>(&local), &length);
        // INET_ADDRSTRLEN includes the ending zero, so two more bytes make room for the brackets.
        char text[INET_ADDRSTRLEN + 2] = "[";
        ::inet_ntop(AF_INET, &local.sin_addr, text + 1, INET_ADDRSTRLEN);
        std::strcat(text, "]");
        return QZ::String(text);
    }
};

} // namespace

MailSocketApi &systemMailSockets()
{
    static PosixSockets sockets;
    return sockets;
}
