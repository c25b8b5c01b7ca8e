// The picture of the archive window, drawn by the program itself from
// generated days of two stations: every half hour a short recording whose
// noise rises and falls over the day, a 50 Hz line, and on two days a
// 25 Hz disturbance in the afternoon at both stations (the anomalies).
#include "screenshots/shots.h"

#include "archivewindow/formarchivio.h"
#include "daygen/daygenerator.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kDays = 28;

bool writeStation(const QString& folder, int seed, const QList<int>& absent) {
    QDir().mkpath(folder);
    const QDate first(2024, 4, 1);
    for (int i = 0; i < kDays; ++i) {
        if (absent.contains(i)) continue;
        const QDate d = first.addDays(i);
        const QString path = folder + QStringLiteral("/TERRAVIGIL%1-%2-%3.txt").arg(d.year()).arg(d.month()).arg(d.day());
        for (int half = 0; half < 48; ++half) {
            // A station that was off for a morning.
            if (i == 9 + seed && half < 20) continue;
            daygen::Plan plan;
            plan.start = QDateTime(d, QTime(half / 2, half % 2 * 30));
            plan.seconds = 12;
            plan.signal.sampleRate = 1024;
            plan.signal.frequency = 50;
            plan.signal.amplitude = 60;
            plan.signal.noise = 12 + 8 * std::sin(2 * M_PI * (half / 48.0 - 0.25)) + (i % 7) * 0.3;
            plan.signal.seed = uint64_t(seed * 100000 + i * 100 + half);
            if ((i == 17 || i == 23) && half >= 28 && half <= 33) {
                plan.signal.frequency2 = 25;
                plan.signal.amplitude2 = 25;
            }
            if (!daygen::write(path, plan)) return false;
        }
    }
    return true;
}

}  // namespace

bool shootArchiveWindow(const QString& out) {
    const QString data = QDir(platform().workDir()).filePath(QStringLiteral("archivio"));
    std::fprintf(stderr, "generating %d days of two stations...\n", kDays);
    if (!writeStation(data + QStringLiteral("/NORD"), 1, {}) || !writeStation(data + QStringLiteral("/SUD"), 2, {5, 6, 12})) {
        std::fprintf(stderr, "cannot write the archive's days\n");
        return false;
    }
    FormArchivio w;
    w.resize(1280, 900);
    w.show();
    bool done = false;
    QObject::connect(&w, &FormArchivio::aggiornamentoFinito, [&] { done = true; });
    w.apriArchivio({data + QStringLiteral("/NORD"), data + QStringLiteral("/SUD")}, data + QStringLiteral("/archivio.sqlite"));
    while (!done) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    w.findChild<QComboBox*>(QStringLiteral("CBBanda"))->setCurrentIndex(3);  // 20-30 Hz, both stations
    QApplication::processEvents();
    return savePicture(&w, out + QStringLiteral("/archivio.png"));
}
