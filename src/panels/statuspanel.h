#pragma once
// The main window's status bar: problems that stay long enough to be read
// (a recording failure until the next recording starts), and while
// recording the day file, the duration, the file's size and the free space.
#include "session/statusmodel.h"

#include <QStatusBar>

class QLabel;
class QTimer;

class StatusPanel : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusPanel(QWidget* parent);

    QLabel* LStato;          // the problems in force, in red
    QLabel* LCollegamento;   // the link's state while it is not simply working, in amber
    QLabel* LRegFile;        // recording: day file
    QLabel* LRegDurata;      // recording: duration
    QLabel* LRegDimensione;  // recording: file size
    QLabel* LRegSpazio;      // recording: free space, red below 1 GB
    QTimer* TimerStato;      // looks again once a second while a problem has to expire

    // Shown for at least StatusMessages::kShowMs.
    void reportProblem(const QString& text);
    // Shown until cleared.
    void setLastingProblem(const QString& text);
    void clearLastingProblem();
    void showRecording(const statustext::Recording& texts);
    void hideRecording();
    // The link retrying or silent; hidden while it works or is closed.
    void showLink(const QString& text);
    void hideLink();
    // Shows the problems in force by the platform's clock.
    void refresh();

private:
    StatusMessages messages_;
};
