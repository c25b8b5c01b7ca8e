/*
 * Turns POSIX signals into a Qt signal with a self-pipe: the handler writes the signal number as
 * one byte into a non-blocking pipe, a socket notifier wakes the event loop, and drain emits
 * received for each byte read. closeOnSignals wires SIGTERM, SIGINT and SIGHUP to closing the main
 * window after the current block and exiting with 0.
 */
#include "app/signalwatcher.h"

#include "signal/samplebuffer.h"

#include <fcntl.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>

namespace {

// The pipe's write end, shared with the handler; -1 while no watcher owns the pipe.
volatile sig_atomic_t writeFd = -1;

// Only async-signal-safe calls here.
void onSignal(int signo) {
    const int saved = errno;
    const unsigned char b = static_cast<unsigned char>(signo);
    // The write end is non-blocking, so a full pipe drops the byte instead of stalling the
    // handler; errno is restored for the interrupted code.
    if (writeFd >= 0) (void)!::write(writeFd, &b, 1);
    errno = saved;
}

}  // namespace

SignalWatcher::SignalWatcher(const std::vector<int>& signos, QObject* parent) : QObject(parent) {
    int fds[2];
    // While another watcher holds the pipe, this one installs no handlers and gets no notifier.
    if (writeFd >= 0 || ::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    readFd_ = fds[0];
    writeFd = fds[1];
    notifier_ = new QSocketNotifier(readFd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SignalWatcher::drain);
    for (int signo : signos) {
        struct sigaction sa {};
        sa.sa_handler = onSignal;
        sigemptyset(&sa.sa_mask);
        // SA_RESETHAND restores the default action after the first delivery, so a repeated signal
        // ends the process at once.
        sa.sa_flags = SA_RESTART | SA_RESETHAND;
        struct sigaction old {};
        if (::sigaction(signo, &sa, &old) == 0) previous_.emplace_back(signo, old);
    }
}

SignalWatcher::~SignalWatcher() {
    for (const auto& [signo, old] : previous_) ::sigaction(signo, &old, nullptr);
    if (readFd_ < 0) return;
    // writeFd becomes -1 before closing, so a late signal does not write to a closed descriptor.
    const int w = writeFd;
    writeFd = -1;
    ::close(w);
    ::close(readFd_);
}

void SignalWatcher::drain() {
    unsigned char buf[16];
    ssize_t n;
    // Reads until the non-blocking pipe is empty, so several pending signals come out in one
    // wake-up.
    while ((n = ::read(readFd_, buf, sizeof buf)) > 0)
        for (ssize_t i = 0; i < n; ++i) emit received(buf[i]);
}

void closeOnSignals(QWidget* mainWindow) {
    auto* watcher = new SignalWatcher({SIGTERM, SIGINT, SIGHUP}, mainWindow);
    QObject::connect(watcher, &SignalWatcher::received, mainWindow, [mainWindow] {
        // A signal that comes while a block is completed acts once the block
        // (and its block line) is done.
        Segnale().afterBlock(mainWindow, [mainWindow] {
            mainWindow->close();
            QCoreApplication::exit(0);
        });
    });
}
