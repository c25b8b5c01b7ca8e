#pragma once
// Day files for the analysis tests, line by line through the recorder's own
// writer and line formats: start and end lines, samples, block lines with a
// chosen time, and raw lines for junk.
#include "dayfile/dayfilewriter.h"

#include <QDateTime>
#include <QString>
#include <gtest/gtest.h>
#include <vector>

class DayBuilder {
public:
    explicit DayBuilder(const QString& path) { EXPECT_TRUE(out_.open(path)) << path.toStdString(); }
    ~DayBuilder() { EXPECT_TRUE(out_.close()); }

    DayBuilder& start(const QTime& t) { return raw(dayfile::startLine(QDateTime(QDate(2016, 11, 21), t))); }
    DayBuilder& end(const QTime& t) { return raw(dayfile::endLine(QDateTime(QDate(2016, 11, 21), t))); }
    DayBuilder& samples(const std::vector<int>& values) {
        for (int v : values) out_.addSample(int16_t(v));
        return *this;
    }
    // count samples of one value.
    DayBuilder& fill(int count, int value) { return samples(std::vector<int>(size_t(count), value)); }
    // A block line with its time stamp ("10:00:01:0") and offset.
    DayBuilder& block(int number, const QString& time, int offset = 0) {
        return raw(dayfile::blockLine(number, 1000 * number, time, QString::number(offset)));
    }
    DayBuilder& raw(const QString& line) {
        out_.addLine(line);
        return *this;
    }

private:
    DayFileWriter out_;
};

// Samples 1, 2, 3, ... count, then the next call goes on from there.
inline std::vector<int> ramp(int from, int count) {
    std::vector<int> v;
    for (int i = 0; i < count; ++i) v.push_back(from + i);
    return v;
}
