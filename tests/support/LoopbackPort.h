#pragma once
#include <QString>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kv::test {

// A socket on a loopback port; listening or not, nothing ever answers on it.
// A listening one takes connections (the system completes them) and then
// stays silent, as a server that hangs does.
struct LoopbackPort {
    explicit LoopbackPort(bool listen)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        if (listen) {
            ::listen(fd, 16);
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        } else {
            ::close(fd);
            fd = -1;
        }
    }
    ~LoopbackPort()
    {
        if (fd >= 0) ::close(fd);
    }
    LoopbackPort(const LoopbackPort&) = delete;
    LoopbackPort& operator=(const LoopbackPort&) = delete;

    QString server() const { return QStringLiteral("127.0.0.1:%1").arg(port); }
    // The connections made to it since the last call (closed ones too).
    int connections()
    {
        int n = 0;
        for (int c; fd >= 0 && (c = ::accept(fd, nullptr, nullptr)) >= 0; ++n) ::close(c);
        return n;
    }
    int fd = -1;
    int port = 0;
};

}  // namespace kv::test
