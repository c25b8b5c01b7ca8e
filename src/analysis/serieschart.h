#pragma once
// The band chart ("Serie") of the analysis window: every transform adds one
// column to a strip chart on the chart canvas, a segment per visible band
// from its height at the previous column to its height now, in the band's
// colour. The chart wraps after x = 450; grey marks with the time of day
// are written every so many seconds of data or on request.
//
// Widget-free: the caller hands in the texts of the controls and applies
// the text that comes back. A text that is not a number, a full scale of 0
// or a band without a swatch leaves out exactly the statements that need
// it; the column is drawn with what is left.
#include <QColor>
#include <QString>
#include <span>

class Canvas;
struct AnalisiState;

class SeriesChart {
public:
    static constexpr int kBands = 32;           // swatches SCol_0..31
    static constexpr int kWrapAfter = 450;      // a column beyond this clears the chart first
    static constexpr double kBaseline = 240.0;  // y of a band with no power
    static constexpr double kMarkTop = 0.0, kMarkBottom = 300.0;
    static constexpr int kAutomaticMarkRow = 240;  // device row of an automatic time mark
    static constexpr int kRequestedMarkRow = 30;   // device row of "Scrivi Orario"
    static QColor markColour() { return {126, 126, 126}; }

    struct Inputs {
        QString tn;                      // TN: samples per transform
        QString acqSec;                  // TAcqSec: samples per second
        bool automaticMarks = true;      // COrarioAutomatico
        QString secondsPerMark;          // TSecondiAggData
        QString bands;                   // TElementiSerie
        QString step;                    // TPassoSerie: x step per column
        bool autoscale = true;           // "Autoscale", else "ValMax"
        QString maxValue;                // TMaxValueFFT
        QString time;                    // LOrario: the time last read from the day file
        std::span<const QColor> colours; // band k's colour (swatch SCol_k)
        QColor textColour;               // the canvas's text colour
        double twips = 15.0;             // screen twips per vertical pixel
    };

    // One column (DisegnaSerie). Returns TMaxValueFFT's new text: the full
    // scale used, formatted "0".
    static QString DisegnaSerie(Canvas& c, AnalisiState& s, const Inputs& in);

    // Height above the baseline, in canvas units, of a band at full scale.
    static double fullHeight(double twips) { return 2500.0 / twips; }
};
