#pragma once
// The controller of the playback panel: LOAD, PLAY, PAUSE, RIPRENDI, the
// steps and jumps, CHIUDI, the pace and the playback timer's tick. The
// indexing and the reading live in PlaybackSession; this class wires them
// to the panel and feeds the replayed samples into the sample buffer, so
// each block is drawn, transformed and metered as live data is.
#include "playback/playbacksession.h"

#include <QObject>
#include <cstdint>

class LiveSession;
class PlaybackPanel;
class QTimer;
class QWidget;

class PlaybackController : public QObject {
    Q_OBJECT
public:
    PlaybackController(LiveSession& live, PlaybackPanel* panel, QTimer* playTimer);

    void loadDay();  // "LOAD"
    void play();  // "PLAY"
    void pause();  // "PAUSE"
    void resume();  // "RIPRENDI"
    void stepForward();  // ">"
    void stepBack();  // "<"
    void jumpToTransform();  // "Vai Alla trasformata"
    void closeReplay();  // "CHIUDI", also run when the menu hides the panel
    void fastestPace();  // "Massima"
    void paceChanged();  // pace
    void playTick();  // one playback tick: one recorded block

    PlaybackSession& session() { return session_; }
    bool isLoading() const { return loading_; }

private:
    QString dayName() const;
    QString dayPath() const;
    // Why a day's file could not be opened, for the message line.
    QString openFailure(const QString& name, const QString& path) const;
    // Playback and recording exclude each other: true (and the message
    // line says why) while recording.
    bool refusedWhileRecording();
    void jump(int64_t n);
    void startReplay();  // STATOPlayBack on
    void stopReplay();
    void showIndex();
    void setPlayed(int64_t n);
    // A refusal, on the message line.
    void tell(const QString& text);
    // On the message line and in the status bar.
    void report(const QString& text);
    QString stopText(const PlaybackSession::Stop& stop) const;

    LiveSession& live_;
    PlaybackPanel* p_;
    QTimer* playTimer_;
    PlaybackSession session_;
    QString loadedName_;  // the file of the last LOAD, as the user named it
    int64_t played_ = 0;  // LtrasformateAnalizzate
    bool inTick_ = false;
    bool loading_ = false;
    bool cancelLoad_ = false;
};
