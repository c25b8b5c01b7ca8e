/*
 * Connects the generator panel's buttons, boxes and speed scroll bar to actions that fill the
 * shared sample buffer returned by Segnale(), and hands drawing and analysis to the spectrum
 * controller. Box texts are judged by checkComponent. The boxes it read get their red mark set or
 * cleared, and only a usable component is added, with its text appended to the session's message
 * line. The automatic simulation is a timer whose every step clears the signal, builds a new one
 * and runs one analysis block.
 */
#include "live/simulationcontroller.h"

#include "base/numbers.h"
#include "base/paths.h"
#include "base/platform.h"
#include "live/spectrumcontroller.h"
#include "panels/generatorpanel.h"
#include "session/livesession.h"
#include "simulation/signalimport.h"
#include "widgets/widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

SimulationController::SimulationController(LiveSession& session, GeneratorPanel* panel, SpectrumController& spectrum,
                                           QTimer* autoTimer)
    : session_(session), g_(panel), spectrum_(spectrum), autoTimer_(autoTimer) {
    GeneratorPanel* g = g_;
    connect(g->btn_generate, &QPushButton::clicked, this, &SimulationController::generate);
    connect(g->btn_clr, &QPushButton::clicked, this, &SimulationController::clearSignal);
    connect(g->Command3, &QPushButton::clicked, this, &SimulationController::randomFrequency);
    connect(g->Command20, &QPushButton::clicked, this, &SimulationController::raiseAmplitude);
    connect(g->Command21, &QPushButton::clicked, this, &SimulationController::lowerAmplitude);
    connect(g->Command7, &QPushButton::clicked, this, &SimulationController::toggleAutomaticSimulation);
    connect(g->Command6, &QPushButton::clicked, this, &SimulationController::importSignalFile);
    connect(g->txtsamp, &QLineEdit::textChanged, this, &SimulationController::showHighestFrequency);
    connect(g->HVel, &QScrollBar::valueChanged, this, &SimulationController::updateTimerInterval);
    connect(autoTimer_, &QTimer::timeout, this, &SimulationController::simulationStep);
    connect(g->opt_impulse, &QRadioButton::clicked, this, [g] { g->txt_impulsepos->setEnabled(true); });
    // The generator waits while the board or a replay fills the buffer.
    connect(&session_, &LiveSession::liveChanged, this, [g](bool live) {
        g->btn_generate->setEnabled(!live);
        g->Command6->setEnabled(!live);
    });

    // A red box turns normal again as soon as it is edited.
    for (QLineEdit* e : {g->TAmpl, g->txtfreq, g->txtsamp, g->TPassoRumore, g->txt_impulsepos})
        connect(e, &QLineEdit::textEdited, this, [e] { markBadBox(e, false); });
}

// The options are tested in a fixed order. When none of the five listed is checked the result is
// Seriale, so the serial option needs no test of its own.
Waveform SimulationController::selectedWaveform() const {
    const GeneratorPanel* g = g_;
    if (g->opt_sin->isChecked()) return Waveform::Seno;
    if (g->opt_cos->isChecked()) return Waveform::Coseno;
    if (g->Opt_sqr->isChecked()) return Waveform::Quadra;
    if (g->opt_impulse->isChecked()) return Waveform::Disturbo;
    if (g->Opt_rumore->isChecked()) return Waveform::Rumore;
    return Waveform::Seriale;
}

GeneratorTexts SimulationController::texts() const {
    const GeneratorPanel* g = g_;
    return {g->TAmpl->text(), g->txtfreq->text(), g->txtsamp->text(), g->TPassoRumore->text(),
            g->txt_impulsepos->text()};
}

// A value the switch does not handle falls back to the amplitude box.
QLineEdit* SimulationController::box(GeneratorBox b) const {
    GeneratorPanel* g = g_;
    switch (b) {
    case GeneratorBox::Amplitude: return g->TAmpl;
    case GeneratorBox::Frequency: return g->txtfreq;
    case GeneratorBox::Rate: return g->txtsamp;
    case GeneratorBox::NoiseStep: return g->TPassoRumore;
    case GeneratorBox::ImpulsePos: return g->txt_impulsepos;
    }
    return g->TAmpl;
}

// Only the boxes in c.read are touched: each is marked red when it is also in c.bad and cleared
// otherwise. Boxes the check did not read keep whatever mark they had.
void SimulationController::showBad(const CheckedComponent& c) {
    for (GeneratorBox b : c.read) markBadBox(box(b), std::find(c.bad.begin(), c.bad.end(), b) != c.bad.end());
}

std::optional<Component> SimulationController::checkedComponent() {
    const CheckedComponent c = checkComponent(selectedWaveform(), texts());
    showBad(c);
    return c.component;
}

void SimulationController::addToSignal(const Component& c) {
    addComponent(Segnale(), c);
    session_.appendMessage(c.message);
}

// While a replay runs the buffer is left as it is, but the signal is still redrawn at the end.
void SimulationController::generate() {
    if (!session_.state.STATOPlayBack) {
        // A generator option whose boxes are not usable does nothing (they turn red).
        std::optional<Component> component;
        if (!g_->OptionSeriale->isChecked()) {
            component = checkedComponent();
            if (!component) return;
        }
        // Reached only after the checks have passed, so a rejected component leaves "FFT ELABORA!"
        // as it was.
        spectrum_.allowTransform();
        // The sampling rate changes only when the box reads as a number that num::toInt16 accepts;
        // otherwise the buffer keeps its previous rate.
        if (const auto rate = num::toDouble(g_->txtsamp->text()))
            if (const auto r16 = num::toInt16(*rate)) Segnale().setSamplingRate(*r16);
        if (component) {
            addToSignal(*component);
        } else {
            Segnale().setAmplitude(1.0);
            session_.showMessage(LiveSession::kSerialData);
        }
    }
    spectrum_.redrawSignal();
}

// The order matters: the canvas drops to its zero line, the buffer empties, the transform arrays
// are zeroed, the message line empties and the session leaves live mode, all before the spectrum
// is drawn again.
void SimulationController::clearSignal() {
    spectrum_.clearSignalCanvas();
    Segnale().Clear();
    spectrum_.resetTransform();
    session_.showMessage(QString());
    session_.setLive(false);
    g_->btn_generate->setEnabled(true);
    g_->Command6->setEnabled(true);
    spectrum_.allowTransform();
    // With "Genera" enabled the spectrum and the meters are drawn in gray.
    spectrum_.Visualizza();
}

void SimulationController::randomFrequency() {
    // The whole part of 100 times the uniform draw, plus one, gives 1..100. For example, a draw of
    // 0.537 gives 53 + 1 = 54. The clamp keeps 100 even for a draw of exactly 1.
    const int f = std::clamp(int(num::Int(100.0 * platform().uniform())) + 1, 1, 100);
    g_->txtfreq->setText(QString::number(f));
}

// An unreadable amplitude only turns the box red. A readable one is stepped and written back with
// the pattern "0.0", so "2.5" raised becomes "3.5".
void SimulationController::stepAmplitude(double delta) {
    QLineEdit* a = g_->TAmpl;
    const auto v = num::toDouble(a->text());
    markBadBox(a, !v);
    if (v) a->setText(num::format(*v + delta, QStringLiteral("0.0")));
}

void SimulationController::raiseAmplitude() { stepAmplitude(1.0); }
void SimulationController::lowerAmplitude() { stepAmplitude(-1.0); }

// The label shows a third of the rate, whole part only: a rate of 1000 gives "Max 333". Unreadable
// text leaves the label as it was.
void SimulationController::showHighestFrequency() {
    if (const auto v = num::toDouble(g_->txtsamp->text()))
        g_->Label4->setText(QStringLiteral("Max ") + num::toText(num::Int(*v / 3.0)));
}

// A larger scroll-bar value means shorter waits: a value of 800 gives 200 ms between steps.
void SimulationController::updateTimerInterval() {
    autoTimer_->setInterval(1000 - g_->HVel->value());
}

// The interval is refreshed before starting, so the first wait already follows the scroll bar. The
// button then names the action of the next click.
void SimulationController::toggleAutomaticSimulation() {
    SimulazioneAutomatica = !SimulazioneAutomatica;
    updateTimerInterval();
    if (SimulazioneAutomatica) autoTimer_->start();
    else autoTimer_->stop();
    g_->Command7->setText(SimulazioneAutomatica ? QStringLiteral("Ferma")
                                                             : QStringLiteral("Automatico"));
}

void SimulationController::simulationStep() {
    // The analysis lets pending events run; a tick that arrives then is
    // dropped rather than starting a step inside the step.
    if (inStep_) return;
    inStep_ = true;
    clearSignal();
    // For any waveform but noise, three random frequencies are each added through generate. The
    // block therefore sums three components of the chosen shape; a component whose boxes fail the
    // check adds nothing.
    if (selectedWaveform() != Waveform::Rumore) {
        for (int n = 0; n < 3; ++n) {
            randomFrequency();
            generate();
        }
    } else {
        // For noise, a unit sine is added first, and generate then adds the noise component on top
        // of it.
        const CheckedComponent sine = checkUnitSine(texts());
        showBad(sine);
        if (sine.component) addToSignal(*sine.component);
        generate();
    }
    spectrum_.analyseBlock();
    inStep_ = false;
}

// inp.txt is read from the work folder into the buffer. When the import fails, a critical message
// names the file and nothing is redrawn or appended.
void SimulationController::importSignalFile() {
    const ImportResult r = importSamples(workPath(QStringLiteral("inp.txt")), Segnale());
    if (!r.ok) {
        const QString text = QStringLiteral("File inp.txt non presente!");
        platform().message(g_->window(), Platform::Icon::Critical, text, text);
        return;
    }
    spectrum_.redrawSignal();
    spectrum_.allowTransform();
    session_.appendMessage(QStringLiteral(" INP.TXT ;"));
}
