/*
 * Parses and formats the frequency-band lists. parseBands() splits on commas, then each item on a
 * dash. bandText() prints both ends with 15 significant digits, so parseBands() reads back the
 * same numbers.
 */
#include "overview/bands.h"

#include <QStringList>
#include <cmath>

std::vector<Band> defaultBands() {
    std::vector<Band> bands;
    for (int k = 0; k < 10; ++k) bands.push_back({10.0 * k, 10.0 * (k + 1)});
    return bands;
}

std::optional<std::vector<Band>> parseBands(const QString& text, QString* error) {
    auto fail = [&](const QString& why) -> std::optional<std::vector<Band>> {
        if (error) *error = why;
        return std::nullopt;
    };
    std::vector<Band> bands;
    const QStringList items = text.split(u',');
    for (const QString& item : items) {
        // Splitting on "-" leaves no way to write a negative end: "-5-10" gives three parts and is
        // refused. Empty text gives one empty item and is refused as well.
        const QStringList ends = item.trimmed().split(u'-');
        bool okFrom = false, okTo = false;
        const double from = ends.size() == 2 ? ends[0].trimmed().toDouble(&okFrom) : 0.0;
        const double to = ends.size() == 2 ? ends[1].trimmed().toDouble(&okTo) : 0.0;
        if (!okFrom || !okTo || !std::isfinite(from) || !std::isfinite(to))
            return fail(QStringLiteral("banda \"%1\": serve DA-A in Hz, per esempio 10-20").arg(item.trimmed()));
        if (from < 0 || from >= to)
            return fail(QStringLiteral("banda \"%1\": serve 0 <= DA < A").arg(item.trimmed()));
        bands.push_back({from, to});
    }
    return bands;
}

QString bandText(const Band& band) {
    return QString::number(band.from, 'g', 15) + u'-' + QString::number(band.to, 'g', 15);
}
