#pragma once
// terravigil-archivio: the archive of days without a window.
//
//   terravigil-archivio DIR… [--catalog FILE] [--days OUT.csv]
//                       [--anomalies OUT.csv] [--png OUT.png]
//                       [--from YYYY-MM-DD] [--to YYYY-MM-DD]
//                       [--threshold K] [--band DA-A]
//   terravigil-archivio --export DAYFILE OUT [--station NAME]
//   terravigil-archivio --import SUMMARY… --catalog FILE [outputs as above]
//
// A DIR is one station, named after its folder or given as NAME=DIR. Updates
// the catalogue (default archivio.sqlite in the first DIR), prints the table
// of days, writes the outputs. Exit codes: 0 done, 1 the catalogue, a
// folder, a day file or an output is unusable, 2 bad arguments; reasons go
// to err. Drawing needs a QGuiApplication (the offscreen platform does).
#include <QStringList>
#include <QTextStream>

namespace archivio {

enum Exit { Done = 0, Unusable = 1, BadArguments = 2 };

// terminal: err is a terminal, so progress is shown on it.
int run(const QStringList& args, QTextStream& out, QTextStream& err, bool terminal = false);

}  // namespace archivio
