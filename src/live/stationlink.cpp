/*
 * Keeps a serial station link alive: when the link is lost and "Riconnetti" is checked, a timer
 * calls attempt every kRetryMs, and each attempt asks the controller to reopen the device chosen
 * from the lost path, the stored USB identity and the ports present now. attempt never stops the
 * timer itself; only opened, stop and unchecking the box end a retry series. While the port is
 * open, watch is fed on each receive tick and flips the silent state only on a change, so the
 * indicator and status bar are redrawn once per transition. Both panel boxes are loaded from the
 * settings store before their signals are connected, so only later clicks are saved.
 */
#include "live/stationlink.h"

#include "live/serialcontroller.h"
#include "session/livesession.h"
#include "base/numbers.h"
#include "base/platform.h"
#include "panels/serialpanel.h"
#include "base/settings.h"

#include <QCheckBox>
#include <QTimer>

namespace {

// Amber marks both a retry series and a silent board; green is drawn only when data arrives again
// after a silence.
const QColor kAmber(255, 191, 0);
const QColor kGreen(0, 255, 0);

// A stored box: "1" or "0" (true/false are read too); anything else is the default.
bool storedFlag(const QString& key, bool def) {
    // The default goes in as "1" or "0", and the text is trimmed and lower-cased first, so " True
    // " counts as true.
    const QString v = GetSetting(QString::fromLatin1(kSection), key, def ? QStringLiteral("1") : QStringLiteral("0"))
                          .trimmed()
                          .toLower();
    if (v == QLatin1String("1") || v == QLatin1String("true")) return true;
    if (v == QLatin1String("0") || v == QLatin1String("false")) return false;
    return def;
}

// Shared by the lost and the restored messages, so both times read in the same form.
QString whenText(const QDateTime& t) {
    return QStringLiteral("alle ") + num::longTime(t.time()) + QStringLiteral(" del ") + num::shortDate(t.date());
}

}  // namespace

// The retry status, its tooltip and the lost message all use this text, so they name the device
// and time the same way.
QString linkLostText(const QString& device, const QDateTime& when) {
    return QStringLiteral("Collegamento con ") + device + QStringLiteral(" interrotto ") + whenText(when);
}

StationLink::StationLink(LiveSession& session, SerialPanel* panel, SerialController& link)
    : session_(session), panel_(panel), link_(link), settings_(session) {
    // The timer is a child of this object, so Qt deletes it with the link; it is only created
    // here, and lost is what starts it.
    TimerRiconnessione = new QTimer(this);
    TimerRiconnessione->setObjectName(QStringLiteral("TimerRiconnessione"));
    TimerRiconnessione->setInterval(kRetryMs);
    connect(TimerRiconnessione, &QTimer::timeout, this, &StationLink::attempt);

    // Read before the boxes are wired, so loading them stores nothing.
    SerialPanel* s = panel_;
    // Reconnecting is on unless stored otherwise; the midnight box is off unless stored otherwise.
    s->CRiconnetti->setChecked(storedFlag(QStringLiteral("Riconnetti"), true));
    s->CMezzanotte->setChecked(storedFlag(QStringLiteral("NuovoFileMezzanotte"), false));
    connect(s->CRiconnetti, &QCheckBox::toggled, this, &StationLink::reconnectToggled);
    // The midnight box is only stored here; nothing in this class reads it back.
    connect(s->CMezzanotte, &QCheckBox::toggled, this, [this](bool on) {
        settings_.save(panel_->window(),
                       {{QStringLiteral("NuovoFileMezzanotte"), on ? QStringLiteral("1") : QStringLiteral("0")}});
    });
}

// Retrying is exactly "the timer runs": lost starts it, and opened and stop end it.
bool StationLink::retrying() const { return TimerRiconnessione->isActive(); }

void StationLink::opened(const QString& path, uint64_t validPackets) {
    // Ending the series here means no further timeout tries to reopen a port that is already open.
    TimerRiconnessione->stop();
    attempts_ = 0;
    path_ = path;
    // The identity is looked up from the ports present now and kept after a loss, so attempts can
    // find the same USB board under another device name.
    identity_ = usbIdentity(path, platform().serialPorts());
    // Silence is measured from this tick and this packet count, so packets counted before the
    // opening do not count as fresh data.
    data_.start(platform().tickCount(), validPackets);
    // The "since" of a later silent message starts at the opening, not at an older packet.
    lastData_ = platform().now();
    silent_ = false;
    session_.showLinkStatus(QString());
}

void StationLink::stop() {
    TimerRiconnessione->stop();
    attempts_ = 0;
    silent_ = false;
    session_.showLinkStatus(QString());
}

bool StationLink::lost(const QString& path, const QDateTime& when) {
    // Cleared on both paths, so a silent warning from before the loss never outlives it.
    silent_ = false;
    // With the box unchecked, nothing is retried and the status is cleared; the false return tells
    // the caller to show the link as down.
    if (!panel_->CRiconnetti->isChecked()) {
        session_.showLinkStatus(QString());
        return false;
    }
    path_ = path;
    lostAt_ = when;
    attempts_ = 0;
    // The first attempt comes only after one full interval, not at once.
    TimerRiconnessione->start();
    link_.showLinkMessage(linkLostText(path_, lostAt_) + QStringLiteral(": riconnessione in corso…"));
    // An empty failure leaves out the "Ultimo tentativo" line, since no attempt has run yet.
    showRetrying(QString());
    return true;
}

void StationLink::attempt() {
    // Never inside a receive tick: opening renews the decoder's alignment.
    if (link_.busy()) return;
    // Counted before the lookup, so a missing board also counts as a try; a busy tick above does
    // not.
    ++attempts_;
    // An empty target means nothing to open now; the timer keeps running and the next timeout
    // looks again.
    const QString target = reconnectTarget(path_, identity_, platform().serialPorts());
    if (target.isEmpty())
        return showRetrying(QStringLiteral("scheda ") + describe(*identity_) + QStringLiteral(" non collegata"));
    const QString lostAt = whenText(lostAt_);
    // Copied before reopen because, per opened's contract, an opening by an attempt goes through
    // opened, which sets attempts_ to 0.
    const int tries = attempts_;
    QString why;
    // On failure the controller's reason becomes the last failure shown, and the series goes on.
    if (!link_.reopen(target, why)) return showRetrying(why);
    // For example, success on the third try reads "dopo 3 tentativi", and on the first "dopo 1
    // tentativo".
    session_.reportProblem(QStringLiteral("Collegamento con ") + target + QStringLiteral(" ripristinato ") +
                        whenText(platform().now()) + QStringLiteral(" dopo ") + QString::number(tries) +
                        (tries == 1 ? QStringLiteral(" tentativo") : QStringLiteral(" tentativi")) +
                        QStringLiteral(" (interrotto ") + lostAt + u')');
}

void StationLink::reconnectToggled(bool on) {
    // Every toggle is stored; checking the box starts nothing by itself and only matters at the
    // next loss.
    settings_.save(panel_->window(), {{QStringLiteral("Riconnetti"), on ? QStringLiteral("1") : QStringLiteral("0")}});
    // Off while retrying: the link is down, as without reconnecting.
    if (!on && retrying()) {
        stop();
        // The link is reported down with the original loss time, not the time the box was
        // unchecked.
        link_.linkDown(lostAt_);
    }
}

void StationLink::showRetrying(const QString& lastFailure) {
    // For example, after the third failed try the status reads "tentativi: 3" followed by the lost
    // text.
    const QString status = QStringLiteral("Riconnessione in corso… tentativi: ") + QString::number(attempts_) +
                           QStringLiteral("; ") + linkLostText(path_, lostAt_);
    session_.showLinkStatus(status);
    // kRetryMs / 1000 gives 2, so the tip says a new try comes every 2 s.
    QString tip = linkLostText(path_, lostAt_) + QStringLiteral(". Nuovo tentativo ogni ") +
                  QString::number(kRetryMs / 1000) + QStringLiteral(" s");
    // The board's identity is named only when one was found at the last opening.
    if (identity_)
        tip += QStringLiteral(" (scheda ") + describe(*identity_) + QStringLiteral(", anche sotto un altro nome)");
    tip += QStringLiteral("; CHIUDI PORTA smette.");
    if (!lastFailure.isEmpty()) tip += QStringLiteral("\nUltimo tentativo: ") + lastFailure;
    link_.setIndicator(kAmber, tip);
}

void StationLink::watch(uint64_t validPackets) {
    const bool arriving = data_.update(platform().tickCount(), validPackets);
    // lastData_ moves only when the watch reports a change, so the silent message keeps the time
    // of the last one.
    if (data_.changed()) lastData_ = platform().now();
    // Redrawn only on a transition: silent_ false with no data arriving turns silent, and silent_
    // true with data arriving turns back.
    if (arriving == silent_) showSilent(!arriving);
}

void StationLink::showSilent(bool silent) {
    silent_ = silent;
    const QString open = QStringLiteral("Porta aperta: ") + link_.device();
    if (!silent) {
        session_.showLinkStatus(QString());
        link_.setIndicator(kGreen, open);
        return;
    }
    const QString text =
        QStringLiteral("Nessun dato valido dalla scheda dalle ") + sinceText(lastData_, platform().now());
    session_.showLinkStatus(text);
    link_.setIndicator(kAmber, open + QStringLiteral(" - ") + text);
}
