/*
 * Keeps per-station day summaries in SQLite through the sql wrapper. open and openExisting
 * validate the file with check, which reads the application id, user version and object count and
 * then runs quick_check. open creates the schema in an empty file, and for a foreign or damaged
 * one renames it aside and tries once more. station maps names to ids, store rewrites a day row
 * and its slot rows in one transaction, and days reads them back, attaching slot rows through a
 * date index. Every failure passes through fail, which keeps the last message in error_.
 */
#include "archive/catalog.h"

#include "overview/bands.h"

#include <QFile>
#include <QLocale>
#include <QtEndian>
#include <cstring>
#include <map>

namespace archive {

namespace {

// band_0_10, …: the columns of the ten bands.
QByteArray bandColumns(const char* separator, const char* suffix = "") {
    // With separator ", " and suffix " REAL" this gives "band_0_10 REAL, band_10_20 REAL, …".
    // Column b spans b*10 to b*10+10.
    QByteArray out;
    for (int b = 0; b < kBands; ++b) {
        if (b > 0) out += separator;
        out += "band_" + QByteArray::number(b * 10) + '_' + QByteArray::number(b * 10 + 10) + suffix;
    }
    return out;
}

// Stores kBins floats as their raw 4-byte bit patterns in little-endian order, so the blob reads
// back the same on any host byte order. memcpy moves the bits without treating a float as an
// integer in place.
QByteArray spectrumBlob(const float* values) {
    QByteArray blob(kBins * 4, Qt::Uninitialized);
    for (int i = 0; i < kBins; ++i) {
        uint32_t bits;
        std::memcpy(&bits, values + i, 4);
        qToLittleEndian(bits, blob.data() + 4 * i);
    }
    return blob;
}

// A blob of any other size, including an empty or NULL one, is refused and out is left untouched.
// This keeps the NaN fill that days() put there.
bool readSpectrum(const QByteArray& blob, float* out) {
    if (blob.size() != kBins * 4) return false;
    for (int i = 0; i < kBins; ++i) {
        const uint32_t bits = qFromLittleEndian<uint32_t>(blob.constData() + 4 * i);
        std::memcpy(out + i, &bits, 4);
    }
    return true;
}

// Round-trips the state column. Every state other than Missing and Failed is written "ok", and
// stateOf reads any unknown text back as Summarised.
const char* stateText(DayState s) {
    switch (s) {
    case DayState::Missing: return "missing";
    case DayState::Failed: return "failed";
    default: return "ok";
    }
}

DayState stateOf(const QString& text) {
    if (text == QLatin1String("missing")) return DayState::Missing;
    if (text == QLatin1String("failed")) return DayState::Failed;
    return DayState::Summarised;
}

}  // namespace

// The C locale keeps keys as ASCII yyyy-MM-dd, so string comparison in SQL matches date order.
// Text that does not parse gives an invalid QDate.
QString dateKey(const QDate& d) { return QLocale::c().toString(d, QStringLiteral("yyyy-MM-dd")); }
QDate dateFromKey(const QString& text) { return QLocale::c().toDate(text, QStringLiteral("yyyy-MM-dd")); }

// damaged_ only turns on here, and stays on until open or openExisting resets it.
bool Catalog::fail(const sql::Error& e) {
    damaged_ = damaged_ || e.damaged();
    return fail(e.message);
}

// Always returns false, so callers can write "return fail(...)".
bool Catalog::fail(const QString& why) {
    error_ = why;
    return false;
}

Catalog::Check Catalog::check(QString* why) {
    sql::Error e;
    // Runs a one-row query and returns its first column. On error it sets e and returns -1, and a
    // query that yields no row also counts as an error.
    auto number = [&](const char* q) -> int64_t {
        sql::Statement st = db_.prepare(q, e);
        if (e) return -1;
        if (!st.step()) {
            e = st.error() ? st.error() : sql::Error{1, QStringLiteral("risposta vuota")};
            return -1;
        }
        return st.integer(0);
    };
    const int64_t app = number("PRAGMA application_id");
    // Once e is set the remaining queries are skipped, so the first error is the one judged.
    const int64_t version = e ? -1 : number("PRAGMA user_version");
    const int64_t objects = e ? -1 : number("SELECT count(*) FROM sqlite_master");
    if (e) {
        // A non-damaged error, such as a busy or unreadable file, is Failed and leaves the file
        // alone. A damaged one means the file is not a usable database, so it is Foreign.
        if (!e.damaged()) return fail(e), Check::Failed;
        *why = QStringLiteral("è danneggiato o non è un database (%1)").arg(e.message);
        return Check::Foreign;
    }
    // Empty only when there are no schema objects and no application id, as in a new or
    // zero-length file. A file with tables but id 0 fails the next test and is Foreign.
    if (objects == 0 && app == 0) return Check::Empty;
    if (app != kApplicationId) {
        *why = QStringLiteral("non è un catalogo dell'archivio");
        return Check::Foreign;
    }
    if (version != kVersion) {
        *why = QStringLiteral("è di un'altra versione (%1, questa legge la %2)").arg(version).arg(kVersion);
        return Check::Foreign;
    }
    // Any verdict other than "ok", or no row at all, marks the file as damaged. An error from
    // quick_check counts as that verdict only when it is a damaged error. Any other error is
    // Failed.
    sql::Statement st = db_.prepare("PRAGMA quick_check", e);
    const QString verdict = !e && st.step() ? st.text(0) : QString();
    if (!e) e = st.error();
    if (e && !e.damaged()) return fail(e), Check::Failed;
    if (verdict != QLatin1String("ok")) {
        *why = QStringLiteral("è danneggiato (%1)").arg(verdict.isEmpty() ? st.error().message : verdict);
        return Check::Foreign;
    }
    return Check::Ours;
}

bool Catalog::createSchema() {
    // The schema is built in one transaction, so a failure rolls back and leaves the file without
    // partial tables.
    const QByteArray schema =
        "BEGIN;"
        "PRAGMA application_id = " + QByteArray::number(kApplicationId) + ";"
        "PRAGMA user_version = " + QByteArray::number(kVersion) + ";"
        "CREATE TABLE stations(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, folder TEXT);"
        "CREATE TABLE days(station INTEGER NOT NULL REFERENCES stations(id), date TEXT NOT NULL,"
        " path TEXT NOT NULL, size INTEGER, mtime_ms INTEGER, head BLOB, tail BLOB,"
        " state TEXT NOT NULL, error TEXT, recordings INTEGER, blocks INTEGER, coverage REAL,"
        " gaps INTEGER, sample_rate REAL, PRIMARY KEY(station, date)) WITHOUT ROWID;"
        "CREATE TABLE slots(station INTEGER NOT NULL, date TEXT NOT NULL, slot INTEGER NOT NULL,"
        " coverage REAL, blocks INTEGER, " + bandColumns(", ", " REAL") + ", spectrum BLOB,"
        " PRIMARY KEY(station, date, slot)) WITHOUT ROWID;"
        "COMMIT;";
    if (const sql::Error e = db_.exec(schema.constData())) {
        db_.exec("ROLLBACK");
        return fail(e);
    }
    return true;
}

// Makes at most two attempts. The first is on the file as found. If it is foreign or damaged, the
// file is renamed to path.guasto and reopened at the same path. The second attempt never sets a
// file aside again.
bool Catalog::open(const QString& path, QString* notice, QString* error) {
    path_ = path;
    error_.clear();
    damaged_ = false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (const sql::Error e = db_.open(path)) {
            if (error) *error = e.message;
            return fail(e);
        }
        QString why;
        const Check c = check(&why);
        if (c == Check::Failed) {  // busy, unreadable: not a verdict on the file
            if (error) *error = error_;
            db_.close();
            return false;
        }
        if (c == Check::Ours || (c == Check::Empty && createSchema())) {
            // Readers (the window) go on while a writer (the command line) updates.
            db_.exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
            return true;
        }
        // Empty here means createSchema failed, so the file is not renamed. A file still foreign
        // on the second attempt is given up as well.
        if (c == Check::Empty || attempt == 1) break;
        db_.close();
        const QString aside = path + QStringLiteral(".guasto");
        // An older .guasto is removed first, because QFile::rename does not overwrite an existing
        // target.
        QFile::remove(aside);
        if (!QFile::rename(path, aside)) {
            fail(QStringLiteral("il catalogo %1 %2 e non si può mettere da parte").arg(path, why));
            break;
        }
        // These companion files belonged to the old database and are removed so they are not taken
        // as the new file's.
        for (const char* companion : {"-wal", "-shm", "-journal"}) QFile::remove(path + QLatin1String(companion));
        if (notice)
            *notice = QStringLiteral("Il catalogo %1 %2: messo da parte come %3, ne faccio uno nuovo.").arg(path, why, aside);
    }
    db_.close();
    if (error) *error = error_;
    return false;
}

// A missing path fails before db_.open is called. Empty and foreign files are refused and never
// set aside or rebuilt.
bool Catalog::openExisting(const QString& path, QString* error) {
    path_ = path;
    error_.clear();
    damaged_ = false;
    if (!QFile::exists(path)) {
        fail(QStringLiteral("file inesistente"));
    } else if (const sql::Error e = db_.open(path, true)) {
        fail(e);
    } else {
        QString why;
        const Check c = check(&why);
        if (c == Check::Ours) return true;
        if (c != Check::Failed) fail(c == Check::Empty ? QStringLiteral("non è un catalogo dell'archivio") : why);
    }
    db_.close();
    if (error) *error = error_;
    return false;
}

// Finds the station by name. If it exists and a folder is given, the stored folder is overwritten,
// while an empty folder leaves it as it was. An unknown name is inserted, with a NULL folder when
// none is given.
std::optional<int64_t> Catalog::station(const QString& name, const QString& folder) {
    sql::Error e;
    sql::Statement find = db_.prepare("SELECT id FROM stations WHERE name = ?1", e);
    if (e) return fail(e), std::nullopt;
    find.bind(1, name);
    if (find.step()) {
        const int64_t id = find.integer(0);
        if (!folder.isEmpty()) {
            sql::Statement set = db_.prepare("UPDATE stations SET folder = ?1 WHERE id = ?2", e);
            if (e || (e = set.bind(1, folder).bind(2, id).run())) return fail(e), std::nullopt;
        }
        return id;
    }
    if (find.error()) return fail(find.error()), std::nullopt;
    sql::Statement add = db_.prepare("INSERT INTO stations(name, folder) VALUES(?1, ?2)", e);
    if (e) return fail(e), std::nullopt;
    add.bind(1, name);
    if (folder.isEmpty()) add.bindNull(2); else add.bind(2, folder);
    if ((e = add.run())) return fail(e), std::nullopt;
    // find is reset and run again to read the id of the row just inserted.
    return find.reset(), find.bind(1, name), find.step() ? std::optional<int64_t>(find.integer(0)) : std::nullopt;
}

// Names are sorted. If a step fails, the names read so far are returned and error() holds the
// reason.
QStringList Catalog::stations() {
    QStringList names;
    sql::Error e;
    sql::Statement st = db_.prepare("SELECT name FROM stations ORDER BY name", e);
    if (e) return fail(e), names;
    while (st.step()) names << st.text(0);
    if (st.error()) fail(st.error());
    return names;
}

// The station is looked up or created before the transaction begins. INSERT OR REPLACE overwrites
// the row keyed by (station, date). The day's slot rows are then deleted and rewritten, so slots
// no longer in the record do not linger. Any early return leaves the transaction uncommitted.
bool Catalog::store(const DayRecord& day) {
    const std::optional<int64_t> id = station(day.station);
    if (!id) return false;
    sql::Transaction t(db_);
    // begun() holds the error from BEGIN and is empty when the transaction started.
    if (t.begun()) return fail(t.begun());
    sql::Error e;
    sql::Statement put = db_.prepare(
        "INSERT OR REPLACE INTO days(station, date, path, size, mtime_ms, head, tail, state, error,"
        " recordings, blocks, coverage, gaps, sample_rate) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)",
        e);
    if (e) return fail(e);
    const QString date = dateKey(day.date);
    put.bind(1, *id).bind(2, date).bind(3, day.path).bind(4, day.file.size).bind(5, day.file.mtimeMs);
    put.bind(6, day.file.head).bind(7, day.file.tail).bind(8, QString::fromLatin1(stateText(day.state)));
    put.bind(9, day.error).bind(10, int64_t(day.recordings)).bind(11, day.blocks).bind(12, day.coveragePercent);
    put.bind(13, int64_t(day.gaps)).bind(14, day.sampleRate);
    if ((e = put.run())) return fail(e);
    sql::Statement drop = db_.prepare("DELETE FROM slots WHERE station = ?1 AND date = ?2", e);
    if (e || (e = drop.bind(1, *id).bind(2, date).run())) return fail(e);
    if (day.hasSlots()) {
        const QByteArray insert = "INSERT INTO slots(station, date, slot, coverage, blocks, " + bandColumns(", ") +
                                  ", spectrum) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)";
        sql::Statement slot = db_.prepare(insert.constData(), e);
        if (e) return fail(e);
        for (int s = 0; s < kSlots; ++s) {
            // Skips a slot that has no blocks and no positive coverage. A NaN coverage counts as
            // none.
            if (day.slotBlocks[size_t(s)] == 0 && !(day.slotCoverage[size_t(s)] > 0)) continue;
            slot.bind(1, *id).bind(2, date).bind(3, int64_t(s)).bind(4, day.slotCoverage[size_t(s)]);
            slot.bind(5, int64_t(day.slotBlocks[size_t(s)]));
            for (int b = 0; b < kBands; ++b) slot.bind(6 + b, day.levels.empty() ? std::nan("") : day.level(s, b));
            // A spectrum is stored only when one exists and the slot has blocks. A slot with
            // coverage but no blocks gets NULL.
            if (const float* sp = day.slotSpectrum(s); sp && day.slotBlocks[size_t(s)] > 0)
                slot.bind(16, spectrumBlob(sp));
            else
                slot.bindNull(16);
            if ((e = slot.run())) return fail(e);
        }
    }
    if ((e = t.commit())) return fail(e);
    return true;
}

// Changes only the state column, and keeps the other columns and the slot rows. If the day has no
// row, nothing is created, yet the call still returns true. An unknown station name is added.
bool Catalog::markMissing(const QString& stationName, const QDate& date) {
    const std::optional<int64_t> id = station(stationName);
    if (!id) return false;
    sql::Error e;
    sql::Statement st = db_.prepare("UPDATE days SET state = 'missing' WHERE station = ?1 AND date = ?2", e);
    if (e || (e = st.bind(1, *id).bind(2, dateKey(date)).run())) return fail(e);
    return true;
}

// An unknown station returns an empty list without setting an error, and unlike store it creates
// nothing.
std::vector<DayRecord> Catalog::days(const QString& stationName, const QDate& from, const QDate& to, bool withSlots,
                                     bool withSpectrum) {
    std::vector<DayRecord> out;
    sql::Error e;
    sql::Statement find = db_.prepare("SELECT id FROM stations WHERE name = ?1", e);
    if (e) return fail(e), out;
    if (!find.bind(1, stationName).step()) {
        if (find.error()) fail(find.error());
        return out;
    }
    const int64_t id = find.integer(0);
    // Open ends as the widest keys.
    const QString low = from.isValid() ? dateKey(from) : QStringLiteral("0000-00-00");
    const QString high = to.isValid() ? dateKey(to) : QStringLiteral("9999-99-99");
    sql::Statement st = db_.prepare(
        "SELECT date, path, size, mtime_ms, head, tail, state, error, recordings, blocks, coverage, gaps, sample_rate"
        " FROM days WHERE station = ?1 AND date >= ?2 AND date <= ?3 ORDER BY date",
        e);
    if (e) return fail(e), out;
    st.bind(1, id).bind(2, low).bind(3, high);
    std::map<QString, size_t> index;
    while (st.step()) {
        DayRecord d;
        d.station = stationName;
        d.date = dateFromKey(st.text(0));
        d.path = st.text(1);
        d.file.size = st.integer(2);
        d.file.mtimeMs = st.integer(3);
        d.file.head = st.blob(4);
        d.file.tail = st.blob(5);
        d.state = stateOf(st.text(6));
        d.error = st.text(7);
        d.recordings = int(st.integer(8));
        d.blocks = st.integer(9);
        d.coveragePercent = st.real(10);
        d.gaps = int(st.integer(11));
        d.sampleRate = st.real(12);
        // Each slot starts with zero blocks, zero coverage and NaN levels, and NaN spectra when
        // asked for. Slots without a stored row therefore read as empty.
        if (withSlots) {
            d.slotBlocks.assign(kSlots, 0);
            d.slotCoverage.assign(kSlots, 0.0);
            d.levels.assign(size_t(kSlots) * kBands, std::nan(""));
            if (withSpectrum) d.spectrum.assign(size_t(kSlots) * kBins, std::nanf(""));
        }
        // Maps each date key to the record's position in out, so slot rows can find their day.
        index[st.text(0)] = out.size();
        out.push_back(std::move(d));
    }
    // A failed step discards everything read and returns an empty list.
    if (st.error()) return fail(st.error()), std::vector<DayRecord>();
    if (!withSlots || out.empty()) return out;

    // Column layout: date, slot, coverage and blocks, then the kBands levels at 4 to 3+kBands,
    // then spectrum at 4+kBands.
    const QByteArray query = "SELECT date, slot, coverage, blocks, " + bandColumns(", ") +
                             (withSpectrum ? ", spectrum" : "") +
                             " FROM slots WHERE station = ?1 AND date >= ?2 AND date <= ?3";
    sql::Statement rows = db_.prepare(query.constData(), e);
    if (e) return fail(e), std::vector<DayRecord>();
    rows.bind(1, id).bind(2, low).bind(3, high);
    QString lastKey;
    DayRecord* day = nullptr;
    while (rows.step()) {
        const QString key = rows.text(0);
        // The query has no ORDER BY, so rows may come in any order. lastKey skips the map search
        // for consecutive rows of the same date. Rows of an unknown date or a slot outside 0 to
        // kSlots-1 are ignored.
        if (key != lastKey) {
            const auto it = index.find(key);
            day = it == index.end() ? nullptr : &out[it->second];
            lastKey = key;
        }
        const int64_t s = rows.integer(1);
        if (!day || s < 0 || s >= kSlots) continue;
        day->slotCoverage[size_t(s)] = rows.real(2);
        day->slotBlocks[size_t(s)] = int32_t(rows.integer(3));
        for (int b = 0; b < kBands; ++b) day->levels[size_t(s) * kBands + size_t(b)] = rows.real(4 + b);
        if (withSpectrum) readSpectrum(rows.blob(4 + kBands), day->spectrum.data() + size_t(s) * kBins);
    }
    if (rows.error()) return fail(rows.error()), std::vector<DayRecord>();
    return out;
}

}  // namespace archive
