#include "spectrum/signalplot.h"

#include "app/numbers.h"
#include "canvas/canvas.h"

namespace {
// 10-bit converter with a 5 V reference.
constexpr double kCounts = 1023.0;
}  // namespace

void SignalPlot::drawZeroLine(Canvas& c, double twips) {
    const double y = 1450.0 / twips;
    c.line({0, y}, {10000, y}, zeroLineColor());
}

SignalPlot::Captions SignalPlot::draw(Canvas& c, std::span<const double> samples,
                                      const Inputs& in) {
    auto sample = [&](int i) { return size_t(i) < samples.size() ? samples[size_t(i)] : 0.0; };
    const double t = in.twips;
    Captions out;
    Canvas::Batch batch(c);  // one painter for the whole plot

    drawZeroLine(c, t);

    // Largest and smallest sample; both start at 0.
    double hi = 0.0, lo = 0.0;
    for (int i = 0; i < kValues; ++i) {
        const double v = sample(i);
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

    // Coordinates go to the canvas in single precision.
    const double zero = 2900.0 / (2.0 * t);
    const double rise = 950.0 / t;
    auto y = [&](int i) { return double(float(zero - rise / f * sample(i))); };
    auto x = [](int i) { return kStep * float(i); };

    YSegnalePrecedente = y(1);
    if (SoloPunti) {
        const double base = double(float(zero));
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
