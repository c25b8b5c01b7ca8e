#pragma once
// Test-signal generation, automatic simulation and signal import: the
// controller of the generator panel. The checks and the arithmetic live in
// generatorinput.h and signalimport.h; this controller reads and writes the
// panel, and runs the spectrum cycle through the spectrum controller.
#include "simulation/generatorinput.h"

#include <QObject>

class GeneratorPanel;
class LiveSession;
class QLineEdit;
class QTimer;
class SpectrumController;

class SimulationController : public QObject {
    Q_OBJECT
public:
    SimulationController(LiveSession& session, GeneratorPanel* panel, SpectrumController& spectrum, QTimer* autoTimer);

    // "Genera": adds the panel's waveform to the buffer (none with the serial
    // option) and draws the signal; nothing while a replay runs.
    void generate();

    // True while the automatic simulation runs.
    bool SimulazioneAutomatica = false;

    // "Genera" for a generator option, before anything is changed: the
    // component the panel describes, or none (and the offending boxes shown
    // in red) when a box is not usable.
    std::optional<Component> checkedComponent();
    // Adds the component to the buffer and its text to the message line.
    void addToSignal(const Component& c);

    void clearSignal();   // "Azzera Segnale"
    void randomFrequency();  // "Rnd"
    void raiseAmplitude(); // "+"
    void lowerAmplitude(); // "-"
    void toggleAutomaticSimulation();  // "Automatico" / "Ferma"
    void importSignalFile();  // import of inp.txt
    void simulationStep(); // one simulation step

    // The selected waveform option.
    Waveform selectedWaveform() const;

private:
    GeneratorTexts texts() const;
    QLineEdit* box(GeneratorBox b) const;
    void showBad(const CheckedComponent& c);
    void stepAmplitude(double delta);
    void showHighestFrequency();
    void updateTimerInterval();

    LiveSession& session_;
    GeneratorPanel* g_;
    SpectrumController& spectrum_;
    QTimer* autoTimer_;
    bool inStep_ = false;
};
