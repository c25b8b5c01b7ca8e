#include "spectrum/signalplot.h"

#include "base/numbers.h"
#include "canvas/canvas.h"

#include <algorithm>

namespace {
// 10-bit converter with a 5 V reference.
constexpr double kCounts = 1023.0;
}  // namespace

void SignalPlot::drawZeroLine(Canvas& c, double twips) {
    const double y = 1450.0 / twips;
    c.line({0, y}, {10000, y}, zeroLineColor());
}

SignalPlot::Captions SignalPlot::scale(std::span<const double> samples, const Inputs& in) {
    Captions out;
    // Largest and smallest sample; both start at 0.
    double hi = 0.0, lo = 0.0;
    for (const double v : samples) {
        if (v > hi) hi = v;
        if (v < lo) lo = v;
    }

    double f = 0.0;
    if (in.autoscale) {
        f = hi;
        // An offset that is not a 16-bit number counts as 0.
        double o = 0.0;
        if (const auto v = num::toDouble(in.offsetText))
            if (const auto o16 = num::toInt16(*v)) o = *o16;
        out.maxData = num::toText(hi - o);
        out.minData = num::toText(lo - o);
        out.reference = num::format(f / kCounts * 5000.0, QStringLiteral("0.00"));
    } else {
        // A reference that is not a number leaves the full scale at 0.
        if (const auto m = num::toDouble(in.referenceText)) f = *m * kCounts / 5000.0;
        out.maxData = num::toText(hi);
        out.minData = num::toText(lo);
    }

    const double volts = f / kCounts * 5.0;
    if (volts < 0.00001)
        out.level = num::format(f / kCounts * 5000000.0, QStringLiteral("0.00")) + QStringLiteral("uV");
    else if (volts < 0.1)
        out.level = num::format(f / kCounts * 5000.0, QStringLiteral("0.00")) + QStringLiteral("mV");
    else
        out.level = num::format(volts, QStringLiteral("0.000V"));

    if (f == 0.0) f = 1e-9;
    out.fullScale = f;
    return out;
}

double SignalPlot::y(double value, double fullScale, double twips) {
    const double zero = 2900.0 / (2.0 * twips);
    const double rise = 950.0 / twips;
    return double(float(zero - rise / fullScale * value));
}

SignalPlot::Captions SignalPlot::draw(Canvas& c, std::span<const double> samples,
                                      const Inputs& in) {
    auto sample = [&](int i) { return size_t(i) < samples.size() ? samples[size_t(i)] : 0.0; };
    const double t = in.twips;
    Canvas::Batch batch(c);  // one painter for the whole plot

    drawZeroLine(c, t);
    // Missing values read as 0, which moves neither extreme.
    const Captions out = scale(samples.first(std::min(samples.size(), size_t(kValues))), in);
    const double f = out.fullScale;

    // Coordinates go to the canvas in single precision.
    auto y = [&](int i) { return SignalPlot::y(sample(i), f, t); };
    auto x = [](int i) { return kStep * float(i); };

    YSegnalePrecedente = y(1);
    if (SoloPunti) {
        const double base = double(float(2900.0 / (2.0 * t)));
        for (int i = 1; i <= 1024; ++i)
            c.line({double(x(i)), y(i)}, {double(x(i)), base}, stemColor());
    } else {
        // Each segment spans one pixel ending at the sample, so consecutive
        // segments leave a 0.48-pixel step between them.
        for (int i = 2; i <= 1024; ++i) {
            const double yi = y(i);
            c.line({double(x(i) - 1.0f), YSegnalePrecedente}, {double(x(i)), yi}, traceColor());
            YSegnalePrecedente = yi;
        }
    }
    return out;
}
