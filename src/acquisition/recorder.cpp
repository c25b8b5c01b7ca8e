/*
 * Drives a DayFileWriter through a recording: start writes and flushes a start line, line and
 * flush hand block and sample lines to the system, and stop and nextFile write end lines. Every
 * write failure goes through failed, which sets the message and closes the writer. Before any
 * block line is on disk, failed also cuts the file back to its length before the start line.
 */
#include "acquisition/recorder.h"

bool Recorder::start(const QString& path, const QString& shownName, const QDateTime& when) {
    // A recording still open is closed without an end line before the new one begins.
    abandon();
    path_ = path;
    shownName_ = shownName;
    message_.clear();
    blockWritten_ = false;
    samples_ = 0;
    startOffset_ = -1;
    fileDate_ = when.date();
    if (!writer_.open(path)) return failed(QStringLiteral("Registrazione non avviata: impossibile aprire "));
    // This is the length before the start line, the point failed cuts back to.
    startOffset_ = writer_.size();
    writer_.addLine(dayfile::startLine(when));
    if (!writer_.flush()) return failed(QStringLiteral("Registrazione non avviata: impossibile scrivere "));
    return true;
}

bool Recorder::stop(const QDateTime& when) {
    if (!writer_.isOpen()) return true;
    writer_.addLine(dayfile::endLine(when));
    if (!writer_.flush())
        return failed(blockWritten_ ? QStringLiteral("Registrazione chiusa senza la riga finale: impossibile scrivere ")
                                    : QStringLiteral("Registrazione non avviata: impossibile scrivere "));
    writer_.close();
    return true;
}

bool Recorder::nextFile(const QString& path, const QString& shownName, const QDateTime& when) {
    if (!writer_.isOpen()) return false;
    writer_.addLine(dayfile::endLine(when));
    if (!writer_.close()) return failed(QStringLiteral("Registrazione interrotta: impossibile scrivere "));
    // blockWritten_ stays true here, so a failure in the new file is not cut back.
    path_ = path;
    shownName_ = shownName;
    fileDate_ = when.date();
    if (!writer_.open(path)) return failed(QStringLiteral("Registrazione interrotta: impossibile aprire "));
    writer_.addLine(dayfile::startLine(when));
    return flush();
}

void Recorder::abandon() {
    if (writer_.isOpen()) writer_.close();
}

bool Recorder::line(const QString& text) {
    if (!writer_.isOpen()) return false;
    writer_.addLine(text);
    if (!flush()) return false;
    // The recording counts as started only after the flush succeeds, so a first block line that
    // fails still cuts back.
    blockWritten_ = true;
    return true;
}

bool Recorder::flush() {
    if (!writer_.isOpen()) return false;
    if (writer_.flush()) return true;
    return failed(blockWritten_ ? QStringLiteral("Registrazione interrotta: impossibile scrivere ")
                                : QStringLiteral("Registrazione non avviata: impossibile scrivere "));
}

bool Recorder::failed(const QString& what) {
    message_ = what + shownName_ + QStringLiteral(" (") + writer_.error() + u')';
    // No stub of a start line: what the file held before stays whole.
    if (!blockWritten_ && startOffset_ >= 0) writer_.cutBack(startOffset_);
    writer_.close();
    return false;
}
