#pragma once
// One day of one station as the archive keeps it: the file it came from,
// the day's counts, and for each ten-minute slot its coverage, the mean
// level of the meters' ten 10 Hz bands and the mean spectrum 0 … 100 Hz on
// a 1 Hz grid, all in dB. Made from the overview's day summary; stored in
// and loaded from the catalogue.
#include "archive/filefacts.h"
#include "overview/daysummary.h"

#include <QDate>
#include <QString>
#include <vector>

namespace archive {

constexpr int kSlots = 144;       // ten minutes each
constexpr int kSlotMinutes = 10;
constexpr int kBands = 10;        // 0-10 … 90-100 Hz
constexpr int kBins = 101;        // 0 … 100 Hz, 1 Hz apart
constexpr double kFloorDb = -200;  // the level of zero power

// The summary the archive asks for: one spectrogram column per slot, one
// row per bin of the usual block.
DaySummaryOptions summaryOptions(int threads = 0);

double toDb(double power);

enum class DayState {
    Summarised,
    Missing,  // its file vanished; what was summarised stays
    Failed,   // its file could not be summarised (error says why)
};

struct DayRecord {
    QString station;
    QDate date;
    QString path;
    FileFacts file;
    DayState state = DayState::Summarised;
    QString error;

    int recordings = 0;
    int64_t blocks = 0;
    double coveragePercent = 0;
    int gaps = 0;
    double sampleRate = 0;

    // Per slot; levels slots × bands and spectrum slots × bins, in dB,
    // NaN where the slot has no block. Empty when loaded without them.
    std::vector<int32_t> slotBlocks;
    std::vector<double> slotCoverage;  // 0 … 1
    std::vector<double> levels;
    std::vector<float> spectrum;

    bool hasSlots() const { return slotBlocks.size() == size_t(kSlots); }
    double level(int slot, int band) const { return levels[size_t(slot) * kBands + size_t(band)]; }
    const float* slotSpectrum(int slot) const {
        return spectrum.size() == size_t(kSlots) * kBins ? spectrum.data() + size_t(slot) * kBins : nullptr;
    }
    // The mean level of a band over the day's blocks, in dB; NaN without.
    double dayLevel(int band) const;
};

// The record of a summarised day (summary made with summaryOptions()).
DayRecord recordOf(const DaySummary& s, const QString& station, const FileFacts& file);

// The date a day file's name carries (TERRAVIGIL2016-11-8.txt); null for
// other names.
QDate dateOfDayFile(const QString& fileName);

}  // namespace archive
