#pragma once
// Turns SIGTERM, SIGINT and SIGHUP (system shutdown, Ctrl-C, logout) into a
// Qt signal on the user-interface thread: the handler only writes the
// signal's number into a pipe, which a socket notifier reads. One watcher at
// a time; its destruction puts the earlier handlers back. The handlers are
// one-shot: a second signal of the same kind ends the program at once, for
// a shutdown that does not finish.
#include <QObject>
#include <csignal>
#include <vector>

class QSocketNotifier;

class SignalWatcher : public QObject {
    Q_OBJECT
public:
    explicit SignalWatcher(const std::vector<int>& signos = {SIGTERM, SIGINT, SIGHUP}, QObject* parent = nullptr);
    ~SignalWatcher() override;

    bool ok() const { return notifier_ != nullptr; }

signals:
    void received(int signo);

private:
    void drain();

    std::vector<std::pair<int, struct sigaction>> previous_;
    int readFd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};

class QWidget;
// The program's main window closes (its own shutdown) when one of the
// signals arrives, and the program ends, also from inside a modal dialog.
void closeOnSignals(QWidget* mainWindow);
