#pragma once
// Summaries that travel: one day's summary depends on its file alone, so a
// batch scheduler can make them anywhere (one job per day file) and the
// catalogue takes them in afterwards. A summary file is a catalogue that
// holds that one day, so importing also merges whole catalogues.
#include "archive/catalog.h"

#include <QStringList>

namespace archive {

// Summarises the day file and writes it to `out` (replaced whole). False
// with *error when the day cannot be summarised or the file written.
bool exportDay(const QString& dayFile, const QString& station, const QString& out, QString* error = nullptr,
               int threads = 0);

struct ImportReport {
    int days = 0;
    QStringList stations;  // those that received days
    QStringList failures;  // "FILE: why"
    QString error;         // the catalogue failed: import stopped
};

ImportReport importSummaries(Catalog& catalog, const QStringList& files);

}  // namespace archive
