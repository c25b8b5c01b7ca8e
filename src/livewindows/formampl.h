#pragma once
// "Parametri Amplificatore": the pre-amplifier and amplifier gains that
// every sample read is divided by.
#include "session/settingsreport.h"

#include <QWidget>

class LiveSession;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class FormAmpl : public QWidget {
    Q_OBJECT
public:
    explicit FormAmpl(LiveSession& session, QWidget* parent = nullptr);

    QGroupBox* Frame1;  // "Valori"
    QLabel* Label1;
    QLineEdit* TPreAmpl;
    QLabel* Label2;
    QLineEdit* TAmpl;
    QPushButton* Command1;  // "MEMORIZZA"

    void storeGains();

private:
    LiveSession& session_;
    SettingsReport settings_;
};
