// The day overview over a 24-hour day: report + CSV + PNG, as the command
// line makes them, against grep on the same file in the same run (rounds
// alternate the two, so that both see the same machine), and the peak
// memory of the process.
#include "daybench.h"
#include "overview/bandcsv.h"
#include "overview/daystretch.h"
#include "overview/giornatacli.h"
#include "overview/spectrogramimage.h"
#include "spectrum/fft.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstring>
#include <sys/resource.h>
#include <thread>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString path = daybench::dayFile();
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    QTemporaryDir out;
    const QStringList args{path, "--csv", out.filePath("day.csv"), "--png", out.filePath("day.png")};
    QString report, errors;
    QTextStream reportStream(&report), errorStream(&errors);
    auto overview = [&] {
        report.clear();
        if (giornata::run(args, reportStream, errorStream) != giornata::Done)
            std::fprintf(stderr, "failed: %s\n", qPrintable(errors));
    };

    std::printf("%s: %.0f MB, %u threads\n", qPrintable(path), QFileInfo(path).size() / 1e6,
                std::thread::hardware_concurrency());
    const double before = daybench::peakMB();
    daybench::grepSeconds(path, 1);  // warm the cache
    // The machine is shared: processor time is reported beside wall time,
    // as it depends less on what else runs.
    std::vector<double> ratios, cpuRatios;
    for (int r = 0; r < rounds; ++r) {
        const double grepCpu0 = daybench::cpuSeconds(RUSAGE_CHILDREN);
        const double grep = daybench::grepSeconds(path, 1);
        const double grepCpu = daybench::cpuSeconds(RUSAGE_CHILDREN) - grepCpu0;
        const double cpu0 = daybench::cpuSeconds(RUSAGE_SELF);
        const double ours = daybench::median(1, overview);
        const double cpu = daybench::cpuSeconds(RUSAGE_SELF) - cpu0;
        ratios.push_back(ours / grep);
        cpuRatios.push_back(cpu / grepCpu);
        std::printf("round %d: grep %.3f s (%.3f s cpu), report + CSV + PNG %.3f s (%.3f s cpu), ratio %.2f (cpu %.2f)\n",
                    r + 1, grep, grepCpu, ours, cpu, ours / grep, cpu / grepCpu);
    }
    std::sort(ratios.begin(), ratios.end());
    std::sort(cpuRatios.begin(), cpuRatios.end());
    std::printf("median ratio %.2f (goal <= 2.5); processor time %.2f x grep's (goal <= 3)\n", ratios[ratios.size() / 2],
                cpuRatios[cpuRatios.size() / 2]);
    std::printf("peak memory %.0f MB (%.0f MB before the first day; goal <= 200)\n", daybench::peakMB(), before);

    // Where the time goes, once.
    DaySummaryOptions options;
    fitToPicture(options, SpectrogramLayout::kDefaultSize);
    DaySummary s;
    const double summary = daybench::median(1, [&] { s = summarizeDay(path, options); });
    const double csv = daybench::median(1, [&] { writeBandCsv(s, out.filePath("day.csv")); });
    const double png = daybench::median(1, [&] { writeSpectrogramPng(s, out.filePath("day.png"), SpectrogramLayout::kDefaultSize); });
    // The transforms alone: the processor time no faster reading saves.
    std::vector<double> re(1024), im(1024);
    const double cpu0 = daybench::cpuSeconds(RUSAGE_SELF);
    for (size_t b = 0; b < s.blocks.size(); ++b) {
        for (int i = 0; i < 1024; ++i) re[size_t(i)] = double((i * 7 + int(b)) % 301 - 150), im[size_t(i)] = 0;
        fft::transform(re, im, 1024);
    }
    const double transforms = daybench::cpuSeconds(RUSAGE_SELF) - cpu0;
    std::printf("summary %.3f s, CSV %.3f s, PNG %.3f s; the %zu transforms alone take %.3f s of processor time\n",
                summary, csv, png, s.blocks.size(), transforms);
    // The window's zoom: a stretch read again at one column per pixel of a
    // 1440-pixel plot, from 12:00.
    for (int64_t ms : {shortestStretchMs(s, 1440), int64_t(3600000), int64_t(6 * 3600000)}) {
        const double t = daybench::median(1, [&] { readDayStretch(s, 12 * 3600000LL, 12 * 3600000LL + ms, 1440); });
        std::printf("zoom of %.0f min read again: %.3f s\n", ms / 60000.0, t);
    }
    std::printf("%s", qPrintable(report));
    return 0;
}
