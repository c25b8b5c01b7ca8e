#pragma once
// The signal plot: the block as a time trace (or one stem per sample) on the
// signal canvas in pixels, with its full scale chosen automatically or from a
// reference in millivolts, and the read-outs that go with it. Widget-free:
// the caller hands in the texts of the controls and applies the captions
// that come back. The caller clears the canvas first.
#include <QColor>
#include <QString>
#include <optional>
#include <span>

class Canvas;

class SignalPlot {
public:
    static constexpr int kValues = 1025;  // samples 0..1024 are read
    static constexpr float kStep = 1.48f; // pixels per sample

    struct Inputs {
        bool autoscale = true;       // "Autoscale", else "mV"
        QString referenceText;       // text of the millivolt reference box
        QString offsetText;          // offset caption (playback) or offset box
        double twips = 15.0;         // screen twips per vertical pixel
    };

    // Texts to show; nullopt leaves the control as it is.
    struct Captions {
        std::optional<QString> reference;  // millivolt box (automatic mode)
        QString level;                     // full scale as a voltage
        QString maxData, minData;
        double fullScale = 0.0;            // in counts, after the 1e-9 floor
    };

    static QColor traceColor() { return QColor(128, 255, 128); }
    static QColor stemColor() { return QColor(0, 0, 255); }
    static QColor zeroLineColor() { return QColor(255, 0, 0); }

    // The red zero line.
    static void drawZeroLine(Canvas& c, double twips);

    // Full scale and captions for the given samples: the largest and
    // smallest of them (both starting at 0), the automatic or millivolt
    // full scale, and the level read-out.
    static Captions scale(std::span<const double> samples, const Inputs& in);
    // y of a sample value at full scale f (single precision, as drawn).
    static double y(double value, double fullScale, double twips);

    // Draws samples[0..1024] (fewer values read as 0) and returns the captions.
    Captions draw(Canvas& c, std::span<const double> samples, const Inputs& in);

    // Stem mode, switched by "Solo Punti Campionati".
    bool SoloPunti = false;
    // y of the previous sample while the trace is drawn.
    double YSegnalePrecedente = 0.0;
};
