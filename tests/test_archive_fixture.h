#pragma once
// Stations of generated days for the archive tests: each day three one-
// minute recordings (09:00, 11:00, 13:00) of the project's generator at
// 1024 samples per second (bin k is k Hz), a 50 Hz line and noise that
// differs from day to day; on request a 25 Hz tone in the 11:00 recording.
#include "archive/catalog.h"
#include "daygen/daygenerator.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>

namespace archivetest {

inline QString dayName(const QDate& d) {
    return QStringLiteral("TERRAVIGIL%1-%2-%3.txt").arg(d.year()).arg(d.month()).arg(d.day());
}

inline daygen::Plan recording(const QDate& d, QTime start, double seconds, bool tone) {
    daygen::Plan p;
    p.start = QDateTime(d, start);
    p.seconds = seconds;
    p.signal.sampleRate = 1024;
    p.signal.frequency = 50;
    p.signal.amplitude = 200;
    p.signal.noise = 20;
    p.signal.seed = uint64_t(d.toJulianDay()) * 10 + uint64_t(start.hour());
    if (tone) {
        p.signal.frequency2 = 25;
        p.signal.amplitude2 = 30;
    }
    return p;
}

// Appends the day's recordings to its file in folder; the file's path.
inline QString writeDay(const QString& folder, const QDate& d, bool tone = false, double seconds = 60) {
    QDir().mkpath(folder);
    const QString path = folder + u'/' + dayName(d);
    for (int hour : {9, 11, 13}) {
        QString error;
        EXPECT_TRUE(daygen::write(path, recording(d, QTime(hour, 0), seconds, tone && hour == 11), nullptr, &error))
            << error.toStdString();
    }
    return path;
}

// `count` days from `first`; the tone on toneDay (null: none).
inline void writeDays(const QString& folder, const QDate& first, int count, const QDate& toneDay = {}) {
    for (int i = 0; i < count; ++i) writeDay(folder, first.addDays(i), first.addDays(i) == toneDay);
}

inline const QDate kFirst(2016, 11, 1);

}  // namespace archivetest
