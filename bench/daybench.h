#pragma once
// Whole-day benchmarks: a generated 24-hour day file at the line rate and
// the reference every day-file pass is compared with in the same run,
// `grep -c '^#FINE TRASFORMATA'` on the same file with a warm cache.
#include "daygen/daygenerator.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <functional>
#include <vector>

namespace daybench {

// The day file: $TERRAVIGIL_BENCH_DAY, else generated once into the
// temporary folder (about 740 MB; never commit it).
inline QString dayFile() {
    QString path = qEnvironmentVariable("TERRAVIGIL_BENCH_DAY");
    if (path.isEmpty()) path = QDir::temp().filePath(QStringLiteral("terravigil-bench-day24.txt"));
    if (!QFileInfo::exists(path)) {
        std::fprintf(stderr, "generating %s (24 hours at 1280 samples/s)...\n", qPrintable(path));
        daygen::Plan plan;
        plan.seconds = 24 * 3600;
        plan.signal.sampleRate = 1280;
        plan.signal.frequency = 10;
        plan.signal.frequency2 = 50;
        plan.signal.amplitude2 = 100;
        plan.signal.noise = 5;
        QString error;
        if (!daygen::write(path, plan, nullptr, &error)) {
            std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(error));
            std::exit(1);
        }
    }
    return path;
}

// Median wall time of `runs` calls, in seconds.
inline double median(int runs, const std::function<void()>& f) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        const auto a = std::chrono::steady_clock::now();
        f();
        t.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// The reference pass: grep counting the block lines. Its output goes
// through a pipe: with output to /dev/null grep stops at the first match.
inline double grepSeconds(const QString& path, int runs) {
    const QByteArray cmd = "grep -c '^#FINE TRASFORMATA' '" + QFile::encodeName(path) + "'";
    return median(runs, [&] {
        FILE* p = popen(cmd.constData(), "r");
        char line[64];
        while (p && std::fgets(line, sizeof line, p)) {}
        if (!p || pclose(p) != 0) std::fprintf(stderr, "grep failed\n");
    });
}

inline void report(const char* what, double seconds, double grep) {
    std::printf("%-34s %8.3f s   %5.2f x grep\n", what, seconds, seconds / grep);
}

// The run's reference: warms the cache, times grep `runs` times and prints
// the file's size and grep's line; returns grep's median seconds.
inline double grepReference(const QString& path, int runs) {
    grepSeconds(path, 1);  // warm the cache
    const double grep = grepSeconds(path, runs);
    std::printf("%s: %.0f MB\n", qPrintable(path), QFileInfo(path).size() / 1e6);
    report("grep -c '^#FINE TRASFORMATA'", grep, grep);
    return grep;
}

// Processor seconds used so far by this process (RUSAGE_SELF), or by its
// waited-for children (RUSAGE_CHILDREN: grep).
inline double cpuSeconds(int who) {
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Peak resident memory so far, in MB (VmHWM).
inline double peakMB() {
    FILE* f = std::fopen("/proc/self/status", "r");
    char line[256];
    double kb = -1;
    while (f && std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::atof(line + 6);
    if (f) std::fclose(f);
    return kb / 1024.0;
}

}  // namespace daybench
