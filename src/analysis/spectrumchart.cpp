#include "analysis/spectrumchart.h"

#include "analysis/analisistate.h"
#include "base/numbers.h"
#include "canvas/canvas.h"

#include <algorithm>

void SpectrumChart::DisegnaAssi(Canvas& c, int nElementi, const QString& tn, const QString& acqSec,
                                QColor& textColour) {
    Canvas::Batch batch(c);
    textColour = labelColour();
    const double last = nElementi / 2.0;
    int n = 0;
    for (int x = 0; x <= last; x += 5, ++n) {
        c.line({double(x), 0.0}, {double(x), kGridBottom}, dimGrid());
        if (n % 5 == 0) c.line({double(x), 0.0}, {double(x), kGridBottom}, brightGrid());
    }

    // The label under bin 2x is its frequency; without numbers in TN and
    // TAcqSec (or with a rate of 0) there are no labels.
    const auto samples = num::toDouble(tn), rate = num::toDouble(acqSec);
    if (!samples || !rate || *rate == 0.0 || *samples == 0.0) return;
    const double seconds = *samples / *rate;
    n = 0;
    for (int x = 0; x <= last; x += 5, ++n) {
        if (n % 5 != 0) continue;
        // Two bins are 5.95 device pixels.
        const auto px = num::toInt32(5.95 * x - 8.0);
        if (px) c.text(c.fromPixel({double(*px), double(kLabelRow)}), num::toText(2.0 * x / seconds), textColour);
    }
}

QString SpectrumChart::DisegnaSpettro(Canvas& c, AnalisiState& s, const Inputs& in, QColor& textColour) {
    Canvas::Batch batch(c);
    c.clear();
    if (in.axes) DisegnaAssi(c, s.NElementi, in.tn, in.acqSec, textColour);

    // The scan includes the entry one past the block; the full scale is
    // not reset, so with "Autoscale" it only grows.
    const int n = std::clamp<int>(s.NElementi, 0, AnalisiState::kEntries - 1);
    for (int i = 0; i <= n; ++i)
        if (s.Potenza[size_t(i)] > s.FondoScala) s.FondoScala = s.Potenza[size_t(i)];
    if (!in.autoscale)
        if (const auto v = num::toDouble(in.maxValue)) s.FondoScala = *v;
    const QString shown = num::format(s.FondoScala, QStringLiteral("0"));

    // No power yet above 0: every height is undefined, nothing is drawn.
    if (s.FondoScala == 0.0) return shown;
    const double t = in.twips;
    const double zero = 1300.0 / t;
    const double perUnit = fullHeight(t) / s.FondoScala;
    auto y = [&](int i) { return zero - perUnit * s.Potenza[size_t(i)]; };
    const int last = n / 2;
    if (!in.stems) {
        // The first segment comes in from x = -1 at the height of bin 1.
        s.YPrecedente = y(1);
        for (int i = 0; i <= last; ++i) {
            const double yi = y(i);
            c.line({double(i - 1), s.YPrecedente + kLift}, {double(i), yi + kLift}, traceColour());
            s.YPrecedente = yi;
        }
    } else {
        // A stem from the bin's height down to two units above the baseline.
        for (int i = 0; i <= last; ++i)
            c.line({double(i), y(i) + kLift}, {double(i), zero + kLift - 2.0}, stemColour());
    }
    return shown;
}
