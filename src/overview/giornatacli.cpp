/*
 * Runs the day overview from the command line. It parses the arguments into summary, picture and
 * miniSEED options, reads the day with summarizeDay, prints its report, writes the requested CSV
 * and PNG, and last passes the file to the miniSEED step if that was asked for. An argument error
 * prints the reason and the usage to err and returns BadArguments. An unusable day or output
 * prints its path and reason and returns Unusable. The summary is sized to the default picture
 * before reading, so its columns and rows match the PNG's plot one to one.
 */
#include "overview/giornatacli.h"

#include "mseed/mseedcli.h"
#include "overview/bandcsv.h"
#include "overview/dayreport.h"
#include "overview/daysummary.h"
#include "overview/spectrogramimage.h"

#include <QLocale>
#include <cmath>
#include <optional>
#include <thread>

namespace giornata {

namespace {

const char* const kName = "terravigil-giornata";

void usage(QTextStream& s) {
    s << "uso: " << kName << " FILE_GIORNALIERO [--csv USCITA.csv] [--png USCITA.png]\n"
      << "       [--bands 0-10,10-20,...] [--rate CAMPIONI_AL_SECONDO] [--db-min DB --db-max DB]\n"
      << mseedcli::usage()
      << "Stampa il rapporto della giornata; --csv scrive la potenza per banda di ogni blocco,\n"
      << "--png lo spettrogramma delle 24 ore, colori dal 5° al 99,9° percentile o tra --db-min e --db-max.\n"
      << "Bande, frequenza e dB con il punto decimale.\n"
      << "Uscita: 0 fatto, 1 file inutilizzabile, 2 argomenti errati.\n";
}

}  // namespace

int run(const QStringList& args, QTextStream& out, QTextStream& err) {
    QString file, csv, png;
    DaySummaryOptions options;
    mseedcli::Request mseed;
    std::optional<double> dbMin, dbMax;
    // Every argument error passes through here, so the reason is always followed by the full usage
    // text on err.
    auto bad = [&](const QString& why) {
        err << kName << ": " << why << '\n';
        usage(err);
        err.flush();
        return BadArguments;
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString a = args[i];
        QString value;
        const bool option = a.startsWith(QLatin1String("--"));
        if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            usage(out);
            return Done;
        }
        // An option takes its value after '=' (--rate=100 gives 100) or from the next argument,
        // which is then skipped. An option given last with no '=' is refused.
        if (option) {
            const qsizetype eq = a.indexOf(u'=');
            if (eq > 0) {
                value = a.mid(eq + 1);
                a.truncate(eq);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                return bad(QStringLiteral("manca il valore di %1").arg(a));
            }
        }
        QString refused;
        // The miniSEED options are offered first. A non-empty refusal means takeOption knew the
        // option but not its value.
        if (mseedcli::takeOption(a, value, mseed, &refused)) {
            if (!refused.isEmpty()) return bad(refused);
        } else if (a == QLatin1String("--csv")) {
            csv = value;
        } else if (a == QLatin1String("--png")) {
            png = value;
        } else if (a == QLatin1String("--bands")) {
            QString why;
            const auto bands = parseBands(value, &why);
            if (!bands) return bad(QStringLiteral("--bands: ") + why);
            options.bands = *bands;
        } else if (a == QLatin1String("--rate")) {
            bool ok = false;
            options.sampleRate = value.toDouble(&ok);
            // !(x > 0) also rejects NaN and isfinite rejects infinity, so only a positive finite
            // rate passes.
            if (!ok || !(options.sampleRate > 0) || !std::isfinite(options.sampleRate))
                return bad(QStringLiteral("--rate: serve un numero di campioni al secondo maggiore di zero"));
        } else if (a == QLatin1String("--db-min") || a == QLatin1String("--db-max")) {
            // A decimal point whatever the locale, as for the other numbers here.
            bool ok = false;
            const double db = QLocale::c().toDouble(value.trimmed(), &ok);
            if (!ok || !std::isfinite(db)) return bad(QStringLiteral("%1: serve un numero di dB").arg(a));
            (a == QLatin1String("--db-min") ? dbMin : dbMax) = db;
        } else if (option || (a.startsWith(u'-') && a.size() > 1)) {
            return bad(QStringLiteral("opzione sconosciuta: %1").arg(a));
        } else if (file.isEmpty()) {
            file = a;
        } else {
            return bad(QStringLiteral("un solo file giornaliero alla volta"));
        }
    }
    if (file.isEmpty()) return bad(QStringLiteral("manca il file giornaliero"));
    PictureOptions picture;
    // Both limits are needed, or neither. With both, low must be strictly below high, so --db-min
    // 20 --db-max 20 is refused.
    if (dbMin.has_value() != dbMax.has_value()) return bad(QStringLiteral("--db-min e --db-max vanno dati insieme"));
    if (dbMin) {
        if (!(*dbMin < *dbMax)) return bad(QStringLiteral("--db-min deve essere minore di --db-max"));
        picture.limits = DbScale{*dbMin, *dbMax};
    }

    // The default 1600×622 picture minus its margins leaves a 1440×512 plot, so the summary gets
    // 1440 columns and 512 rows.
    fitToPicture(options, SpectrogramLayout::kDefaultSize);
    const DaySummary s = summarizeDay(file, options);
    auto unusable = [&](const QString& path, const QString& why) {
        err << kName << ": " << path << ": " << why << '\n';
        err.flush();
        return Unusable;
    };
    if (s.outcome != DaySummary::Outcome::Completed) return unusable(file, s.error);
    out << dayReport(s);
    out.flush();
    // The two files are written side by side.
    QString csvError, pngError;
    // The CSV is written on a second thread while this one draws the PNG. The join comes before
    // any result is checked, so csvOk and csvError are final when read.
    std::thread csvWriter;
    bool csvOk = true, pngOk = true;
    if (!csv.isEmpty()) csvWriter = std::thread([&] { csvOk = writeBandCsv(s, csv, &csvError); });
    if (!png.isEmpty()) pngOk = writeSpectrogramPng(s, png, SpectrogramLayout::kDefaultSize, &pngError, picture);
    if (csvWriter.joinable()) csvWriter.join();
    // A CSV failure is reported before a PNG failure. The miniSEED step runs only when both
    // outputs succeeded, and its exit code becomes the result.
    if (!csvOk) return unusable(csv, csvError);
    if (!pngOk) return unusable(png, pngError);
    if (mseed.wanted()) return Exit(mseedcli::run(file, mseed, out, err));
    return Done;
}

}  // namespace giornata
