#include "acquisition/recorder.h"

bool Recorder::start(const QString& path, const QString& shownName, const QDateTime& when) {
    abandon();
    shownName_ = shownName;
    message_.clear();
    if (!writer_.open(path)) return failed(QStringLiteral("Registrazione non avviata: impossibile aprire "));
    writer_.addLine(dayfile::startLine(when));
    if (!writer_.flush()) return failed(QStringLiteral("Registrazione non avviata: impossibile scrivere "));
    return true;
}

bool Recorder::stop(const QDateTime& when) {
    if (!writer_.isOpen()) return true;
    writer_.addLine(dayfile::endLine(when));
    if (!writer_.close())
        return failed(QStringLiteral("Registrazione chiusa senza la riga finale: impossibile scrivere "));
    return true;
}

void Recorder::abandon() {
    if (writer_.isOpen()) writer_.close();
}

bool Recorder::line(const QString& text) {
    if (!writer_.isOpen()) return false;
    writer_.addLine(text);
    return flush();
}

bool Recorder::flush() {
    if (!writer_.isOpen()) return false;
    if (writer_.flush()) return true;
    return failed(QStringLiteral("Registrazione interrotta: impossibile scrivere "));
}

bool Recorder::failed(const QString& what) {
    message_ = what + shownName_ + QStringLiteral(" (") + writer_.error() + u')';
    writer_.close();
    return false;
}
