#pragma once
// The day's spectrogram as a picture: x = time of day (the whole day or a
// stretch of it; columns without blocks left blank, never squeezed), y =
// frequency from 0 up to half the sample rate (or a lower top), colour =
// power in dB on the viridis map with its colour bar, Italian captions
// (ora, Hz, dB), and under the time axis the coverage bar: covered
// stretches green, gaps longer than 1.8 s red.
//
// Each pixel shows the strongest power among the cells of the spectrogram
// it covers (the cells hold the strongest of their blocks and bins), so a
// line one bin wide, or one loud block, shows at any size. Where a pixel is
// smaller than a cell, it takes the cell under its middle.
//
// Plain QImage drawing: it renders without a display.
#include "canvas/colormap.h"
#include "overview/daysummary.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <optional>

struct SpectrogramLayout {
    QRect plot;      // the spectrogram itself
    QRect coverage;  // the coverage bar
    QRect colorBar;
    // The stretch of the day across the plot.
    int64_t fromMs = 0;
    int64_t toMs = DaySummary::kDayMs;

    // The PNG's size: a plot of 1440 columns (one a minute) by 512 rows.
    static constexpr QSize kDefaultSize{1600, 622};
    static SpectrogramLayout forSize(QSize size, int64_t fromMs = 0, int64_t toMs = DaySummary::kDayMs);

    // The time of day at the middle of pixel column x, and the stretch
    // that column spans (for a click); -1 outside the plot.
    int64_t msAt(int x) const;
    int64_t columnStartMs(int x) const;
    int64_t columnEndMs(int x) const;
    // The pixel column showing the time `ms` (may lie outside the plot).
    int xAt(int64_t ms) const;
};

// What a picture shows and how it colours it.
struct PictureOptions {
    int64_t fromMs = 0;
    int64_t toMs = DaySummary::kDayMs;
    // The highest frequency shown; 0 (or above half the sample rate): half the sample rate.
    double topHz = 0;
    // Typed colour limits in dB; empty: automatic (automaticLimits).
    std::optional<DbScale> limits;
    // A stretch read again for a closer look (readDayStretch); null: the
    // summary's own columns.
    const DaySpectrogram* detail = nullptr;
};

// The automatic colour limits: from the 5th to the 99.9th percentile of the
// powers shown, in dB to whole dB, at least 10 dB apart. The 99.9th leaves
// out a few loud blocks without cutting a line that runs through the day.
inline constexpr double kLowPercentile = 5.0;
inline constexpr double kHighPercentile = 99.9;
DbScale automaticLimits(std::vector<float> powers);

// Asks the summary for a picture of `size`: one spectrogram column per
// pixel column of its plot, one row per pixel row.
void fitToPicture(DaySummaryOptions& options, QSize size);

// Colour of a column without blocks, and of the page.
inline const QColor kBlank(255, 255, 255);

struct SpectrogramPicture {
    QImage image;
    DbScale scale;  // the colour limits used
};
SpectrogramPicture drawSpectrogram(const DaySummary& s, QSize size, const PictureOptions& options = {});

QImage renderSpectrogram(const DaySummary& s, QSize size = SpectrogramLayout::kDefaultSize,
                         const PictureOptions& options = {});

bool writeSpectrogramPng(const DaySummary& s, const QString& path, QSize size, QString* error = nullptr,
                         const PictureOptions& options = {});
