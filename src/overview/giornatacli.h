#pragma once
// terravigil-giornata: the day overview without a window.
//
//   terravigil-giornata DAYFILE [--csv OUT.csv] [--png OUT.png]
//                       [--bands 0-10,10-20,…] [--rate SAMPLES_PER_S]
//                       [--db-min DB --db-max DB]
//
// Prints the report, writes the band-power series and the spectrogram.
// Exit codes: 0 done, 1 the day file (or an output) is unusable, 2 bad
// arguments; the reason goes to err. Drawing needs a QGuiApplication (the
// offscreen platform does).
#include <QStringList>
#include <QTextStream>

namespace giornata {

enum Exit { Done = 0, Unusable = 1, BadArguments = 2 };

int run(const QStringList& args, QTextStream& out, QTextStream& err);

}  // namespace giornata
