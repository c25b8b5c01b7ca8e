#pragma once
// The day's spectrogram as a picture: x = time of day 00:00…24:00 (columns
// without blocks left blank, never squeezed), y = frequency 0…half the
// sample rate, colour = mean power in dB on the viridis map with its colour
// bar, Italian captions (ore, Hz, dB), and under the time axis the
// coverage bar: covered stretches green, gaps longer than 1.8 s red.
// Plain QImage drawing: it renders without a display.
#include "overview/daysummary.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

struct SpectrogramLayout {
    QRect plot;      // the spectrogram itself
    QRect coverage;  // the coverage bar
    QRect colorBar;

    // The PNG's size: a plot of 1440 columns (one a minute) by 512 rows.
    static constexpr QSize kDefaultSize{1600, 622};
    static SpectrogramLayout forSize(QSize size);

    // The time of day at the middle of pixel column x, and the stretch
    // that column spans (for a click); -1 outside the plot.
    int64_t msAt(int x) const;
    int64_t columnStartMs(int x) const;
    int64_t columnEndMs(int x) const;
};

// Asks the summary for a picture of `size`: one spectrogram column per
// pixel column of its plot, one row per pixel row.
void fitToPicture(DaySummaryOptions& options, QSize size);

// Colour of a column without blocks, and of the page.
inline const QColor kBlank(255, 255, 255);

QImage renderSpectrogram(const DaySummary& s, QSize size = SpectrogramLayout::kDefaultSize);

bool writeSpectrogramPng(const DaySummary& s, const QString& path, QSize size, QString* error = nullptr);
