/*
 * Opens the simulated board's end of a serial line and writes bytes to it without blocking. That
 * end is either the master of a new pseudo-terminal or an existing device. On failure, both
 * factories return a port whose ok() is false and whose error() says why. Moving hands over the
 * descriptors and leaves the source at -1, so each descriptor is closed once, by hangUp or the
 * destructor. writeAll combines writeSome and waitWritable under one overall deadline.
 */
#include "boardsim/boardport.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace boardsim {

namespace {

void makeRaw(int fd) {
    termios tio{};
    // If the current settings cannot be read, the line is left as it is.
    if (tcgetattr(fd, &tio) != 0) return;
    cfmakeraw(&tio);
    // CLOCAL makes the line ignore modem-control signals; CREAD lets it receive.
    tio.c_cflag |= CLOCAL | CREAD;
    cfsetispeed(&tio, B38400);
    cfsetospeed(&tio, B38400);
    tcsetattr(fd, TCSANOW, &tio);
}

}  // namespace

BoardPort BoardPort::createPty() {
    BoardPort p;
    int master = -1, slave = -1;
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        p.error_ = std::string("openpty: ") + std::strerror(errno);
        return p;
    }
    // Raw from the start: a line discipline in canonical mode would eat or
    // translate bytes (CR, ^C, ^S) before the program sets its own mode.
    makeRaw(slave);
    // The master is non-blocking, so a full line makes write fail with EAGAIN, which writeSome
    // turns into 0.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    p.fd_ = master;
    p.slave_ = slave;
    p.path_ = name;
    return p;
}

BoardPort BoardPort::openDevice(const std::string& path) {
    BoardPort p;
    p.path_ = path;
    // O_NOCTTY keeps the device from becoming the simulator's controlling terminal.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        p.error_ = path + ": " + std::strerror(errno);
        return p;
    }
    makeRaw(fd);
    p.fd_ = fd;
    return p;
}

BoardPort::BoardPort(BoardPort&& o) noexcept { *this = std::move(o); }

BoardPort& BoardPort::operator=(BoardPort&& o) noexcept {
    if (this != &o) {
        // The target's own descriptors are closed before it takes the other's, so none leaks.
        hangUp();
        fd_ = o.fd_;
        slave_ = o.slave_;
        path_ = std::move(o.path_);
        error_ = std::move(o.error_);
        // The source is left at -1, so its destructor closes nothing.
        o.fd_ = o.slave_ = -1;
    }
    return *this;
}

BoardPort::~BoardPort() { hangUp(); }

ssize_t BoardPort::writeSome(const uint8_t* data, size_t n) {
    if (fd_ < 0) return -1;
    if (n == 0) return 0;
    for (;;) {
        const ssize_t w = ::write(fd_, data, n);
        if (w >= 0) return w;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        return -1;
    }
}

bool BoardPort::waitWritable(int timeoutMs) {
    if (fd_ < 0) return false;
    pollfd pfd{fd_, POLLOUT, 0};
    // An error or hang-up reported without POLLOUT counts as not writable.
    return ::poll(&pfd, 1, timeoutMs) > 0 && (pfd.revents & POLLOUT);
}

bool BoardPort::writeAll(const uint8_t* data, size_t n, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (n > 0) {
        const ssize_t w = writeSome(data, n);
        if (w < 0) return false;
        data += w;
        n -= size_t(w);
        if (n == 0) break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        // The result is not needed: the next writeSome or the deadline check decides what happens.
        waitWritable(int(left));
    }
    return true;
}

void BoardPort::hangUp() {
    if (fd_ >= 0) ::close(fd_);
    if (slave_ >= 0) ::close(slave_);
    // Calling hangUp again does nothing, since both descriptors are already -1.
    fd_ = slave_ = -1;
}

}  // namespace boardsim
