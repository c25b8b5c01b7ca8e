#pragma once
// The index of a day file, built in one pass: where each transform starts,
// so that a reader can jump to it with one seek, and the day's span.
//
// Entries, in file order: entry 0 is the start of the file; then one entry
// per indexed marker line, holding the position of the line after it. The
// indexed markers are the first start line of the file, every block line
// and every end line; later start lines are not indexed. For a file with
// one recording, entry k is the first sample of block k.
#include "dayfile/dayscanner.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class DayIndex {
public:
    enum class Outcome {
        Completed,  // read to the end
        Missing,    // no such file
        Malformed,  // a block line without its fields ended the pass
        Cancelled,  // the progress callback asked to stop
        Failed,     // the file could not be read
    };

    struct Options {
        // A block line must carry "Tick" followed by a whole number, not
        // just the word, to be accepted.
        bool requireTickNumber = true;
        // Bytes per read of the file; progress is reported after each.
        size_t readSize = 4 << 20;
    };

    // Called with the block lines counted so far, at every read of the
    // file (a few MB); false cancels the pass.
    using Progress = std::function<bool(int64_t blocks)>;

    Outcome build(const QString& path, const Options& options, const Progress& progress = {});

    // Entries stored (entry 0 included once a pass has begun).
    int64_t entryCount() const { return int64_t(entries_.size()); }
    bool hasEntry(int64_t k) const { return k >= 0 && k < int64_t(entries_.size()); }
    int64_t entry(int64_t k) const { return hasEntry(k) ? entries_[size_t(k)] : -1; }

    int64_t blocks() const { return blocks_; }
    // Time of the first start line, leading blank included ("" without one).
    const QString& startTime() const { return startTime_; }
    // Time of the last block or end line read ("" without one).
    const QString& endTime() const { return endTime_; }
    const QString& error() const { return error_; }
    // 1-based line number is not known to the fast pass: the byte position
    // of the line that ended a malformed pass.
    int64_t errorPosition() const { return errorPos_; }
    // Bytes of memory the index holds.
    size_t memoryBytes() const { return entries_.capacity() * sizeof(int64_t); }

    void clear();

private:
    std::vector<int64_t> entries_;
    int64_t blocks_ = 0;
    QString startTime_;
    QString endTime_;
    QString error_;
    int64_t errorPos_ = -1;
};
