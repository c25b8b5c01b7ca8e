/*
 * Checks, parses, formats and stores the four SEED codes. check() runs checkOne() on each code in
 * turn and returns the first refusal. parse() splits the typed text, reuses check() and also
 * demands a channel. fromSettings() and saveToSettings() read and write the same four keys of the
 * "MiniSEED" section. bandCode() and channelForRate() build the channel used when none is set.
 */
#include "mseed/seedcodes.h"

#include "base/settings.h"

#include <QStringList>

namespace {

const QString kMseedSection = QStringLiteral("MiniSEED");
const QString kNetworkKey = QStringLiteral("Rete");
const QString kStationKey = QStringLiteral("Stazione");
const QString kLocationKey = QStringLiteral("Posizione");
const QString kChannelKey = QStringLiteral("Canale");

// Empty when the code fits, else an Italian message. Length is tested before the characters, so
// station "TRVGXX" (6 characters, limits 1 and 5) is refused with "da 1 a 5 caratteri".
QString checkOne(const QString& what, const QString& code, int least, int most) {
    if (code.size() < least || code.size() > most) {
        const QString length = least == most ? QStringLiteral("%L1 caratteri").arg(most)
                               : least == 0  ? QStringLiteral("al massimo %L1 caratteri").arg(most)
                                             : QStringLiteral("da %L1 a %L2 caratteri").arg(least).arg(most);
        return QStringLiteral("codice %1 \"%2\" non valido: servono %3").arg(what, code, length);
    }
    // Only ASCII capitals and digits pass, so lower-case or accented letters are refused. An empty
    // code passes this loop, which matters only for the location, whose least length is 0.
    for (QChar c : code)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return QStringLiteral("codice %1 \"%2\" non valido: solo lettere maiuscole A-Z e cifre 0-9").arg(what, code);
    return {};
}

}  // namespace

QString SeedCodes::text() const {
    return network + u'.' + station + u'.' + location + u'.' + (channel.isEmpty() ? QStringLiteral("…") : channel);
}

namespace seedcodes {

QString check(const SeedCodes& codes) {
    // The order is network, station, location, channel, and the first non-empty message wins. An
    // empty channel yields an empty string and so never refuses.
    for (const QString& why : {checkOne(QStringLiteral("di rete"), codes.network, 1, 2),
                               checkOne(QStringLiteral("di stazione"), codes.station, 1, 5),
                               checkOne(QStringLiteral("di posizione"), codes.location, 0, 2),
                               codes.channel.isEmpty() ? QString()
                                                       : checkOne(QStringLiteral("di canale"), codes.channel, 3, 3)})
        if (!why.isEmpty()) return why;
    return {};
}

std::optional<SeedCodes> parse(const QString& text, QString* why) {
    // split() keeps empty parts, so "XX.TRVG..GFZ" gives four parts with an empty location, while
    // "XX.TRVG.00" gives three and is refused.
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4) {
        if (why) *why = QStringLiteral("servono quattro codici separati da punti: RETE.STAZIONE.POSIZIONE.CANALE");
        return std::nullopt;
    }
    SeedCodes c{parts[0], parts[1], parts[2], parts[3]};
    QString problem = check(c);
    // check() lets an empty channel follow the rate, but typed text must name one: "XX.TRVG.00."
    // splits into four parts yet is refused here.
    if (problem.isEmpty() && c.channel.isEmpty()) problem = QStringLiteral("manca il codice di canale");
    if (!problem.isEmpty()) {
        if (why) *why = problem;
        return std::nullopt;
    }
    return c;
}

QChar bandCode(double rate) {
    // SEED's band codes for sensors with a corner period under 10 s.
    if (rate >= 1000) return u'G';
    // The tests go from the top down, so each band covers its bound up to the one above. For
    // example 200 gives E, 250 gives D, and 1 gives L (not above 1, but above 0.5). Zero or
    // negative rates give V.
    if (rate >= 250) return u'D';
    if (rate >= 80) return u'E';
    if (rate >= 10) return u'S';
    if (rate > 1) return u'M';
    if (rate > 0.5) return u'L';
    return u'V';
}

// For example, 100 samples/s gives "EFZ".
QString channelForRate(double rate) { return QString(bandCode(rate)) + QStringLiteral("FZ"); }

SeedCodes fromSettings() {
    // A default-constructed SeedCodes supplies the value for any missing key. Its channel is
    // empty, so a missing "Canale" follows the rate.
    const SeedCodes d;
    SeedCodes c;
    c.network = GetSetting(kMseedSection, kNetworkKey, d.network);
    c.station = GetSetting(kMseedSection, kStationKey, d.station);
    c.location = GetSetting(kMseedSection, kLocationKey, d.location);
    c.channel = GetSetting(kMseedSection, kChannelKey, d.channel);
    return c;
}

bool saveToSettings(const SeedCodes& codes, QString* why) {
    const bool ok = SaveSettings(kMseedSection, {{kNetworkKey, codes.network},
                                            {kStationKey, codes.station},
                                            {kLocationKey, codes.location},
                                            {kChannelKey, codes.channel}});
    // The store's error text is fetched only when the save failed and the caller asked for it.
    if (!ok && why) *why = SettingsStore::instance().error();
    return ok;
}

}  // namespace seedcodes
