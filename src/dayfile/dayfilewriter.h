#pragma once
// The day file: one text file per calendar day in DATA, 8-bit text with
// CR LF line ends, only ever appended to. Lines: the start line, one line
// per sample (" 75 ", "-3 "), a block line after each complete block, and
// the end line.
//
// DayFileWriter collects lines in memory and hands them to the system only
// at flush points, whole lines at once: the per-sample cost stays a few
// byte stores, and a crash of the program never leaves half a line on disk.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>

namespace dayfile {

// "TERRAVIGIL2016-11-8.txt": month and day without leading zeros.
QString fileName(const QDate& date);
// Relative path under the working folder: "DATA/TERRAVIGIL2016-11-8.txt".
QString relativePath(const QDate& date);
// The short date as written in start and end lines. Readers split those
// lines at "-", so a locale whose short date uses "-" gets "/" instead.
QString dateText(const QDate& date);
// "#INIZIO REGISTRAZIONE <date> - <long time>" and "#FINE REGISTRAZIONE ...".
QString startLine(const QDateTime& when);
QString endLine(const QDateTime& when);
// "#FINE TRASFORMATA <number> Tick <ms> (<time stamp>) - Offset :<offset text>".
QString blockLine(int32_t number, int32_t tick, const QString& timeStamp, const QString& offsetText);
// Appends " 75 \r\n" (one space before a value >= 0, a minus sign otherwise).
void appendSampleLine(QByteArray& out, int16_t value);

}  // namespace dayfile

class DayFileWriter {
public:
    DayFileWriter() = default;
    DayFileWriter(const DayFileWriter&) = delete;
    DayFileWriter& operator=(const DayFileWriter&) = delete;
    ~DayFileWriter();

    // Opens (creating when missing) for appending. False with the reason
    // in error().
    bool open(const QString& path);
    bool isOpen() const { return fd_ >= 0; }

    void addSample(int16_t value) { dayfile::appendSampleLine(pending_, value); }
    // A whole line, without its line end; characters outside Latin-1 become "?".
    void addLine(const QString& line);

    // Hands every pending line to the system. On failure nothing of the
    // failed write stays in the file (it is cut back to the last whole line
    // written before), the pending lines are dropped and error() says why.
    bool flush();
    // Flushes and closes; false when the flush failed (the file is closed anyway).
    bool close();

    qsizetype pendingBytes() const { return pending_.size(); }
    // Length of the file on disk; -1 when not open or unknown.
    qint64 size() const;
    // Cuts the file back to `length` bytes (what it held before some
    // lines); pending lines are dropped. False when the system refuses.
    bool cutBack(qint64 length);
    const QString& error() const { return error_; }

private:
    int fd_ = -1;
    QByteArray pending_;
    QString error_;
};

// Italian wording of a system error number met while writing a day file
// (a missing path means the DATA folder).
QString systemErrorText(int err);
