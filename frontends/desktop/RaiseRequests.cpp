/*
 * Both sides derive the same abstract Unix socket address from the key, which is how they meet:
 * the constructor binds and listens on it, and ask() connects to it. A connection is the whole
 * message, so asked() accepts and closes whatever is queued without reading.
 */
#include "RaiseRequests.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace desktop {

namespace {

// The abstract name (a leading zero byte: Linux's, no file) and its length.
socklen_t addressOf(const std::string& key, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    const std::string name = "fuwarika-raise-" + key;
    const size_t n = std::min(name.size(), sizeof addr.sun_path - 1);
    std::memcpy(addr.sun_path + 1, name.data(), n);
    // The length counts only the bytes used, since trailing zeros would be part of an abstract
    // name: for key "ab" it is 2 + 1 + 17 = 20.
    return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + n);
}

}  // namespace

RaiseRequests::RaiseRequests(const std::string& key) {
#ifdef __linux__
    sockaddr_un addr;
    const socklen_t length = addressOf(key, addr);
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ >= 0 && (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), length) != 0 || ::listen(fd_, 4) != 0)) {
        ::close(fd_);
        // With -1, asked() reports nothing and the destructor closes nothing.
        fd_ = -1;
    }
#else
    (void)key;
#endif
}

RaiseRequests::~RaiseRequests() {
    if (fd_ >= 0) ::close(fd_);
}

bool RaiseRequests::asked() {
    bool any = false;
    // The listener is non-blocking, so accept4 fails once the queue is empty and ends the loop;
    // several requests become one true.
    for (int c; fd_ >= 0 && (c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
        ::close(c);
        any = true;
    }
    return any;
}

bool RaiseRequests::ask(const std::string& key) {
#ifdef __linux__
    sockaddr_un addr;
    const socklen_t length = addressOf(key, addr);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool reached = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), length) == 0;
    ::close(fd);
    return reached;
#else
    (void)key;
    return false;
#endif
}

}  // namespace desktop
