#pragma once
// The live state of the station, without a widget: the numbers behind the
// captions, the meter levels, the filters and gains in force, the waterfall
// history, the recording and link state and the message line. Controllers
// change it through these calls; windows and panels show what its signals
// announce. It is also the sample buffer's host: the buffer tells it what
// a block needs (recording lines, a transform, the offset in force).
#include "meters/filtertable.h"
#include "meters/meterlevels.h"
#include "signal/appstate.h"
#include "session/statusmodel.h"
#include "signal/samplebuffer.h"
#include "waterfall/waterfallring.h"

#include <QObject>
#include <QString>

class LiveSession : public QObject, public FunctionGenerator::Host {
    Q_OBJECT
public:
    // Where the lines of a recording go (the recording controller).
    class Recording {
    public:
        virtual ~Recording() = default;
        virtual void recordSample(int16_t value) = 0;
        virtual void recordLine(const QString& line) = 0;
    };

    LiveSession();
    ~LiveSession() override;

    AppState state;
    MeterLevels meters;      // band levels of the last block
    FilterTable filters;     // band-stop filters in force
    WaterfallHistory waterfall;
    // The 0-100 Hz meter's full scale as typed in its box (TMaxLevel), or as
    // a louder band raised it; read back when "Max" is ticked.
    QString meterFullScaleText = QStringLiteral("10000");

    // True while the board or a replay fills the buffer: the generator is
    // locked and the spectrum is drawn as live data.
    bool live() const { return live_; }
    void setLive(bool on);
    // Samples per block, 1024 or 512 ("512"); a bin is 2/k Hz wide, k = 2 with 512.
    int blockSize() const { return blockSize_; }
    void setBlockSize(int n);
    double hzPerBin() const { return blockSize_ == 512 ? 1.0 : 2.0; }
    // The offset the cycle subtracts, as text: the serial box's, or the
    // replayed file's while a replay runs.
    QString offsetInForce() const { return state.STATOPlayBack ? replayOffset_ : offsetText_; }
    void setReplayOffset(const QString& text) { replayOffset_ = text; }
    // The clock time of the last replayed block ("00:00:00" before any): the
    // meters mark minutes by it.
    const QString& blockTime() const { return blockTime_; }
    void setBlockTime(const QString& text);

    // The message line: what it shows, replaced, extended, or cleared only
    // while it still shows `text` (a message whose cause has ended).
    const QString& message() const { return message_; }
    void showMessage(const QString& text);
    void appendMessage(const QString& text) { showMessage(message_ + text); }
    void clearMessage(const QString& text);
    // Problems for the status bar: shown for a while, or until cleared.
    void reportProblem(const QString& text) { emit problem(text); }
    void reportLastingProblem(const QString& text) { emit lastingProblem(text); }
    void clearLastingProblem() { emit lastingProblemCleared(); }

    void setRecording(bool on);
    // The recording's line in the status bar, once a second; hidden when it ends.
    void showRecordingStatus(const statustext::Recording& texts) { emit recordingStatus(texts); }
    void hideRecordingStatus() { emit recordingStatusHidden(); }
    // The link's line in the status bar (a silent board, a reconnection); empty hides it.
    void showLinkStatus(const QString& text) { emit linkStatus(text); }
    void setPlayback(bool on);
    // A block went through the spectrum cycle: its levels are in `meters`;
    // the waterfall history takes it at `msecs` (local clock).
    void blockDone(qint64 msecs);

    void setRecorder(Recording* r) { recorder_ = r; }

    // FunctionGenerator::Host
    void recordSample(int16_t value) override;
    void recordLine(const QString& line) override;
    void runGenerate() override { emit generateRequested(); }
    void runTransform() override { emit transformRequested(); }
    QString offsetText() const override { return offsetText_; }
    void setOffsetText(const QString& text) override;
    void showSampleRate(const QString& text) override { emit sampleRateMeasured(text); }
    void blockBegun() override { emit blockStarted(); }
    void blockEnded() override { emit blockFinished(); }

    // The serial box's offset, once it holds a usable number: the offset in
    // force stays the last usable one while the box holds none.
    void useOffset(const QString& text) { offsetText_ = text; }

    // Messages in force, cleared by clearMessage when their cause ends.
    static inline const QString kSerialData = QStringLiteral("Acquisizione dati da seriale!");
    static inline const QString kNoRecordingInPlayback = QStringLiteral("Registrazione non possibile durante il PlayBack!");
    static inline const QString kNoPlaybackWhileRecording = QStringLiteral("PlayBack non possibile durante la registrazione!");

signals:
    void liveChanged(bool live);
    void blockSizeChanged(int n);
    void blockTimeChanged(const QString& text);
    void messageChanged(const QString& text);
    void problem(const QString& text);
    void lastingProblem(const QString& text);
    void lastingProblemCleared();
    void recordingChanged(bool on);
    void recordingStatus(const statustext::Recording& texts);
    void recordingStatusHidden();
    void linkStatus(const QString& text);
    void playbackChanged(bool on);
    void blockAnalysed();
    // The sample buffer's requests.
    void generateRequested();
    void transformRequested();
    void offsetSuggested(const QString& text);
    void sampleRateMeasured(const QString& text);
    void blockStarted();
    void blockFinished();

private:
    bool live_ = false;
    int blockSize_ = 1024;
    QString offsetText_ = QStringLiteral("0");
    QString replayOffset_ = QStringLiteral("0");
    QString blockTime_ = QStringLiteral("00:00:00");
    QString message_;
    Recording* recorder_ = nullptr;
};
