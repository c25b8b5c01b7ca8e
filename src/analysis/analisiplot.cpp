/*
 * Draws the analysis window's signal trace and builds the read-out for a press on its spectrum.
 * plotip clamps the block length and copies n + 1 samples to doubles so SignalPlot::scale can set
 * the full scale. It then draws one segment per sample from yPrecedente to the new y. readOut
 * places the box and takes the bin's power from readOutAt.
 */
#include "analysis/analisiplot.h"

#include "base/numbers.h"
#include "canvas/canvas.h"
#include "spectrum/readout.h"

#include <algorithm>
#include <vector>

namespace analisiplot {

// 512 samples give 2.62 units each and 1024 give 1.31, so every block spans about 1341 units.
float passo(int n) { return 2.62f * 512.0f / float(n); }

SignalPlot::Captions plotip(Canvas& c, std::span<const int16_t> campioni, int n,
                            SignalPlot::Inputs in, double& yPrecedente) {
    // The upper bound keeps campioni[n] inside the span, since n + 1 entries are read: with 17001
    // entries, an n of 20000 becomes 17000.
    n = int(std::clamp<int64_t>(n, 1, int64_t(campioni.size()) - 1));
    const double t = in.twips;
    in.offsetText.clear();  // the samples already carry the offset

    thread_local std::vector<double> values;
    values.assign(campioni.begin(), campioni.begin() + n + 1);

    Canvas::Batch batch(c);
    c.clear();
    SignalPlot::drawZeroLine(c, t);
    const SignalPlot::Captions out = SignalPlot::scale(values, in);
    const double f = out.fullScale;
    const float s = passo(n);

    yPrecedente = SignalPlot::y(values[0], f, t);
    for (int i = 1; i < n; ++i) {
        const double yi = SignalPlot::y(values[size_t(i)], f, t);
        const float x = s * float(i);
        c.line({double(x - 1.0f), yPrecedente}, {double(x), yi}, SignalPlot::traceColor());
        yPrecedente = yi;
    }
    return out;
}

ReadOut readOut(QPointF press, std::optional<double> acqSec, int n, std::span<const double> potenza) {
    ReadOut r;
    const double x = press.x();
    r.topLeft = QPointF(x + 35.0, press.y() - 50.0);
    // With a press at x = 100, acqSec 1024 and n 1024, the frequency reads "100.0".
    if (acqSec && n > 0) r.frequency = num::format(x * *acqSec / n, QStringLiteral("0.0"));
    const ::ReadOut bin = readOutAt(press, potenza);  // the bin under the pointer, as the main spectrum shows it
    r.value = bin.value;
    r.number = bin.number;
    return r;
}

}  // namespace analisiplot
