// The archive of days: an update over 15 generated days from an empty
// catalogue, then again over the same unchanged files (goal: at most a
// quarter of the first, well under a second); and the archive window
// opening a synthetic catalogue of 365 full days (goal: under a second).
//   bench_archive [HOURS_PER_DAY (1; 0: the window only)] [ROUNDS (5)]
#include "archive/archiveupdate.h"
#include "archivewindow/formarchivio.h"
#include "daybench.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <random>
#include <thread>

namespace {

using namespace archive;

// A day of 144 slots with levels and spectra that vary a little.
DayRecord syntheticDay(const QDate& d, std::mt19937& rng) {
    std::normal_distribution<double> jitter(0, 1);
    DayRecord r;
    r.station = QStringLiteral("SINTETICA");
    r.date = d;
    r.path = QStringLiteral("/nessuna/") + d.toString(Qt::ISODate);
    r.file.size = 500'000'000;
    r.recordings = 1;
    r.blocks = 84'000;
    r.coveragePercent = 99.5;
    r.sampleRate = 1024;
    r.slotBlocks.assign(kSlots, 583);
    r.slotCoverage.assign(kSlots, 1.0);
    r.levels.resize(size_t(kSlots) * kBands);
    for (double& v : r.levels) v = 60 + jitter(rng);
    r.spectrum.resize(size_t(kSlots) * kBins);
    for (size_t i = 0; i < r.spectrum.size(); ++i) r.spectrum[i] = float(40 + 20 * std::exp(-double(i % kBins) / 30) + jitter(rng));
    return r;
}

// 15 days of `hours` each, then `rounds` pairs of updates: from empty, then unchanged.
int updateRounds(const QString& station, QTemporaryDir& dir, double hours, int rounds) {
    std::fprintf(stderr, "generating 15 days of %.1f hours at 1024 samples/s...\n", hours);
    int64_t bytes = 0;
    for (int i = 0; i < 15; ++i) {
        const QDate d = QDate(2016, 11, 1).addDays(i);
        daygen::Plan plan;
        plan.start = QDateTime(d, QTime(0, 0));
        plan.seconds = hours * 3600;
        plan.signal.sampleRate = 1024;
        plan.signal.noise = 20;
        plan.signal.seed = uint64_t(i + 1);
        const QString path = station + QStringLiteral("/TERRAVIGIL%1-%2-%3.txt").arg(d.year()).arg(d.month()).arg(d.day());
        QString error;
        if (!daygen::write(path, plan, nullptr, &error)) {
            std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(error));
            return 1;
        }
        bytes += QFileInfo(path).size();
    }
    std::printf("15 days, %.0f MB in all, %u threads\n", bytes / 1e6, std::thread::hardware_concurrency());

    std::vector<double> ratios, seconds;
    for (int r = 0; r < rounds; ++r) {
        const QString path = dir.filePath(QStringLiteral("archivio%1.sqlite").arg(r));
        Catalog c;
        if (!c.open(path)) return 1;
        const std::vector<Station> stations{{QStringLiteral("STAZIONE"), station}};
        const double first = daybench::median(1, [&] { updateCatalog(c, stations); });
        const double second = daybench::median(1, [&] { updateCatalog(c, stations); });
        ratios.push_back(second / first);
        seconds.push_back(second);
        std::printf("round %d: first update %.3f s, second (unchanged) %.4f s, ratio %.4f\n", r + 1, first, second,
                    second / first);
    }
    std::sort(ratios.begin(), ratios.end());
    std::sort(seconds.begin(), seconds.end());
    std::printf("median second update %.4f s (goal well under 1 s), ratio %.4f (goal <= 0.25)\n",
                seconds[seconds.size() / 2], ratios[ratios.size() / 2]);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double hours = argc > 1 ? std::atof(argv[1]) : 1;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    QTemporaryDir dir;
    const QString station = dir.filePath(QStringLiteral("STAZIONE"));
    QDir().mkpath(station);

    if (hours > 0 && updateRounds(station, dir, hours, rounds) != 0) return 1;

    // A year's catalogue, then the window opening it as the user does.
    const QString year = dir.filePath(QStringLiteral("anno.sqlite"));
    {
        Catalog c;
        if (!c.open(year)) return 1;
        std::mt19937 rng(7);
        for (int i = 0; i < 365; ++i)
            if (!c.store(syntheticDay(QDate(2016, 1, 1).addDays(i), rng))) {
                std::fprintf(stderr, "store: %s\n", qPrintable(c.error()));
                return 1;
            }
    }
    std::printf("catalogue of 365 days: %.1f MB\n", QFileInfo(year).size() / 1e6);
    const double open = daybench::median(rounds, [&] {
        FormArchivio w;
        w.resize(1200, 900);
        w.show();
        w.apriArchivio({QStringLiteral("SINTETICA=") + station}, year, false);
        QApplication::processEvents();
        if (w.dati().stations.at(0).days.size() != 365) std::fprintf(stderr, "not 365 days\n");
    });
    std::printf("window opening 365 days: median %.3f s (goal < 1 s)\n", open);
    return 0;
}
