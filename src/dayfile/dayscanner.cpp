#include "dayfile/dayscanner.h"

#include "base/syserror.h"
#include "dayfile/dayreader.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A longer "#" line is one bad line, as for DayReader: no marker.
constexpr size_t kMaxMarker = DayReader::kMaxLine;

// Closes the descriptor on every path out of the pass.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

typedef unsigned char Bytes32 __attribute__((vector_size(32)));

// LF + CR - (CR followed by LF), 32 bytes at a time: each lane adds 0 or 1
// per step, so 8-bit lanes are summed out every 255 steps. Inlined into one
// entry point per instruction set.
[[gnu::always_inline]] inline int64_t countEnds(const char* p, size_t n, bool& prevCR) {
    if (n == 0) return 0;
    int64_t ends = (prevCR && p[0] == '\n') ? -1 : 0;
    size_t i = 0;
    while (i + 33 <= n) {
        Bytes32 acc = {};
        const size_t steps = std::min<size_t>((n - i - 1) / 32, 255);
        for (size_t s = 0; s < steps; ++s, i += 32) {
            Bytes32 x, y;
            std::memcpy(&x, p + i, 32);
            std::memcpy(&y, p + i + 1, 32);
            const Bytes32 isLf = (Bytes32)(x == '\n');
            const Bytes32 isCr = (Bytes32)(x == '\r');
            const Bytes32 crLf = isCr & (Bytes32)(y == '\n');
            acc += (isLf | isCr) & ~crLf & 1;
        }
        uint64_t lanes[4];
        std::memcpy(lanes, &acc, 32);
        for (uint64_t w : lanes) {
            // Sum the eight bytes of the word.
            w = (w & 0x00FF00FF00FF00FFull) + ((w >> 8) & 0x00FF00FF00FF00FFull);
            w = (w & 0x0000FFFF0000FFFFull) + ((w >> 16) & 0x0000FFFF0000FFFFull);
            w = (w & 0xFFFFFFFFull) + (w >> 32);
            ends += int64_t(w);
        }
    }
    for (; i + 1 < n; ++i)
        ends += int64_t(p[i] == '\n') + int64_t(p[i] == '\r') - int64_t((p[i] == '\r') & (p[i + 1] == '\n'));
    ends += int64_t(p[i] == '\n') + int64_t(p[i] == '\r');
    prevCR = p[n - 1] == '\r';
    return ends;
}

using CountEnds = int64_t (*)(const char*, size_t, bool&);

int64_t countPortable(const char* p, size_t n, bool& prevCR) { return countEnds(p, n, prevCR); }

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) int64_t countAvx2(const char* p, size_t n, bool& prevCR) {
    return countEnds(p, n, prevCR);
}
#endif

// Chosen once, at the first call, for the processor it runs on.
CountEnds chosenCount() {
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return countAvx2;
#endif
    return countPortable;
}

}  // namespace

int64_t DayScanner::countLineEnds(const char* p, size_t n, bool& prevCR) {
    static const CountEnds count = chosenCount();
    return count(p, n, prevCR);
}

DayScanner::Result DayScanner::scan(const QString& path, bool countLines, const Visitor& visit,
                                    const Progress& progress) {
    error_.clear();
    trailing_ = 0;
    Fd f{::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)};
    struct stat st {};
    if (f.fd < 0 || ::fstat(f.fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        error_ = systemErrorReason(f.fd < 0 ? errno : EISDIR);
        return Result::Failed;
    }
    const int64_t size = int64_t(st.st_size);

    // Room for a whole marker, its CR LF, and one read behind them.
    std::vector<char> buf(std::max<size_t>(readSize_, 1) + kMaxMarker + 2);
    int64_t base = 0;       // file position of buf[0]
    size_t end = 0;         // valid bytes in buf
    bool eof = false;
    char before = '\n';     // the byte before buf[0] (the file starts a line)
    size_t cur = 0;         // where the search for "#" goes on
    size_t seen = 0;        // bytes of the "#" line at cur known to hold no line end
    size_t countFrom = 0;   // start of the bytes not yet counted
    bool prevCR = false;
    int64_t lines = 0;      // lines counted since the previous marker
    int64_t lineNo = 0;     // lines before the current position
    int64_t regionStart = 0; // file position after the last marker

    enum class Fill { More, End, Cancel, Fail };
    // Keeps buf[keepFrom..end) (a line in progress) and reads more behind it.
    auto refill = [&](size_t keepFrom) -> Fill {
        if (keepFrom > 0) {
            before = buf[keepFrom - 1];
            std::memmove(buf.data(), buf.data() + keepFrom, end - keepFrom);
            base += int64_t(keepFrom);
            end -= keepFrom;
            cur -= keepFrom;
            countFrom -= keepFrom;
        }
        for (;;) {
            const size_t want = std::min(buf.size() - end, std::max<size_t>(readSize_, 1));
            const ssize_t n = ::pread(f.fd, buf.data() + end, want, base + int64_t(end));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error_ = systemErrorReason(errno);
                return Fill::Fail;
            }
            if (n == 0) {
                eof = true;
                return Fill::End;
            }
            end += size_t(n);
            if (progress && !progress(base + int64_t(end), size)) return Fill::Cancel;
            return Fill::More;
        }
    };
    auto count = [&](size_t to) {
        if (countLines && to > countFrom) lines += countLineEnds(buf.data() + countFrom, to - countFrom, prevCR);
        if (to > countFrom) countFrom = to;
    };
    auto stop = [](Fill r) { return r == Fill::Cancel ? Result::Cancelled : Result::Failed; };

    if (const Fill r = refill(0); r == Fill::Cancel || r == Fill::Fail) return stop(r);
    for (;;) {
        const void* hit = cur < end ? std::memchr(buf.data() + cur, '#', end - cur) : nullptr;
        if (!hit) {
            count(end);
            if (eof) break;
            cur = end;
            if (const Fill r = refill(end); r == Fill::Cancel || r == Fill::Fail) return stop(r);
            continue;
        }
        const size_t h = size_t(static_cast<const char*>(hit) - buf.data());
        const char prev = h == 0 ? before : buf[h - 1];
        if (prev != '\n' && prev != '\r') {
            cur = h + 1;
            continue;
        }
        size_t e = h + (h == cur ? seen : 0);
        seen = 0;
        while (e < end && buf[e] != '\n' && buf[e] != '\r') ++e;
        if (e - h > kMaxMarker) {
            // Too long for a marker: a line like any other, whose line end
            // the count takes as it comes.
            cur = e;
            continue;
        }
        // The whole line and, after a CR, the byte that may be its LF.
        if ((e == end || (buf[e] == '\r' && e + 1 == end)) && !eof) {
            count(h);
            cur = h;
            seen = e - h;
            if (const Fill r = refill(h); r == Fill::Cancel || r == Fill::Fail) return stop(r);
            continue;
        }
        count(h);
        size_t after = e < end ? e + 1 : e;
        if (e < end && buf[e] == '\r' && after < end && buf[after] == '\n') ++after;
        lineNo += lines;
        Marker m;
        m.line = std::string_view(buf.data() + h, e - h);
        m.kind = dayformat::classify(m.line);
        m.lineStart = base + int64_t(h);
        m.next = base + int64_t(after);
        m.linesBefore = lines;
        m.lineNumber = ++lineNo;
        lines = 0;
        prevCR = false;
        cur = countFrom = after;
        regionStart = m.next;
        if (!visit(m)) return Result::Stopped;
    }
    // A last line without its line end still counts.
    const char last = end > 0 ? buf[end - 1] : before;
    const bool open = base + int64_t(end) > regionStart && last != '\n' && last != '\r';
    trailing_ = lines + (open ? 1 : 0);
    return Result::Completed;
}
