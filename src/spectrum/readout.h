#pragma once
// The spectrum read-out: where the box goes for a press on the spectrum
// canvas and what it shows. Positions are in the canvas's units (one bin
// across, 15 twips down).
#include <QPointF>
#include <QString>
#include <functional>
#include <optional>
#include <span>

struct ReadOut {
    QPointF topLeft;               // box position
    QString frequency;             // the pointer's x as hertz, one decimal
    std::optional<QString> value;  // nullopt: no value under the pointer, caption kept
    double number = 0.0;           // the value itself, when there is one
};

// values: the spectrum copy, bins 0..1024.
ReadOut readOutAt(QPointF press, std::span<const double> values);

// The value as the box shows it in `room` pixels, given how wide a text is:
// its "0.000" form when that fits and the value has at most ten integer
// digits, else the exponent form with as many decimals as fit (at least none).
// The widest value a read-out box shows in full, ten integer digits with the
// "0.000" decimals: the boxes are made wide enough for it.
QString widestFullValue();
inline constexpr double kFullDigitsLimit = 1e10;

QString fitReadOutValue(double value, const QString& fixed, int room,
                        const std::function<int(const QString&)>& width);
