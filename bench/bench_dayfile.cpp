// The day-file layer over a 24-hour day: the index pass (playback LOAD and
// the analysis window's "Load") and the line-counting pass (the data
// check), each against grep on the same file in the same run.
#include "dayfile/dayindex.h"
#include "dayfile/dayreader.h"
#include "dayfile/dayscanner.h"
#include "daybench.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString path = daybench::dayFile();
    const int runs = 5;
    const double grep = daybench::grepReference(path, runs);

    DayIndex index;
    const double load = daybench::median(runs, [&] { index.build(path, {}); });
    daybench::report("index (LOAD / Load)", load, grep);
    std::printf("  %lld blocks, %lld entries, index memory %.2f MB\n", (long long)index.blocks(),
                (long long)index.entryCount(), index.memoryBytes() / 1e6);

    int64_t lines = 0;
    const double counting = daybench::median(runs, [&] {
        DayScanner s;
        lines = 0;
        s.scan(path, true, [&](const DayScanner::Marker& m) { lines += m.linesBefore + 1; return true; });
        lines += s.trailingLines();
    });
    daybench::report("marker pass counting lines", counting, grep);
    std::printf("  %lld lines\n", (long long)lines);

    int64_t read = 0;
    const double reader = daybench::median(1, [&] {
        DayReader r;
        r.open(path);
        std::string_view line;
        while (r.next(line)) ++read;
    });
    daybench::report("reader, every line", reader, grep);
    return 0;
}
