#pragma once
#include "framework/core/String.h"

#include <cstdint>

// The socket calls of the mail client: Winsock 1.1 on the Windows tree,
// POSIX sockets on the host tree, or a test's own. Every wait is bounded by
// the time-out given; nothing here throws.
class MailSocketApi {
public:
    typedef intptr_t Socket;
    static const Socket invalidSocket = -1;
    enum { Failed = -1, TimedOut = -2 };

    virtual ~MailSocketApi() = default;
    // Starts the library asking for version 1.1; false when it cannot
    // start. `version` is the version obtained, major * 256 + minor.
    virtual bool startup(int &version) = 0;
    // Undoes one successful startup.
    virtual void cleanup() = 0;
    // The first IPv4 address of a host name (network byte order).
    virtual bool resolve(const char *host, uint32_t &address) = 0;
    // A new stream socket, or invalidSocket.
    virtual Socket open() = 0;
    // 0 when connected, Failed when refused or unreachable, TimedOut.
    virtual int connect(Socket s, uint32_t address, int port, int timeoutMs) = 0;
    // Bytes sent (at least one), Failed or TimedOut.
    virtual int send(Socket s, const char *bytes, int n, int timeoutMs) = 0;
    // Bytes received (at least one), 0 when the peer closed, Failed or
    // TimedOut.
    virtual int receive(Socket s, char *buffer, int n, int timeoutMs) = 0;
    virtual void close(Socket s) = 0;
    // The name this host greets with: its host name, or an address literal
    // of the socket's local address ("[127.0.0.1]").
    virtual QZ::String localName(Socket s) = 0;
};

// The system's sockets.
MailSocketApi &systemMailSockets();

// The sockets the mail client uses: the system's unless a test set others
// (null restores the system's).
MailSocketApi &mailSockets();
void setMailSockets(MailSocketApi *api);
