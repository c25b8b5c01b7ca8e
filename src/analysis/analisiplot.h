#pragma once
// The analysis window's signal plot and spectrum read-out. The plot is the
// main window's signal plot with these differences: it clears the canvas
// itself, scans the n + 1 samples 0..n (the entry one past the block
// included), subtracts no offset, spreads any block length over the same
// width, always draws a trace starting from sample 0, never stems.
// Widget-free: the caller applies the captions.
#include "spectrum/signalplot.h"

#include <QPointF>
#include <QString>
#include <cstdint>
#include <optional>
#include <span>

class Canvas;

namespace analisiplot {

// Pixels per sample for a block of n samples, in single precision.
float passo(int n);

// Draws campioni[0..n-1] (scanning 0..n for the full scale). yPrecedente
// ends at the y of the last sample drawn. in.offsetText is ignored.
SignalPlot::Captions plotip(Canvas& c, std::span<const int16_t> campioni, int n,
                            SignalPlot::Inputs in, double& yPrecedente);

struct ReadOut {
    QPointF topLeft;                  // box position, output units
    std::optional<QString> frequency; // nullopt: caption kept
    std::optional<QString> value;     // nullopt: caption kept
    double number = 0.0;              // the value itself, when there is one
};

// A press at x bins: the frequency for acqSec samples per second over n
// per transform, and the power of bin Int(x).
ReadOut readOut(QPointF press, std::optional<double> acqSec, int n, std::span<const double> potenza);

}  // namespace analisiplot
