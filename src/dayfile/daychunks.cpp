#include "dayfile/daychunks.h"

#include <algorithm>
#include <iterator>

std::vector<int64_t> dayChunkStarts(DayReader& reader, int64_t size, int64_t chunkBytes) {
    using dayformat::LineKind;
    std::vector<int64_t> starts{0};
    std::string_view line;
    for (int64_t nominal = std::max<int64_t>(chunkBytes, 1); nominal < size; nominal += std::max<int64_t>(chunkBytes, 1)) {
        reader.seek(nominal - 1);
        reader.next(line);  // the rest of the line that holds `nominal`
        int64_t cut = -1;
        int32_t run[1024];
        for (;;) {
            if (reader.nextIntegers(run, std::size(run), INT32_MIN, INT32_MAX) > 0) continue;
            if (!reader.next(line)) break;
            const LineKind kind = dayformat::classify(line);
            // A cut over-long line is one bad line, never a marker to cut at.
            if (!reader.truncated() && kind != LineKind::Sample && kind != LineKind::Comment) {
                cut = reader.pos();
                break;
            }
        }
        if (cut < 0 || cut >= size) break;
        starts.push_back(cut);
        nominal = std::max(nominal, cut);
    }
    starts.push_back(size);
    return starts;
}
