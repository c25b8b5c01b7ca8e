/*
 * Draws one station's slot spectra over a day range into a QImage. Each slot's 1 Hz spectrum is
 * added into the pixel column its time falls in, and each column is then divided by its slot
 * count. The colour scale is taken from these column means. Pixel rows run from 100 Hz at the top
 * to 0 Hz at the bottom, and columns that received no slot stay white. The frame, axes, title and
 * colour bar are drawn over the pixels, and the anomaly outlines last, clipped to the plot.
 */
#include "archive/longspectrogram.h"

#include "canvas/colormap.h"
#include "canvas/plotdecor.h"

#include <QPainter>
#include <cmath>

namespace archive {

namespace {

constexpr int kTop = 22, kBottom = 26;
const QColor kInk(40, 40, 40);

// From the 1st percentile to the highest level, in whole 10 dB.
DbScale scaleOf(std::vector<float>& levels) {
    if (levels.empty()) return {0, 10};
    // This is the 1st percentile's index, for example 2 of 250 levels. nth_element reorders the
    // vector, which is why it is taken by non-const reference.
    const size_t low = levels.size() / 100;
    std::nth_element(levels.begin(), levels.begin() + long(low), levels.end());
    // Rounded outwards to 10 dB: a low of -73.4 becomes -80 and a high of -12 becomes -10.
    const double from = std::floor(levels[low] / 10) * 10;
    const double to = std::ceil(*std::max_element(levels.begin(), levels.end()) / 10) * 10;
    // The span is kept at 10 dB or more, so it never collapses to zero.
    return {from, std::max(to, from + 10)};
}

}  // namespace

DayAxis spectrogramAxis(const DayRange& range, QSize size) {
    return {QRect(kPlotLeft, kTop, std::max(1, size.width() - kPlotLeft - kPlotRight),
                  std::max(1, size.height() - kTop - kBottom)),
            range};
}

QImage renderLongSpectrogram(const StationDays* station, const DayRange& range, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    const DayAxis axis = spectrogramAxis(range, size);
    const QRect& plot = axis.plot;
    const int w = plot.width(), h = plot.height();

    // Per pixel column, the sum of levels per bin and the slots summed.
    std::vector<float> sums(size_t(w) * kBins, 0.f);
    std::vector<int> counts(size_t(w), 0);
    std::vector<float> all;
    if (station && range.valid()) {
        for (const DayRecord& d : station->days) {
            const int i = range.indexOf(d.date);
            if (i < 0 || i >= range.count || !d.hasSlots()) continue;
            for (int slot = 0; slot < kSlots; ++slot) {
                const float* sp = d.slotSpectrum(slot);
                // A slot is skipped if it has no spectrum, no blocks, or NaN at 1 Hz.
                if (!sp || d.slotBlocks[size_t(slot)] <= 0 || std::isnan(sp[1])) continue;
                // The clamp keeps a slot at the right edge inside the last column.
                const int x = std::clamp(int(axis.xOfSlot(i, slot)) - plot.left(), 0, w - 1);
                float* column = sums.data() + size_t(x) * kBins;
                // The sums are of dB values, so each column shows the mean of dB, not of power.
                for (int b = 0; b < kBins; ++b) column[b] += sp[b];
                ++counts[size_t(x)];
            }
        }
        for (int x = 0; x < w; ++x)
            for (int b = 0; b < kBins && counts[size_t(x)] > 0; ++b) {
                float& v = sums[size_t(x) * kBins + size_t(b)];
                v /= float(counts[size_t(x)]);
                // A bin that is NaN in any slot summed into this column stays NaN here. It is left
                // out of the scale and drawn white.
                if (std::isfinite(v)) all.push_back(v);
            }
    }
    const DbScale scale = scaleOf(all);
    const ColorMap& map = ColorMap::viridis();
    std::vector<int> binOf(static_cast<size_t>(h));
    // Maps each pixel row's centre to a bin, with the top row at 100 Hz. For h=202, y=0 gives
    // 99.75, rounded to 100, and y=201 gives 0.25, rounded to 0.
    for (int y = 0; y < h; ++y) binOf[size_t(y)] = std::clamp(int(std::lround((1.0 - (y + 0.5) / h) * (kBins - 1))), 0, kBins - 1);
    for (int x = 0; x < w; ++x) {
        if (counts[size_t(x)] == 0) continue;
        const float* column = sums.data() + size_t(x) * kBins;
        for (int y = 0; y < h; ++y) {
            const float v = column[binOf[size_t(y)]];
            if (std::isfinite(v))
                reinterpret_cast<QRgb*>(image.scanLine(plot.top() + y))[plot.left() + x] = map.at(scale.unit(v));
        }
    }

    QPainter p(&image);
    QFont font = p.font();
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(kInk);
    p.drawRect(plot.adjusted(-1, -1, 0, 0));
    p.drawText(plot.left(), 14, station ? QStringLiteral("Spettrogramma dei giorni, stazione ") + station->name
                                        : QStringLiteral("Spettrogramma dei giorni"));
    drawValueAxis(p, plot, 0, kBins - 1, QStringLiteral("Hz"));
    axis.draw(p);
    drawColorBar(p, QRect(plot.right() + 30, plot.top(), 16, plot.height()), map, scale, QStringLiteral("dB"));
    // Without a station or a valid range there are no anomalies to outline.
    if (!station || !range.valid()) return image;
    // Anomalies: their band and slot outlined, at least a few pixels wide.
    p.setClipRect(plot);
    p.setPen(QPen(QColor(255, 40, 40), 2));
    p.setBrush(Qt::NoBrush);
    // One slot's width in pixels. Outlines are still drawn at least 6 pixels wide.
    const double slotWidth = double(w) / (double(range.count) * kSlots);
    for (const Anomaly& a : station->anomalies) {
        const int i = range.indexOf(a.date);
        if (i < 0 || i >= range.count) continue;
        const double cx = axis.xOfSlot(i, a.slot);
        const double half = std::max(3.0, slotWidth / 2);
        // Band b spans b*10 … b*10+10 Hz, at h/(kBins-1) pixels per hertz measured up from the
        // plot's bottom.
        const double top = plot.bottom() - (a.band * 10 + 10) * double(h) / (kBins - 1);
        const double bottom = plot.bottom() - a.band * 10 * double(h) / (kBins - 1);
        p.drawRect(QRectF(cx - half, top, 2 * half, bottom - top));
    }
    return image;
}

}  // namespace archive
