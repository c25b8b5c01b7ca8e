/*
 * The main window of the live program. It builds a scrolling control area with the generator and
 * serial frame, the transform panel, the canvas panel and a playback panel laid over the top edge,
 * plus a menu bar and a status bar. One LiveSession carries the shared state; the serial,
 * spectrum, meter, simulation and playback controllers are built on top of the panels and timers
 * made first, and connectSession then wires the session's signals to the controllers and to the
 * status bar. Each companion window sits in a slot that is given a factory, and the menu actions
 * show them. Closing the window stops the link, the replay and the timers, and closes every
 * companion window.
 */
#include "app/mainfrm.h"

#include "analysiswindow/formanalisi.h"
#include "base/credits.h"
#include "base/paths.h"
#include "base/platform.h"
#include "base/settings.h"
#include "live/metercontroller.h"
#include "live/playbackcontroller.h"
#include "live/serialcontroller.h"
#include "live/simulationcontroller.h"
#include "live/spectrumcontroller.h"
#include "livewindows/formampl.h"
#include "livewindows/formcascata.h"
#include "livewindows/formfiltri.h"
#include "livewindows/formvumeter.h"
#include "livewindows/formvumeter010hz.h"
#include "meters/gains.h"
#include "panels/canvaspanel.h"
#include "panels/generatorpanel.h"
#include "panels/playbackpanel.h"
#include "panels/serialpanel.h"
#include "panels/statuspanel.h"
#include "panels/transformpanel.h"
#include "session/livesession.h"
#include "widgets/canvaswidget.h"
#include "widgets/elidedlabel.h"
#include "widgets/widgets.h"
#include "widgets/windowplace.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

// The constructor's order matters. buildControls makes the panels and timers the controllers take.
// status must exist before connectSession connects to it. The controllers must exist before
// connectSession targets them. Form_Load runs last because it calls into spectrum and formFiltri.
// state is a reference into the session, so session has to be declared before state in the class
// for the initialiser to see a built session.
mainfrm::mainfrm(QWidget* parent)
    : QMainWindow(parent),
      session(std::make_unique<LiveSession>()),
      state(session->state),
      formVuMeter010Hz([this] { return new FormVuMeter010Hz(*session); }),
      formVuMeter([this] { return new FormVuMeter(*session); }),
      formAmpl([this] { return new FormAmpl(*session); }),
      formFiltri([this] {
          // The connection uses meters.get() as its context, and that call is made when the
          // factory runs. This window must therefore be built only after buildControllers.
          // Form_Load, which is the first to ask for it, keeps that order.
          auto* w = new FormFiltri(*session);
          connect(w, &FormFiltri::applyRequested, meters.get(), [this, w] { meters->Applica(*w); });
          return w;
      }),
      formAnalisi([] { return new FormAnalisi; }),
      formCascata([this] { return new FormCascata(*session); }) {
    setObjectName(QStringLiteral("mainfrm"));
    formVuMeter010Hz.setAnchor(this);
    formVuMeter.setAnchor(this);
    formAmpl.setAnchor(this);
    formFiltri.setAnchor(this);
    formAnalisi.setAnchor(this);
    formCascata.setAnchor(this);
    setWindowTitle(QStringLiteral("Terravigil 2.0 - ") + credits::kResearch + u' ' + credits::kAuthor +
                   credits::kCollaborators);
    buildControls();
    buildMenu();
    status = new StatusPanel(this);
    setStatusBar(status);
    buildControllers();
    connectSession();
    Form_Load();
    // A file that cannot be read takes precedence. The damaged check runs only when the read
    // succeeded. Both reports go through the session to the status bar, which connectSession has
    // already wired. The damaged message also says whether keeping a copy of the bad file worked.
    if (const QString why = SettingsStore::instance().readError(); !why.isEmpty())
        session->reportProblem(QStringLiteral("Impostazioni non leggibili da ") + SettingsStore::instance().filePath() +
                               QStringLiteral(" (") + why + QStringLiteral("): in uso i valori predefiniti"));
    else if (SettingsStore& store = SettingsStore::instance(); store.damaged())
        session->reportProblem(
            QStringLiteral("Impostazioni danneggiate in ") + store.filePath() +
            QStringLiteral(": in uso i valori predefiniti; ") +
            (store.keepDamagedCopy() ? QStringLiteral("il file originale è conservato in ") + store.damagedCopyPath()
                                     : QStringLiteral("impossibile conservarne una copia: ") + store.error()));
}

// Members go in reverse order: the controllers, then the windows, and the
// session they all refer to last.
mainfrm::~mainfrm() = default;

void mainfrm::buildControllers() {
    // Each controller receives the session plus the widgets and timers it drives. All of these
    // were made in buildControls.
    serialLink = std::make_unique<SerialController>(*session, serial, tmrReceive);
    spectrum = std::make_unique<SpectrumController>(*session, canvases, transform, TimerVisInfo);
    // The meter controller gets callables rather than the meter windows, so it looks each window
    // up through its slot at the moment it needs it.
    meters = std::make_unique<MeterController>(*session, canvases->Picture1, [this] { return formVuMeter.get(); },
                                               [this] { return formVuMeter010Hz.get(); });
    simulation = std::make_unique<SimulationController>(*session, generator, *spectrum, TimerAuto);
    replay = std::make_unique<PlaybackController>(*session, playback, TimerPlay);
    // Every spectrum shown also refreshes the meters.
    connect(spectrum.get(), &SpectrumController::spectrumShown, meters.get(), &MeterController::update);
}

void mainfrm::connectSession() {
    LiveSession* s = session.get();
    connect(s, &LiveSession::messageChanged, LMSG, &QLabel::setText);
    connect(s, &LiveSession::problem, status, &StatusPanel::reportProblem);
    connect(s, &LiveSession::lastingProblem, status, &StatusPanel::setLastingProblem);
    connect(s, &LiveSession::lastingProblemCleared, status, &StatusPanel::clearLastingProblem);
    connect(s, &LiveSession::recordingStatus, status, &StatusPanel::showRecording);
    connect(s, &LiveSession::recordingStatusHidden, status, &StatusPanel::hideRecording);
    // An empty link text means no link, so the indicator is hidden rather than left blank.
    connect(s, &LiveSession::linkStatus, status, [this](const QString& text) {
        if (text.isEmpty()) status->hideLink();
        else status->showLink(text);
    });
    // The sample buffer's block: generate, transform; the canvases are shown
    // once the block is done (the cycle's event point repaints only its
    // buttons and notice).
    connect(s, &LiveSession::generateRequested, simulation.get(), &SimulationController::generate);
    connect(s, &LiveSession::transformRequested, spectrum.get(), &SpectrumController::analyseBlock);
    // Canvas repaints are held from blockStarted to blockFinished, so a block's drawing appears
    // all at once.
    connect(s, &LiveSession::blockStarted, canvases, [this] { canvases->holdRepaints(true); });
    connect(s, &LiveSession::blockFinished, canvases, [this] { canvases->holdRepaints(false); });
    // The waveform options and the serial frame share one place.
    for (QRadioButton* o : {generator->opt_sin, generator->opt_cos, generator->Opt_sqr, generator->opt_impulse})
        connect(o, &QRadioButton::clicked, serial, [this] { serial->setVisible(false); });
    connect(generator->OptionSeriale, &QRadioButton::clicked, serial, [this] { serial->setVisible(true); });
}

void mainfrm::buildControls() {
    // Everything scrolls in a window smaller than the controls need.
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    setCentralWidget(scroll);
    // The central widget is handed to the scroll area only after its layout is complete.
    auto* central = new QWidget(scroll);
    central->setObjectName(QStringLiteral("controls"));

    auto makeTimer = [this](const char* name, int ms) {
        auto* t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(ms);
        return t;
    };
    // All four timers belong to this window and only get their intervals here. closeEvent stops
    // them all.
    tmrReceive = makeTimer("tmrReceive", 500);
    TimerPlay = makeTimer("TimerPlay", 500);
    TimerAuto = makeTimer("TimerAuto", 50);
    TimerVisInfo = makeTimer("TimerVisInfo", 3000);

    // Acquisition and test signals: the serial frame lies over the generator
    // controls in the same grid cell and covers them while visible.
    Frame1 = make<QGroupBox>(central, QStringLiteral("Frame1"));
    generator = new GeneratorPanel(Frame1);
    serial = new SerialPanel(Frame1);
    Label11 = make<QLabel>(Frame1, QStringLiteral("Label11"), QStringLiteral("Segnale ingresso:"));
    // The message line takes the width left in the frame; long messages are
    // cut there (whole text in the tooltip) and never resize the window.
    auto* message = new FixedSlot(Frame1);
    LMSG = make<ElidedLabel>(message, QStringLiteral("LMSG"));
    LMSG->setStyleSheet(QStringLiteral("color: rgb(192,0,0);"));
    message->setHint(LMSG->sizeHint());
    message->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* f1 = new QGridLayout(Frame1);
    f1->setContentsMargins(6, 4, 6, 4);
    f1->setVerticalSpacing(2);
    f1->addWidget(generator, 0, 0, 1, 2);
    // The serial panel shares the generator's grid cell. raise keeps it on top whenever it is
    // visible.
    f1->addWidget(serial, 0, 0, 1, 2);
    f1->addWidget(Label11, 1, 0);
    f1->addWidget(message, 1, 1);
    f1->setColumnStretch(1, 1);
    serial->raise();

    transform = new TransformPanel(central);
    // A fixed width keeps the transform panel from taking width away from Frame1, which holds the
    // top row's stretch.
    transform->setFixedWidth(300);
    canvases = new CanvasPanel(central);

    auto* top = new QHBoxLayout;
    top->addWidget(Frame1, 1);
    top->addWidget(transform);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(4, 2, 4, 4);
    v->setSpacing(4);
    v->addLayout(top);
    v->addWidget(canvases);
    // The transform panel is capped at the frame's hinted height, so it never makes the top row
    // taller than Frame1.
    transform->setMaximumHeight(Frame1->sizeHint().height());

    // The playback panel lies over the top edge of the window.
    playback = new PlaybackPanel(central);
    scroll->setWidget(central);
    // kDefaultSize is the reference that resizeEvent measures canvas growth against.
    resize(kDefaultSize);
}

void mainfrm::buildMenu() {
    auto add = [this](const char* name, const QString& caption) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        menuBar()->addAction(a);
        return a;
    };
    VuMeter010 = add("VuMeter010", QStringLiteral("Vu&Meter0-10Hz"));
    WVuMeter = add("WVuMeter", QStringLiteral("&VuMeter0-100Hz"));
    PlayBack = add("PlayBack", QStringLiteral("&PlayBack"));
    MAmplificatore = add("MAmplificatore", QStringLiteral("&Amplificatore"));
    Simulazione = add("Simulazione", QStringLiteral("&Simulazione"));
    Filtri = add("Filtri", QStringLiteral("&Filtri"));
    Analisi = add("Analisi", QStringLiteral("A&nalisi"));
    Cascata = add("Cascata", QStringLiteral("&Cascata"));
    Info = add("Info", QStringLiteral("&Info"));

    connect(VuMeter010, &QAction::triggered, this, [this] { formVuMeter010Hz.show(); });
    connect(WVuMeter, &QAction::triggered, this, [this] { formVuMeter.show(); });
    connect(PlayBack, &QAction::triggered, this, &mainfrm::togglePlaybackPanel);
    connect(MAmplificatore, &QAction::triggered, this, [this] { formAmpl.show(); });
    connect(Simulazione, &QAction::triggered, this, [this] { serial->setHidden(!serial->isHidden()); });
    connect(Filtri, &QAction::triggered, this, [this] { formFiltri.show(); });
    connect(Analisi, &QAction::triggered, this, [this] { formAnalisi.show(); });
    connect(Cascata, &QAction::triggered, this, [this] { formCascata.show(); });
    connect(Info, &QAction::triggered, this, &mainfrm::showAbout);
}

// The panel opens only while the serial link is closed (white indicator).
void mainfrm::togglePlaybackPanel() {
    // A fill colour other than white means the serial link is in use. The request is then refused,
    // with a message line and a status bar report.
    if (serial->SCom->fillColor() != QColor(255, 255, 255)) {
        const QString text = QStringLiteral("PlayBack non possibile in fase di ricezione dati da seriale!");
        session->showMessage(text);
        session->reportProblem(text);
        return;
    }
    playback->setHidden(!playback->isHidden());
    playback->raise();
    // Hiding the panel also closes any replay in progress, so nothing keeps playing behind a
    // hidden panel.
    if (playback->isHidden()) replay->closeReplay();
}

void mainfrm::Form_Load() {
    CreaDir(QStringLiteral("DATA"));
    platform().beep(540, 50);
    // The stored port and offset fall back to COM1 and 0 when no value is stored.
    serial->TCOM->setText(GetSetting(QString::fromLatin1(kSection), QStringLiteral("TCOM"), QStringLiteral("COM1")));
    serial->TOffset->setText(GetSetting(QString::fromLatin1(kSection), QStringLiteral("OFFSET"), QStringLiteral("0")));
    // A stored gain that is not a usable number (text, 0) leaves the gain at 1.
    auto gain = [](const QString& key) {
        return gains::parse(GetSetting(QString::fromLatin1(kSection), key, QStringLiteral("1"))).value_or(1.0f);
    };
    state.PreAmplificatore = gain(QStringLiteral("TPreAmpl"));
    state.Amplificatore = gain(QStringLiteral("TAmpl"));
    // The playback date fields start at today's date, taken from the platform clock.
    const QDate today = platform().now().date();
    playback->TGiorno->setText(QString::number(today.day()));
    playback->TMese->setText(QString::number(today.month()));
    playback->TAnno->setText(QString::number(today.year()));
    // The panel is pinned to the top edge and keeps its current x.
    playback->move(playback->x(), 0);
    spectrum->clearSignalCanvas();
    spectrum->DisegnaAssi();
    // This is the first request for the filter window. meters already exists at this point, which
    // its factory's connection needs.
    formFiltri.get()->InitFiltri();
    Segnale().setNsamples(1024);
}

void mainfrm::showAbout() {
    // The message box text uses CRLF pairs for line breaks and 39 spaces to indent the
    // collaborators' line.
    const QString crlf = QStringLiteral("\r\n");
    const QString title = QStringLiteral("Terravigil - ") + credits::kResearch + u' ' + credits::kAuthor;
    const QString text = title + QStringLiteral(". Autore del progetto") + crlf.repeated(3) +
                         QString(39, u' ') + QStringLiteral("Collaboratori:") + credits::kCollaboratorNames +
                         QStringLiteral("!") + crlf.repeated(4) +
                         QStringLiteral("Si ringraziano per il supporto e per l'aiuto dato:") + crlf + u' ' +
                         credits::kThanksFirst + QStringLiteral(" e ") + u' ' + credits::kThanksSecond +
                         QStringLiteral(" !!!!") + crlf.repeated(2) + QStringLiteral("Altre info su ") +
                         credits::kForum;
    platform().message(this, Platform::Icon::Information, title, text);
}

void mainfrm::closeEvent(QCloseEvent* e) {
    // The link is closed before the serial controller's shutdown, and the replay in between. The
    // timers stop after that, so no tick can reach a controller once it has been shut down.
    serialLink->closeLink();
    replay->closeReplay();  // also stops a LOAD in progress
    serialLink->shutdown();
    for (QTimer* t : {tmrReceive, TimerPlay, TimerAuto, TimerVisInfo}) t->stop();
    formVuMeter010Hz.close();
    formVuMeter.close();
    formAmpl.close();
    formFiltri.close();
    // Closing the analysis window runs its own closeEvent, which unloads its controller.
    formAnalisi.close();
    formCascata.close();
    e->accept();
}

void mainfrm::changeEvent(QEvent* e) {
    // The zero line is drawn again each time the window becomes active. The base handler still
    // runs for every change.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) spectrum->drawZeroLine();
    QMainWindow::changeEvent(e);
}

void mainfrm::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // The signal is redrawn on every show, not only the first one.
    spectrum->redrawSignal();
    // The window manager frames the window after it is shown: a window
    // fitted before its first show is fitted again with the real title bar.
    if (fitOnFirstShow_) {
        fitOnFirstShow_ = false;
        QTimer::singleShot(300, this, &mainfrm::fitScreen);
    }
}

// For example, with the window 120 px wider and 40 px taller than kDefaultSize, the canvases
// receive a growth of QSize(120, 40). A negative difference shrinks them.
void mainfrm::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    canvases->setGrowth(e->size() - kDefaultSize);
    // The playback panel follows the parent's width on every resize, at its hinted height.
    playback->setGeometry(0, 0, playback->parentWidget()->width(), playback->sizeHint().height());
}

void mainfrm::fitScreen() {
    // The whole frame, title bar included, inside the screen's free area.
    fitOnFirstShow_ = !isVisible();
    if (const QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        // The window's frame margins go into both steps, so that the title bar and borders also
        // stay inside the screen's available area.
        const QMargins frame = windowplace::frameMargins(this);
        // First the size is limited so that the framed window fits the area. Then the framed
        // rectangle is moved inside that area.
        resize(windowplace::fitFrame(size(), frame, area));
        move(windowplace::inside(geometry().marginsAdded(frame), area).topLeft());  // the frame's corner
    }
}
