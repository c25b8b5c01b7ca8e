#pragma once
// "REGISTRA": starts and stops the recorder and shows its state; with "Nuovo
// file a mezzanotte" ticked, the first block line of a new day moves the
// recording to that day's file. The button
// is amber while a recording starts (until its first block line is on
// disk), red while it records data, and blinks amber while no data
// arrives; once a second the status bar shows the day file, the duration,
// the file's size and the free space. A failure stays in the status bar
// until the next recording starts.
#include "acquisition/recorder.h"
#include "acquisition/datawatch.h"
#include "session/livesession.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPalette>

class LiveSession;
class SerialPanel;
class QTimer;

class RecordingController : public QObject, public LiveSession::Recording {
    Q_OBJECT
public:
    RecordingController(LiveSession& session, SerialPanel* panel);

    void toggleRecording();

    void recordSample(int16_t value) override { recorder_.sample(value); }
    void recordLine(const QString& line) override;
    // Hands what has arrived to the system (every receive tick).
    void flush();
    // The link to the board is lost: the button shows at once that no data arrives.
    void linkLost();
    // End of the program: the file is closed without its end line.
    void shutdown();

    bool isRecording() const { return recorder_.isRecording(); }
    // Button and status bar, once a second while recording.
    void refresh();

    QTimer* TimerRegistrazione;  // once a second while recording

private:
    void start();
    void stop();
    void failed();
    void showButton();
    void show(const QColor& colour, const QString& tip);

    LiveSession& session_;
    SerialPanel* panel_;
    Recorder recorder_;
    DataWatch watch_;
    QDateTime startedAt_;
    QDateTime lastData_;
    bool blinkOn_ = true;
    QColor shownColour_;  // invalid: the idle face
    QPalette idlePalette_;
};
