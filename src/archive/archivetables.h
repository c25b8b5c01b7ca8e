#pragma once
// The archive's days and anomalies as text: the CSV files of the command
// line (decimal point and ISO dates whatever the locale, so other programs
// read them back) and the table it prints (in the user's locale).
//   days:      stazione,data,copertura_%,blocchi,buchi,0-10 Hz,…,90-100 Hz
//              (the day's mean level of each band in dB)
//   anomalies: stazione,data,inizio,banda,livello_dB,mediana_dB,eccesso_dB,punteggio
#include "archive/anomalies.h"
#include "archive/dayrecord.h"

#include <QString>
#include <vector>

namespace archive {

QString daysCsv(const std::vector<DayRecord>& days);
QString anomaliesCsv(const std::vector<Anomaly>& anomalies);
QString daysTable(const std::vector<DayRecord>& days, const std::vector<Anomaly>& anomalies);

// Writes the text whole or not at all.
bool writeText(const QString& path, const QString& text, QString* error = nullptr);

QString stateText(const DayRecord& day);  // Italian

}  // namespace archive
