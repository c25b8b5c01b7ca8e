// The day-file layer against the plain reading of the same bytes: the
// reader from a line chosen by the input, one line at a time or in runs of
// whole numbers; the scanner and the index at a read size chosen by the
// input. Input: a byte choosing the read size and the reading mode, a byte
// choosing the start line, then the file.
#include "dayfile/dayindex.h"
#include "dayfile/dayreader.h"
#include "dayfile/dayscanner.h"
#include "fuzzsupport.h"
#include "plainday.h"

#include <iterator>

using fuzzsupport::require;

namespace {

void checkReader(const QString& path, const plainday::Plain& p, size_t from, bool runs) {
    DayReader r;
    require(r.open(path) && r.seek(from < p.lines.size() ? p.lines[from].start : p.bytes.size()), "open");
    size_t i = from;
    std::string_view line;
    int32_t run[64];
    for (;;) {
        if (runs) {
            const size_t got = r.nextIntegers(run, std::size(run), -32768, 32767);
            for (size_t k = 0; k < got; ++k, ++i)
                require(i < p.lines.size() && !p.lines[i].bad() &&
                            dayformat::parseInteger(p.text(p.lines[i])) == run[k],
                        "reader: run of whole numbers");
            if (got > 0) continue;
        }
        if (!r.next(line)) break;
        require(i < p.lines.size(), "reader: a line too many");
        const plainday::Line& l = p.lines[i++];
        require(r.lineStart() == l.start && r.pos() == l.next, "reader: line position");
        require(r.truncated() == l.bad() && line == p.text(l), "reader: line text");
    }
    require(i == p.lines.size() && !r.failed(), "reader: lines missing");
}

void checkScanner(const QString& path, const plainday::Plain& p, size_t readSize) {
    size_t i = 0;
    int64_t since = 0;
    DayScanner scanner(readSize);
    const auto visit = [&](const DayScanner::Marker& m) {
        while (i < p.lines.size() && !p.marker(p.lines[i])) ++i, ++since;
        require(i < p.lines.size(), "scanner: a marker too many");
        const plainday::Line& l = p.lines[i++];
        require(m.lineStart == l.start && m.next == l.next && m.line == p.text(l), "scanner: marker position");
        require(m.linesBefore == since && m.lineNumber == int64_t(i), "scanner: line count");
        since = 0;
        return true;
    };
    require(scanner.scan(path, true, visit) == DayScanner::Result::Completed, "scanner: pass failed");
    for (; i < p.lines.size(); ++i, ++since) require(!p.marker(p.lines[i]), "scanner: a marker missed");
    require(scanner.trailingLines() == since, "scanner: trailing lines");

    DayIndex index;
    DayIndex::Options options;
    options.readSize = readSize;
    const DayIndex::Outcome outcome = index.build(path, options);
    require(outcome == DayIndex::Outcome::Completed || outcome == DayIndex::Outcome::Malformed, "index: pass failed");
    std::vector<int64_t> got;
    for (int64_t k = 0; k < index.entryCount(); ++k) got.push_back(index.entry(k));
    require(got == plainday::indexEntries(p), "index: entries");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static const size_t readSizes[] = {1, 2, 3, 7, 64, 4096, 65535, 65536, 65537, 1 << 20};
    const size_t readSize = readSizes[(data[0] & 0x7f) % std::size(readSizes)];
    const bool runs = data[0] & 0x80;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 2, qsizetype(size - 2));
    const plainday::Plain p = plainday::plain(bytes);
    const QString path = fuzzsupport::writeInput(bytes.constData(), size_t(bytes.size()));
    checkReader(path, p, p.lines.size() * data[1] / 256, runs);
    // Byte by byte over a large input takes long: not below 64 bytes then.
    checkScanner(path, p, bytes.size() > 4096 ? std::max<size_t>(readSize, 64) : readSize);
    return 0;
}

#ifdef TV_LIBFUZZER
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    return stretchLine(data, size, maxSize, seed, 2);
}
#endif
