// The day overview read as one chunk and in chunks of a size chosen by the
// input, on one thread or several: the same summary, bit for bit. Input:
// two bytes of chunk size, a byte of thread count, then the file.
#include "fuzzsupport.h"
#include "overview/daysummary.h"
#include "summarydiff.h"

#include <QLocale>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    static const bool once = [] {
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        return true;
    }();
    (void)once;
    const QString path = fuzzsupport::writeInput(reinterpret_cast<const char*>(data) + 3, size - 3);
    DaySummaryOptions options;
    options.columns = 48;
    options.rows = 16;
    options.threads = 1;
    options.chunkBytes = int64_t(size) + 1;
    const DaySummary whole = summarizeDay(path, options);
    options.chunkBytes = 1 + (data[0] | data[1] << 8);
    options.threads = 1 + data[2] % 3;
    const std::string diff = summarydiff::difference(whole, summarizeDay(path, options));
    fuzzsupport::require(diff.empty(), diff.c_str());
    return 0;
}

#ifdef TV_LIBFUZZER
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    return stretchLine(data, size, maxSize, seed, 3);
}
#endif
