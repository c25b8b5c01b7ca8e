#pragma once
// Test-signal generation, automatic simulation and signal import of the
// main window. The checks and the arithmetic live in generatorinput.h and
// signalimport.h; this controller only reads and writes the controls.
#include "simulation/generatorinput.h"

#include <QObject>

class mainfrm;
class QLineEdit;

class SimulationController : public QObject {
    Q_OBJECT
public:
    explicit SimulationController(mainfrm& main);

    // True while the automatic simulation runs.
    bool SimulazioneAutomatica = false;

    // "Genera" for a generator option, before anything is changed: the
    // component the panel describes, or none (and the offending boxes shown
    // in red) when a box is not usable.
    std::optional<Component> checkedComponent();
    // Adds the component to the buffer and its text to the message line.
    void addToSignal(const Component& c);

    void btn_clr_Click();   // "Azzera Segnale"
    void Command3_Click();  // "Rnd"
    void Command20_Click(); // "+"
    void Command21_Click(); // "-"
    void Command7_Click();  // "Automatico" / "Ferma"
    void Command6_Click();  // import of inp.txt
    void TimerAuto_Timer(); // one simulation step

    // The selected waveform option.
    Waveform selectedWaveform() const;

private:
    GeneratorTexts texts() const;
    QLineEdit* box(GeneratorBox b) const;
    void showBad(const CheckedComponent& c);
    void appendMessage(const QString& text);
    void stepAmplitude(double delta);
    void txtsamp_Change();
    void updateTimerInterval();

    mainfrm& main_;
    bool inStep_ = false;
};
