#pragma once
// "Analisi-Terravigil": the offline analysis window. It steps through a
// recorded day file transform by transform and charts the result. The
// control tree is built in analisilayout.cpp and analisicanvases.cpp; the
// behaviour lives in AnalisiController.
#include "widgets/windowslot.h"

#include <QWidget>
#include <array>
#include <memory>

class AnalisiController;
class FormArchivio;
class FormGiornata;
class CanvasWidget;
class ElidedLabel;
class ShapeWidget;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTimer;

class FormAnalisi : public QWidget {
    Q_OBJECT
public:
    // The window shares nothing with the main window at run time.
    explicit FormAnalisi(QWidget* parent = nullptr);
    ~FormAnalisi() override;

    AnalisiController& controller() { return *controller_; }

    // File, loading and stepping.
    QLineEdit* TFile;
    QPushButton* Command5;   // "Load"
    QPushButton* CPARTI;     // "GO"
    QPushButton* CSTOP;      // "STOP"
    QPushButton* Command22;  // "<"
    QPushButton* Command16;  // ">"
    QLineEdit* TTasformata;
    QPushButton* Command23;  // "Vai Alla trasformata"
    QLineEdit* TN;
    std::array<QRadioButton*, 6> OElem;
    QLineEdit* TAcqSec;
    QLabel* TPrecisione;
    QLabel* LElaborazione;
    // Counters, times and offsets.
    QLabel* Ltrasformate;
    QLabel* LtrasformateAnalizzate;
    QLabel* LOrarioInizio;
    QLabel* LOrarioFine;
    QLabel* LOrario;
    QLabel* LOffset;
    QLineEdit* TNuovoOffSet;
    QPushButton* Command8;   // "Nuovo Offset"
    // Lines the reader skipped and a "Load" that stopped early.
    ElidedLabel* LAvvisi;
    // Tools.
    QPushButton* Command3;   // "CheckDati"
    QPushButton* CGiornata;  // "Giornata": the day overview
    QPushButton* cmdArchivio;  // "Archivio": the archive of days in DATA
    ElidedLabel* LERRORE;
    QPushButton* Command7;   // "RESET GRAFICO"
    QScrollBar* HScroll1;
    QPushButton* Command9;   // "min"
    QPushButton* Command10;  // "media"
    QPushButton* Command18;  // "max"
    QCheckBox* CDraw;
    QPushButton* Command11;  // "SAVE EXCEL (TEST)"
    QLineEdit* TFileExcel;
    // Frame "Serie".
    QGroupBox* FrameSerie;
    std::array<QLabel*, 32> LFreq;
    std::array<ShapeWidget*, 32> SCol;
    QLineEdit* TElementiSerie;
    QLineEdit* TPassoSerie;
    // Frame "Orario".
    QGroupBox* FrameOrario;
    QCheckBox* COrarioAutomatico;
    QLineEdit* TSecondiAggData;
    QPushButton* Command6;   // "Scrivi Orario"
    // Signal canvas and its controls.
    CanvasWidget* ipplot;
    QRadioButton* CAutoScale;
    QRadioButton* Option1;   // "mV"
    QLineEdit* TMaxValueRif;
    QCheckBox* cSoloPunti;
    QLabel* LVLevel;
    QLabel* LMaxValueData;
    QLabel* LMinValueData;
    // Chart canvas and its controls.
    CanvasWidget* output;
    QRadioButton* OFFT;      // "FFT"
    QRadioButton* Option3;   // "Serie"
    QCheckBox* CAssi;
    QCheckBox* CSoloP;
    QRadioButton* CAutoscaleFFT;
    QRadioButton* ValoreMAxFFT;
    QLineEdit* TMaxValueFFT;
    QWidget* PInfo;
    QLabel* LFrq;
    QLabel* LValue;

    QTimer* TimerPlay;
    QTimer* TimerVisInfo;

    // The overview of the day in TFile; its clicks move this window's reader.
    WindowSlot<FormGiornata> formGiornata;
    WindowSlot<FormArchivio> formArchivio;

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* buildStrip();     // the controls across the top, left of "Serie"
    QWidget* buildSerie();     // the frame "Serie"
    void buildSignalCanvas();  // ipplot and its controls
    void buildChartCanvas();   // output, its controls and the read-out box
    void placeCanvasBars();    // the controls on the canvases, at their corners

    QFrame* signalBar_ = nullptr;
    QFrame* chartBar_ = nullptr;
    // The window's size with the canvases at their design size: they take
    // what the window gains or loses against it.
    QSize designSize_;

    std::unique_ptr<AnalisiController> controller_;
};
