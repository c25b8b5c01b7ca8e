#pragma once
// The recorder behind "REGISTRA": start line, sample and block lines, end
// line into the day file of the day the recording started. It owns no
// widget; its caller shows the state and the messages.
#include "acquisition/dayfile.h"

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

    bool isRecording() const { return writer_.isOpen(); }

    // Per sample: stays in memory until the next flush point.
    void sample(int16_t value) {
        if (writer_.isOpen()) writer_.addSample(value);
    }
    // A block line: written, then everything pending goes to the system.
    // False when that failed; the recording has then ended (message() says why).
    bool line(const QString& text);
    // Hands the pending samples to the system; false as for line().
    bool flush();

    const QString& message() const { return message_; }
    const QString& shownName() const { return shownName_; }

private:
    // Sets the message from the writer's error, closes the file, false.
    bool failed(const QString& what);

    DayFileWriter writer_;
    QString shownName_;
    QString message_;
};
