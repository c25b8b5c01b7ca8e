#pragma once
// The catalogue of days: one SQLite file ("archivio.sqlite" in the data
// folder by default) keyed by station and date. Tables:
//   stations(id, name, folder)
//   days(station, date, path, size, mtime_ms, head, tail, state, error,
//        recordings, blocks, coverage, gaps, sample_rate)
//   slots(station, date, slot, coverage, blocks, band_0_10 … band_90_100,
//         spectrum)   -- only slots with data; spectrum: 101 float32 dB,
//                     -- little-endian, 0 … 100 Hz
// A file of another program or version, or a damaged one, is never
// trusted: it is set aside as FILE.guasto and a new catalogue is made, and
// the notice says so. Every value reaches SQL as a bound parameter.
#include "archive/dayrecord.h"
#include "archive/sqlitedb.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace archive {

class Catalog {
public:
    static constexpr int kVersion = 1;
    static constexpr int kApplicationId = 0x54564152;  // "TVAR"

    // Opens or creates the catalogue. False with *error when it cannot be
    // used at all; *notice tells of a file set aside and rebuilt.
    bool open(const QString& path, QString* notice = nullptr, QString* error = nullptr);
    // Opens an existing catalogue (a day's exported summary) without
    // rebuilding anything: false with *error when it is not one of ours.
    bool openExisting(const QString& path, QString* error = nullptr);
    void close() { db_.close(); }
    const QString& path() const { return path_; }

    // The station's id, created when new (its folder recorded when given).
    std::optional<int64_t> station(const QString& name, const QString& folder = QString());
    QStringList stations();

    // Replaces the station's day with the record (in one transaction).
    bool store(const DayRecord& day);
    // Marks the station's day as missing; its summary stays.
    bool markMissing(const QString& station, const QDate& date);

    // The station's days from `from` to `to` (null: open), in date order;
    // withSlots loads the slot data, withSpectrum the spectra as well.
    std::vector<DayRecord> days(const QString& station, const QDate& from = {}, const QDate& to = {},
                                bool withSlots = false, bool withSpectrum = false);

    // The last failure (Italian, for the user); damaged() when the file
    // turned out to be broken after it was opened.
    const QString& error() const { return error_; }
    bool damaged() const { return damaged_; }

private:
    enum class Check { Ours, Empty, Foreign, Failed };  // Failed: busy, unreadable (error_)
    Check check(QString* why);
    bool createSchema();
    bool fail(const sql::Error& e);
    bool fail(const QString& why);

    sql::Db db_;
    QString path_;
    QString error_;
    bool damaged_ = false;
};

QString dateKey(const QDate& d);  // yyyy-MM-dd, whatever the locale
QDate dateFromKey(const QString& text);

}  // namespace archive
