/*
 * Exports a day file to miniSEED. It checks codes and record length, reads the whole file on
 * worker threads while the calling thread polls and reports progress, fits the timing of each
 * recording, and cuts every timed trace into packing runs for packAndWrite. The records go to a
 * QSaveFile that is committed only when everything succeeded. A single cancel flag, set when the
 * progress callback returns false, is shared by the reading and the packing; mseedReport turns the
 * result into Italian text.
 */
#include "mseed/mseedexport.h"

#include "mseed/daysamples.h"
#include "mseed/mseedpack.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <chrono>
#include <cmath>
#include <future>
#include <thread>

namespace {

constexpr double kDefaultRate = 1024;  // the analysis window's own default

// The date in the file's name ("TERRAVIGIL2016-11-21.txt"); null without one.
QDate nameDate(const QString& path) {
    // Matches the whole file name, case-insensitively, with a four-digit year and one- or
    // two-digit month and day; impossible numbers such as month 13 give an invalid QDate.
    static const QRegularExpression name(QStringLiteral("^TERRAVIGIL(\\d{4})-(\\d{1,2})-(\\d{1,2})\\.txt$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = name.match(QFileInfo(path).fileName());
    return m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()) : QDate();
}

// Takes r by value, so the counts already filled in stay in the returned result.
MseedResult fail(MseedResult r, MseedResult::Outcome o, const QString& why, const QString& where = {}) {
    r.outcome = o;
    r.error = why;
    r.failedPath = where;
    return r;
}

}  // namespace

MseedResult exportMiniSeed(const QString& dayPath, const QString& outPath, const MseedOptions& options) {
    MseedResult r;
    r.path = outPath;
    r.codes = options.codes;
    // An unusable record length is reported with the same outcome as refused codes.
    if (const QString why = seedcodes::check(options.codes); !why.isEmpty())
        return fail(r, MseedResult::Outcome::BadCodes, why);
    if (options.recordLength != 4096 && options.recordLength != 512)
        return fail(r, MseedResult::Outcome::BadCodes, QStringLiteral("lunghezza dei record: 4096 o 512 byte"));

    // Refuses to write over the day file itself, comparing canonical paths so links are resolved;
    // the existence test comes first because a missing file has no canonical path.
    if (QFileInfo::exists(outPath) && QFileInfo(outPath).canonicalFilePath() == QFileInfo(dayPath).canonicalFilePath())
        return fail(r, MseedResult::Outcome::Unusable, QStringLiteral("il file miniSEED non può prendere il posto del file giornaliero"), outPath);
    const unsigned threads = options.threads > 0 ? unsigned(options.threads) : std::max(1u, std::thread::hardware_concurrency());
    std::atomic<bool> cancel{false};
    std::atomic<int64_t> bytesDone{0};
    // At least one byte, so the progress ratio never divides by zero.
    const double fileSize = double(std::max<qint64>(QFileInfo(dayPath).size(), 1));
    // Reading is most of the work: 70 % of the bar, packing the rest.
    auto report = [&](double part) {
        // Once set, cancel stays set and report returns false from then on; packing workers call
        // it too, so the flag is atomic.
        if (options.progress && !options.progress(part)) cancel = true;
        return !cancel;
    };
    // fileDate comes from the name; a name without a date leaves it null.
    DaySamplesOptions read;
    read.threads = int(threads);
    read.chunkBytes = options.chunkBytes;
    read.fileDate = nameDate(dayPath);
    read.cancel = &cancel;
    read.bytesDone = &bytesDone;
    // The bar moves while the workers read.
    auto reading = std::async(std::launch::async, [&] { return readDaySamples(dayPath, read); });
    // Polls every 50 ms; report's return value is ignored here because the cancel flag is what
    // reaches the readers.
    while (reading.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
        report(0.7 * double(bytesDone.load()) / fileSize);
    DaySamples day = reading.get();
    // The flag is tested as well, because the callback can cancel during the last poll after the
    // readers finished.
    if (day.cancelled || cancel) return fail(r, MseedResult::Outcome::Cancelled, QStringLiteral("esportazione annullata"));
    if (!day.ok) return fail(r, MseedResult::Outcome::Unusable, day.error, dayPath);
    r.samplesInFile = day.samples;
    r.badLines = day.badLines;
    r.firstBadLines = day.firstBadLines;
    r.recordings = int(day.recordings.size());
    if (day.samples == 0)
        return fail(r, MseedResult::Outcome::Unusable, QStringLiteral("nessun campione: non è un file giornaliero"), dayPath);

    // Each recording's times; those without ticks take the rate of the others.
    std::vector<RecordingTiming> timing;
    // The day rate weights each measured rate by its samples: 1000 samples at 1024.5 and 3000 at
    // 1023.5 give (1024500 + 3070500) / 4000 = 1023.75.
    double measured = 0, weight = 0;
    for (const DaySamples::Recording& rec : day.recordings) {
        timing.push_back(fitRecording(rec.marks, options.zone, kDefaultRate));
        if (timing.back().rateMeasured) measured += timing.back().rate * double(rec.marks.samples), weight += double(rec.marks.samples);
    }
    r.rateMeasured = weight > 0;
    const double dayRate = weight > 0 ? measured / weight : kDefaultRate;
    for (size_t i = 0; i < timing.size(); ++i)
        if (!timing[i].rateMeasured) timing[i] = fitRecording(day.recordings[i].marks, options.zone, dayRate);
    // An empty channel code is chosen from the day rate.
    if (r.codes.channel.isEmpty()) r.codes.channel = seedcodes::channelForRate(dayRate);

    // Runs of samples for the packers: whole records' worth, a few per core.
    const int64_t runSamples = options.runSamples > 0 ? options.runSamples
                                                      : std::clamp<int64_t>(day.samples / (int64_t(threads) * 16), 1 << 16, 1 << 21);
    // By default a run is the day's samples over 16 runs per thread, held between 65536 and
    // 2097152: 100 million samples on 8 threads give 781250.
    std::vector<PackRun> runs;
    for (size_t i = 0; i < timing.size(); ++i) {
        const DaySamples::Recording& rec = day.recordings[i];
        // A recording with no timed trace is counted as untimed and none of its samples are
        // written.
        if (timing[i].traces.empty()) r.untimedSamples += rec.marks.samples;
        for (const TraceTime& t : timing[i].traces) {
            r.traces.push_back({int(i) + 1, t.startUs, t.rate, t.count});
            r.samplesWritten += t.count;
            for (int64_t off = 0; off < t.count; off += runSamples) {
                PackRun run;
                // A run's first sample in the file is the recording's start plus the trace's
                // offset plus the run's offset within the trace.
                run.first = rec.firstSample + t.first + off;
                run.count = std::min(runSamples, t.count - off);
                // The start is derived from the trace start rather than accumulated: offset 65536
                // at 1024 samples/s adds 64 s, 64000000 µs.
                run.startUs = t.startUs + int64_t(std::llround(double(off) * 1e6 / t.rate));
                run.rate = t.rate;
                runs.push_back(std::move(run));
            }
        }
    }
    if (runs.empty()) return fail(r, MseedResult::Outcome::Unusable, QStringLiteral("nessuna registrazione con il suo orario"), dayPath);

    // Written whole or not at all.
    QSaveFile out(outPath);
    // The day file is already fully read, so an output that cannot be opened fails before any
    // packing.
    if (!out.open(QIODevice::WriteOnly)) return fail(r, MseedResult::Outcome::Unusable, out.errorString(), outPath);
    std::atomic<size_t> packed{0};
    QString why;
    // Workers copy their samples straight from the day's chunks and advance the bar from 0.7 to
    // 0.98 as runs finish, which is why packed is atomic; the writer runs on this thread in run
    // order and counts whole records from the bytes.
    const bool done = packAndWrite(
        runs, r.codes, options.recordLength, int(threads),
        [&](int64_t first, int64_t n, int32_t* samples) { day.copy(first, n, samples); },
        [&] { return report(0.7 + 0.28 * double(++packed) / double(runs.size())); },
        [&](const QByteArray& records) {
            if (out.write(records) != records.size()) return false;
            r.bytes += records.size();
            r.records += records.size() / options.recordLength;
            return true;
        },
        &why);
    // A packing error comes first, then a write error when nothing was cancelled, else the run was
    // cancelled; in each case the temporary file is discarded.
    if (!done) {
        out.cancelWriting();
        if (!why.isEmpty()) return fail(r, MseedResult::Outcome::Unusable, why);
        if (!cancel) return fail(r, MseedResult::Outcome::Unusable, out.errorString(), outPath);
        return fail(r, MseedResult::Outcome::Cancelled, QStringLiteral("esportazione annullata"));
    }
    // Frees the samples before the commit.
    day = DaySamples();  // the text's samples are no longer needed
    if (!out.commit()) return fail(r, MseedResult::Outcome::Unusable, out.errorString(), outPath);
    report(1.0);
    r.outcome = MseedResult::Outcome::Done;
    return r;
}

// Numbers, dates and the rate are formatted with the default locale.
QString mseedReport(const MseedResult& r) {
    const QLocale l;
    QString s;
    s += QStringLiteral("miniSEED: %1\n").arg(r.path);
    s += QStringLiteral("Codici: %1\n").arg(r.codes.text());
    s += QStringLiteral("Registrazioni: %1, tracce: %2\n").arg(l.toString(r.recordings), l.toString(qlonglong(r.traces.size())));
    for (size_t i = 0; i < r.traces.size(); ++i) {
        const MseedTrace& t = r.traces[i];
        // Microseconds are truncated to milliseconds for display.
        const QDateTime start = QDateTime::fromMSecsSinceEpoch(t.startUs / 1000, QTimeZone::utc());
        s += QStringLiteral("  %1. registrazione %2, inizio %3Z, %4 campioni/s, %5 campioni\n")
                 .arg(l.toString(qlonglong(i + 1)), l.toString(t.recording),
                      l.toString(start, QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")),
                      l.toString(t.rate, 'f', 4), l.toString(qlonglong(t.samples)));
    }
    s += QStringLiteral("Campioni scritti: %1 di %2\n").arg(l.toString(qlonglong(r.samplesWritten)), l.toString(qlonglong(r.samplesInFile)));
    if (r.untimedSamples > 0)
        s += QStringLiteral("Campioni senza orario, non scritti: %1\n").arg(l.toString(qlonglong(r.untimedSamples)));
    // Shows the 1024 samples/s that kDefaultRate also holds.
    if (!r.rateMeasured)
        s += QStringLiteral("Frequenza non misurabile dai tick: %1 campioni/s presunti\n").arg(l.toString(1024));
    QString bad = l.toString(qlonglong(r.badLines));
    if (!r.firstBadLines.empty()) {
        QStringList lines;
        for (int64_t n : r.firstBadLines) lines << l.toString(qlonglong(n));
        // An ellipsis follows the list when there were more bad lines than line numbers listed.
        bad += QStringLiteral(" (righe %1%2)").arg(lines.join(QStringLiteral(", ")),
                                                   r.badLines > qlonglong(lines.size()) ? QStringLiteral(", …") : QString());
    }
    s += QStringLiteral("Righe errate saltate: %1\n").arg(bad);
    s += QStringLiteral("Record: %1, %2 byte\n").arg(l.toString(qlonglong(r.records)), l.toString(qlonglong(r.bytes)));
    return s;
}
