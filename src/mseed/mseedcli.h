#pragma once
// The export's options on terravigil-giornata's command line:
//
//   --mseed OUT.mseed   write the day as miniSEED
//   --codes NET.STA.LOC.CHA   the SEED codes (else the settings' ones)
//   --reclen 512|4096   record length in bytes (default 4096)
//
// Exit codes as the rest of the command line: 0 done, 1 the day file or the
// output unusable (or codes in the settings that SEED refuses), 2 bad
// arguments.
#include <QString>
#include <QTextStream>

namespace mseedcli {

struct Request {
    QString out;
    QString codes;  // as typed; empty: the settings' codes
    int recordLength = 4096;
    bool wanted() const { return !out.isEmpty(); }
};

// True when `option` is one of the export's; *why is set when its value is refused.
bool takeOption(const QString& option, const QString& value, Request& r, QString* why);

// The lines the usage adds.
QString usage();

// Exports `dayFile`, prints what it did; the exit code.
int run(const QString& dayFile, const Request& r, QTextStream& out, QTextStream& err);

}  // namespace mseedcli
