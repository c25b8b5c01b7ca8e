#pragma once
// Test-signal generation, automatic simulation and signal import of the main window.
#include <QObject>

class mainfrm;

class SimulationController : public QObject {
    Q_OBJECT
public:
    explicit SimulationController(mainfrm& main);

    // "Genera" for a generator option: fills the buffer from the panel's
    // settings and appends to the message line.
    void generateWaveform();

private:
    mainfrm& main_;
};
