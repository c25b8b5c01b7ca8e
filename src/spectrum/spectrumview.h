#pragma once
// Spectrum cycle, spectrum display and signal plot of the main window.
#include <QObject>

class mainfrm;

class SpectrumController : public QObject {
    Q_OBJECT
public:
    explicit SpectrumController(mainfrm& main);

    void Command4_Click();  // "FFT ELABORA!" cycle
    void Visualizza();      // redraw the current spectrum, then the meters
    void DisegnaAssi();     // grid of the spectrum canvas
    void DisegnaSegnale();  // signal plot (the caller clears the canvas)
    void Command5_Click();  // "RESET": zero the transform arrays

private:
    mainfrm& main_;
};
