/*
 * Moves day summaries between catalogue files. exportDay summarises one day file into a new
 * single-day catalogue, written under a .part name and then renamed over the target.
 * importSummaries copies every day of every station from other catalogue files into an open one. A
 * source that cannot be opened or read is added to failures and the import goes on, but a failed
 * store in the target stops it at once.
 */
#include "archive/exchange.h"

#include "archive/archiveupdate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace archive {

bool exportDay(const QString& dayFile, const QString& station, const QString& out, QString* error, int threads) {
    const DayRecord day = summariseDayFile(dayFile, station, threads);
    if (day.state == DayState::Failed) {
        if (error) *error = dayFile + QStringLiteral(": ") + day.error;
        return false;
    }
    // Written beside the target and renamed over it: a reader never sees half a file.
    const QString temp = out + QStringLiteral(".part");
    // Removes any leftover .part file and its SQLite companion files, so the new catalogue starts
    // empty and ends up holding only this day.
    for (const char* companion : {"", "-wal", "-shm", "-journal"}) QFile::remove(temp + QLatin1String(companion));
    QString why;
    bool ok = false;
    {
        // The scope closes the Catalog before the journal mode is changed and the file is renamed.
        Catalog c;
        ok = c.open(temp, nullptr, &why) && c.store(day);
        if (!ok && why.isEmpty()) why = c.error();
    }
    if (ok) {
        // One self-contained file: no write-ahead log needed beside it.
        sql::Db db;
        // An Error converts to true on failure, hence the negations.
        ok = !db.open(temp) && !db.exec("PRAGMA journal_mode = DELETE");
        db.close();
        // The target is removed first because QFile::rename does not replace an existing file.
        QFile::remove(out);
        ok = ok && QFile::rename(temp, out);
        if (!ok) why = QStringLiteral("non si può scrivere il file");
    }
    if (!ok) {
        QFile::remove(temp);
        if (error) *error = out + QStringLiteral(": ") + why;
    }
    return ok;
}

ImportReport importSummaries(Catalog& catalog, const QStringList& files) {
    ImportReport r;
    for (const QString& file : files) {
        Catalog other;
        QString why;
        if (!other.openExisting(file, &why)) {
            r.failures << file + QStringLiteral(": ") + why;
            continue;
        }
        for (const QString& station : other.stations()) {
            const std::vector<DayRecord> days = other.days(station, {}, {}, true, true);
            // A read error skips this file's remaining stations, and the file is then listed among
            // the failures below.
            if (!other.error().isEmpty()) break;
            for (const DayRecord& d : days) {
                if (!catalog.store(d)) {
                    r.error = catalog.error();
                    return r;
                }
                ++r.days;
            }
            if (!days.empty() && !r.stations.contains(station)) r.stations << station;
        }
        if (!other.error().isEmpty()) r.failures << file + QStringLiteral(": ") + other.error();
    }
    return r;
}

}  // namespace archive
