/*
 * Builds the test-signal controls as one horizontal row: three group boxes for waveform,
 * parameters and amplitude, then a column with the generate and clear buttons, then a grid with
 * the speed bar and the automatic and import buttons. The constructor only creates, names and
 * places widgets and sets their starting texts, ranges and states. It connects no signals, so
 * other code reaches the controls through the public members. Each frame gets its own layout, and
 * the panel's outer row holds the frames and the two loose layouts.
 */
#include "panels/generatorpanel.h"

#include "base/numbers.h"
#include "widgets/widgets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

GeneratorPanel::GeneratorPanel(QWidget* parent) : QWidget(parent) {
    // Waveform: the six options form one group (one parent).
    Frame2 = make<QGroupBox>(this, QStringLiteral("Frame2"), QStringLiteral("Forma D'onda"));
    opt_sin = make<QRadioButton>(Frame2, QStringLiteral("opt_sin"), QStringLiteral("Seno"));
    opt_cos = make<QRadioButton>(Frame2, QStringLiteral("opt_cos"), QStringLiteral("Coseno"));
    Opt_sqr = make<QRadioButton>(Frame2, QStringLiteral("Opt_sqr"), QStringLiteral("Quadra"));
    opt_impulse = make<QRadioButton>(Frame2, QStringLiteral("opt_impulse"), QStringLiteral("Disturbo"));
    txt_impulsepos = make<QLineEdit>(Frame2, QStringLiteral("txt_impulsepos"));
    txt_impulsepos->setText(QStringLiteral("10"));
    // The impulse position box starts disabled while the noise step box stays enabled, and nothing
    // here enables it when opt_impulse is picked.
    txt_impulsepos->setEnabled(false);
    Opt_rumore = make<QRadioButton>(Frame2, QStringLiteral("Opt_rumore"), QStringLiteral("Rumore"));
    TPassoRumore = make<QLineEdit>(Frame2, QStringLiteral("TPassoRumore"));
    TPassoRumore->setText(QStringLiteral("1"));
    OptionSeriale = make<QRadioButton>(Frame2, QStringLiteral("OptionSeriale"), QStringLiteral("Seriale"));
    // Seriale is the only option checked at start, so no generated waveform is selected until the
    // user picks one.
    OptionSeriale->setChecked(true);
    for (QLineEdit* e : {txt_impulsepos, TPassoRumore}) e->setMaximumWidth(50);
    // Column 0 holds the three periodic shapes, and columns 1 and 2 pair each remaining option
    // with its own text box on the same row, so txt_impulsepos sits beside "Disturbo" and
    // TPassoRumore beside "Rumore".
    auto* wave = new QGridLayout(Frame2);
    wave->setContentsMargins(6, 2, 6, 2);
    // Zero vertical spacing keeps the three option rows tight inside the small frame.
    wave->setVerticalSpacing(0);
    wave->addWidget(opt_sin, 0, 0);
    wave->addWidget(opt_cos, 1, 0);
    wave->addWidget(Opt_sqr, 2, 0);
    wave->addWidget(opt_impulse, 0, 1);
    wave->addWidget(txt_impulsepos, 0, 2);
    wave->addWidget(Opt_rumore, 1, 1);
    wave->addWidget(TPassoRumore, 1, 2);
    wave->addWidget(OptionSeriale, 2, 1);

    Frame3 = make<QGroupBox>(this, QStringLiteral("Frame3"), QStringLiteral("Parametri"));
    Command3 = make<QPushButton>(Frame3, QStringLiteral("Command3"), QStringLiteral("Rnd"));
    txtfreq = make<QLineEdit>(Frame3, QStringLiteral("txtfreq"));
    txtfreq->setText(QStringLiteral("10"));
    txtsamp = make<QLineEdit>(Frame3, QStringLiteral("txtsamp"));
    txtsamp->setText(QStringLiteral("1024"));
    Label1 = make<QLabel>(Frame3, QStringLiteral("Label1"), QStringLiteral("Campion. al secondo"));
    // The frequency caption is split over three labels, with Label4 holding only the upper bound
    // between "Freq(0,01 -" and "Hz)".
    Label2 = make<QLabel>(Frame3, QStringLiteral("Label2"), QStringLiteral("Freq(0,01 -"));
    Label4 = make<QLabel>(Frame3, QStringLiteral("Label4"), QStringLiteral("333"));
    Label9 = make<QLabel>(Frame3, QStringLiteral("Label9"), QStringLiteral("Hz)"));
    for (QLineEdit* e : {txtfreq, txtsamp}) e->setMaximumWidth(70);
    auto* par = new QGridLayout(Frame3);
    par->setContentsMargins(6, 2, 6, 2);
    par->setVerticalSpacing(2);
    // The three caption labels sit in one box with 2-pixel spacing and a trailing stretch, so they
    // read as one line pushed to the left of cell (0,0).
    auto* freqCaption = new QHBoxLayout;
    freqCaption->setSpacing(2);
    freqCaption->addWidget(Label2);
    freqCaption->addWidget(Label4);
    freqCaption->addWidget(Label9);
    freqCaption->addStretch();
    par->addLayout(freqCaption, 0, 0);
    // Putting txtfreq in column 1 lines it up with txtsamp below it, and "Rnd" takes column 2 of
    // the frequency row only.
    par->addWidget(txtfreq, 0, 1);
    par->addWidget(Command3, 0, 2);
    par->addWidget(Label1, 1, 0);
    par->addWidget(txtsamp, 1, 1);

    // Frame8 has no title; Label7, spanning all three columns at row 0, acts as its caption.
    Frame8 = make<QGroupBox>(this, QStringLiteral("Frame8"));
    Command21 = make<QPushButton>(Frame8, QStringLiteral("Command21"), QStringLiteral("-"));
    Command20 = make<QPushButton>(Frame8, QStringLiteral("Command20"), QStringLiteral("+"));
    TAmpl = make<QLineEdit>(Frame8, QStringLiteral("TAmpl"));
    // "1,0" on a decimal-comma desktop; a number the user's locale reads elsewhere.
    TAmpl->setText(num::format(1.0, QStringLiteral("0.0")));
    TAmpl->setMaximumWidth(60);
    Label7 = make<QLabel>(Frame8, QStringLiteral("Label7"), QStringLiteral("Amplificazione"));
    // The − and + buttons get a fixed 28-pixel width so they stay narrow on either side of TAmpl.
    for (QPushButton* b : {Command21, Command20}) b->setFixedWidth(28);
    auto* amp = new QGridLayout(Frame8);
    amp->setContentsMargins(6, 2, 6, 2);
    amp->setVerticalSpacing(2);
    amp->addWidget(Label7, 0, 0, 1, 3);
    amp->addWidget(Command21, 1, 0);
    amp->addWidget(TAmpl, 1, 1);
    amp->addWidget(Command20, 1, 2);

    btn_generate = make<QPushButton>(this, QStringLiteral("btn_generate"), QStringLiteral("Genera"));
    btn_clr = make<QPushButton>(this, QStringLiteral("btn_clr"), QStringLiteral("Azzera Segnale"));

    Label12 = make<QLabel>(this, QStringLiteral("Label12"), QStringLiteral("Velocità"));
    HVel = make<QScrollBar>(this, QStringLiteral("HVel"));
    HVel->setOrientation(Qt::Horizontal);
    // The speed bar runs from 1 to 999 and starts at 950, near its top.
    HVel->setRange(1, 999);
    HVel->setValue(950);
    HVel->setMinimumWidth(140);
    Command7 = make<QPushButton>(this, QStringLiteral("Command7"), QStringLiteral("Automatico"));
    Command6 = make<QPushButton>(this, QStringLiteral("Command6"), QStringLiteral("Importa segnale da file: inp.txt"));

    // The stretch under the two buttons keeps "Genera" and "Azzera Segnale" at the top of their
    // column.
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btn_generate);
    buttons->addWidget(btn_clr);
    buttons->addStretch();
    auto* autoSim = new QGridLayout;
    autoSim->addWidget(Label12, 0, 0);
    autoSim->addWidget(HVel, 0, 1);
    // Both buttons span the two columns under the speed label and bar.
    autoSim->addWidget(Command7, 1, 0, 1, 2);
    autoSim->addWidget(Command6, 2, 0, 1, 2);

    auto* row = new QHBoxLayout(this);
    // Zero margins let the frames line up with the edges of whatever holds the panel.
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(Frame2);
    row->addWidget(Frame3);
    row->addWidget(Frame8);
    row->addLayout(buttons);
    row->addLayout(autoSim);
    // The final stretch takes any extra width, so the groups stay packed to the left.
    row->addStretch();
}
