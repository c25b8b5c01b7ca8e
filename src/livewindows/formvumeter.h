#pragma once
// "VU METER 0Hz - 100Hz": ten band bars with peak marks and the pen chart.
// A passive display: the meter controller writes the session's levels into it.
#include <QStringList>
#include <QWidget>
#include <array>

class LiveSession;
class CanvasWidget;
class MeterFrame;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class FormVuMeter : public QWidget {
    Q_OBJECT
public:
    explicit FormVuMeter(LiveSession& session, QWidget* parent = nullptr);

    MeterFrame* frame;
    QPushButton* Command1;  // "Reset"
    QLineEdit* TMaxLevel;
    QCheckBox* CVM;         // "Max"
    QLabel* LValueMsg;
    CanvasWidget* PPennini;
    std::array<QLabel*, 10> LFreq{};
    QStringList NomiBande;  // 0..10, index 10 empty

    void resetPeaks();
    void showBandValue(int index);
    // Double-click on the pen chart: clear it and restart the pens at x = 0.
    void clearPens();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    LiveSession& session_;
};
