#pragma once
// The analysis window's reader of a day file: one call reads the samples of
// the next transform, continuing where the previous call stopped. The file
// stays open between calls; "Load" and the data check use handles of their
// own. Widget-free: the call returns what the window shows.
//
// Normal mode: a call returns after n samples, whatever the block lines in
// between. Aligned mode: after the n-th sample it reads on, dropping
// samples, to the next block line, unless a block line was already met in
// this call.
#include "dayfile/dayreader.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <span>

class TransformReader {
public:
    // The arrays filled from index 0; a call stores at most size - 1 samples.
    struct Arrays {
        std::span<double> reale;
        std::span<double> immaginaria;
        std::span<int16_t> campioni;
    };

    struct Result {
        bool missing = false;      // no such file: nothing read
        QString openError;         // the file exists but could not be opened
        bool opened = false;       // this call opened the file (a new pass over the day)
        bool endOfFile = false;    // the day ended: the file is closed, the next call starts it again
        bool outOfRange = false;   // a value outside 16 bits ended the call (reale holds it)
        QString readError;         // a read failed: handled as the end of the day
        int samples = 0;           // samples stored
        int blockLines = 0;        // block lines consumed
        std::optional<QString> time;       // of the last block line
        std::optional<QString> offset;     // of the last block line
        std::optional<QString> startTime;  // of the first start line of this call
        std::optional<QString> endTime;    // of the last end line
        int64_t skipped = 0;       // lines that are not numbers, markers without their fields
        int64_t lastSkippedAt = -1;  // byte position of the last of them
    };

    bool isOpen() const { return reader_.isOpen(); }
    // The day file held open ("" when none): an index applies only to it.
    const QString& path() const { return path_; }
    // Opens the day file at its first line; false with the reason in error().
    bool open(const QString& path);
    void close();
    const QString& error() const { return reader_.error(); }
    // The next call starts at byte position pos; false when the file is not
    // open or pos lies beyond its end (the file shrank).
    bool seek(int64_t pos) { return reader_.seek(pos); }

    // Reads the next transform of n samples from path (opened when not
    // open), adding offset to every sample.
    Result CaricaDati(const QString& path, const Arrays& a, int n, double offset, bool aligned);

    // The time of the marker line that ends just before byte pos of the open
    // file (a block line's time stamp, or a start line's time): what a step
    // from pos shows once it has read that line. Read with a handle of its
    // own; the reader's position is not moved.
    std::optional<QString> markerTimeBefore(int64_t pos) const;

private:
    DayReader reader_;
    QString path_;
};
