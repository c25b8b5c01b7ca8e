/*
 * Parses the command line into an Arguments record and then takes one of two paths. The first
 * exports a single day file on its own. The second opens or rebuilds the catalogue, imports
 * summaries, updates it from the station folders with progress on a terminal, loads the chosen
 * days and anomalies, prints the table and writes the optional CSV and PNG outputs. The lambdas
 * bad and unusable print a reason and return exit code 2 or 1. Any import or read failure, missing
 * folder or failed output makes the result Unusable, even after the table has been printed.
 */
#include "archive/archiviocli.h"

#include "archive/archivedata.h"
#include "archive/archiveupdate.h"
#include "archive/archivetables.h"
#include "archive/exchange.h"
#include "archive/trendimage.h"
#include "overview/bands.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QLocale>
#include <cmath>

namespace archivio {

namespace {

using namespace archive;

// Prefixes every message written to err and appears in the usage text.
const char* const kName = "terravigil-archivio";

// Goes to out for --help, which then exits 0, and to err after every argument error.
void usage(QTextStream& s) {
    s << "uso: " << kName << " CARTELLA... [--catalog FILE] [--days USCITA.csv] [--anomalies USCITA.csv]\n"
      << "       [--png USCITA.png] [--from AAAA-MM-GG] [--to AAAA-MM-GG] [--threshold K] [--band DA-A]\n"
      << "     " << kName << " --export FILE_GIORNALIERO USCITA [--station NOME]\n"
      << "     " << kName << " --import RIEPILOGO... --catalog FILE [uscite come sopra]\n"
      << "Una CARTELLA per stazione (NOME=CARTELLA, o il nome della cartella). Aggiorna il catalogo\n"
      << "(archivio.sqlite nella prima cartella), stampa la tabella dei giorni; --days e --anomalies\n"
      << "scrivono i CSV, --png l'andamento delle bande. Anomalia: oltre K deviazioni robuste (3)\n"
      << "e almeno 3 dB sopra la mediana dello stesso intervallo nei 14 giorni precedenti con dati.\n"
      << "Uscita: 0 fatto, 1 catalogo, cartella, file o uscita inutilizzabile, 2 argomenti errati.\n";
}

// Filled by the parse loop. An empty string means the option or output was not given, a null date
// means an open end, and band -1 means no band was chosen. rule keeps its own default k unless
// --threshold replaces it.
struct Arguments {
    QStringList folders, imports;
    QString catalog, days, anomalies, png, exportFile, exportOut, station;
    QDate from, to;
    AnomalyRule rule;
    int band = -1;
};

// Callback for updateCatalog that redraws a single status line on err, and draws nothing when err
// is not a terminal.
class Progress {
public:
    Progress(QTextStream& err, bool terminal) : err_(err), terminal_(terminal) {}
    bool operator()(const UpdateProgress& p) {
        if (!terminal_) return true;
        // bytesDone * 100 / bytesToRead, so 30 of 120 bytes shows 25. With nothing to read it
        // shows 100 instead of dividing by zero.
        const int percent = p.bytesToRead > 0 ? int(p.bytesDone * 100 / p.bytesToRead) : 100;
        // Carriage return plus the erase-line escape puts the cursor at column 0 and clears the
        // line, so each update overwrites the last one.
        err_ << "\r\x1b[K" << QStringLiteral("Lettura: %1 di %2 file, %3 % %4")
                                 .arg(p.filesDone).arg(p.filesToRead).arg(percent).arg(QFileInfo(p.reading).fileName());
        err_.flush();
        shown_ = true;
        // Returns true on every call, whether or not anything was drawn.
        return true;
    }
    // Erases the status line only if one was drawn, so the next messages start on a clean line.
    // Call it once updateCatalog has returned.
    void clear() {
        if (shown_) err_ << "\r\x1b[K";
        err_.flush();
    }

private:
    QTextStream& err_;
    bool terminal_;
    bool shown_ = false;
};

}  // namespace

int run(const QStringList& argv, QTextStream& out, QTextStream& err, bool terminal) {
    Arguments a;
    auto bad = [&](const QString& why) {
        err << kName << ": " << why << '\n';
        usage(err);
        err.flush();
        return BadArguments;
    };
    // Positional arguments go to folders until --import is seen. After that every positional
    // becomes a summary to import, so station folders must come before --import.
    QStringList* list = &a.folders;
    for (qsizetype i = 0; i < argv.size(); ++i) {
        QString arg = argv[i];
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            usage(out);
            return Done;
        }
        if (arg == QLatin1String("--import")) {
            list = &a.imports;
            continue;
        }
        // A lone "-" and anything not starting with '-' are positional. "-x" is an error.
        if (!arg.startsWith(QLatin1String("--"))) {
            if (arg.startsWith(u'-') && arg.size() > 1) return bad(QStringLiteral("opzione sconosciuta: %1").arg(arg));
            *list << arg;
            continue;
        }
        QString value;
        // "--opt=value" splits at the first '='. Otherwise the next argument is taken as the
        // value, even when it starts with "--". An option at the very end with no value is an
        // error.
        const qsizetype eq = arg.indexOf(u'=');
        if (eq > 0) {
            value = arg.mid(eq + 1);
            arg.truncate(eq);
        } else if (i + 1 < argv.size()) {
            value = argv[++i];
        } else {
            return bad(QStringLiteral("manca il valore di %1").arg(arg));
        }
        // The C locale makes "2.5" parse whatever the user's locale, while "2,5" fails.
        const QLocale c = QLocale::c();
        if (arg == QLatin1String("--catalog")) a.catalog = value;
        else if (arg == QLatin1String("--days")) a.days = value;
        else if (arg == QLatin1String("--anomalies")) a.anomalies = value;
        else if (arg == QLatin1String("--png")) a.png = value;
        else if (arg == QLatin1String("--station")) a.station = value;
        else if (arg == QLatin1String("--export")) {
            // --export takes two values: the one already read and the following argument. With
            // "--export=day out", the output is still the next argument.
            if (i + 1 >= argv.size()) return bad(QStringLiteral("--export: servono FILE_GIORNALIERO e USCITA"));
            a.exportFile = value;
            a.exportOut = argv[++i];
        } else if (arg == QLatin1String("--from") || arg == QLatin1String("--to")) {
            const QDate d = dateFromKey(value);
            if (!d.isValid()) return bad(QStringLiteral("%1: serve una data AAAA-MM-GG").arg(arg));
            (arg == QLatin1String("--from") ? a.from : a.to) = d;
        } else if (arg == QLatin1String("--threshold")) {
            bool ok = false;
            a.rule.k = c.toDouble(value, &ok);
            // !(k > 0) also rejects NaN, and isfinite rejects infinity, so only a positive finite
            // threshold is kept.
            if (!ok || !(a.rule.k > 0) || !std::isfinite(a.rule.k))
                return bad(QStringLiteral("--threshold: serve un numero maggiore di zero (punto decimale)"));
        } else if (arg == QLatin1String("--band")) {
            const auto bands = parseBands(value);
            const std::vector<Band> known = defaultBands();
            a.band = -1;
            // Accepted only when value parses to exactly one band whose ends equal one of
            // defaultBands(). a.band becomes that band's position in the list. Anything else,
            // including several bands, leaves -1.
            for (size_t b = 0; bands && bands->size() == 1 && b < known.size(); ++b)
                if (known[b].from == bands->front().from && known[b].to == bands->front().to) a.band = int(b);
            if (a.band < 0) return bad(QStringLiteral("--band: una delle bande 0-10, 10-20, ... 90-100"));
        } else {
            return bad(QStringLiteral("opzione sconosciuta: %1").arg(arg));
        }
    }
    // Unlike bad, prints no usage text and yields exit 1.
    auto unusable = [&](const QString& why) {
        err << kName << ": " << why << '\n';
        err.flush();
        return Unusable;
    };

    // Export mode refuses folders and imports. The station defaults to the name of the folder
    // holding the day file, so /data/nord/day gives "nord".
    if (!a.exportFile.isEmpty()) {
        if (!a.folders.isEmpty() || !a.imports.isEmpty()) return bad(QStringLiteral("--export va da solo"));
        QString station = a.station;
        if (station.isEmpty()) station = QFileInfo(QFileInfo(a.exportFile).absolutePath()).fileName();
        if (station.isEmpty()) return bad(QStringLiteral("--export: manca il nome della stazione (--station)"));
        QString why;
        return exportDay(a.exportFile, station, a.exportOut, &why) ? Done : unusable(why);
    }
    // --station outside export mode is a usage error rather than being ignored.
    if (!a.station.isEmpty()) return bad(QStringLiteral("--station vale solo con --export"));
    // A reversed range is refused only when both ends are given.
    if (a.from.isValid() && a.to.isValid() && a.from > a.to) return bad(QStringLiteral("--from è dopo --to"));
    std::vector<Station> stations;
    // A folder argument that cannot be parsed stops the run with exit 2 before any catalogue is
    // opened.
    for (const QString& f : a.folders) {
        QString why;
        const auto s = parseStation(f, &why);
        if (!s) return bad(why);
        stations.push_back(*s);
    }
    // The default catalogue lives in the first station folder. A run with only --import and no
    // folder must give --catalog.
    if (a.catalog.isEmpty()) {
        if (stations.empty()) return bad(QStringLiteral("servono una CARTELLA o --catalog"));
        a.catalog = QDir(stations.front().folder).filePath(QStringLiteral("archivio.sqlite"));
    }

    Catalog catalog;
    QString notice, why;
    // open may set aside a foreign or damaged file and make a new one. notice reports this, and
    // the run goes on.
    if (!catalog.open(a.catalog, &notice, &why)) return unusable(a.catalog + QStringLiteral(": ") + why);
    if (!notice.isEmpty()) err << notice << '\n';
    bool failures = false;
    // Imports run before the update, so the table that follows includes the imported days. A
    // failed summary is reported and counted as a failure, while an error on the catalogue itself
    // stops the run.
    if (!a.imports.isEmpty()) {
        const ImportReport r = importSummaries(catalog, a.imports);
        for (const QString& f : r.failures) err << kName << ": " << f << '\n';
        if (!r.error.isEmpty()) return unusable(a.catalog + QStringLiteral(": ") + r.error);
        out << QStringLiteral("Importati %1 giorni.").arg(r.days) << '\n';
        failures = !r.failures.isEmpty();
    }
    Progress progress(err, terminal);
    UpdateOptions options;
    options.progress = [&](const UpdateProgress& p) { return progress(p); };
    // Runs even with no stations, as in an import-only run.
    const UpdateReport report = updateCatalog(catalog, stations, options);
    progress.clear();
    for (const QString& n : report.notes) err << kName << ": " << n << '\n';
    for (const DayUpdate& d : report.days)
        if (d.change == DayChange::Failed) err << kName << ": " << d.path << ": " << d.error << '\n';
    // Per-file failures are printed before the report's own error is checked, so they appear even
    // when the run then stops.
    if (!report.error.isEmpty()) return unusable(a.catalog + QStringLiteral(": ") + report.error);
    failures = failures || report.count(DayChange::Failed) > 0 || report.missingFolders > 0;
    // Counts only files actually read: new, grown and replaced. Unchanged, vanished and failed
    // files are left out.
    const int read = report.count(DayChange::New) + report.count(DayChange::Grown) + report.count(DayChange::Replaced);
    out << QStringLiteral("Catalogo %1: letti %2 file (nuovi %3, cresciuti %4, cambiati %5), invariati %6, scomparsi %7, illeggibili %8")
               .arg(a.catalog).arg(read).arg(report.count(DayChange::New)).arg(report.count(DayChange::Grown))
               .arg(report.count(DayChange::Replaced)).arg(report.count(DayChange::Unchanged))
               .arg(report.count(DayChange::Vanished)).arg(report.count(DayChange::Failed))
        << '\n';

    // Names come from the folders in argument order. With no folders, every station in the
    // catalogue is shown. Duplicates are removed so a station given twice loads once.
    QStringList names;
    for (const Station& s : stations) names << s.name;
    if (names.isEmpty()) names = catalog.stations();
    names.removeDuplicates();
    const ArchiveData data = loadArchive(catalog, names, a.from, a.to, false, a.rule);
    if (!data.error.isEmpty()) return unusable(a.catalog + QStringLiteral(": ") + data.error);
    std::vector<DayRecord> days;
    std::vector<Anomaly> anomalies;
    // Days and anomalies of all stations are concatenated in station order for the table and both
    // CSVs.
    for (const StationDays& s : data.stations) {
        days.insert(days.end(), s.days.begin(), s.days.end());
        anomalies.insert(anomalies.end(), s.anomalies.begin(), s.anomalies.end());
    }
    out << daysTable(days, anomalies);
    out << QStringLiteral("Anomalie: %1").arg(anomalies.size()) << '\n';
    out.flush();

    // An empty path means the output was not asked for and counts as success. A write failure is
    // reported on err and returns false.
    auto write = [&](const QString& path, const QString& text) {
        QString e;
        if (path.isEmpty() || writeText(path, text, &e)) return true;
        err << kName << ": " << path << ": " << e << '\n';
        return false;
    };
    // && short-circuits: if the days CSV fails, neither the anomalies CSV nor the PNG is written.
    bool written = write(a.days, daysCsv(days)) && write(a.anomalies, anomaliesCsv(anomalies));
    if (written && !a.png.isEmpty()) {
        DayRange range;
        // Uses the given ends or else the first and last days in the data. count is inclusive, so
        // first == last gives 1 and thirty days later gives 31. With no valid end it is 0.
        range.first = a.from.isValid() ? a.from : data.first;
        const QDate last = a.to.isValid() ? a.to : data.last;
        range.count = range.first.isValid() && last.isValid() ? int(range.first.daysTo(last)) + 1 : 0;
        TrendChoice choice;
        choice.band = a.band;
        QImageWriter writer(a.png, "png");
        if (!writer.write(renderTrend(data, range, choice, QSize(1600, 560)))) {
            err << kName << ": " << a.png << ": " << writer.errorString() << '\n';
            written = false;
        }
    }
    err.flush();
    // Exit 1 even when the table and outputs were written, if any import, file read or folder
    // failed.
    return written && !failures ? Done : Unusable;
}

}  // namespace archivio
