/*
 * Draws the band-level trends of the chosen stations over a day range. chosen() makes one series
 * per chosen station and band, and levelSpan sets the dB span from all their slot levels. Each
 * series becomes a single path whose points are the mean level of the slots in each pixel column.
 * Colour shows the band and line style shows the station, the four styles repeating. Red triangles
 * mark the anomalies of the series drawn, and a legend along the top lists the bands and, when
 * there are two or more stations, the stations' styles.
 */
#include "archive/trendimage.h"

#include "canvas/plotdecor.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace archive {

namespace {

constexpr int kTop = 30, kBottom = 26;
const QColor kInk(40, 40, 40);
const QColor kMark(220, 20, 20);

struct Series {
    const StationDays* station;
    int stationIndex;
    int band;
};

// An empty station list means every station, and a negative band means every band. Series are
// ordered by station, then by band.
std::vector<Series> chosen(const ArchiveData& data, const TrendChoice& c) {
    std::vector<Series> out;
    for (size_t s = 0; s < data.stations.size(); ++s) {
        if (!c.stations.empty() && std::find(c.stations.begin(), c.stations.end(), int(s)) == c.stations.end()) continue;
        for (int b = 0; b < kBands; ++b)
            if (c.band < 0 || c.band == b) out.push_back({&data.stations[s], int(s), b});
    }
    return out;
}

// The levels' span over the range, widened to whole 5 dB.
std::pair<double, double> levelSpan(const std::vector<Series>& series, const DayRange& range) {
    double low = INFINITY, high = -INFINITY;
    for (const Series& s : series)
        for (const DayRecord& d : s.station->days) {
            const int i = range.indexOf(d.date);
            if (i < 0 || i >= range.count || !d.hasSlots()) continue;
            for (int slot = 0; slot < kSlots; ++slot) {
                const double v = d.level(slot, s.band);
                if (d.slotBlocks[size_t(slot)] > 0 && std::isfinite(v)) low = std::min(low, v), high = std::max(high, v);
            }
        }
    // If no finite level was found, low is still above high, and the default 0 … 10 span is used.
    if (!(low <= high)) return {0, 10};
    // Room above the highest level for the anomaly marks.
    low = std::floor(low / 5) * 5;
    // The headroom is at least 2 dB or 6% of the span. For example, -63 … -20 becomes low -65,
    // then -20 + 2.7 = -17.3 rounds up to -15.
    high = std::ceil((high + std::max(2.0, (high - low) * 0.06)) / 5) * 5;
    if (high - low < 10) high = low + 10;
    return {low, high};
}

}  // namespace

QColor bandColor(int band) {
    static const QColor colors[kBands] = {{31, 119, 180}, {255, 127, 14}, {44, 160, 44},  {214, 39, 40},
                                          {148, 103, 189}, {140, 86, 75}, {227, 119, 194}, {127, 127, 127},
                                          {188, 189, 34},  {23, 190, 207}};
    return colors[std::clamp(band, 0, kBands - 1)];
}

DayAxis trendAxis(const DayRange& range, QSize size) {
    return {QRect(kPlotLeft, kTop, std::max(1, size.width() - kPlotLeft - kPlotRight),
                  std::max(1, size.height() - kTop - kBottom)),
            range};
}

QImage renderTrend(const ArchiveData& data, const DayRange& range, const TrendChoice& choice, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QFont font = p.font();
    font.setPixelSize(12);
    p.setFont(font);
    const DayAxis axis = trendAxis(range, size);
    const QRect& plot = axis.plot;
    const std::vector<Series> series = chosen(data, choice);
    const auto [low, high] = levelSpan(series, range);
    // Low levels are drawn at the bottom. low and high are init-captured because C++17 lambdas
    // cannot capture structured bindings.
    auto yOf = [&, low = low, high = high](double db) { return plot.bottom() - (db - low) * plot.height() / (high - low); };

    p.setPen(kInk);
    p.drawRect(plot.adjusted(-1, -1, 0, 0));
    drawValueAxis(p, plot, low, high, QStringLiteral("dB"));
    axis.draw(p);
    if (!range.valid()) return image;

    p.setClipRect(plot);
    p.setRenderHint(QPainter::Antialiasing, false);
    static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine};
    const double slotsPerPixel = double(range.count) * kSlots / plot.width();
    // Two column points are joined when their last slots are at most this many slots apart. For
    // example, 30 days over 864 pixels is 5 slots per pixel, so joinable is 6, and a longer gap
    // breaks the line.
    const int64_t joinable = int64_t(std::ceil(slotsPerPixel)) + 1;
    for (const Series& s : series) {
        QPen pen(bandColor(s.band), 1, styles[s.stationIndex % 4]);
        p.setPen(pen);
        QPainterPath path;
        int column = -1;
        double sum = 0;
        int n = 0;
        int64_t lastSlot = -1, columnSlot = -1;
        // Emits the mean of the slots gathered for the current column. lastSlot and columnSlot
        // count slots from the range's first day, so the gap test also works across midnight.
        auto flush = [&] {
            if (n == 0) return;
            const QPointF point(column + 0.5, yOf(sum / n));
            // A level with no neighbour to join shows as a short dash.
            if (lastSlot >= 0 && columnSlot - lastSlot <= joinable) {
                path.lineTo(point);
            } else {
                // moveTo starts a new subpath, so the gap before this point is not bridged.
                path.moveTo(point - QPointF(1.5, 0));
                path.lineTo(point + QPointF(1.5, 0));
            }
            lastSlot = columnSlot;
            sum = 0, n = 0;
        };
        for (const DayRecord& d : s.station->days) {
            const int i = range.indexOf(d.date);
            if (i < 0 || i >= range.count || !d.hasSlots()) continue;
            for (int slot = 0; slot < kSlots; ++slot) {
                const double v = d.level(slot, s.band);
                if (d.slotBlocks[size_t(slot)] <= 0 || !std::isfinite(v)) continue;
                const int x = int(axis.xOfSlot(i, slot));
                if (x != column) flush(), column = x;
                sum += v, ++n;
                // Remembers the last slot added to the current column, which flush compares with
                // the previous point's.
                columnSlot = int64_t(i) * kSlots + slot;
            }
        }
        flush();
        p.drawPath(path);
    }
    // Anomalies of the series shown: a red triangle over the level.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(kMark);
    for (const Series& s : series)
        for (const Anomaly& a : s.station->anomalies) {
            if (a.band != s.band) continue;
            const int i = range.indexOf(a.date);
            if (i < 0 || i >= range.count) continue;
            // The triangle's tip sits 3 px above the anomaly's level and points down, with the
            // triangle 9 px tall and 10 px wide.
            const QPointF at(axis.xOfSlot(i, a.slot), yOf(a.level) - 3);
            const QPointF tri[3] = {at, at + QPointF(-5, -9), at + QPointF(5, -9)};
            p.drawPolygon(tri, 3);
        }
    p.setClipping(false);

    // Legend along the top: the bands shown, and the stations' line styles.
    p.setBrush(Qt::NoBrush);
    int x = plot.left();
    const int y = 16;
    auto legend = [&](const QPen& pen, const QString& text) {
        p.setPen(pen);
        p.drawLine(x, y - 4, x + 18, y - 4);
        p.setPen(kInk);
        p.drawText(x + 22, y, text);
        // Moves along by the sample line, the gap and the text's width.
        x += 30 + p.fontMetrics().horizontalAdvance(text);
    };
    for (int b = 0; b < kBands; ++b)
        if (choice.band < 0 || choice.band == b) legend(QPen(bandColor(b), 2), bandName(b));
    // The station styles are listed only when something is drawn and there are two or more
    // stations to tell apart.
    if (series.empty() || data.stations.size() < 2) return image;
    for (size_t st = 0; st < data.stations.size(); ++st)
        if (choice.stations.empty() || std::find(choice.stations.begin(), choice.stations.end(), int(st)) != choice.stations.end())
            legend(QPen(kInk, 1, styles[st % 4]), data.stations[st].name);
    return image;
}

}  // namespace archive
