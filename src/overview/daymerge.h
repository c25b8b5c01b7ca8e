#pragma once
// Joins the chunks of the summary's pass in file order: global line and
// block numbers, index entries, recordings, times past midnight, the
// spectrogram; then the day's timeline (gaps and coverage) and each
// recording's usual block length.
#include "overview/daychunk.h"
#include "overview/daysummary.h"

#include <vector>

// Empties the chunks as it goes.
void mergeChunks(DaySummary& s, std::vector<ChunkResult>& chunks, int columns, int rows);

// The date of a day file: "TERRAVIGIL2016-11-8.txt" in its name, else the
// short date of its first start line ("#INIZIO REGISTRAZIONE 8/11/2016 - …")
// in the user's locale; null when neither holds one.
QDate dayFileDate(const QString& path, const QString& firstStartLine);
