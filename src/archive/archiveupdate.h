#pragma once
// Bringing the catalogue up to date with the stations' folders. A day file
// whose size, time and fingerprint are as catalogued is not read again; a
// new, grown or replaced one is summarised (several files at once, each
// through the overview's parallel reader); a catalogued day whose file
// vanished is marked missing. Progress is reported and can cancel; each
// day is stored as soon as it is done, so a cancelled update keeps them.
#include "archive/catalog.h"

#include <functional>
#include <optional>
#include <vector>

namespace archive {

struct Station {
    QString name;
    QString folder;
};

// "NAME=DIR", or DIR named after its last folder. Null with *error when
// the name would be empty.
std::optional<Station> parseStation(const QString& argument, QString* error = nullptr);

// The day files in a folder (TERRAVIGILyyyy-m-d.txt), one per date: of two
// names for one date the longer file; *notes tells of the others.
std::vector<std::pair<QDate, QString>> dayFilesIn(const QString& folder, QStringList* notes = nullptr);

enum class DayChange { New, Unchanged, Grown, Replaced, Vanished, Failed };
QString changeText(DayChange c);  // Italian

struct DayUpdate {
    QString station;
    QDate date;
    QString path;
    DayChange change = DayChange::Unchanged;
    QString error;  // for Failed
};

struct UpdateProgress {
    int filesDone = 0;
    int filesToRead = 0;
    int64_t bytesDone = 0;
    int64_t bytesToRead = 0;
    QString reading;  // a file being read now
};

struct UpdateOptions {
    int threads = 0;  // 0: one per core
    // Called on the calling thread about every 100 ms; false cancels.
    std::function<bool(const UpdateProgress&)> progress;
};

struct UpdateReport {
    std::vector<DayUpdate> days;
    QStringList notes;   // folders that could not be listed, duplicate dates
    int missingFolders = 0;
    QString error;       // the catalogue failed: the update stopped
    bool cancelled = false;
    int count(DayChange c) const;
};

UpdateReport updateCatalog(Catalog& catalog, const std::vector<Station>& stations, const UpdateOptions& options = {});

// Summarises one day file for the archive (all cores unless told).
DayRecord summariseDayFile(const QString& path, const QString& station, int threads = 0,
                           std::function<bool(int64_t, int64_t)> progress = {});

}  // namespace archive
