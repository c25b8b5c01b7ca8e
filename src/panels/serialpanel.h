#pragma once
// The serial link frame: port, indicator, open/close, offset, recording and
// packet counters. It covers the generator controls of the same frame.
#include <QGroupBox>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class ShapeWidget;

class SerialPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit SerialPanel(QWidget* parent);

    QCheckBox* C512;
    QCheckBox* CRiconnetti;
    QCheckBox* CMezzanotte;
    QPushButton* Command19;
    QGroupBox* SComsad;
    QLineEdit* TCOM;
    QPushButton* Command9;
    ShapeWidget* SCom;
    QPushButton* Command8;
    QPushButton* cmdInitialize;
    QPushButton* cmdClose;
    QLineEdit* TOffset;
    QPushButton* Command11;
    QPushButton* Command10;
    QLabel* Label14;
    QLabel* LOK;
    QLabel* Label15;
    QLabel* LNOK;
    QLabel* Label16;
    QLabel* LCampSec;
    QFrame* Line3;
};
