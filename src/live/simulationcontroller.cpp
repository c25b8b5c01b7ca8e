#include "base/paths.h"
#include "live/simulationcontroller.h"

#include "app/canvaspanel.h"
#include "app/generatorpanel.h"
#include "app/mainfrm.h"
#include "base/numbers.h"
#include "base/platform.h"
#include "app/serialpanel.h"
#include "widgets/widgets.h"
#include "widgets/canvaswidget.h"
#include "simulation/signalimport.h"
#include "live/spectrumcontroller.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

SimulationController::SimulationController(mainfrm& main) : main_(main) {
    GeneratorPanel* g = main_.generator;
    connect(g->btn_generate, &QPushButton::clicked, this, [this] { main_.btn_generate_Click(); });
    connect(g->btn_clr, &QPushButton::clicked, this, &SimulationController::btn_clr_Click);
    connect(g->Command3, &QPushButton::clicked, this, &SimulationController::Command3_Click);
    connect(g->Command20, &QPushButton::clicked, this, &SimulationController::Command20_Click);
    connect(g->Command21, &QPushButton::clicked, this, &SimulationController::Command21_Click);
    connect(g->Command7, &QPushButton::clicked, this, &SimulationController::Command7_Click);
    connect(g->Command6, &QPushButton::clicked, this, &SimulationController::Command6_Click);
    connect(g->txtsamp, &QLineEdit::textChanged, this, &SimulationController::txtsamp_Change);
    connect(g->HVel, &QScrollBar::valueChanged, this, &SimulationController::updateTimerInterval);
    connect(main_.TimerAuto, &QTimer::timeout, this, &SimulationController::TimerAuto_Timer);

    // The waveform options and the serial frame share one place.
    for (QRadioButton* o : {g->opt_sin, g->opt_cos, g->Opt_sqr})
        connect(o, &QRadioButton::clicked, this, [this] { main_.serial->setVisible(false); });
    connect(g->opt_impulse, &QRadioButton::clicked, this, [this] {
        main_.serial->setVisible(false);
        main_.generator->txt_impulsepos->setEnabled(true);
    });
    connect(g->OptionSeriale, &QRadioButton::clicked, this, [this] { main_.serial->setVisible(true); });

    // A red box turns normal again as soon as it is edited.
    for (QLineEdit* e : {g->TAmpl, g->txtfreq, g->txtsamp, g->TPassoRumore, g->txt_impulsepos})
        connect(e, &QLineEdit::textEdited, this, [e] { markBadBox(e, false); });
}

Waveform SimulationController::selectedWaveform() const {
    const GeneratorPanel* g = main_.generator;
    if (g->opt_sin->isChecked()) return Waveform::Seno;
    if (g->opt_cos->isChecked()) return Waveform::Coseno;
    if (g->Opt_sqr->isChecked()) return Waveform::Quadra;
    if (g->opt_impulse->isChecked()) return Waveform::Disturbo;
    if (g->Opt_rumore->isChecked()) return Waveform::Rumore;
    return Waveform::Seriale;
}

GeneratorTexts SimulationController::texts() const {
    const GeneratorPanel* g = main_.generator;
    return {g->TAmpl->text(), g->txtfreq->text(), g->txtsamp->text(), g->TPassoRumore->text(),
            g->txt_impulsepos->text()};
}

QLineEdit* SimulationController::box(GeneratorBox b) const {
    GeneratorPanel* g = main_.generator;
    switch (b) {
    case GeneratorBox::Amplitude: return g->TAmpl;
    case GeneratorBox::Frequency: return g->txtfreq;
    case GeneratorBox::Rate: return g->txtsamp;
    case GeneratorBox::NoiseStep: return g->TPassoRumore;
    case GeneratorBox::ImpulsePos: return g->txt_impulsepos;
    }
    return g->TAmpl;
}

void SimulationController::showBad(const CheckedComponent& c) {
    for (GeneratorBox b : c.read) markBadBox(box(b), std::find(c.bad.begin(), c.bad.end(), b) != c.bad.end());
}

void SimulationController::appendMessage(const QString& text) {
    main_.LMSG->setText(main_.LMSG->text() + text);
}

std::optional<Component> SimulationController::checkedComponent() {
    const CheckedComponent c = checkComponent(selectedWaveform(), texts());
    showBad(c);
    return c.component;
}

void SimulationController::addToSignal(const Component& c) {
    addComponent(Segnale(), c);
    appendMessage(c.message);
}

void SimulationController::btn_clr_Click() {
    main_.canvases->ipplot->canvas().clear();
    main_.drawZeroLine();
    Segnale().Clear();
    main_.spectrum->Command5_Click();
    main_.LMSG->setText(QString());
    main_.generator->btn_generate->setEnabled(true);
    main_.canvases->Command4->setEnabled(true);
    main_.generator->Command6->setEnabled(true);
    // With "Genera" enabled the spectrum and the meters are drawn in gray.
    main_.spectrum->Visualizza();
}

void SimulationController::Command3_Click() {
    const int f = std::clamp(int(num::Int(100.0 * platform().uniform())) + 1, 1, 100);
    main_.generator->txtfreq->setText(QString::number(f));
}

void SimulationController::stepAmplitude(double delta) {
    QLineEdit* a = main_.generator->TAmpl;
    const auto v = num::toDouble(a->text());
    markBadBox(a, !v);
    if (v) a->setText(num::format(*v + delta, QStringLiteral("0.0")));
}

void SimulationController::Command20_Click() { stepAmplitude(1.0); }
void SimulationController::Command21_Click() { stepAmplitude(-1.0); }

void SimulationController::txtsamp_Change() {
    if (const auto v = num::toDouble(main_.generator->txtsamp->text()))
        main_.generator->Label4->setText(QStringLiteral("Max ") + num::toText(num::Int(*v / 3.0)));
}

void SimulationController::updateTimerInterval() {
    main_.TimerAuto->setInterval(1000 - main_.generator->HVel->value());
}

void SimulationController::Command7_Click() {
    SimulazioneAutomatica = !SimulazioneAutomatica;
    updateTimerInterval();
    if (SimulazioneAutomatica) main_.TimerAuto->start();
    else main_.TimerAuto->stop();
    main_.generator->Command7->setText(SimulazioneAutomatica ? QStringLiteral("Ferma")
                                                             : QStringLiteral("Automatico"));
}

void SimulationController::TimerAuto_Timer() {
    // The analysis lets pending events run; a tick that arrives then is
    // dropped rather than starting a step inside the step.
    if (inStep_) return;
    inStep_ = true;
    btn_clr_Click();
    if (selectedWaveform() != Waveform::Rumore) {
        for (int n = 0; n < 3; ++n) {
            Command3_Click();
            main_.btn_generate_Click();
        }
    } else {
        const CheckedComponent sine = checkUnitSine(texts());
        showBad(sine);
        if (sine.component) addToSignal(*sine.component);
        main_.btn_generate_Click();
    }
    main_.Command4_Click();
    inStep_ = false;
}

void SimulationController::Command6_Click() {
    const ImportResult r = importSamples(workPath(QStringLiteral("inp.txt")), Segnale());
    if (!r.ok) {
        const QString text = QStringLiteral("File inp.txt non presente!");
        platform().message(&main_, Platform::Icon::Critical, text, text);
        return;
    }
    main_.redrawSignal();
    main_.canvases->Command4->setEnabled(true);
    appendMessage(QStringLiteral(" INP.TXT ;"));
}
