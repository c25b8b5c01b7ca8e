#pragma once
// Day files for the overview tests: written by the project's generator in
// the recorder's format, optionally edited line by line, and read back the
// slow, obvious way as the reference.
#include "daygen/daygenerator.h"
#include "dayfile/dayformat.h"
#include "testsupport.h"

#include <QFile>
#include <QList>
#include <vector>

namespace overviewtest {

// A plan at 1024 samples per second and 1024-sample blocks, so that each
// block lasts one second and bin k is k Hz.
inline daygen::Plan plan(QTime start, double seconds) {
    daygen::Plan p;
    p.start = QDateTime(QDate(2016, 11, 21), start);
    p.seconds = seconds;
    p.signal.sampleRate = 1024;
    p.signal.frequency = 50;
    p.signal.amplitude = 200;
    p.signal.frequency2 = 200;
    p.signal.amplitude2 = 100;
    p.signal.noise = 5;
    return p;
}

inline QString writeDay(const QString& dir, const daygen::Plan& p, const QString& name = "TERRAVIGIL2016-11-21.txt") {
    const QString path = dir + u'/' + name;
    QFile::remove(path);
    QString error;
    EXPECT_TRUE(daygen::write(path, p, nullptr, &error)) << error.toStdString();
    return path;
}

inline QList<QByteArray> readLines(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = f.readAll().split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    for (QByteArray& l : lines)
        if (l.endsWith('\r')) l.chop(1);
    return lines;
}

inline void writeLines(const QString& path, const QList<QByteArray>& lines) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const QByteArray& l : lines) f.write(l + "\r\n");
}

// 1-based number of the line holding `text` (the first from `from`).
inline int lineOf(const QList<QByteArray>& lines, const QByteArray& text, int from = 1) {
    for (int i = from - 1; i < lines.size(); ++i)
        if (lines[i].startsWith(text)) return i + 1;
    ADD_FAILURE() << "no line " << text.toStdString();
    return 0;
}

// The samples of every block line, in file order, as the analysis window's
// reader takes them: the sample lines since the previous marker line.
inline std::vector<std::vector<double>> referenceBlocks(const QString& path) {
    std::vector<std::vector<double>> blocks;
    std::vector<double> current;
    for (const QByteArray& l : readLines(path)) {
        const std::string_view line(l.constData(), size_t(l.size()));
        switch (dayformat::classify(line)) {
        case dayformat::LineKind::Sample:
            if (const auto v = dayformat::parseNumber(line)) current.push_back(*v);
            break;
        case dayformat::LineKind::BlockEnd:
            blocks.push_back(current);
            current.clear();
            break;
        case dayformat::LineKind::Comment: break;
        default: current.clear();
        }
    }
    return blocks;
}

}  // namespace overviewtest
