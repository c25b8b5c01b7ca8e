#pragma once
// Spectrum cycle, spectrum display, signal plot and spectrum read-out of the
// main window. The arithmetic and drawing live in SpectrumPlot, SignalPlot,
// readOutAt and fft::transform; this class moves texts and states between
// them and the controls.
#include "spectrum/signalplot.h"

#include <QObject>
#include <QPointF>
#include <array>

class mainfrm;

class SpectrumController : public QObject {
    Q_OBJECT
public:
    static constexpr int kLength = 1024;   // transform length
    static constexpr int kEntries = 1025;  // entries 0..1024 of every array

    explicit SpectrumController(mainfrm& main);

    void Command4_Click();  // "FFT ELABORA!" cycle
    void Visualizza();      // redraw the current spectrum, then the meters
    // The spectrum canvas drawn again as it was (after a resize), meters untouched.
    void redrawSpectrum();
    void DisegnaAssi();     // grid of the spectrum canvas
    void DisegnaSegnale();  // signal plot (the caller clears the canvas)
    void Command5_Click();  // "RESET": zero the transform arrays
    void Command1_Click();  // "Cancella"
    // Transforms entries 0..1023 in place and shows the time it took.
    void fft();

    void C512_Click();
    void CAutoScale_Click();
    void cSoloPunti_Click();
    void output_MouseDown(QPointF position);
    void TimerVisInfo_Timer();

    // Transform arrays and the copy of the spectrum shown by the read-out.
    std::array<double, kEntries> RealeFFT{};
    std::array<double, kEntries> ImmaginariaFFT{};
    std::array<double, kEntries> SpettroValori{};

    const SignalPlot& signalPlot() const { return plot_; }

private:
    void drawSpectrum();

    mainfrm& main_;
    SignalPlot plot_;
    bool spectrumShown_ = false;  // else the canvas holds the grid at most
};
