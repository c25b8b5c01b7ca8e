#pragma once
// Drawing of the power spectrum on the spectrum canvas (x: one bin per unit,
// y: 15-twip units growing downward) and its grid. Widget-free: the caller
// hands in the state of the controls and applies the texts that come back.
#include <QColor>
#include <QString>
#include <optional>

class Canvas;
struct SpectrumStore;

class SpectrumPlot {
public:
    static constexpr int kPeakBins = 512;   // bins 0..512 decide the automatic full scale
    static constexpr int kDrawnBins = 256;  // bins 0..256 are drawn

    struct Options {
        bool live = true;        // "Genera" disabled: live colours, else gray
        bool axes = true;        // "Assi"
        bool stems = false;      // "Solo Punti "
        bool autoscale = true;   // "Autoscale", else "ValMax"
        QString maxValueText;    // text of the "ValMax" box
        double twips = 15.0;     // screen twips per vertical pixel
    };

    // The full scale as the display holds it: no value (no bin above 0 yet),
    // a number, or box text that is not a number.
    struct FullScale {
        enum Kind { NoValue, Number, NotANumber } kind = NoValue;
        double value = 0.0;
        // Usable as a divisor: a number other than 0.
        bool usable() const { return kind == Number && value != 0.0; }
    };

    struct Result {
        FullScale fullScale;
        // New text of the "ValMax" box; nullopt leaves it as it is.
        std::optional<QString> maxValueText;
        bool drawn = false;  // the trace or the stems were drawn
    };

    // Grid: a dark vertical line every 5 bins from 0 to 255, every fifth of
    // them drawn again a little lighter.
    static void drawGrid(Canvas& c);
    // "Cancella": clear, then the grid when "Assi" is checked.
    static void erase(Canvas& c, bool axes);

    static FullScale fullScale(const SpectrumStore& s, bool autoscale, const QString& maxValueText);

    // "Visualizza" without the meter update. maxvaluefft only grows.
    static Result draw(Canvas& c, const SpectrumStore& s, const Options& o, double& maxvaluefft);

    static QColor traceColor(bool live) { return live ? QColor(0, 255, 0) : QColor(127, 127, 127); }
    static QColor stemColor(bool live) { return live ? QColor(0, 0, 255) : QColor(127, 127, 127); }
};
