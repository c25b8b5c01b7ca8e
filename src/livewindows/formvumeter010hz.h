#pragma once
// "VU METER 00Hz - 10 Hz": five bars, one per spectrum bin, with peak marks.
// A passive display: the meter controller writes the session's levels into it.
#include <QStringList>
#include <QWidget>

class LiveSession;
class MeterFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class FormVuMeter010Hz : public QWidget {
    Q_OBJECT
public:
    explicit FormVuMeter010Hz(LiveSession& session, QWidget* parent = nullptr);

    MeterFrame* frame;
    QPushButton* Command1;  // "Reset"
    QLineEdit* TValMax;
    QLabel* LValueMsg;
    QStringList NomiBande;  // 0..5, index 5 empty

    void resetPeaks();
    void showBandValue(int index);
    void fullScaleEdited();

private:
    LiveSession& session_;
};
