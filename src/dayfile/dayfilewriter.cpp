/*
 * Builds the day file's name and line texts; DayFileWriter appends lines to the file through a
 * POSIX descriptor. addSample and addLine only add to pending_, and only flush, which close also
 * calls, writes anything. open first closes any earlier file and drops its pending lines. System
 * errors are turned into text by systemErrorText and kept in error_.
 */
#include "dayfile/dayfilewriter.h"

#include "base/numbers.h"
#include "base/syserror.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace dayfile {

QString fileName(const QDate& date) {
    // QString::number adds no padding, so the month and day have no leading zeros.
    return QStringLiteral("TERRAVIGIL") + QString::number(date.year()) + u'-' + QString::number(date.month()) +
           u'-' + QString::number(date.day()) + QStringLiteral(".txt");
}

QString relativePath(const QDate& date) { return QStringLiteral("DATA/") + fileName(date); }

QString dateText(const QDate& date) {
    QString s = num::shortDate(date);
    s.replace(u'-', u'/');
    return s;
}

static QString stampedLine(const QString& head, const QDateTime& when) {
    return head + dateText(when.date()) + QStringLiteral(" - ") + num::longTime(when.time());
}

QString startLine(const QDateTime& when) { return stampedLine(QStringLiteral("#INIZIO REGISTRAZIONE "), when); }
QString endLine(const QDateTime& when) { return stampedLine(QStringLiteral("#FINE REGISTRAZIONE "), when); }

QString blockLine(int32_t number, int32_t tick, const QString& timeStamp, const QString& offsetText) {
    return QStringLiteral("#FINE TRASFORMATA ") + QString::number(number) + QStringLiteral(" Tick ") +
           QString::number(tick) + QStringLiteral(" (") + timeStamp + QStringLiteral(") - Offset :") + offsetText;
}

void appendSampleLine(QByteArray& out, int16_t value) {
    // The line is filled backwards from the end: at most a sign, five digits, a space, CR and LF,
    // which fits in 12 bytes.
    char buf[12];
    char* end = buf + sizeof buf;
    char* p = end;
    *--p = '\n';
    *--p = '\r';
    *--p = ' ';
    int v = value;
    const bool negative = v < 0;
    // Widening to int before negating makes −32768 safe; −3 yields '3', then '-', giving "-3
    // \r\n".
    unsigned u = negative ? unsigned(-v) : unsigned(v);
    do {
        *--p = char('0' + u % 10);
        u /= 10;
    } while (u != 0);
    *--p = negative ? '-' : ' ';
    out.append(p, end - p);
}

}  // namespace dayfile

QString systemErrorText(int err) {
    switch (err) {
    case ENOENT: return QStringLiteral("cartella DATA mancante");
    case ENOTDIR: return QStringLiteral("DATA non è una cartella");
    default: return systemErrorReason(err);
    }
}

DayFileWriter::~DayFileWriter() { close(); }

bool DayFileWriter::open(const QString& path) {
    close();
    pending_.clear();
    error_.clear();
    // O_APPEND puts every write at the end; O_CLOEXEC keeps the descriptor out of child processes;
    // 0644 is subject to the umask.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error_ = systemErrorText(errno);
        return false;
    }
    fd_ = fd;
    pending_.reserve(64 * 1024);
    return true;
}

void DayFileWriter::addLine(const QString& line) {
    pending_.append(line.toLatin1());
    pending_.append("\r\n", 2);
}

bool DayFileWriter::flush() {
    if (fd_ < 0) {
        // With no open file, pending lines are discarded and false is returned, but error_ is left
        // unchanged.
        pending_.clear();
        return false;
    }
    if (pending_.isEmpty()) return true;
    // Where the file ends now: a write that fails part-way is cut back here,
    // so the file keeps only whole lines.
    const off_t before = ::lseek(fd_, 0, SEEK_END);
    const char* p = pending_.constData();
    qsizetype left = pending_.size();
    int err = 0;
    while (left > 0) {
        const ssize_t w = ::write(fd_, p, size_t(left));
        if (w < 0) {
            // A write interrupted by a signal is retried; a write of zero bytes counts as EIO, so
            // the loop cannot spin forever.
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        if (w == 0) {
            err = EIO;
            break;
        }
        p += w;
        left -= w;
    }
    // partial means some bytes reached the file; the pending lines are dropped whether or not the
    // write succeeded.
    const bool partial = left < pending_.size();
    pending_.clear();
    if (err == 0) return true;
    // The result of ftruncate is ignored; the error reported is the one from the write.
    if (partial && before >= 0) (void)::ftruncate(fd_, before);
    error_ = systemErrorText(err);
    return false;
}

qint64 DayFileWriter::size() const {
    if (fd_ < 0) return -1;
    return qint64(::lseek(fd_, 0, SEEK_END));
}

bool DayFileWriter::cutBack(qint64 length) {
    pending_.clear();
    // Pending lines are dropped even when the truncation fails.
    return fd_ >= 0 && length >= 0 && ::ftruncate(fd_, off_t(length)) == 0;
}

bool DayFileWriter::close() {
    if (fd_ < 0) return true;
    // The descriptor is closed and reset even when the flush fails, so a later open starts clean.
    const bool ok = flush();
    ::close(fd_);
    fd_ = -1;
    return ok;
}
