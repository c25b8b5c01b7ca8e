#pragma once
// What the day-file fuzz targets share: the input as a file on disk (the
// readers take paths), a check that stops the run at the first
// disagreement, and a mutation that stretches a line past the readers'
// 64 KiB limit, which libFuzzer's own byte edits almost never reach.
#include "dayfile/dayreader.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <algorithm>
#include <fstream>
#include <random>
#include <unistd.h>

namespace fuzzsupport {

// One file per process in the temporary folder, rewritten for every input
// and removed when the process ends.
inline QString writeInput(const char* data, size_t size) {
    struct File {
        std::string path;
        ~File() { ::unlink(path.c_str()); }
    };
    static const File file{[] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/terravigil-fuzz-" + std::to_string(::getpid()) + ".txt";
    }()};
    std::ofstream(file.path, std::ios::binary | std::ios::trunc).write(data, std::streamsize(size));
    return QString::fromStdString(file.path);
}

inline void require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "readers disagree: %s\n", what);
    std::abort();
}

}  // namespace fuzzsupport

#ifdef TV_LIBFUZZER
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

// One time in eight: a line (past the `keep` header bytes) grows to about
// the readers' limit, a few bytes either side of it or well past it, by
// repeating its last byte before its line end.
inline size_t stretchLine(uint8_t* data, size_t size, size_t maxSize, unsigned seed, size_t keep) {
    std::minstd_rand rng(seed);
    constexpr size_t kMax = DayReader::kMaxLine;
    if (rng() % 8 != 0 || size <= keep || maxSize < kMax + 4096) return LLVMFuzzerMutate(data, size, maxSize);
    size_t start = keep + rng() % (size - keep);
    while (start > keep && data[start - 1] != '\n' && data[start - 1] != '\r') --start;
    size_t end = start;
    while (end < size && data[end] != '\n' && data[end] != '\r') ++end;
    const size_t deltas[] = {kMax - 1, kMax, kMax + 1, kMax + 2, kMax + 1 + rng() % 4000};
    const size_t want = deltas[rng() % std::size(deltas)];
    if (want <= end - start) return LLVMFuzzerMutate(data, size, maxSize);
    const size_t grow = std::min(want - (end - start), maxSize - size);
    const uint8_t fill = end > start ? data[end - 1] : ' ';
    std::memmove(data + end + grow, data + end, size - end);
    std::memset(data + end, fill, grow);
    return size + grow;
}
#endif
