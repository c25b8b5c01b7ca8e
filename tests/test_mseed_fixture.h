#pragma once
// Day files for the miniSEED tests, with the true time of every sample
// known, and the two readers the export is checked with: libmseed's own
// and the outside mseed2sac.
#include "testsupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtEndian>
#include <cmath>
#include <libmseed.h>
#include <vector>

namespace mseedtest {

// A recording as the recorder writes it, with what the test knows of it.
struct Recording {
    QDateTime startUtc;        // true time of its first sample
    double rate = 1000.5;      // true samples per second
    int blockLength = 1024;
    int blocks = 5;
    int tail = 0;              // samples of a last partial block
    int holeInBlock = -1;      // the link is lost inside this block …
    double holeSeconds = 0;    // … for this long
    uint32_t startTick = 4'294'900'000u;  // close to the wrap
    int firstValue = 0;        // samples are a pattern from here
};

// The samples of a recording: a pattern that reaches both 16-bit limits.
inline int16_t value(int64_t i) {
    if (i % 997 == 3) return 32767;
    if (i % 991 == 5) return -32768;
    return int16_t((i * 37) % 2001 - 1000);
}

// Writes the recordings as local time (the zone of the process, the
// hundredths jittering as the recorder's do, one reading a whole second
// late) with ticks that jitter by a few ms. Returns the file's path.
inline QString writeDay(const QString& dir, const std::vector<Recording>& recs, const QString& name = "TERRAVIGIL2016-11-21.txt") {
    const QString path = dir + u'/' + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const QLocale it(QLocale::Italian, QLocale::Italy);
    auto local = [](double utcMs) { return QDateTime::fromMSecsSinceEpoch(int64_t(std::floor(utcMs)), QTimeZone::utc()).toLocalTime(); };
    auto markerTime = [&](double utcMs) {
        const QDateTime t = local(utcMs);
        return t.date().toString("dd/MM/yyyy") + " - " + t.time().toString("HH:mm:ss");
    };
    int32_t block = 1;
    for (const Recording& r : recs) {
        const double t0 = double(r.startUtc.toMSecsSinceEpoch());
        f.write(("#INIZIO REGISTRAZIONE " + markerTime(t0) + "\r\n").toLatin1());
        const int64_t total = int64_t(r.blocks) * r.blockLength + r.tail;
        for (int64_t i = 0; i < total; ++i) {
            const int16_t v = value(r.firstValue + i);
            f.write((v < 0 ? QByteArray::number(v) : " " + QByteArray::number(v)) + " \r\n");
            if ((i + 1) % r.blockLength != 0) continue;
            const int k = int((i + 1) / r.blockLength) - 1;
            // The block line when its last sample came: after the hole for
            // the block that holds it and those after.
            const double end = t0 + double(i + 1) * 1000.0 / r.rate + (k >= r.holeInBlock && r.holeInBlock >= 0 ? r.holeSeconds * 1000 : 0);
            const double jitter = double((uint32_t(k + 1) * 2654435761u >> 16) % 21) - 10;  // -10 … 10 ms
            const uint32_t tick = r.startTick + uint32_t(std::llround(end - t0 + jitter));
            const double clock = end + jitter / 2 + (k == 2 ? 1000 : 0);
            const QDateTime t = local(clock);
            const QString stamp = t.time().toString("HH:mm:ss") + ':' + QString::number(t.time().msec() / 10);
            f.write(QStringLiteral("#FINE TRASFORMATA %1 Tick %2 (%3) - Offset :-512\r\n")
                        .arg(block++).arg(int32_t(tick)).arg(stamp).toLatin1());
        }
        const double end = t0 + double(total) * 1000.0 / r.rate + (r.holeInBlock >= 0 ? r.holeSeconds * 1000 : 0);
        f.write(("#FINE REGISTRAZIONE " + markerTime(end) + "\r\n").toLatin1());
    }
    return path;
}

struct Trace {
    QString id;  // NET.STA.LOC.CHA
    int64_t startUs = 0;
    double rate = 0;
    std::vector<int32_t> samples;
};

// The file as libmseed's reader joins its records into traces, by start time.
inline std::vector<Trace> readBack(const QString& path) {
    std::vector<Trace> out;
    MSTraceGroup* group = nullptr;
    const int rc = ms_readtraces(&group, QFile::encodeName(path).constData(), 0, -1.0, -1.0, 0, 1, 1, 0);
    EXPECT_EQ(rc, MS_NOERROR) << ms_errorstr(rc);
    for (MSTrace* t = group ? group->traces : nullptr; t; t = t->next) {
        Trace tr;
        tr.id = QString("%1.%2.%3.%4").arg(t->network, t->station, t->location, t->channel);
        tr.startUs = t->starttime;
        tr.rate = t->samprate;
        EXPECT_EQ(t->sampletype, 'i');
        const auto* s = static_cast<const int32_t*>(t->datasamples);
        tr.samples.assign(s, s + t->numsamples);
        out.push_back(std::move(tr));
    }
    mst_freegroup(&group);
    std::sort(out.begin(), out.end(), [](const Trace& a, const Trace& b) { return a.startUs < b.startUs; });
    return out;
}

struct SacFile {
    float delta = 0;
    std::vector<float> samples;
};

// mseed2sac run on the file in a folder of its own: the SAC files it
// writes (binary, this machine's byte order), in name order, which is
// start-time order for one day.
inline std::vector<SacFile> mseed2sac(const QString& path, const QString& dir) {
    QDir().mkpath(dir);
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start("mseed2sac", {path});
    EXPECT_TRUE(p.waitForFinished(60000)) << "mseed2sac did not run (install-deps.sh installs it)";
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    std::vector<SacFile> out;
    for (const QString& name : QDir(dir).entryList({"*.SAC"}, QDir::Files, QDir::Name)) {
        QFile f(dir + u'/' + name);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        SacFile s;
        // Header: 70 floats (delta first), 40 ints (npts the tenth), 192 bytes of text.
        std::memcpy(&s.delta, b.constData(), 4);
        int32_t npts = 0;
        std::memcpy(&npts, b.constData() + 70 * 4 + 9 * 4, 4);
        EXPECT_EQ(b.size(), 632 + int64_t(npts) * 4) << name.toStdString();
        s.samples.resize(size_t(std::max(npts, 0)));
        std::memcpy(s.samples.data(), b.constData() + 632, s.samples.size() * 4);
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace mseedtest
