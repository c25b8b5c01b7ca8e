/*
 * Brings the catalogue in line with the station folders. updateCatalog lists each folder and
 * compares every file's facts with the stored day. Unchanged days are reported straight away, and
 * vanished ones are marked missing. New, grown or replaced files become Jobs. summariseAll runs
 * the jobs on worker threads through summariseDayFile; the workers only read files, while the
 * calling thread stores each record and reports progress. A catalogue failure stops the update
 * with report.error.
 */
#include "archive/archiveupdate.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace archive {

std::optional<Station> parseStation(const QString& argument, QString* error) {
    Station s;
    const qsizetype eq = argument.indexOf(u'=');
    // A folder may hold "=" after its first "/".
    if (eq >= 0 && !argument.left(eq).contains(u'/')) {
        s.name = argument.left(eq).trimmed();
        s.folder = argument.mid(eq + 1);
    } else {
        s.folder = argument;
        // The name is the last path part after cleaning: "/data/nord/" gives "nord".
        s.name = QFileInfo(QDir::cleanPath(QDir(argument).absolutePath())).fileName();
    }
    if (s.name.isEmpty() || s.folder.isEmpty()) {
        if (error) *error = QStringLiteral("stazione \"%1\": serve NOME=CARTELLA o una cartella con un nome").arg(argument);
        return std::nullopt;
    }
    return s;
}

// Files whose name has no valid date are skipped. Of two files for one date the larger wins, and
// on equal size the one listed first by name. The map returns the files in date order.
std::vector<std::pair<QDate, QString>> dayFilesIn(const QString& folder, QStringList* notes) {
    std::map<QDate, QFileInfo> byDate;
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("TERRAVIGIL*.txt")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo& f : files) {
        const QDate d = dateOfDayFile(f.fileName());
        if (!d.isValid()) continue;
        auto [it, added] = byDate.try_emplace(d, f);
        if (added) continue;
        const QFileInfo& kept = f.size() > it->second.size() ? f : it->second;
        const QFileInfo& left = f.size() > it->second.size() ? it->second : f;
        if (notes)
            *notes << QStringLiteral("%1 e %2 sono dello stesso giorno: uso %3")
                          .arg(left.fileName(), kept.fileName(), kept.fileName());
        it->second = kept;
    }
    std::vector<std::pair<QDate, QString>> out;
    for (const auto& [d, f] : byDate) out.emplace_back(d, f.absoluteFilePath());
    return out;
}

QString changeText(DayChange c) {
    switch (c) {
    case DayChange::New: return QStringLiteral("nuovo");
    case DayChange::Unchanged: return QStringLiteral("invariato");
    case DayChange::Grown: return QStringLiteral("cresciuto");
    case DayChange::Replaced: return QStringLiteral("cambiato");
    case DayChange::Vanished: return QStringLiteral("scomparso");
    case DayChange::Failed: return QStringLiteral("illeggibile");
    }
    return {};
}

int UpdateReport::count(DayChange c) const {
    return int(std::count_if(days.begin(), days.end(), [c](const DayUpdate& d) { return d.change == c; }));
}

DayRecord summariseDayFile(const QString& path, const QString& station, int threads,
                           std::function<bool(int64_t, int64_t)> progress) {
    QString why;
    // The facts come first: a file that grows while it is read is read again next time.
    const FileFacts facts = readFileFacts(path, &why);
    DaySummaryOptions options = summaryOptions(threads);
    options.progress = std::move(progress);
    DaySummary s;
    if (facts.exists()) s = summarizeDay(path, options);
    DayRecord r;
    // A missing file, a summary that did not complete, or a completed one without a date each give
    // a Failed record carrying the reason.
    if (facts.exists() && s.outcome == DaySummary::Outcome::Completed && s.date.isValid()) {
        r = recordOf(s, station, facts);
    } else {
        r.station = station;
        r.path = QFileInfo(path).absoluteFilePath();
        r.file = facts;
        r.state = DayState::Failed;
        r.error = !facts.exists()                                   ? why
                  : s.outcome != DaySummary::Outcome::Completed     ? s.error
                                                                    : QStringLiteral("data del giorno sconosciuta");
        // A cancelled read keeps the summary's own message.
        if (s.outcome == DaySummary::Outcome::Cancelled) r.error = s.error;
    }
    // A record always gets a date when one can be found, falling back to the file name so it can
    // be keyed.
    if (!r.date.isValid()) r.date = s.date.isValid() ? s.date : dateOfDayFile(QFileInfo(path).fileName());
    return r;
}

namespace {

// size orders the work and sums the bytes for progress; change is what the report shows once the
// record is stored.
struct Job {
    QString station;
    QDate date;
    QString path;
    int64_t size = 0;
    DayChange change = DayChange::New;
};

// Runs the jobs on a few workers and stores each record on the calling
// thread as it arrives.
void summariseAll(Catalog& catalog, std::vector<Job>& jobs, const UpdateOptions& options, UpdateReport& report) {
    if (jobs.empty()) return;
    // Largest first, so a big file does not start last while the other workers sit idle.
    std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.size > b.size; });
    const int cores = options.threads > 0 ? options.threads : int(std::max(1u, std::thread::hardware_concurrency()));
    const int workers = std::min<int>(cores, int(jobs.size()));
    // Several small files side by side; a lone big one gets every core.
    const int perFile = std::max(1, cores / workers);

    UpdateProgress p;
    p.filesToRead = int(jobs.size());
    for (const Job& j : jobs) p.bytesToRead += j.size;
    std::atomic<bool> cancel{false};
    std::atomic<size_t> next{0};
    // Each worker's bytes read so far in its current file, so progress moves during long reads.
    std::vector<std::atomic<int64_t>> reading(static_cast<size_t>(workers));
    std::atomic<int64_t> finishedBytes{0};
    std::mutex m;
    std::condition_variable cv;
    // Finished records with their job index, handed from the workers to the calling thread under
    // m.
    std::deque<std::pair<size_t, DayRecord>> done;
    int running = workers;
    std::vector<QString> current(static_cast<size_t>(workers));

    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            // fetch_add gives each job index to exactly one worker; cancel is checked before each
            // new job is taken.
            for (size_t k; !cancel.load() && (k = next.fetch_add(1)) < jobs.size();) {
                {
                    std::lock_guard lock(m);
                    current[size_t(w)] = jobs[k].path;
                }
                DayRecord r = summariseDayFile(jobs[k].path, jobs[k].station, perFile, [&, w](int64_t bytes, int64_t) {
                    reading[size_t(w)] = bytes;
                    // Returning false makes the summary stop once cancel is set.
                    return !cancel.load();
                });
                reading[size_t(w)] = 0;
                finishedBytes += jobs[k].size;
                std::lock_guard lock(m);
                done.emplace_back(k, std::move(r));
                cv.notify_all();
            }
            std::lock_guard lock(m);
            --running;
            cv.notify_all();
        });
    }
    for (;;) {
        std::unique_lock lock(m);
        // Wakes for a new record, when the workers have ended, or after 100 ms to report progress.
        cv.wait_for(lock, std::chrono::milliseconds(100), [&] { return running == 0 || !done.empty(); });
        std::deque<std::pair<size_t, DayRecord>> arrived;
        // Swapping takes all queued records and releases the lock, so workers are not blocked
        // while the catalogue stores.
        arrived.swap(done);
        // Read under the same lock as the swap, so every record queued before the last worker
        // exited is in arrived before the loop breaks.
        const bool over = running == 0;
        for (const QString& c : current)
            if (!c.isEmpty()) p.reading = c;
        lock.unlock();
        for (auto& [k, record] : arrived) {
            const Job& j = jobs[k];
            // After a cancel, a Failed record is a read that was cut short; it is not stored, so
            // the next update reads it again.
            if (cancel.load() && record.state == DayState::Failed) continue;  // cut short, not broken
            // After a failed store, the remaining records are dropped.
            if (!report.error.isEmpty()) continue;
            if (!catalog.store(record)) {
                report.error = catalog.error();
                cancel = true;
                continue;
            }
            ++p.filesDone;
            report.days.push_back({j.station, record.date, j.path,
                                   record.state == DayState::Failed ? DayChange::Failed : j.change, record.error});
        }
        if (over) break;
        p.bytesDone = finishedBytes.load();
        for (const auto& r : reading) p.bytesDone += r.load();
        // A false return cancels the workers and marks the report cancelled; progress stops being
        // called after that.
        if (options.progress && !cancel.load() && !options.progress(p)) {
            cancel = true;
            report.cancelled = true;
        }
    }
    for (std::thread& t : threads) t.join();
    // The final call reports all bytes done, but only when the run neither failed nor was
    // cancelled.
    if (options.progress && !report.cancelled && report.error.isEmpty()) {
        p.bytesDone = p.bytesToRead;
        options.progress(p);
    }
}

}  // namespace

UpdateReport updateCatalog(Catalog& catalog, const std::vector<Station>& stations, const UpdateOptions& options) {
    UpdateReport report;
    std::vector<Job> jobs;
    for (const Station& st : stations) {
        const QFileInfo folder(st.folder);
        // An unmounted or mistyped folder says nothing of its days: none is marked missing.
        if (!folder.isDir()) {
            report.notes << QStringLiteral("%1: cartella %2 inesistente o illeggibile").arg(st.name, st.folder);
            ++report.missingFolders;
            continue;
        }
        // A catalogue failure returns at once; jobs queued for earlier stations are not read.
        if (!catalog.station(st.name, folder.absoluteFilePath())) {
            report.error = catalog.error();
            return report;
        }
        std::map<QDate, DayRecord> stored;
        for (DayRecord& d : catalog.days(st.name)) stored.emplace(d.date, std::move(d));
        if (!catalog.error().isEmpty()) {
            report.error = catalog.error();
            return report;
        }
        const auto files = dayFilesIn(st.folder, &report.notes);
        // Dates with a file now; stored dates absent from this set have vanished.
        std::map<QDate, bool> present;
        for (const auto& [date, path] : files) {
            present[date] = true;
            QString why;
            const FileFacts now = readFileFacts(path, &why);
            const auto it = stored.find(date);
            DayChange change = DayChange::New;
            if (it != stored.end()) {
                const FileChange c = compareFacts(it->second.file, now);
                // A day that came back, or moved to another name, is read again.
                if (c == FileChange::Unchanged && it->second.state != DayState::Missing && it->second.path == path) {
                    // Skipped files are reported from the stored record; a failed one keeps its
                    // old error.
                    const bool failed = it->second.state == DayState::Failed;
                    report.days.push_back({st.name, date, path, failed ? DayChange::Failed : DayChange::Unchanged,
                                           failed ? it->second.error : QString()});
                    continue;
                }
                // Any outcome other than Grown, including a missing day whose file returned or a
                // moved file, counts as Replaced.
                change = c == FileChange::Grown ? DayChange::Grown : DayChange::Replaced;
            }
            // A negative size counts as 0 for sorting and for the byte totals.
            jobs.push_back({st.name, date, path, std::max<int64_t>(now.size, 0), change});
        }
        for (const auto& [date, day] : stored) {
            // A day already marked missing is neither marked again nor reported.
            if (present.count(date) || day.state == DayState::Missing) continue;
            if (!catalog.markMissing(st.name, date)) {
                report.error = catalog.error();
                return report;
            }
            report.days.push_back({st.name, date, day.path, DayChange::Vanished, {}});
        }
    }
    summariseAll(catalog, jobs, options, report);
    return report;
}

}  // namespace archive
