#pragma once
// The test-signal controls of the acquisition frame: waveform, parameters,
// amplitude, "Genera"/"Azzera Segnale", automatic simulation and import.
// They lie under the serial frame, which covers them while it is visible.
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

class GeneratorPanel : public QWidget {
    Q_OBJECT
public:
    explicit GeneratorPanel(QWidget* parent);

    QScrollBar* HVel;
    QPushButton* Command7;
    QPushButton* Command6;
    QGroupBox* Frame8;
    QPushButton* Command21;
    QPushButton* Command20;
    QLineEdit* TAmpl;
    QLabel* Label7;
    QPushButton* btn_generate;
    QPushButton* btn_clr;
    QGroupBox* Frame3;
    QPushButton* Command3;
    QLineEdit* txtfreq;
    QLineEdit* txtsamp;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label4;
    QLabel* Label9;
    QGroupBox* Frame2;
    QRadioButton* opt_sin;
    QRadioButton* opt_cos;
    QRadioButton* Opt_sqr;
    QRadioButton* opt_impulse;
    QLineEdit* txt_impulsepos;
    QRadioButton* Opt_rumore;
    QLineEdit* TPassoRumore;
    QRadioButton* OptionSeriale;
    QLabel* Label12;
};
