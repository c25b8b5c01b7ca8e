#pragma once
// The spectrum view ("FFT") of the analysis window: each transform replaces
// the chart canvas with its power per bin, one x unit per bin from 0 to
// NElementi/2, as a green polyline or blue stems, over an optional grid
// with frequency labels. The full scale only grows with "Autoscale".
//
// Widget-free: the caller hands in the texts of the controls and applies
// the text that comes back. A text that is not a number or a full scale of
// 0 leaves out exactly the statements that need it.
#include <QColor>
#include <QString>

class Canvas;
struct AnalisiState;

class SpectrumChart {
public:
    static constexpr double kGridBottom = 300.0;
    static constexpr int kLabelRow = 240;  // device row of the frequency labels
    static constexpr double kLift = 150.0; // the spectrum is drawn this far down
    static QColor dimGrid() { return {17, 17, 17}; }
    static QColor brightGrid() { return {57, 57, 57}; }
    static QColor labelColour() { return {255, 255, 255}; }
    static QColor traceColour() { return {0, 255, 0}; }
    static QColor stemColour() { return {0, 0, 255}; }

    // Grid and labels (DisegnaAssi, while "FFT" is selected): a dim line
    // every 5 bins up to nElementi/2, a brighter one every 25, and under
    // every 50th bin its frequency from the texts of TN and TAcqSec. The
    // canvas's text colour becomes white and stays so.
    static void DisegnaAssi(Canvas& c, int nElementi, const QString& tn, const QString& acqSec, QColor& textColour);

    struct Inputs {
        bool axes = true;       // "Assi"
        bool stems = false;     // "Solo Punti "
        bool autoscale = true;  // "Autoscale", else "ValMax"
        QString maxValue;       // TMaxValueFFT
        QString tn, acqSec;     // TN, TAcqSec (labels)
        double twips = 15.0;    // screen twips per vertical pixel
    };

    // Redraws the canvas for the current transform (DisegnaSpettro): bins
    // 0..NElementi/2 of s.Potenza against s.FondoScala, which grows to the
    // largest of bins 0..NElementi. Returns TMaxValueFFT's new text: the
    // full scale used, formatted "0".
    static QString DisegnaSpettro(Canvas& c, AnalisiState& s, const Inputs& in, QColor& textColour);

    // The rise of a bin at full scale above the baseline, in units.
    static double fullHeight(double twips) { return 2500.0 / twips; }
};
