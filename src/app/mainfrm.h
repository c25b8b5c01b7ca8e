#pragma once
// The main window builds the panels, the windows, the live session and one
// controller per subsystem, and connects them: panels and windows never see
// one another, and the controllers tell the session what changed.
#include "signal/appstate.h"
#include "widgets/windowslot.h"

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
class LiveSession;

class mainfrm : public QMainWindow {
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

    // The live state, first built and last gone; `state` is its numbers.
    std::unique_ptr<LiveSession> session;
    AppState& state;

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

    // "PlayBack" of the menu: shows or hides the panel, only while the port is closed.
    void togglePlaybackPanel();
    // "Info" of the menu.
    void showAbout();

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool fitOnFirstShow_ = false;  // fitScreen before the first show: again once framed
    void buildControls();
    void buildMenu();
    void buildControllers();
    void connectSession();
    // Start-up: stored port, offset and gains, today's date, empty canvases, the filters.
    void Form_Load();
};
