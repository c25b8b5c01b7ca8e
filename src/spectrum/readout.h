#pragma once
// The spectrum read-out: where the box goes for a press on the spectrum
// canvas and what it shows. Positions are in the canvas's units (one bin
// across, 15 twips down).
#include <QPointF>
#include <QString>
#include <optional>
#include <span>

struct ReadOut {
    QPointF topLeft;               // box position
    QString frequency;             // the pointer's x as hertz, one decimal
    std::optional<QString> value;  // nullopt: no value under the pointer, caption kept
};

// values: the spectrum copy, bins 0..1024.
ReadOut readOutAt(QPointF press, std::span<const double> values);
