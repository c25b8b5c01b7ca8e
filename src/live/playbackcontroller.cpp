#include "base/paths.h"
#include "live/playbackcontroller.h"

#include "session/livesession.h"
#include "base/numbers.h"
#include "base/platform.h"
#include "panels/playbackpanel.h"
#include "widgets/widgets.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace {
// LOAD shows its progress at most this often.
constexpr uint32_t kRedrawMs = 50;
}  // namespace

PlaybackController::PlaybackController(LiveSession& live, PlaybackPanel* panel, QTimer* playTimer)
    : live_(live), p_(panel), playTimer_(playTimer) {
    PlaybackPanel* p = p_;
    connect(p->Command14, &QPushButton::clicked, this, &PlaybackController::loadDay);
    connect(p->Command12, &QPushButton::clicked, this, &PlaybackController::play);
    connect(p->Command13, &QPushButton::clicked, this, &PlaybackController::pause);
    connect(p->Command15, &QPushButton::clicked, this, &PlaybackController::resume);
    connect(p->Command16, &QPushButton::clicked, this, &PlaybackController::stepForward);
    connect(p->Command22, &QPushButton::clicked, this, &PlaybackController::stepBack);
    connect(p->Command23, &QPushButton::clicked, this, &PlaybackController::jumpToTransform);
    connect(p->Command17, &QPushButton::clicked, this, &PlaybackController::closeReplay);
    connect(p->Command18, &QPushButton::clicked, this, &PlaybackController::fastestPace);
    connect(p->HScroll1, &QScrollBar::valueChanged, this, &PlaybackController::paceChanged);
    connect(playTimer_, &QTimer::timeout, this, &PlaybackController::playTick);
    connect(&live_, &LiveSession::blockTimeChanged, p->LOrario, &QLabel::setText);
    // A red box turns normal again as soon as it is edited.
    connect(p->TTasformata, &QLineEdit::textEdited, this, [p] { markBadBox(p->TTasformata, false); });
}

QString PlaybackController::dayName() const {
    const PlaybackPanel* p = p_;
    return playback::fileName(p->TAnno->text(), p->TMese->text(), p->TGiorno->text());
}

QString PlaybackController::dayPath() const {
    const PlaybackPanel* p = p_;
    return playback::namesDayFile(p->TAnno->text(), p->TMese->text(), p->TGiorno->text())
               ? workPath(dayName())
               : QString();
}

QString PlaybackController::openFailure(const QString& name, const QString& path) const {
    if (path.isEmpty() || !QFileInfo(path).isFile()) return QStringLiteral("File inesistente: ") + name;
    return QStringLiteral("File non leggibile: ") + name + QStringLiteral(" (") + session_.error() + u')';
}

bool PlaybackController::refusedWhileRecording() {
    if (!live_.state.RECORDING) return false;
    tell(LiveSession::kNoPlaybackWhileRecording);
    return true;
}

void PlaybackController::tell(const QString& text) { live_.showMessage(text); }

void PlaybackController::report(const QString& text) {
    tell(text);
    live_.reportProblem(text);
}

QString PlaybackController::stopText(const PlaybackSession::Stop& stop) const {
    const QString name = QFileInfo(loadedName_).fileName();
    switch (stop.why) {
    case PlaybackSession::Stop::Why::EndOfFile:
        return QStringLiteral("Fine del file %1: %2 trasformate riprodotte").arg(name).arg(played_);
    case PlaybackSession::Stop::Why::Shrunk:
        return QStringLiteral("PlayBack fermato: %1 si è accorciato durante la riproduzione").arg(name);
    case PlaybackSession::Stop::Why::BadLine:
        return QStringLiteral("PlayBack fermato alla riga %1 di %2: non è un campione").arg(stop.line).arg(name);
    case PlaybackSession::Stop::Why::ReadError:
        return QStringLiteral("PlayBack fermato: errore di lettura di %1 (%2)").arg(name, stop.error);
    }
    return {};
}

void PlaybackController::setPlayed(int64_t n) {
    played_ = n;
    p_->LtrasformateAnalizzate->setText(QString::number(n));
}

void PlaybackController::showIndex() {
    PlaybackPanel* p = p_;
    const DayIndex& index = session_.index();
    p->Ltrasformate->setText(QString::number(index.blocks()));
    p->LOrarioInizio->setText(index.startTime());
    p->LOrarioFine->setText(index.endTime());
}

void PlaybackController::startReplay() {
    live_.setPlayback(true);
    // The samples now come from the file.
    live_.clearMessage(LiveSession::kSerialData);
}

void PlaybackController::stopReplay() {
    playTimer_->stop();
    session_.close();
}

// ---- LOAD ----

void PlaybackController::loadDay() {
    if (loading_) return;
    PlaybackPanel* p = p_;
    live_.meters.ContaMinuti = 0;
    // The scan takes over the replay's file.
    stopReplay();
    // CHIUDI stays usable while the file is scanned: it cancels the LOAD.
    p->Command12->setEnabled(false);
    p->Command14->setEnabled(false);
    p->Ltrasformate->setText(QStringLiteral("0"));
    setPlayed(0);
    live_.setBlockTime(QStringLiteral("00:00:00"));
    p->LOrarioFine->clear();
    p->LOrarioInizio->clear();

    loading_ = true;
    cancelLoad_ = false;
    uint32_t drawn = platform().tickCount();
    // Called after every large read: the count is redrawn at most every
    // 50 ms, and the window's events run so that CHIUDI and the menu work.
    const auto progress = [&](int64_t) {
        if (platform().tickCount() - drawn >= kRedrawMs) {
            showIndex();
            drawn = platform().tickCount();
        }
        QCoreApplication::processEvents();
        return !cancelLoad_;
    };
    loadedName_ = dayName();
    DayIndex::Outcome outcome = session_.load(dayPath(), progress);
    loading_ = false;
    if (cancelLoad_) outcome = DayIndex::Outcome::Cancelled;

    if (outcome == DayIndex::Outcome::Missing) {
        p->Command17->setEnabled(false);
        platform().message(p_->window(), Platform::Icon::Critical, QStringLiteral("File inesistente"),
                           QStringLiteral("File inesistente, scegli un altra data"));
        p->Command14->setEnabled(true);
        return;
    }
    showIndex();
    if (outcome == DayIndex::Outcome::Completed && session_.index().blocks() == 0)
        report(QStringLiteral("Nessuna trasformata in ") + QFileInfo(loadedName_).fileName());
    switch (outcome) {
    case DayIndex::Outcome::Completed:
        for (QPushButton* b : {p->Command12, p->Command14, p->Command17, p->Command23, p->Command16})
            b->setEnabled(true);
        break;
    case DayIndex::Outcome::Cancelled:
        // CHIUDI ran during the scan; LOAD waited for the scan to stop.
        p->Command17->setEnabled(false);
        p->Command14->setEnabled(true);
        break;
    default:
        // A malformed block line or a read error: only hiding the panel
        // through the menu (CHIUDI) enables LOAD again.
        p->Command17->setEnabled(false);
        break;
    }
}

// ---- PLAY, PAUSE, RIPRENDI ----

void PlaybackController::play() {
    if (refusedWhileRecording()) return;
    if (!session_.open(dayPath())) {
        tell(openFailure(dayName(), dayPath()));  // PLAY stays enabled
        return;
    }
    PlaybackPanel* p = p_;
    p->Command12->setEnabled(false);
    p->Command13->setEnabled(true);
    startReplay();
    setPlayed(0);
    // Started first, so that a PAUSE while the first block is shown holds.
    playTimer_->start();
    playTick();
}

void PlaybackController::pause() {
    PlaybackPanel* p = p_;
    p->Command12->setEnabled(false);
    p->Command13->setEnabled(false);
    playTimer_->stop();
    for (QPushButton* b : {p->Command16, p->Command22, p->Command15, p->Command23, p->Command24})
        b->setEnabled(true);
}

void PlaybackController::resume() {
    PlaybackPanel* p = p_;
    playTimer_->start();
    p->Command13->setEnabled(true);
    for (QPushButton* b : {p->Command15, p->Command23, p->Command24}) b->setEnabled(false);
}

// ---- Steps and jumps ----

void PlaybackController::stepForward() {
    // After LOAD and before PLAY the step starts the replay of the indexed
    // file with its first block.
    if (!live_.state.STATOPlayBack && !session_.isOpen() && session_.loaded()) {
        if (refusedWhileRecording()) return;
        if (!session_.open(session_.loadedPath())) return tell(openFailure(loadedName_, session_.loadedPath()));
        startReplay();
    }
    playTick();
}

void PlaybackController::stepBack() { jump(played_); }

void PlaybackController::jumpToTransform() {
    QLineEdit* box = p_->TTasformata;
    const auto d = num::toDouble(box->text());
    const auto n = d ? num::toInt32(*d) : std::nullopt;
    markBadBox(box, !n);
    if (n) jump(*n);
}

// The replay goes on from entry n - 2 of the index and replays one block,
// which leaves the count at n - 1.
void PlaybackController::jump(int64_t n) {
    if (n <= 2) return platform().beep(220, 200);
    if (refusedWhileRecording()) return;
    switch (session_.jumpTo(n - 2)) {
    case PlaybackSession::Jump::Positioned: break;
    case PlaybackSession::Jump::NotStored: return platform().beep(220, 200);
    case PlaybackSession::Jump::OpenFailed:
        platform().beep(220, 200);
        return tell(openFailure(loadedName_, session_.loadedPath()));
    case PlaybackSession::Jump::SeekFailed:  // the file shrank: as a tick in error
        stopReplay();
        return report(QStringLiteral("PlayBack fermato: ") + QFileInfo(loadedName_).fileName() +
                      QStringLiteral(" si è accorciato dopo il LOAD"));
    }
    startReplay();
    setPlayed(n - 2);
    playTick();
}

// ---- CHIUDI, pace, tick ----

void PlaybackController::closeReplay() {
    PlaybackPanel* p = p_;
    live_.setPlayback(false);
    live_.clearMessage(LiveSession::kNoRecordingInPlayback);
    playTimer_->stop();
    p->hide();
    // During a LOAD, LOAD is enabled once its scan has stopped.
    if (loading_) cancelLoad_ = true;
    else p->Command14->setEnabled(true);
    for (QPushButton* b : {p->Command12, p->Command13, p->Command15, p->Command24, p->Command23, p->Command16,
                           p->Command22})
        b->setEnabled(false);
    session_.close();
}

void PlaybackController::fastestPace() { p_->HScroll1->setValue(500); }

void PlaybackController::paceChanged() { playTimer_->setInterval(510 - p_->HScroll1->value()); }

void PlaybackController::playTick() {
    // The block's processing lets events run, so a tick can fall due while
    // one replays: it is skipped, one tick replays one block.
    if (inTick_) return;
    if (!live_.state.STATOPlayBack) return stopReplay();
    inTick_ = true;
    PlaybackSession::Block block;
    const auto step = session_.playBlock([](int16_t v) { Segnale().InserisciDatoSeriale(v); }, block);
    inTick_ = false;
    if (step != PlaybackSession::Step::Block) {
        // The end of the day or a line in error: the message line says which.
        const PlaybackSession::Stop why = session_.whyStopped(step);
        stopReplay();
        return report(stopText(why));
    }
    setPlayed(played_ + 1);
    PlaybackPanel* p = p_;
    live_.setBlockTime(block.time);
    live_.setReplayOffset(block.offset);
    p->LOffset->setText(block.offset);
}
