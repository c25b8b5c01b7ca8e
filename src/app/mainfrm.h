#pragma once
// The main window: the control tree, the menu bar, start-up and shutdown,
// and the fields that other windows and the sample buffer share. The
// behaviour behind the controls lives in one controller per subsystem.
#include "app/appstate.h"
#include "widgets/windowslot.h"
#include "signal/samplebuffer.h"

#include <QMainWindow>
#include <QSize>
#include <memory>

class CanvasPanel;
class GeneratorPanel;
class PlaybackPanel;
class SerialPanel;
class StatusPanel;
class TransformPanel;
class QAction;
class QGroupBox;
class QLabel;
class QTimer;

class FormVuMeter;
class FormVuMeter010Hz;
class FormAmpl;
class FormFiltri;
class FormAnalisi;
class FormCascata;

class SerialController;
class SpectrumController;
class MeterController;
class SimulationController;
class PlaybackController;
class CascataController;

class mainfrm : public QMainWindow, public FunctionGenerator::Host {
    Q_OBJECT
public:
    explicit mainfrm(QWidget* parent = nullptr);
    ~mainfrm() override;

    // The size the window opens at; its canvases have their design size
    // there, and take whatever the window gains or loses against it.
    static constexpr QSize kDefaultSize{1366, 740};
    // Shrinks and moves the window so that its whole frame lies in its
    // screen's free area; called before the first show, it runs again once
    // the window manager has framed the window.
    void fitScreen();

    AppState state;

    // Controls, by panel.
    QGroupBox* Frame1;
    SerialPanel* serial;
    GeneratorPanel* generator;
    QLabel* Label11;
    QLabel* LMSG;
    TransformPanel* transform;
    CanvasPanel* canvases;
    PlaybackPanel* playback;
    StatusPanel* status;

    QTimer* tmrReceive;
    QTimer* TimerPlay;
    QTimer* TimerAuto;
    QTimer* TimerVisInfo;

    QAction* VuMeter010;
    QAction* WVuMeter;
    QAction* PlayBack;
    QAction* MAmplificatore;
    QAction* Simulazione;
    QAction* Filtri;
    QAction* Analisi;
    QAction* Cascata;
    QAction* Info;

    WindowSlot<FormVuMeter010Hz> formVuMeter010Hz;
    WindowSlot<FormVuMeter> formVuMeter;
    WindowSlot<FormAmpl> formAmpl;
    WindowSlot<FormFiltri> formFiltri;
    WindowSlot<FormAnalisi> formAnalisi;
    WindowSlot<FormCascata> formCascata;

    std::unique_ptr<SerialController> serialLink;
    std::unique_ptr<SpectrumController> spectrum;
    std::unique_ptr<MeterController> meters;
    std::unique_ptr<SimulationController> simulation;
    std::unique_ptr<PlaybackController> replay;
    std::unique_ptr<CascataController> cascata;

    // Actions other parts run.
    void btn_generate_Click();
    void Command4_Click();
    void cmdClose_Click();
    void cmdInitialize_Click();
    void DisegnaAssi();
    // Red zero line of the signal canvas.
    void drawZeroLine();
    // Clears the signal canvas and draws the plot again (repaint).
    void redrawSignal();
    void showAbout();
    void PlayBack_Click();

    // Problems for the user in the status bar: shown for at least 10 s, or
    // (lasting) until cleared, as a recording failure until the next start.
    void reportProblem(const QString& text);
    // Messages whose cause can end: each is cleared from LMSG by clearMessage
    // when its cause ends, so that none outlives it.
    static inline const QString kSerialData = QStringLiteral("Acquisizione dati da seriale!");
    static inline const QString kNoRecordingInPlayback = QStringLiteral("Registrazione non possibile durante il PlayBack!");
    static inline const QString kNoPlaybackWhileRecording = QStringLiteral("PlayBack non possibile durante la registrazione!");
    // Clears LMSG when it still shows `text`.
    void clearMessage(const QString& text);
    void reportLastingProblem(const QString& text);
    void clearLastingProblem();

    // FunctionGenerator::Host
    void recordSample(int16_t value) override;
    void recordLine(const QString& line) override;
    void runGenerate() override { btn_generate_Click(); }
    void runTransform() override { Command4_Click(); }
    QString offsetText() const override;
    void setOffsetText(const QString& text) override;
    void showSampleRate(const QString& text) override;
    void blockBegun() override;
    void blockEnded() override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool fitOnFirstShow_ = false;  // fitScreen before the first show: again once framed
    void buildControls();
    void buildMenu();
    void Form_Load();
};
