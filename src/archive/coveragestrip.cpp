/*
 * Draws the coverage strip, with one row per station and one cell per day of the range. A cell is
 * coloured red through amber to green by coverage, dark red for failed days, crossed for missing
 * days and dotted where the day has an anomaly. coverageAxis and coverageRowAt use the same plot
 * rectangle, so a y coordinate maps back to the row renderCoverage drew there.
 */
#include "archive/coveragestrip.h"

#include <QPainter>
#include <cmath>
#include <set>

namespace archive {

namespace {

constexpr int kTop = 8, kBottom = 26;
const QColor kInk(40, 40, 40);
const QColor kNoFile(225, 225, 225);
const QColor kFailed(120, 0, 0);

// Coverage is clamped to 0–100%. 0% gives (220,60,40), 50% gives (220,210,40) and 100% gives
// (40,190,40).
QColor coverageColor(double percent) {
    const double t = std::clamp(percent / 100.0, 0.0, 1.0);
    // red → amber → green
    return t < 0.5 ? QColor(220, int(60 + 300 * t), 40) : QColor(int(220 - 360 * (t - 0.5)), 210 - int(40 * (t - 0.5)), 40);
}

}  // namespace

// The plot is inset by kPlotLeft and kPlotRight across and by kTop and kBottom down, and is never
// smaller than 1×1.
DayAxis coverageAxis(const DayRange& range, QSize size, int) {
    return {QRect(kPlotLeft, kTop, std::max(1, size.width() - kPlotLeft - kPlotRight),
                  std::max(1, size.height() - kTop - kBottom)),
            range};
}

// With a 100 px plot and 4 stations, y 60 px below the top gives 60*4/100 = 2. A y outside the
// plot, or no stations, gives -1.
int coverageRowAt(const DayAxis& axis, int y, int stations) {
    if (stations <= 0 || y < axis.plot.top() || y > axis.plot.bottom()) return -1;
    return std::clamp((y - axis.plot.top()) * stations / axis.plot.height(), 0, stations - 1);
}

QImage renderCoverage(const ArchiveData& data, const DayRange& range, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QFont font = p.font();
    font.setPixelSize(12);
    p.setFont(font);
    // At least one row, so the row arithmetic never divides by zero when there are no stations.
    const int rows = std::max<int>(1, int(data.stations.size()));
    const DayAxis axis = coverageAxis(range, size, rows);
    const QRect& plot = axis.plot;
    p.fillRect(plot, kNoFile);
    for (int r = 0; r < int(data.stations.size()) && range.valid(); ++r) {
        const StationDays& st = data.stations[size_t(r)];
        // Both edges come from the same integer formula, so neighbouring rows meet without gaps or
        // overlap.
        const int top = plot.top() + r * plot.height() / rows;
        const int bottom = plot.top() + (r + 1) * plot.height() / rows;
        std::set<QDate> flagged;
        for (const Anomaly& a : st.anomalies) flagged.insert(a.date);
        for (const DayRecord& d : st.days) {
            const int i = range.indexOf(d.date);
            if (i < 0 || i >= range.count) continue;
            // Cells leave a 1 px gap only when a day is more than 4 px wide, and are always at
            // least 1 px wide.
            const int x0 = int(axis.xOf(i)), x1 = std::max(x0 + 1, int(axis.xOf(i + 1)) - (axis.xOf(1) - axis.xOf(0) > 4 ? 1 : 0));
            const QRect cell(x0, top + 1, x1 - x0, bottom - top - 2);
            p.fillRect(cell, d.state == DayState::Failed ? kFailed : coverageColor(d.coveragePercent));
            if (d.state == DayState::Missing) {
                p.setPen(kInk);
                p.drawLine(cell.topLeft(), cell.bottomRight());
                p.drawLine(cell.bottomLeft(), cell.topRight());
            }
            if (flagged.count(d.date)) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(255, 0, 0));
                // Dot size is cell width minus 2, clamped to 3–8 px.
                const int dot = std::clamp(cell.width() - 2, 3, 8);
                p.drawEllipse(QRect(cell.center().x() - dot / 2, cell.top() + 2, dot, dot));
                p.setBrush(Qt::NoBrush);
            }
        }
        p.setPen(kInk);
        p.drawText(QRect(2, top, kPlotLeft - 6, bottom - top), Qt::AlignRight | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(st.name, Qt::ElideRight, kPlotLeft - 8));
    }
    p.setPen(kInk);
    p.drawRect(plot.adjusted(-1, -1, 0, 0));
    axis.draw(p);
    return image;
}

}  // namespace archive
