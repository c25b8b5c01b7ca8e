/*
 * Starts, stops and rotates the recorder and shows its state on the REGISTRA button. A click
 * passes through Segnale().afterBlock to toggleRecording. start then opens the day file and starts
 * the once-a-second timer, which flips blinkOn_ and calls refresh. Every recorder failure goes
 * through failed, which stops the timer, clears the session's recording flag and reports the
 * recorder's message as a lasting problem. showButton works out the colour and tip from the data
 * watch, and show touches the widget only when these change.
 */
#include "base/paths.h"
#include "live/recordingcontroller.h"

#include "signal/appstate.h"
#include "base/numbers.h"
#include "base/platform.h"
#include "panels/serialpanel.h"
#include "signal/samplebuffer.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {
const QColor kRed(255, 0, 0);
const QColor kAmber(255, 191, 0);
}  // namespace

RecordingController::RecordingController(LiveSession& session, SerialPanel* panel) : session_(session), panel_(panel) {
    QPushButton* b = panel_->Command10;
    // Taken before any colour is applied, so show can always go back to the idle face.
    idlePalette_ = b->palette();
    // A click handled while a block is completed acts once the block is done,
    // so a day file never starts or ends inside a block.
    connect(b, &QPushButton::clicked, this, [this] { Segnale().afterBlock(this, [this] { toggleRecording(); }); });
    // Started only by start and stopped by stop, failed and shutdown.
    TimerRegistrazione = new QTimer(this);
    TimerRegistrazione->setObjectName(QStringLiteral("TimerRegistrazione"));
    TimerRegistrazione->setInterval(1000);
    connect(TimerRegistrazione, &QTimer::timeout, this, [this] {
        blinkOn_ = !blinkOn_;
        refresh();
    });
}

void RecordingController::toggleRecording() {
    if (recorder_.isRecording()) stop();
    else start();
}

void RecordingController::start() {
    if (session_.state.STATOPlayBack) {
        // The day file holds what the antenna received on that day only.
        session_.showMessage(LiveSession::kNoRecordingInPlayback);
        session_.reportProblem(LiveSession::kNoRecordingInPlayback);
        return;
    }
    // A failure stays in the status bar until this point, the next start.
    session_.clearLastingProblem();
    const QDateTime now = platform().now();
    CreaDir(QStringLiteral("DATA"));
    const QString rel = dayfile::relativePath(now.date());
    // On failure the session was never marked as recording; failed shows why.
    if (!recorder_.start(workPath(rel), rel, now)) return failed();
    session_.setRecording(true);
    Segnale().PosSeriale = 0;  // the first recorded sample opens a block
    // Both start now, so a silence before the first data counts from the start.
    startedAt_ = lastData_ = now;
    watch_.start(platform().tickCount());
    blinkOn_ = true;
    TimerRegistrazione->start();
    refresh();
}

void RecordingController::stop() {
    TimerRegistrazione->stop();
    session_.setRecording(false);
    session_.clearMessage(LiveSession::kNoPlaybackWhileRecording);
    // If closing fails, the button shows the recorder's message instead of the closed text.
    if (!recorder_.stop(platform().now())) return failed();
    session_.hideRecordingStatus();
    show(QColor(), QStringLiteral("Registrazione chiusa: ") + recorder_.shownName());
}

void RecordingController::failed() {
    TimerRegistrazione->stop();
    session_.setRecording(false);
    session_.hideRecordingStatus();
    const QString why = recorder_.message();
    show(QColor(), why);
    session_.showMessage(why);
    session_.reportLastingProblem(why);
}

void RecordingController::recordLine(const QString& line) {
    // Read before the line is written, so the call that puts the first block on disk updates the
    // button at once.
    const bool first = !recorder_.firstBlockWritten();
    if (!recorder_.line(line)) return failed();
    if (panel_->CMezzanotte->isChecked()) {
        // The local date decides: a daylight-saving change is not a new day,
        // and a clock set back over midnight does not reopen yesterday's file.
        const QDateTime now = platform().now();
        // Only a later date moves the file; an equal or earlier date keeps writing to the current
        // one.
        if (now.date() > recorder_.fileDate()) {
            CreaDir(QStringLiteral("DATA"));
            const QString rel = dayfile::relativePath(now.date());
            if (!recorder_.nextFile(workPath(rel), rel, now)) return failed();
            refresh();
        }
    }
    if (first) showButton();
}

void RecordingController::flush() {
    if (!recorder_.isRecording()) return;
    if (!recorder_.flush()) return failed();
    showButton();
}

void RecordingController::linkLost() {
    if (!recorder_.isRecording()) return;
    // What has arrived so far is on disk even if nothing more comes.
    if (!recorder_.flush()) return failed();
    // The watch learns of the loss now, so showButton shows the silence without waiting for a
    // timeout.
    watch_.linkLost();
    showButton();
}

void RecordingController::shutdown() {
    TimerRegistrazione->stop();
    recorder_.abandon();
    session_.setRecording(false);
}

void RecordingController::refresh() {
    showButton();
    const QFileInfo file(recorder_.path());
    // Duration in seconds since startedAt_, the file's current size and the free space of its
    // folder.
    session_.showRecordingStatus(statustext::recording(recorder_.shownName(), startedAt_.secsTo(platform().now()),
                                                      file.size(), platform().freeBytes(file.absolutePath())));
}

void RecordingController::showButton() {
    const QString& name = recorder_.shownName();
    const bool started = recorder_.firstBlockWritten();
    const QDateTime now = platform().now();
    // Arriving is judged from the tick count and the recorder's sample count; changed() marks a
    // new count, which moves lastData_.
    const bool arriving = watch_.update(platform().tickCount(), recorder_.samples());
    if (watch_.changed()) lastData_ = now;
    if (!arriving) {
        // Blinks with the once-a-second refresh.
        const QString since = sinceText(lastData_, now);
        show(blinkOn_ ? kAmber : QColor(),
             (started ? QStringLiteral("Registrazione in corso su ") : QStringLiteral("Registrazione in avvio su ")) +
                 name + QStringLiteral(": nessun dato in arrivo dalle ") + since);
        return;
    }
    if (!started)
        show(kAmber, QStringLiteral("Registrazione in avvio su ") + name +
                         QStringLiteral(": il pulsante diventa rosso quando il primo blocco è scritto"));
    else
        show(kRed, QStringLiteral("Registrazione in corso: ") + name);
}

// An invalid colour is the idle button face.
void RecordingController::show(const QColor& colour, const QString& tip) {
    QPushButton* b = panel_->Command10;
    // A palette is set only when the colour differs, because this runs on every refresh and every
    // flush.
    if (colour != shownColour_) {
        shownColour_ = colour;
        if (colour.isValid()) {
            // A copy of the idle palette with only the button role changed, so the other roles
            // keep the idle look.
            QPalette p = idlePalette_;
            p.setColor(QPalette::Button, colour);
            b->setPalette(p);
        } else {
            b->setPalette(idlePalette_);
        }
    }
    // The tooltip is compared first for the same reason, to avoid resetting an unchanged tip.
    if (b->toolTip() != tip) b->setToolTip(tip);
}
