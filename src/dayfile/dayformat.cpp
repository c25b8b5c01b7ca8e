/*
 * Splits the day file's marker lines into fields, as views into the line's own bytes, so each
 * result is valid only while those bytes are. blockFields splits around the first "(", markerTime
 * cuts between dashes, and parseNumber tries the exact integer scan before the locale-aware
 * reader.
 */
#include "dayfile/dayformat.h"

#include "base/numbers.h"

namespace dayformat {

namespace {
constexpr auto npos = std::string_view::npos;
}  // namespace

BlockFields blockFields(std::string_view line) {
    BlockFields f;
    const size_t open = line.find('(');
    const std::string_view head = line.substr(0, open);
    if (const size_t tick = head.find("Tick"); tick != npos && open != npos) {
        std::string_view t = head.substr(tick + 4);
        // A second "Tick" ends the tick text: head "Tick 5 Tick 7 " gives t " 5 Tick 7 ", then " 5
        // ".
        if (const size_t again = t.find("Tick"); again != npos) t = t.substr(0, again);
        f.tickText = t;
        if (const auto d = parseNumber(t)) f.tick = num::toInt32(*d);
    }
    // Without a "(", only the tick fields could have been set, and they are skipped as well.
    if (open == npos) return f;
    const std::string_view rest = line.substr(open + 1);
    const size_t close = rest.find(')');
    f.time = rest.substr(0, close);
    if (close == npos) return f;
    const std::string_view tail = rest.substr(close + 1);
    if (const size_t colon = tail.find(':'); colon != npos) f.offset = tail.substr(colon + 1);
    return f;
}

std::optional<std::string_view> markerTime(std::string_view line) {
    const size_t dash = line.find('-');
    if (dash == npos) return std::nullopt;
    const std::string_view rest = line.substr(dash + 1);
    return rest.substr(0, rest.find('-'));
}

std::optional<double> parseNumber(std::string_view line) {
    if (const auto v = parseInteger(line)) return double(*v);
    return num::toDouble(text(line));
}

}  // namespace dayformat
