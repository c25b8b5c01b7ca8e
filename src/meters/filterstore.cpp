/*
 * Reads and writes the filter rows as settings in one section, each keyed by a stem plus the row
 * number.
 */
#include "meters/filterstore.h"

#include "base/numbers.h"
#include "base/settings.h"

namespace filterstore {
namespace {
// For example, key("StatoFiltro", 2) gives "StatoFiltro2".
QString key(const char* stem, int r) { return QString::fromLatin1(stem) + QString::number(r); }
const QString& section() {
    // The section text is built on the first call and reused afterwards.
    static const QString s = QString::fromLatin1(kSection);
    return s;
}
}  // namespace

std::vector<FilterRow> restore() {
    std::vector<FilterRow> rows;
    for (int r = 0; r < FilterTable::kRows; ++r) {
        const auto number = num::toDouble(GetSetting(section(), key("StatoFiltro", r), QString()));
        // A flag that does not fit in 16 bits counts as absent.
        const auto state = number ? num::toInt16(*number) : std::nullopt;
        // Reading stops at the first bad flag, so rows stored after it are not returned.
        if (!state || (*state != 0 && *state != 1)) break;
        FilterRow row;
        row.enabled = *state == 1;
        row.start = GetSetting(section(), key("TFreqInizioFiltro", r), QString());
        row.end = GetSetting(section(), key("TFreqFineFiltro", r), QString());
        row.attenuation = GetSetting(section(), key("TAttenuazioneFiltro", r), QString());
        rows.push_back(row);
    }
    return rows;
}

SettingsStore::Values values(const FilterTable::Rows& rows) {
    SettingsStore::Values values;
    for (int r = 0; r < FilterTable::kRows; ++r) {
        // rows is a fixed array of kRows, so every r is in range.
        const FilterRow& row = rows[size_t(r)];
        values.emplace_back(key("StatoFiltro", r), row.enabled ? QStringLiteral("1") : QStringLiteral("0"));
        values.emplace_back(key("TFreqInizioFiltro", r), row.start);
        values.emplace_back(key("TFreqFineFiltro", r), row.end);
        values.emplace_back(key("TAttenuazioneFiltro", r), row.attenuation);
    }
    return values;
}

}  // namespace filterstore
