/*
 * Draws the frame around a level picture with QPainter in one dark ink: ticks and labels on the
 * left and bottom, plus a colour bar. Every function saves and restores the painter, so the
 * caller's pen and brush survive. niceStep chooses the tick spacing for the value axis and the
 * colour bar, and drawValueAxis turns its values into rows for drawSideLabels.
 */
#include "canvas/plotdecor.h"

#include "base/numbers.h"

#include <QPainter>
#include <cmath>

namespace {
const QColor kInk(40, 40, 40);
constexpr int kTick = 4;

QString valueText(double v, double step) {
    // One decimal when the step is below 1, whole numbers otherwise.
    return num::format(v, step < 1 ? QStringLiteral("0.0") : QStringLiteral("0"));
}
}  // namespace

double niceStep(double span, int maxTicks) {
    // A zero, negative or NaN span, or no ticks, falls back to a step of 1.
    if (!(span > 0) || maxTicks < 1) return 1;
    const double raw = span / maxTicks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    // Example: span 120 with 5 ticks gives raw 24 and power 10; 10 and 20 are too small, so the
    // step is 50.
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw) return m * power;
    return 10 * power;
}

void drawValueAxis(QPainter& p, const QRect& plot, double bottom, double top, const QString& caption) {
    // Roughly one tick per 40 pixels of height, but never fewer than 2.
    const double step = niceStep(top - bottom, std::max(2, plot.height() / 40));
    std::vector<SideLabel> labels;
    // Starts at the first multiple of step at or above bottom. The tiny tolerance keeps top when
    // repeated addition lands just above it.
    for (double v = std::ceil(bottom / step) * step; v <= top + step * 1e-9; v += step)
        labels.push_back({plot.bottom() - int(std::lround((v - bottom) / (top - bottom) * (plot.height() - 1))),
                          valueText(v, step)});
    drawSideLabels(p, plot, labels);
    p.save();
    p.setPen(kInk);
    const QFontMetrics fm = p.fontMetrics();
    // The caption is right-aligned in the label column, one text line plus 6 pixels above the
    // plot.
    p.drawText(QRect(0, plot.top() - fm.height() - 6, plot.left() - kTick - 3, fm.height()), Qt::AlignRight, caption);
    p.restore();
}

void drawBottomAxis(QPainter& p, const QRect& plot, double left, double right, double step, const QString& caption) {
    p.save();
    p.setPen(kInk);
    const QFontMetrics fm = p.fontMetrics();
    for (double v = std::ceil(left / step) * step; v <= right + step * 1e-9; v += step) {
        const int x = plot.left() + int(std::lround((v - left) / (right - left) * plot.width()));
        p.drawLine(x, plot.bottom() + 1, x, plot.bottom() + kTick);
        const QString t = valueText(v, step);
        const int w = fm.horizontalAdvance(t);
        // Centres the label under its tick, with the baseline just below the tick mark.
        p.drawText(x - w / 2, plot.bottom() + kTick + 2 + fm.ascent(), t);
    }
    p.drawText(plot.right() + 12, plot.bottom() + kTick + 2 + fm.ascent(), caption);
    p.restore();
}

void drawSideLabels(QPainter& p, const QRect& plot, const std::vector<SideLabel>& labels) {
    p.save();
    p.setPen(kInk);
    const QFontMetrics fm = p.fontMetrics();
    for (const SideLabel& l : labels) {
        p.drawLine(plot.left() - kTick, l.y, plot.left() - 1, l.y);
        p.drawText(QRect(0, l.y - fm.height() / 2, plot.left() - kTick - 3, fm.height()), Qt::AlignRight | Qt::AlignVCenter, l.text);
    }
    p.restore();
}

void drawColorBar(QPainter& p, const QRect& bar, const ColorMap& map, const DbScale& scale, const QString& caption) {
    p.save();
    for (int y = bar.top(); y <= bar.bottom(); ++y) {
        // The bottom row gets 0 and the top row 1; a one-row bar is coloured 0 to avoid dividing
        // by zero.
        const double t = bar.height() > 1 ? double(bar.bottom() - y) / (bar.height() - 1) : 0.0;
        p.setPen(QColor::fromRgb(map.at(t)));
        p.drawLine(bar.left(), y, bar.right(), y);
    }
    p.setPen(kInk);
    p.setBrush(Qt::NoBrush);
    // Shrunk by one so the outline drawn with a one-pixel pen stays inside bar.
    p.drawRect(bar.adjusted(0, 0, -1, -1));
    const QFontMetrics fm = p.fontMetrics();
    const double step = niceStep(scale.high - scale.low, std::max(2, bar.height() / 40));
    for (double v = std::ceil(scale.low / step) * step; v <= scale.high + step * 1e-9; v += step) {
        // Uses the same unit mapping as the colours, so each tick sits on the row showing its
        // level.
        const int y = bar.bottom() - int(std::lround(scale.unit(v) * (bar.height() - 1)));
        p.drawLine(bar.right() + 1, y, bar.right() + kTick, y);
        p.drawText(bar.right() + kTick + 3, y + fm.ascent() / 2 - 1, valueText(v, step));
    }
    p.drawText(bar.left(), bar.top() - 6, caption);
    p.restore();
}
