#pragma once
// Spectrum cycle, spectrum display, signal plot and spectrum read-out: the
// controller of the canvas and transform panels. The arithmetic and drawing
// live in SpectrumPlot, SignalPlot, readOutAt and fft::transform; this class
// moves texts between them and its panels, and tells the live session what
// the cycle did (the block is live, the block was analysed).
#include "spectrum/signalplot.h"

#include <QObject>
#include <QPointF>
#include <array>

class CanvasPanel;
class LiveSession;
class QTimer;
class TransformPanel;

class SpectrumController : public QObject {
    Q_OBJECT
public:
    static constexpr int kLength = 1024;   // transform length
    static constexpr int kEntries = 1025;  // entries 0..1024 of every array

    SpectrumController(LiveSession& session, CanvasPanel* canvases, TransformPanel* transform, QTimer* infoTimer);

    void analyseBlock();  // "FFT ELABORA!" cycle
    void Visualizza();      // redraw the current spectrum, then (signal) the meters
    // The spectrum canvas drawn again as it was (after a resize), meters untouched.
    void redrawSpectrum();
    void DisegnaAssi();     // grid of the spectrum canvas
    void DisegnaSegnale();  // signal plot (the caller clears the canvas)
    void resetTransform();  // "RESET": zero the transform arrays
    void clearSpectrum();  // "Cancella"
    // Transforms entries 0..1023 in place and shows the time it took.
    void fft();

    // The signal canvas cleared and drawn again.
    void redrawSignal();
    // Red zero line of the signal canvas.
    void drawZeroLine();
    // The signal canvas empty but for its zero line.
    void clearSignalCanvas();
    // "FFT ELABORA!" can be pressed again.
    void allowTransform();
    // The block length follows the session's ("512").
    void useBlockSize(int n);
    void pointsOnlyToggled();
    void showReadOut(QPointF position);
    void hideReadOut();

    // Transform arrays and the copy of the spectrum shown by the read-out.
    std::array<double, kEntries> RealeFFT{};
    std::array<double, kEntries> ImmaginariaFFT{};
    std::array<double, kEntries> SpettroValori{};

    const SignalPlot& signalPlot() const { return plot_; }

signals:
    // The spectrum was drawn: the meters follow.
    void spectrumShown();

private:
    void drawSpectrum();

    LiveSession& session_;
    CanvasPanel* cp_;
    TransformPanel* tp_;
    QTimer* infoTimer_;
    SignalPlot plot_;
    bool spectrumShown_ = false;  // else the canvas holds the grid at most
};
