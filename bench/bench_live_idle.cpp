// Live reception at the line's rate (1280 packets a second), recording on:
// how much of a core the main window takes and how often it wakes. The
// board simulator runs in a child process on a pseudo-terminal, so the
// figures are the program's alone. Two deliveries: every 10 ms, as a USB
// adapter hands bytes over, and every packet written on its own (the worst
// case). Run: bench_live_idle [--seconds=N] (60 by default).
#include "live/serialcontroller.h"
#include "app/mainfrm.h"
#include "signal/samplebuffer.h"
#include "panels/serialpanel.h"
#include "base/settings.h"
#include "benchsupport.h"
#include "boardsim/boardport.h"
#include "boardsim/packetsource.h"
#include "boardsim/streamer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr double kLineRate = 1280.0;

struct Usage {
    double cpuSeconds = 0;
    long voluntary = 0;
    long involuntary = 0;
};

Usage usageNow() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    auto secs = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return {secs(r.ru_utime) + secs(r.ru_stime), r.ru_nvcsw, r.ru_nivcsw};
}

// Runs the simulator in a child process; returns its id.
pid_t startBoard(boardsim::BoardPort& board, double writeEveryMs, int seconds) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    boardsim::SignalConfig signal;
    signal.noise = 20;
    boardsim::PacketSource source(signal);
    boardsim::StreamConfig cfg;
    cfg.packetsPerSecond = kLineRate;
    cfg.writeEveryMs = writeEveryMs;
    cfg.count = uint64_t((seconds + 10) * kLineRate);
    boardsim::Streamer streamer(board, source, cfg);
    std::atomic<bool> stop{false};
    streamer.run(stop);
    _exit(0);
}

void runProcessEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool measure(const char* name, double writeEveryMs, int seconds) {
    QTemporaryDir dir;
    setPlatform(std::make_unique<QuietPlatform>(dir.path()));
    SettingsStore::instance().setFilePath(dir.filePath("Terravigil.conf"));
    Segnale() = FunctionGenerator();
    boardsim::BoardPort board = boardsim::BoardPort::createPty();
    if (!board.ok()) {
        std::fprintf(stderr, "no pseudo-terminal: %s\n", board.error().c_str());
        return false;
    }
    bool good = true;
    {
        mainfrm w;
        w.show();
        w.serial->TCOM->setText(QString::fromStdString(board.path()));
        w.serial->TOffset->setText(QStringLiteral("-512"));
        w.serial->cmdInitialize->click();
        w.serial->Command10->click();  // recording on
        const pid_t sim = startBoard(board, writeEveryMs, seconds);
        runProcessEventsFor(2000);  // the first blocks draw and the day file opens
        const qint64 okBefore = w.serial->LOK->text().toLongLong();
        const Usage before = usageNow();
        QElapsedTimer clock;
        clock.start();
        runProcessEventsFor(seconds * 1000);
        const Usage after = usageNow();
        const double wall = double(clock.nsecsElapsed()) / 1e9;
        const qint64 ok = w.serial->LOK->text().toLongLong() - okBefore;
        const qint64 nok = w.serial->LNOK->text().toLongLong();
        kill(sim, SIGKILL);
        waitpid(sim, nullptr, 0);
        const double expected = wall * kLineRate;
        std::printf("%-28s %6.0f s  CPU %5.2f %% of a core  wake-ups %7.1f /s  (involuntary %5.1f /s)  "
                    "packets %lld (%.3f of the line)  bad %lld  recording %s\n",
                    name, wall, 100.0 * (after.cpuSeconds - before.cpuSeconds) / wall,
                    double(after.voluntary - before.voluntary) / wall,
                    double(after.involuntary - before.involuntary) / wall, static_cast<long long>(ok),
                    double(ok) / expected, static_cast<long long>(nok),
                    w.serialLink->isRecording() ? "on" : "OFF");
        std::fflush(stdout);
        good = w.serialLink->isRecording() && nok == 0 && double(ok) > 0.97 * expected;
        if (w.serialLink->isRecording()) w.serial->Command10->click();
        w.close();
    }
    setPlatform(nullptr);
    return good;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int seconds = 60;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--seconds=", 10) == 0) seconds = std::max(1, std::atoi(argv[i] + 10));
        else {
            std::fprintf(stderr, "usage: bench_live_idle [--seconds=N]\n");
            return 2;
        }
    }
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    bool good = measure("every 10 ms (USB adapter)", 10.0, seconds);
    good = measure("every packet on its own", 1000.0 / kLineRate, seconds) && good;
    return good ? 0 : 1;
}
