#pragma once
// Serial link and receive loop, the controller of the serial panel: its
// buttons, the link indicator and the receive timer's tick; it holds the
// recording controller behind "REGISTRA". The logic lives in StreamDecoder
// and the port-name helpers; this class wires them to the controls. A
// failed open and a lost link are told to the session (message line and
// status bar); StationLink opens a lost link again and notices a silent
// board.
#include "acquisition/decoder.h"
#include "acquisition/drainpace.h"
#include "live/recordingcontroller.h"
#include "live/stationlink.h"
#include "acquisition/tickreader.h"
#include "session/settingsreport.h"

#include <QColor>
#include <QElapsedTimer>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

class QSocketNotifier;
class QTimer;
class LiveSession;
class SerialPanel;

class SerialController : public QObject {
    Q_OBJECT
public:
    SerialController(LiveSession& session, SerialPanel* panel, QTimer* receiveTimer);
    ~SerialController() override;

    void openLink();  // "APRI PORTA"
    void closeLink();       // "CHIUDI PORTA"
    void openPortAutomatically();       // " APERTURA AUTOMATICA PORTA"
    void storePortAndOffset();       // "Memorizza"
    void toggleRecording() { recording_.toggleRecording(); }  // "REGISTRA"
    void requestAutomaticOffset();      // "AutoOffset"
    void receiveTick();     // receive tick

    // Recording lines for the sample buffer.
    void recordSample(int16_t value) { recording_.recordSample(value); }
    void recordLine(const QString& line) { recording_.recordLine(line); }
    // End of the program: the recording file is closed without its end line.
    void shutdown() { recording_.shutdown(); }


    bool ErrorePorta() const { return errorePorta_; }
    bool isOpen() const { return port_.isOpen(); }
    QString device() const { return device_; }
    // Bytes received by the port and not yet taken by a tick (reads what
    // the system holds, as a tick would, without decoding it).
    qint64 queuedBytes();
    const StreamDecoder& decoder() const { return decoder_; }
    bool isRecording() const { return recording_.isRecording(); }
    RecordingController& recording() { return recording_; }
    StationLink& station() { return station_; }

    // For the reconnecting station: the link indicator; a receive tick is
    // running; open `path` again (false with the reason when it does not
    // open); the link shown as down since `when` (red, the port closed); a
    // link message in the message line, cleared once the port opens.
    void setIndicator(const QColor& colour, const QString& why);
    bool busy() const { return inTick_; }
    bool reopen(const QString& path, QString& why);
    void linkDown(const QDateTime& when);
    void showLinkMessage(const QString& text);

private:
    void failOpen(const QString& why);
    // A link problem in the message line and the status bar.
    void showLinkProblem(const QString& text);
    // Opens and configures the device; empty on success, else why not.
    QString openDevice(const QString& path);
    // The port is open: receive timer, green, tones.
    void connected();
    void closePort();
    void linkLost();
    // Reading at the tick instead of on every arrival; watching for hang-up.
    void readAtTicks();
    void stopReading();
    void hungUp();
    // Reads between ticks only at rates the tick alone cannot keep up with.
    void paceDrains();
    // Moves what has arrived to the decoder, as much as it takes.
    int readArrived();
    void offsetEdited(const QString& text);
    void writeCounters();
    void packet(int reading);

    LiveSession& session_;
    SerialPanel* panel_;
    QTimer* receiveTimer_;
    QSerialPort port_;
    TickReader arrivals_;
    QTimer* drainTimer_;  // reads what has arrived between ticks, when the rate needs it
    DrainPace drainPace_;
    QElapsedTimer linkClock_;  // real time, as the system queue fills in it
    QSocketNotifier* hangupWatch_ = nullptr;  // fires on hang-up only, never on data
    bool portReads_ = false;  // this Qt's port could not be kept from reading on every arrival
    QString device_;
    StreamDecoder decoder_;
    RecordingController recording_;
    SettingsReport settings_;
    StationLink station_;
    QString linkMessage_;  // the last link problem put in the message line
    bool errorePorta_ = false;
    bool inTick_ = false;
    bool closing_ = false;
    std::optional<QStringList> searchDevices_;  // device list held during the automatic search

    double offset_ = 0;
    QString offsetToolTip_;

    // Packet counters shown in LOK / LNOK (64 bits: at the line's full rate
    // 32 bits would wrap after 19 days).
    qint64 ok_ = 0;
    qint64 nok_ = 0;
};
