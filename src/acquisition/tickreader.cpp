#include "acquisition/tickreader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

void TickReader::attach(int fd) {
    fd_ = fd;
    bytes_.clear();
    head_ = 0;
    lost_ = false;
    if (fd >= 0) bytes_.reserve(limit_);
}

bool TickReader::drain() {
    if (fd_ < 0 || lost_) return !lost_;
    if (head_ > 0) {  // keep the held bytes at the front, so the queue never grows past the limit
        bytes_.erase(bytes_.begin(), bytes_.begin() + std::ptrdiff_t(head_));
        head_ = 0;
    }
    while (bytes_.size() < limit_) {
        const size_t at = bytes_.size();
        const size_t want = std::min<size_t>(limit_ - at, 64 * 1024);
        bytes_.resize(at + want);
        const ssize_t n = ::read(fd_, bytes_.data() + at, want);
        bytes_.resize(at + size_t(std::max<ssize_t>(n, 0)));
        if (n > 0) continue;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n < 0) {  // EIO once the other end is gone, ENXIO/ENODEV when unplugged
            lost_ = true;
            break;
        }
        // A serial port set to return at once reads 0 both when nothing has
        // arrived and after a hang-up; only the descriptor's state tells.
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) lost_ = true;
        break;
    }
    return !lost_;
}

int TickReader::take(uint8_t* dst, int n) {
    const size_t k = std::min(held(), size_t(std::max(n, 0)));
    if (k == 0) return 0;
    std::memcpy(dst, bytes_.data() + head_, k);
    head_ += k;
    if (head_ == bytes_.size()) {
        bytes_.clear();
        head_ = 0;
    }
    return int(k);
}
