#include "meters/filterstore.h"

#include "app/numbers.h"
#include "app/settings.h"

namespace filterstore {
namespace {
QString key(const char* stem, int r) { return QString::fromLatin1(stem) + QString::number(r); }
const QString& section() {
    static const QString s = QString::fromLatin1(kSection);
    return s;
}
}  // namespace

std::vector<FilterRow> restore() {
    std::vector<FilterRow> rows;
    for (int r = 0; r < FilterTable::kRows; ++r) {
        const auto number = num::toDouble(GetSetting(section(), key("StatoFiltro", r), QString()));
        const auto state = number ? num::toInt16(*number) : std::nullopt;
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

void save(const FilterTable::Rows& rows) {
    for (int r = 0; r < FilterTable::kRows; ++r) {
        const FilterRow& row = rows[size_t(r)];
        SaveSetting(section(), key("StatoFiltro", r), row.enabled ? QStringLiteral("1") : QStringLiteral("0"));
        SaveSetting(section(), key("TFreqInizioFiltro", r), row.start);
        SaveSetting(section(), key("TFreqFineFiltro", r), row.end);
        SaveSetting(section(), key("TAttenuazioneFiltro", r), row.attenuation);
    }
}

}  // namespace filterstore
