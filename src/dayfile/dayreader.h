#pragma once
// A buffered forward reader of a day file, positioned by byte offset. Every
// user of a day file (playback, the analysis window's reader, the index
// pass, the data check, the overview's workers) opens its own.
//
// A line ends at CR LF, LF or a lone CR; the last line of a file may lack
// its line end. Positions are 0-based byte offsets: pos() is where the next
// line starts, which is what an index stores for "the line after a marker".
#include <QString>
#include <cstdint>
#include <string_view>
#include <vector>

class DayReader {
public:
    // Longer lines are cut to this length (the rest is skipped): no line the
    // program writes comes near it, and junk must not grow the buffer.
    static constexpr size_t kMaxLine = 64 * 1024;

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
    // Moves the unread bytes to the front and reads more; false when
    // nothing more came (end, limit or error).
    bool fill();

    int fd_ = -1;
    std::vector<char> buf_;
    size_t begin_ = 0;   // first unread byte in buf_
    size_t end_ = 0;     // one past the last valid byte
    int64_t offset_ = 0; // file position of buf_[0]
    int64_t limit_ = -1;
    bool eof_ = false;
    bool truncated_ = false;
    int64_t lineStart_ = 0;
    QString error_;
};
