#pragma once
// The frame of a level picture drawn with QPainter: the value axes with
// round ticks and the colour bar with its dB scale. Captions are the
// caller's ("ore", "Hz", "dB"). Shared by the day overview and the live
// waterfall.
#include "canvas/colormap.h"

#include <QRect>
#include <QString>
#include <vector>

class QPainter;

// A round step (1, 2 or 5 times a power of ten) giving at most maxTicks
// intervals over span.
double niceStep(double span, int maxTicks);

// Ticks and labels along the left edge of plot for values from bottom to
// top, the caption above the labels.
void drawValueAxis(QPainter& p, const QRect& plot, double bottom, double top, const QString& caption);

// Ticks and labels under plot for values from left to right (every
// `step`), the caption at the right end of the labels.
void drawBottomAxis(QPainter& p, const QRect& plot, double left, double right, double step, const QString& caption);

// A label of an axis that runs down the side: its pixel row and text.
struct SideLabel {
    int y;
    QString text;
};
// Ticks and texts along the left edge of plot at the given rows.
void drawSideLabels(QPainter& p, const QRect& plot, const std::vector<SideLabel>& labels);

// A vertical bar from the scale's low (bottom) to high (top) with dB ticks
// on its right and the caption above it.
void drawColorBar(QPainter& p, const QRect& bar, const ColorMap& map, const DbScale& scale, const QString& caption);
