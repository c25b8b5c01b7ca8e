#pragma once
// What keeps an unattended station receiving: after a lost link the board
// is opened again every 2 s (the same device, or for a USB board the device
// now carrying its identity) until it answers or the user closes the port;
// a board that sends nothing valid for 5 s while the port is open is
// noticed. Both show amber on the link indicator and say why in the status
// bar. The "Riconnetti" and "Nuovo file a mezzanotte" boxes of the serial
// frame are kept in the settings store.
#include "acquisition/datawatch.h"
#include "acquisition/devicematch.h"
#include "session/settingsreport.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <optional>

class LiveSession;
class SerialPanel;
class SerialController;
class QTimer;

// "Collegamento con /dev/ttyACM0 interrotto alle 16:30:05 del 21/11/2016".
QString linkLostText(const QString& device, const QDateTime& when);

class StationLink : public QObject {
    Q_OBJECT
public:
    static constexpr int kRetryMs = 2000;
    static constexpr uint32_t kSilentMs = 5000;

    StationLink(LiveSession& session, SerialPanel* panel, SerialController& link);

    QTimer* TimerRiconnessione;  // one attempt per timeout while retrying

    // The port is open on `path` (by the user or by an attempt), with
    // `validPackets` counted so far: data is watched from now on.
    void opened(const QString& path, uint64_t validPackets);
    // The user closed or opens the port: retries and warnings end.
    void stop();
    // The link to `path` was lost at `when`. True when retries begin; false
    // when reconnecting is off (the caller then shows the link as down).
    bool lost(const QString& path, const QDateTime& when);
    // Every receive tick, with the count of valid packets so far.
    void watch(uint64_t validPackets);

    bool retrying() const;
    int attempts() const { return attempts_; }
    bool silent() const { return silent_; }

private:
    void attempt();
    void reconnectToggled(bool on);
    void showRetrying(const QString& lastFailure);
    void showSilent(bool silent);

    LiveSession& session_;
    SerialPanel* panel_;
    SerialController& link_;
    SettingsReport settings_;
    QString path_;  // the device last opened
    std::optional<UsbIdentity> identity_;
    QDateTime lostAt_;
    int attempts_ = 0;
    DataWatch data_{kSilentMs};
    QDateTime lastData_;
    bool silent_ = false;
};
