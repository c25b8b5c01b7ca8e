#pragma once
// The fast pass over a whole day file: it stops only at lines that start
// with "#" (the markers), found with memchr over large reads, and can count
// the lines in between without looking at them one by one. A 24-hour day
// at the line rate is ~110 million sample lines and ~110,000 markers, so
// nothing here allocates or converts per sample line.
//
// Line ends and positions are those of DayReader: CR LF, LF or a lone CR;
// 0-based byte offsets. A "#" line longer than DayReader::kMaxLine is no
// marker but one bad line, counted like a sample line, at any read size.
#include "dayfile/dayformat.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <string_view>

class DayScanner {
public:
    struct Marker {
        dayformat::LineKind kind;  // never Sample
        std::string_view line;     // without its line end
        int64_t lineStart = 0;     // byte position of the line
        int64_t next = 0;          // byte position of the line after it
        int64_t linesBefore = 0;   // lines since the previous "#" line (counting only)
        int64_t lineNumber = 0;    // 1-based (counting only)
    };
    // Return false to stop the pass there.
    using Visitor = std::function<bool(const Marker&)>;
    // Called after every read with the bytes done so far; false cancels.
    using Progress = std::function<bool(int64_t bytesDone, int64_t fileSize)>;

    enum class Result { Completed, Stopped, Cancelled, Failed };

    // readSize: bytes asked of the system per read (tests make it tiny, so
    // that every line end falls on a read boundary somewhere).
    explicit DayScanner(size_t readSize = 4 << 20) : readSize_(readSize) {}

    // With countLines the markers carry linesBefore and lineNumber.
    Result scan(const QString& path, bool countLines, const Visitor& visit,
                const Progress& progress = {});

    // Failed: why (Italian, for the user).
    const QString& error() const { return error_; }
    // Lines after the last "#" line (counting only).
    int64_t trailingLines() const { return trailing_; }

    // Lines ended by the bytes p[0..n): LF, lone CR and CR LF count one
    // each. prevCR carries a CR that ended the previous piece across the call.
    static int64_t countLineEnds(const char* p, size_t n, bool& prevCR);

private:
    size_t readSize_;
    QString error_;
    int64_t trailing_ = 0;
};
