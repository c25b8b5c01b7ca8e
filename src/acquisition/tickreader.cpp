#include "acquisition/tickreader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

void TickReader::attach(int fd) {
    fd_ = fd;
    head_ = tail_ = 0;
    total_ = 0;
    lost_ = false;
    if (fd >= 0 && !bytes_) bytes_.reset(new uint8_t[limit_]);  // uninitialised: only read bytes are ever used
}

bool TickReader::drain() {
    if (fd_ < 0 || lost_) return !lost_;
    if (head_ > 0) {  // keep the held bytes at the front, so the queue never grows past the limit
        std::memmove(bytes_.get(), bytes_.get() + head_, held());
        tail_ -= head_;
        head_ = 0;
    }
    while (tail_ < limit_) {
        const ssize_t n = ::read(fd_, bytes_.get() + tail_, limit_ - tail_);
        if (n > 0) {
            tail_ += size_t(n);
            total_ += uint64_t(n);
            continue;
        }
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
    std::memcpy(dst, bytes_.get() + head_, k);
    head_ += k;
    if (head_ == tail_) head_ = tail_ = 0;
    return int(k);
}
