#pragma once
// A buffered forward reader of a day file, positioned by byte offset. Every
// user of a day file (playback, the analysis window's reader, the index
// pass, the data check, the overview's workers) opens its own.
//
// A line ends at CR LF, LF or a lone CR; the last line of a file may lack
// its line end. Positions are 0-based byte offsets: pos() is where the next
// line starts, which is what an index stores for "the line after a marker".
#include "dayfile/dayformat.h"
#include "dayfile/mappedwindow.h"
#include "dayfile/recorderlines.h"
#include "dayfile/samplewindows.h"

#include <QString>
#include <cstdint>
#include <string_view>
#include <vector>

class DayReader {
public:
    // A line longer than this (its line end not counted) is one bad line,
    // wherever reading started and however the file was buffered: next()
    // returns its first kMaxLine bytes with truncated() set, and the next
    // line starts after its line end. No line the program writes comes near
    // it, and junk must not grow the buffer.
    static constexpr size_t kMaxLine = 64 * 1024;
    // The reason given when the file ends before a position or limit that
    // it reached earlier.
    static inline const QString kShrunk = QStringLiteral("il file si è accorciato durante la lettura");

    explicit DayReader(size_t bufferSize = 1 << 20);
    ~DayReader();
    DayReader(const DayReader&) = delete;
    DayReader& operator=(const DayReader&) = delete;

    // Opens for reading at position 0. False with error() set.
    bool open(const QString& path);
    void close();
    bool isOpen() const { return fd_ >= 0; }

    // The next line starts at `pos`; reading stops at `limit` bytes (the
    // file's end when negative). False when pos lies beyond the file's
    // current end (a file that shrank after it was indexed).
    bool seek(int64_t pos, int64_t limit = -1);

    // The next line without its line end; false at the end (or the limit),
    // or after a read error (failed() then says so). The view stays valid
    // until the next call.
    bool next(std::string_view& line);

    // The fast path for runs of sample lines: reads the lines that follow,
    // as long as each is a whole number within [lo, hi] (blanks, an optional
    // sign, up to 18 digits, blanks; what parseInteger accepts) and its line
    // end is already buffered, into out[0 … max) (int32_t or double, as the
    // caller keeps its samples). Returns how many it read; the line it
    // stopped at is left for next() (which also refills the buffer). A
    // whole-day pass calls this first, and next() only for the other lines
    // and at buffer ends.
    template <typename T>
    size_t nextIntegers(T* out, size_t max, int32_t lo, int32_t hi) {
        const char* const base = data_;
        const char* const e = base + end_;  // 16 readable bytes follow (a 0 byte when buffered)
        const char* p = base + begin_;
        const char* last = p;
        size_t n = 0;
        while (n < max) {
            // Whole windows of recorder lines at once, as far as they go.
            if (e - p >= samplewindows::kWindow) {
                n += samplewindows::convert(p, e, out + n, max - n, lo, hi, last);
                if (n == max) break;
            }
            // Lines in the recorder's own shape (" 75 \r\n", "-3 \r\n"), 64
            // bytes at a time: every line of the window checked at once,
            // else one by one; no dependency from one line to the next but
            // a bit scan.
            if (e - p >= 64) {
                const char* const w = p;
                const recorderlines::Masks m = recorderlines::classify64(w);
                bool general = m.lf == 0;
                if (uint64_t ends = recorderlines::wholeLines(m)) {
                    int open = 0;
                    while (ends != 0 && n < max) {
                        const int end = __builtin_ctzll(ends);
                        ends &= ends - 1;
                        const int digits = end - open - 3;
                        if (digits > 7) {
                            general = true;
                            break;
                        }
                        int64_t v = recorderlines::digitsValue(w + open + 1, digits);
                        if ((m.minus >> open) & 1) v = -v;
                        if (v < lo || v > hi) return settle(n, last, p);
                        out[n++] = T(v);
                        last = p;
                        p = w + end + 1;
                        open = end + 1;
                    }
                } else {
                    uint64_t lfs = m.lf;
                    while (lfs != 0 && n < max) {
                        const char* const lf = w + __builtin_ctzll(lfs);
                        lfs &= lfs - 1;
                        int64_t v;
                        if (!recorderlines::shapedLine(p, lf, v)) {
                            general = true;
                            break;
                        }
                        if (v < lo || v > hi) return settle(n, last, p);
                        out[n++] = T(v);
                        last = p;
                        p = lf + 1;
                    }
                }
                if (!general) continue;
                if (n == max) break;
            }
            // Any other whole number, or the last bytes of the buffer.
            int64_t v;
            const char* q = dayformat::scanInteger(p, e, v);
            if (!q || size_t(q - p) > kMaxLine || q == e) break;  // an over-long line is next()'s
            if (*q == '\r') {
                // Whether an LF follows decides where the next line starts.
                if (++q == e && !eof_) break;
                if (*q == '\n') ++q;
            } else if (*q == '\n') {
                ++q;
            } else {
                break;
            }
            if (v < lo || v > hi) break;
            out[n++] = T(v);
            last = p;
            p = q;
        }
        return settle(n, last, p);
    }

private:
    size_t settle(size_t n, const char* last, const char* p) {
        if (n > 0) {
            lineStart_ = offset_ + (last - data_);
            truncated_ = false;
            begin_ = size_t(p - data_);
        }
        return n;
    }

public:
    int64_t pos() const { return offset_ + int64_t(begin_); }
    // Where the line last returned started.
    int64_t lineStart() const { return lineStart_; }
    // The line last returned was longer than kMaxLine and was cut.
    bool truncated() const { return truncated_; }
    bool failed() const { return !error_.isEmpty(); }
    const QString& error() const { return error_; }
    // The file's size now.
    int64_t fileSize() const;

private:
    // Moves the unread bytes to the front and reads more, or maps the next
    // window with them; false when nothing more came (end, limit or error).
    bool fill();
    bool mapWindow();
    // Returns the head of the over-long line at begin_ and skips the rest.
    bool skipLongLine(std::string_view& line);

    // Behind what is ever read: the 0 that ends the valid bytes (buffered),
    // and room for an 8-byte load past a line end (recorderlines::shapedLine).
    static constexpr size_t kPad = 16;

    int fd_ = -1;
    std::vector<char> buf_;
    // The bytes at hand: buf_, or the mapped window in the middle of a
    // large file (the last stretch is always read into buf_).
    const char* data_ = nullptr;
    MappedWindow window_;
    size_t begin_ = 0;   // first unread byte in data_
    size_t end_ = 0;     // one past the last valid byte
    int64_t offset_ = 0; // file position of data_[0]
    int64_t limit_ = -1;
    bool eof_ = false;
    bool truncated_ = false;
    int64_t lineStart_ = 0;
    QString error_;
};
