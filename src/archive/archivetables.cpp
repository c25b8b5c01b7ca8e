/*
 * Turns day records and anomalies into CSV text in the C locale and into an aligned table in the
 * user's locale. writeText saves either to a file. The table counts each day's anomalies by
 * station and date. Number formatting goes through fixed, which leaves NaN as an empty field and
 * writes infinities as "inf" or "-inf".
 */
#include "archive/archivetables.h"

#include "base/numbers.h"
#include "archive/catalog.h"

#include <QLocale>
#include <QSaveFile>
#include <QStringList>
#include <cmath>
#include <map>

namespace archive {

namespace {

QString fixed(double v, int decimals) {
    if (std::isnan(v)) return {};
    // Infinity occurs in an anomaly's score when its MAD is zero.
    if (std::isinf(v)) return v > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return QLocale::c().toString(v, 'f', decimals);
}

QString padded(const QString& s, int width, bool right) {
    return right ? s.rightJustified(width, u' ') : s.leftJustified(width, u' ');
}

}  // namespace

// States other than Missing and Failed give an empty text.
QString stateText(const DayRecord& day) {
    switch (day.state) {
    case DayState::Missing: return QStringLiteral("file scomparso");
    case DayState::Failed: return QStringLiteral("illeggibile: ") + day.error;
    default: return {};
    }
}

QString daysCsv(const std::vector<DayRecord>& days) {
    QString out = QStringLiteral("stazione,data,copertura_%,blocchi,buchi");
    for (int b = 0; b < kBands; ++b) out += u',' + bandName(b);
    out += u'\n';
    const QLocale c = QLocale::c();
    for (const DayRecord& d : days) {
        // Unreadable days are left out of the CSV. Days without slots keep their row but get empty
        // band fields.
        if (d.state == DayState::Failed) continue;
        out += d.station + u',' + dateKey(d.date) + u',' + fixed(d.coveragePercent, 2) + u',' + c.toString(d.blocks) +
               u',' + c.toString(d.gaps);
        for (int b = 0; b < kBands; ++b) out += u',' + (d.hasSlots() ? fixed(d.dayLevel(b), 3) : QString());
        out += u'\n';
    }
    return out;
}

QString anomaliesCsv(const std::vector<Anomaly>& anomalies) {
    QString out = QStringLiteral("stazione,data,inizio,banda,livello_dB,mediana_dB,eccesso_dB,punteggio\n");
    for (const Anomaly& a : anomalies)
        out += a.station + u',' + dateKey(a.date) + u',' + slotTime(a.slot) + u',' + bandName(a.band) + u',' +
               fixed(a.level, 3) + u',' + fixed(a.median, 3) + u',' + fixed(a.excess, 3) + u',' + fixed(a.score, 2) +
               u'\n';
    return out;
}

QString daysTable(const std::vector<DayRecord>& days, const std::vector<Anomaly>& anomalies) {
    // Counts anomalies per station and date; days without any show 0.
    std::map<std::pair<QString, QDate>, int> flagged;
    for (const Anomaly& a : anomalies) ++flagged[{a.station, a.date}];
    // The minimums keep the columns at least as wide as the "Stazione" heading and a 10-character
    // date.
    int nameWidth = 8, dateWidth = 10;
    for (const DayRecord& d : days) {
        nameWidth = std::max(nameWidth, int(d.station.size()));
        dateWidth = std::max(dateWidth, int(num::shortDate(d.date).size()));
    }
    QStringList lines;
    lines << padded(QStringLiteral("Stazione"), nameWidth, false) + QStringLiteral("  ") +
                 padded(QStringLiteral("Data"), dateWidth, false) + QStringLiteral("  Copertura  Blocchi  Buchi  Anomalie  Stato");
    for (const DayRecord& d : days) {
        const auto it = flagged.find({d.station, d.date});
        // Here QLocale() is the user's locale, so digit grouping follows it, unlike the CSV.
        lines << padded(d.station, nameWidth, false) + QStringLiteral("  ") + padded(num::shortDate(d.date), dateWidth, false) +
                     QStringLiteral("  ") + padded(num::format(d.coveragePercent, QStringLiteral("0.00")) + QStringLiteral(" %"), 9, true) +
                     QStringLiteral("  ") + padded(QLocale().toString(d.blocks), 7, true) + QStringLiteral("  ") +
                     padded(QLocale().toString(d.gaps), 5, true) + QStringLiteral("  ") +
                     padded(QLocale().toString(it == flagged.end() ? 0 : it->second), 8, true) + QStringLiteral("  ") +
                     stateText(d);
    }
    return lines.join(u'\n') + u'\n';
}

// QSaveFile writes to a temporary file and replaces path only on commit, so a failed or short
// write leaves any existing file as it was.
bool writeText(const QString& path, const QString& text, QString* error) {
    QSaveFile f(path);
    const QByteArray bytes = text.toUtf8();
    const bool ok = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
    if (!ok && error) *error = f.errorString();
    return ok;
}

}  // namespace archive
