#pragma once
// The four SEED codes that name a trace: network, station, location and
// channel ("XX.TRVG.00.GFZ"). SEED allows the capital letters A-Z and the
// digits 0-9 only: network 1-2 characters, station 1-5, location 0-2,
// channel exactly 3 (band, instrument, orientation).
//
// Defaults: network XX (the code for networks without an assigned one),
// station TRVG, location 00, channel from the sample rate: the band code
// for that rate (G for 1000-5000 samples/s, D for 250-1000, ...), F for a
// magnetometer (the loop antenna senses the magnetic field), Z.
#include <QString>
#include <optional>

struct SeedCodes {
    QString network = QStringLiteral("XX");
    QString station = QStringLiteral("TRVG");
    QString location = QStringLiteral("00");
    QString channel;  // empty: from the sample rate (channelForRate)

    // "NET.STA.LOC.CHA" (the channel shown as "…" while it follows the rate).
    QString text() const;
    bool operator==(const SeedCodes&) const = default;
};

namespace seedcodes {

// Why the codes are refused (Italian, for the user); empty when SEED allows
// them. An empty channel is allowed: it follows the rate.
QString check(const SeedCodes& codes);

// "NET.STA.LOC.CHA" as typed on the command line (the location may be
// empty: "XX.TRVG..GFZ"). Nullopt with *why set when it is not four codes
// that SEED allows.
std::optional<SeedCodes> parse(const QString& text, QString* why);

// The SEED band code for a sample rate of a short-period sensor.
QChar bandCode(double samplesPerSecond);
// The default channel for a rate: band code, "F", "Z".
QString channelForRate(double samplesPerSecond);

// The codes kept in the settings (section "MiniSEED", keys "Rete",
// "Stazione", "Posizione", "Canale"); a missing key is the default, an
// empty "Canale" follows the rate. Stored codes SEED does not allow are
// returned as stored: the export refuses them with check()'s message.
SeedCodes fromSettings();
// Stores them; false with *why when the settings file was not written.
bool saveToSettings(const SeedCodes& codes, QString* why);

}  // namespace seedcodes
