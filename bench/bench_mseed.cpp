// The miniSEED export of a 24-hour day against grep on the same file in the
// same run (rounds alternate the two), with the output's size against the
// text's and the peak memory of the process.
#include "daybench.h"
#include "mseed/mseedexport.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstring>
#include <sys/resource.h>
#include <thread>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString path = daybench::dayFile();
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    QTemporaryDir out;
    const QString mseed = out.filePath("day.mseed");
    std::printf("%s: %.0f MB, %u threads\n", qPrintable(path), QFileInfo(path).size() / 1e6,
                std::thread::hardware_concurrency());
    const double before = daybench::peakMB();
    daybench::grepSeconds(path, 1);  // warm the cache
    MseedResult r;
    // The machine is shared: processor time is reported beside wall time,
    // as it depends less on what else runs.
    std::vector<double> ratios, cpuRatios;
    for (int i = 0; i < rounds; ++i) {
        const double grepCpu0 = daybench::cpuSeconds(RUSAGE_CHILDREN);
        const double grep = daybench::grepSeconds(path, 1);
        const double grepCpu = daybench::cpuSeconds(RUSAGE_CHILDREN) - grepCpu0;
        const double cpu0 = daybench::cpuSeconds(RUSAGE_SELF);
        const double ours = daybench::median(1, [&] { r = exportMiniSeed(path, mseed, MseedOptions()); });
        const double cpu = daybench::cpuSeconds(RUSAGE_SELF) - cpu0;
        if (r.outcome != MseedResult::Outcome::Done) {
            std::fprintf(stderr, "export failed: %s\n", qPrintable(r.error));
            return 1;
        }
        ratios.push_back(ours / grep);
        cpuRatios.push_back(cpu / grepCpu);
        std::printf("round %d: grep %.3f s (%.3f s cpu), export %.3f s (%.3f s cpu), ratio %.2f (cpu %.2f)\n", i + 1,
                    grep, grepCpu, ours, cpu, ours / grep, cpu / grepCpu);
    }
    std::sort(ratios.begin(), ratios.end());
    std::sort(cpuRatios.begin(), cpuRatios.end());
    const double text = double(QFileInfo(path).size());
    std::printf("median ratio %.2f (goal <= 5); processor time %.2f x grep's\n", ratios[ratios.size() / 2],
                cpuRatios[cpuRatios.size() / 2]);
    std::printf("miniSEED %.1f MB for %lld samples: %.3f bytes a sample, %.1f %% of the text (goal <= 25 %%)\n",
                double(r.bytes) / 1e6, qlonglong(r.samplesWritten), double(r.bytes) / double(r.samplesWritten),
                100.0 * double(r.bytes) / text);
    std::printf("peak memory %.0f MB (%.0f MB before the first export)\n%s", daybench::peakMB(), before,
                qPrintable(mseedReport(r)));
    return 0;
}
