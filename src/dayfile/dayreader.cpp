#include "dayfile/dayreader.h"

#include "base/syserror.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

DayReader::DayReader(size_t bufferSize) : buf_(std::max(bufferSize, 2 * kMaxLine) + kPad), data_(buf_.data()) {}

DayReader::~DayReader() { close(); }

bool DayReader::open(const QString& path) {
    close();
    error_.clear();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error_ = systemErrorReason(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        error_ = systemErrorReason(EISDIR);
        return false;
    }
    fd_ = fd;
    seek(0);
    return true;
}

void DayReader::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    window_.unmap();
    data_ = buf_.data();
    begin_ = end_ = 0;
    buf_[0] = 0;
    offset_ = 0;
}

int64_t DayReader::fileSize() const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
    return int64_t(st.st_size);
}

bool DayReader::seek(int64_t pos, int64_t limit) {
    if (fd_ < 0) {
        error_ = QStringLiteral("file non aperto");
        return false;
    }
    if (pos < 0 || pos > fileSize()) {
        error_ = kShrunk;
        return false;
    }
    window_.unmap();
    data_ = buf_.data();
    offset_ = pos;
    begin_ = end_ = 0;
    buf_[0] = 0;
    limit_ = limit;
    eof_ = false;
    error_.clear();
    return true;
}

bool DayReader::mapWindow() {
    // Windows of the buffer's size, for large buffers only (a whole-day
    // pass); the file's last stretch, and a limit near, are read instead.
    const int64_t window = int64_t(buf_.size() - kPad);
    if (window < (1 << 20)) return false;
    const int64_t pos = offset_ + int64_t(begin_);
    int64_t to = pos + window;
    if (limit_ >= 0) to = std::min(to, limit_);
    if (to - pos < window / 2 || to <= offset_ + int64_t(end_)) return false;
    // Checked against the file's size now: the margin past `to` is read by
    // the whole-window conversion.
    if (!window_.map(fd_, pos, to, kPad)) return false;
    data_ = window_.data();
    offset_ = window_.start();
    begin_ = size_t(pos - offset_);
    end_ = size_t(to - offset_);
    return true;
}

bool DayReader::fill() {
    if (eof_ || fd_ < 0) return false;
    if (window_.shrunk()) {
        // Pages of the window were gone when read: what came from them is
        // not the file's.
        error_ = kShrunk;
        eof_ = true;
        return false;
    }
    if (mapWindow()) return true;
    if (window_.mapped()) {
        // Back to the buffer: the unread bytes come along.
        const size_t unread = end_ - begin_;
        std::memcpy(buf_.data(), data_ + begin_, unread);
        offset_ += int64_t(begin_);
        begin_ = 0;
        end_ = unread;
        buf_[end_] = 0;
        data_ = buf_.data();
        window_.unmap();
    }
    if (begin_ > 0) {
        std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
        offset_ += int64_t(begin_);
        end_ -= begin_;
        begin_ = 0;
        buf_[end_] = 0;
    }
    size_t want = buf_.size() - kPad - end_;
    if (limit_ >= 0) want = size_t(std::clamp<int64_t>(limit_ - (offset_ + int64_t(end_)), 0, int64_t(want)));
    if (want == 0) {
        eof_ = true;
        return false;
    }
    for (;;) {
        const ssize_t n = ::pread(fd_, buf_.data() + end_, want, offset_ + int64_t(end_));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error_ = systemErrorReason(errno);
        // A limit past the end was set when the file was longer.
        else if (n == 0 && limit_ >= 0) error_ = kShrunk;
        if (n <= 0) {
            eof_ = true;
            return false;
        }
        end_ += size_t(n);
        buf_[end_] = 0;
        return true;
    }
}

bool DayReader::next(std::string_view& line) {
    truncated_ = false;
    size_t scan = begin_;
    for (;;) {
        const char* p = data_;
        size_t i = scan;
        while (i < end_ && p[i] != '\n' && p[i] != '\r') ++i;
        if (i - begin_ > kMaxLine) return skipLongLine(line);
        if (i < end_ && p[i] == '\r' && i + 1 == end_ && !eof_) {
            // A CR at the end of the buffer: whether LF follows decides
            // where the next line starts.
            const size_t off = i - begin_;
            if (fill()) {
                scan = begin_ + off;
                continue;
            }
            p = data_;
            i = begin_ + off;
        }
        if (i < end_) {
            size_t after = i + 1;
            if (p[i] == '\r' && after < end_ && p[after] == '\n') ++after;
            lineStart_ = offset_ + int64_t(begin_);
            line = std::string_view(p + begin_, i - begin_);
            begin_ = after;
            return true;
        }
        const size_t scanned = end_ - begin_;
        if (eof_ || !fill()) {
            if (begin_ == end_) return false;
            // The last line of the file, without its line end.
            lineStart_ = offset_ + int64_t(begin_);
            line = std::string_view(data_ + begin_, end_ - begin_);
            begin_ = end_;
            return true;
        }
        scan = begin_ + scanned;  // fill() moved the unread bytes to the front
    }
}

bool DayReader::skipLongLine(std::string_view& line) {
    // More than kMaxLine bytes and no line end among them: not a line of
    // ours, whatever else is buffered. Keep its head, skip to its end.
    static thread_local std::string head;
    head.assign(data_ + begin_, kMaxLine);
    lineStart_ = offset_ + int64_t(begin_);
    begin_ += kMaxLine;
    for (;;) {
        if (begin_ == end_ && !fill()) break;
        const char* q = data_;
        size_t k = begin_;
        while (k < end_ && q[k] != '\n' && q[k] != '\r') ++k;
        if (k == end_) {
            begin_ = end_;
            continue;
        }
        begin_ = k + 1;
        if (q[k] == '\r') {
            if (begin_ == end_) fill();
            if (begin_ < end_ && data_[begin_] == '\n') ++begin_;
        }
        break;
    }
    truncated_ = true;
    line = head;
    return true;
}
