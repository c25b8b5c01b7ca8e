#include "spectrum/spectrumplot.h"

#include "base/numbers.h"
#include "canvas/canvas.h"
#include "signal/spectrumstore.h"

void SpectrumPlot::drawGrid(Canvas& c) {
    Canvas::Batch batch(c);
    for (int x = 0; x <= 255; x += 5) {
        c.line({double(x), 0}, {double(x), 300}, QColor(17, 17, 17));
        if (x % 25 == 0) c.line({double(x), 0}, {double(x), 300}, QColor(57, 57, 57));
    }
}

namespace {
// Backgrounds the canvas may keep: the grid once ("Cancella"), and twice, as
// "Visualizza" draws it.
enum Background { kGrid = 1, kGridTwice };
}  // namespace

void SpectrumPlot::erase(Canvas& c, bool axes) {
    if (axes) c.clearTo(kGrid, drawGrid);
    else c.clear();
}

SpectrumPlot::FullScale SpectrumPlot::fullScale(const SpectrumStore& s, bool autoscale,
                                                const QString& maxValueText) {
    FullScale f;
    // The peak starts with no value, which compares as 0: only a bin above 0
    // gives it one.
    for (int i = 0; i <= kPeakBins; ++i) {
        const double v = s.value(i);
        if ((f.kind == FullScale::NoValue ? 0.0 : f.value) < v) f = {FullScale::Number, v};
    }
    if (!autoscale) {
        if (const auto v = num::toDouble(maxValueText)) f = {FullScale::Number, *v};
        else f = {FullScale::NotANumber, 0.0};
    }
    return f;
}

SpectrumPlot::Result SpectrumPlot::draw(Canvas& c, const SpectrumStore& s, const Options& o,
                                        double& maxvaluefft) {
    Canvas::Batch batch(c);  // one painter for the whole redraw
    const QColor trace = traceColor(o.live);
    const QColor stem = stemColor(o.live);
    if (o.axes) {
        c.clearTo(kGridTwice, [](Canvas& g) {
            drawGrid(g);
            drawGrid(g);
        });
    } else {
        c.clear();
    }

    Result r;
    r.fullScale = fullScale(s, o.autoscale, o.maxValueText);
    const FullScale& f = r.fullScale;
    if (f.kind == FullScale::Number && maxvaluefft < f.value) maxvaluefft = f.value;
    switch (f.kind) {
    case FullScale::Number: r.maxValueText = num::format(f.value, QStringLiteral("0")); break;
    case FullScale::NoValue: r.maxValueText = QStringLiteral("0"); break;  // the peak is 0
    case FullScale::NotANumber: break;  // the box keeps the text it has
    }

    // Without a usable full scale every height would divide by nothing or by
    // 0: the trace and stems are left out, the grid stays.
    if (!f.usable()) return r;
    const double t = o.twips;
    const double zero = 2600.0 / (2.0 * t);
    const double rise = 2500.0 / t;
    auto y = [&](int i) { return zero - rise * s.value(i) / f.value; };

    if (!o.stems) {
        // The first segment comes in from x = -1 at the height of bin 1.
        double prev = y(1);
        for (int i = 0; i <= kDrawnBins; ++i) {
            const double yi = y(i);
            c.line({double(i - 1), prev + 150.0}, {double(i), yi + 150.0}, trace);
            prev = yi;
        }
    } else {
        // A stem from the bin's height down to two units above the zero level.
        for (int i = 0; i <= kDrawnBins; ++i)
            c.line({double(i), y(i) + 150.0}, {double(i), zero + 150.0 - 2.0}, stem);
    }
    r.drawn = true;
    return r;
}
