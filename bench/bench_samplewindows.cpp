// The conversion of recorder sample lines a window at a time, each variant
// the processor runs, over the samples of the benchmark day (its first
// 64 MB, in memory): nanoseconds per line, against the line by line
// variant in the same run.
#include "daybench.h"
#include "dayfile/samplewindows.h"

#include <QCoreApplication>
#include <QFile>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QFile f(daybench::dayFile());
    if (!f.open(QIODevice::ReadOnly)) return 1;
    const qint64 size = qEnvironmentVariableIntValue("BENCH_MB") > 0 ? qEnvironmentVariableIntValue("BENCH_MB") : 64;
    QByteArray bytes = f.read(size << 20);
    bytes.append(QByteArray(64, '\0'));  // readable bytes past the end
    const char* const begin = bytes.constData();
    const char* const end = begin + bytes.size() - 64;
    std::vector<int32_t> out(1 << 14);
    const int variants = samplewindows::detail::variantCount();
    std::vector<double> perLine(static_cast<size_t>(variants), 0.0);
    for (int v = 0; v < variants; ++v) {
        int64_t lines = 0;
        const double s = daybench::median(5, [&] {
            lines = 0;
            const char* p = begin;
            while (p < end) {
                const char* last = p;
                size_t got = 0;
                samplewindows::detail::convertWith(v, got, p, end, out.data(), out.size(), -32768, 32767, last);
                lines += int64_t(got);
                if (got == 0) {  // a marker line or the end: step past one line
                    while (p < end && *p != '\n') ++p;
                    ++p;
                }
            }
        });
        perLine[size_t(v)] = s * 1e9 / double(lines);
        std::printf("%-9s %6.2f ns a line (%lld lines, %.0f MB/s)\n", samplewindows::detail::variantName(v),
                    perLine[size_t(v)], (long long)lines, double(size << 20) / s / 1e6);
    }
    std::printf("widest against line by line (portable): %.2fx\n", perLine.front() / perLine.back());
    return 0;
}
