#pragma once
// The two canvases with the controls placed on them: the signal canvas
// ipplot and the spectrum canvas output with the filter strip above it.
#include <QFrame>

class CanvasWidget;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class ShapeWidget;

class CanvasPanel : public QFrame {
    Q_OBJECT
public:
    explicit CanvasPanel(QWidget* parent);

    // Holds or releases the repaints of the three canvases.
    void holdRepaints(bool hold);
    // Sizes the canvases for a window `d` pixels larger (or smaller) than
    // its default size: the canvases take all of it, down to a floor.
    void setGrowth(QSize d);

    CanvasWidget* Picture1;
    // Signal canvas and its controls.
    CanvasWidget* ipplot;
    QRadioButton* Option1;
    QRadioButton* CAutoScale;
    QLineEdit* TMaxValueRif;
    QCheckBox* cSoloPunti;
    QLabel* Label23;
    QLabel* LMaxValueData;
    QLabel* LMinValueData;
    QLabel* LVLevel;
    QFrame* Line2;
    // Spectrum canvas and its controls.
    CanvasWidget* output;
    QGroupBox* Frame11;
    QRadioButton* Optpower;
    QRadioButton* Optphase;
    QRadioButton* ValoreMAxFFT;
    QRadioButton* CAutoscaleFFT;
    QLineEdit* TMaxValueFFT;
    QFrame* PInfo;
    QLabel* Label6;
    QLabel* LFrq;
    QLabel* Label8;
    QLabel* LValue;
    ShapeWidget* Shape1;
    QPushButton* Command4;
    QCheckBox* CSoloP;
    QGroupBox* Frame9;
    QCheckBox* CAssi;
    QPushButton* Command2;
    QPushButton* Command1;
    QFrame* Line1;
    QLabel* LElaborazione;
    QLabel* Label10;

private:
    void placeCanvases();

    QWidget* spectrumArea;
    QFrame* sigBar;  // the signal canvas's controls
    QFrame* specBar;  // the spectrum canvas's controls
};
