// The data check ("CheckDati") over a 24-hour day against grep on the same
// file in the same run, runs taken in turn so that both see the same load.
#include "analysis/datachecker.h"
#include "daybench.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString path = daybench::dayFile();
    const int runs = 7;
    daybench::grepSeconds(path, 1);  // warm the cache
    std::vector<double> grep, check, ratio;
    DataChecker::Outcome out;
    int64_t progressCalls = 0;
    for (int i = 0; i < runs; ++i) {
        grep.push_back(daybench::grepSeconds(path, 1));
        check.push_back(daybench::median(1, [&] {
            progressCalls = 0;
            out = DataChecker().check(path, [&](int64_t, int64_t) { ++progressCalls; return true; });
        }));
        ratio.push_back(check.back() / grep.back());
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf("%s: %.0f MB, %d runs each\n", qPrintable(path), QFileInfo(path).size() / 1e6, runs);
    daybench::report("grep -c '^#FINE TRASFORMATA'", median(grep), median(grep));
    daybench::report("CheckDati", median(check), median(grep));
    std::printf("  median of the per-run ratios %.2f x grep; %lld transforms, \"%s\", TAcqSec %s, %lld progress calls\n",
                median(ratio), (long long)out.transforms, qPrintable(out.message),
                out.acqSec ? qPrintable(*out.acqSec) : "-", (long long)progressCalls);
    return 0;
}
