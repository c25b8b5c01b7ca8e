#pragma once
// The recorder behind "REGISTRA": start line, sample and block lines, end
// line into the day file of the day the recording started, or, on request,
// of each day it runs through. It owns no widget; its caller shows the
// state and the messages.
#include "dayfile/dayfilewriter.h"

#include <QDateTime>
#include <QString>
#include <cstdint>

class Recorder {
public:
    // Opens `path` for appending and writes the start line, handed to the
    // system at once. `shownName` names the file in messages. False (and not
    // recording) with message() set when the file cannot be opened or written.
    bool start(const QString& path, const QString& shownName, const QDateTime& when);
    // Writes the end line and closes. False with message() set when the last
    // lines could not be written (the file keeps every whole line before).
    bool stop(const QDateTime& when);
    // Closes without the end line (end of the program), keeping the samples
    // collected so far.
    void abandon();
    // Goes on in another file: the end line closes this one, the start line
    // opens `path`. Called right after a block line, so each file holds
    // whole blocks. False with message() set (and not recording) when either
    // file could not be written.
    bool nextFile(const QString& path, const QString& shownName, const QDateTime& when);

    bool isRecording() const { return writer_.isOpen(); }
    // The first block line is on disk: the recording has truly started. A
    // recording that fails before this leaves no trace in the file (it is
    // cut back to what it held before the start line).
    bool firstBlockWritten() const { return blockWritten_; }

    // Per sample: stays in memory until the next flush point.
    void sample(int16_t value) {
        if (writer_.isOpen()) {
            writer_.addSample(value);
            ++samples_;
        }
    }
    // A block line: written, then everything pending goes to the system.
    // False when that failed; the recording has then ended (message() says why).
    bool line(const QString& text);
    // Hands the pending samples to the system; false as for line().
    bool flush();

    // Samples recorded since the start.
    uint64_t samples() const { return samples_; }
    const QString& message() const { return message_; }
    const QString& path() const { return path_; }
    const QString& shownName() const { return shownName_; }
    // The day the current file was started on.
    const QDate& fileDate() const { return fileDate_; }

private:
    // Sets the message from the writer's error, takes back a recording that
    // has not truly started, closes the file, false.
    bool failed(const QString& what);

    DayFileWriter writer_;
    QString path_;
    QString shownName_;
    QString message_;
    QDate fileDate_;
    qint64 startOffset_ = -1;  // the file's length before the start line
    bool blockWritten_ = false;
    uint64_t samples_ = 0;
};
