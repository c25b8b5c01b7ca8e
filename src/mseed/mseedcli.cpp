/*
 * Turns the export's command-line options into a Request and runs the export from it: on success
 * the report goes to out and the exit code is 0, otherwise one error line goes to err and the code
 * is 1. run relies on takeOption having accepted any --codes value, since it uses the parse result
 * without checking it.
 */
#include "mseed/mseedcli.h"

#include "mseed/mseedexport.h"

namespace mseedcli {

// Returns false only for options that are not the export's; for its own it returns true even when
// the value is refused, with *why set, so why must not be null.
bool takeOption(const QString& option, const QString& value, Request& r, QString* why) {
    if (option == QLatin1String("--mseed")) {
        r.out = value;
        if (value.isEmpty()) *why = QStringLiteral("--mseed: manca il nome del file");
    } else if (option == QLatin1String("--codes")) {
        r.codes = value;
        QString problem;
        if (!seedcodes::parse(value, &problem)) *why = QStringLiteral("--codes: ") + problem;
    } else if (option == QLatin1String("--reclen")) {
        // Any value other than exactly "512" or "4096" gives 0 and is refused.
        r.recordLength = value == QLatin1String("512") ? 512 : value == QLatin1String("4096") ? 4096 : 0;
        if (r.recordLength == 0) *why = QStringLiteral("--reclen: 512 o 4096");
    } else {
        return false;
    }
    return true;
}

QString usage() {
    return QStringLiteral("       [--mseed USCITA.mseed [--codes RETE.STAZIONE.POSIZIONE.CANALE] [--reclen 512|4096]]\n");
}

int run(const QString& dayFile, const Request& request, QTextStream& out, QTextStream& err) {
    MseedOptions options;
    options.recordLength = request.recordLength;
    // The parse result is dereferenced unchecked; a non-empty request.codes must have been
    // accepted by takeOption.
    options.codes = request.codes.isEmpty() ? seedcodes::fromSettings() : *seedcodes::parse(request.codes, nullptr);
    const MseedResult r = exportMiniSeed(dayFile, request.out, options);
    if (r.outcome == MseedResult::Outcome::Done) {
        out << mseedReport(r);
        out.flush();
        return 0;
    }
    // Codes refused here come from the settings: the file is what is wrong.
    const QString where = r.outcome == MseedResult::Outcome::BadCodes ? QStringLiteral("impostazioni [MiniSEED]")
                          : r.failedPath.isEmpty()                    ? request.out
                                                                      : r.failedPath;
    // The message names the settings section for refused codes, else the path the export reported,
    // else the requested output.
    err << "terravigil-giornata: " << where << ": " << r.error << '\n';
    err.flush();
    return 1;
}

}  // namespace mseedcli
