// Live reception at the line's rate (1280 packets a second), recording on:
// how much of a core the main window takes and how often it wakes. The
// board simulator runs in a child process on a pseudo-terminal, so the
// figures are the program's alone. Two deliveries: every 10 ms, as a USB
// adapter hands bytes over, and every packet written on its own (the worst
// case). Run: bench_live_idle [--seconds=N] [--breakdown] (60 s by default);
// --breakdown also prints the processor time of each kind of event the
// window handled, by receiver, so the next saving is plain to see;
// --hidden leaves the window unshown, which measures the work without paint.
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
#include <algorithm>
#include <atomic>
#include <ctime>
#include <map>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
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

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Times every outermost event delivery on the thread's processor clock.
// On a shared virtual machine a few deliveries take many times their usual
// cost (the host's own work is charged to whatever runs), so besides the
// process's whole processor time the bench reports a typical load: each
// kind of event at its median cost, and each wake-up at a bare one's.
class TimingApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool timing = false;
    std::map<QString, std::vector<double>> spent;  // event and receiver -> seconds of each delivery

    std::map<QString, std::vector<double>> paints;  // widgets painted, at any depth: seconds of each

    bool notify(QObject* receiver, QEvent* e) override {
        if (timing && e->type() == QEvent::Paint && depth_ > 0) {
            auto& p = paints[describe(receiver, e)];
            const double t0 = threadCpuSeconds();
            const bool r = QApplication::notify(receiver, e);
            p.push_back(threadCpuSeconds() - t0);
            return r;
        }
        if (!timing || depth_ > 0) return QApplication::notify(receiver, e);
        ++depth_;
        const QString what = describe(receiver, e);  // the receiver may be gone after delivery
        const double t0 = threadCpuSeconds();
        const bool r = QApplication::notify(receiver, e);
        spent[what].push_back(threadCpuSeconds() - t0);
        --depth_;
        return r;
    }

    struct Row {
        QString what;
        double median, total;
        size_t count;
    };
    std::vector<Row> rows() {
        std::vector<Row> out;
        for (auto& [what, v] : spent) {
            std::sort(v.begin(), v.end());
            double total = 0;
            for (double x : v) total += x;
            out.push_back({what, v[v.size() / 2], total, v.size()});
        }
        std::sort(out.begin(), out.end(), [](const Row& a, const Row& b) { return a.total > b.total; });
        return out;
    }
    // Seconds a second at the median cost of each kind of event.
    double typicalLoad(double wall) {
        double sum = 0;
        for (const Row& r : rows()) sum += r.median * double(r.count);
        return sum / wall;
    }
    void print(double wall) {
        std::printf("    widgets painted (a second, median microseconds):");
        for (auto& [what, p] : paints) {
            if (double(p.size()) / wall < 0.2) continue;
            std::sort(p.begin(), p.end());
            std::printf("  %s %.1f %.0f", qPrintable(what.section(u' ', 1)), double(p.size()) / wall,
                        1e6 * p[p.size() / 2]);
        }
        std::printf("\n");
        for (const Row& r : rows()) {
            if (r.total / wall < 1e-5) break;
            std::printf("    %6.3f %%  %7.1f /s  median %8.1f us  mean %8.1f us  %s\n", 100.0 * r.total / wall,
                        double(r.count) / wall, 1e6 * r.median, 1e6 * r.total / double(r.count), qPrintable(r.what));
        }
    }

private:
    static QString describe(QObject* receiver, QEvent* e) {
        QString name = receiver->objectName();
        if (name.isEmpty() && receiver->parent())
            name = QString::fromLatin1(receiver->parent()->metaObject()->className()) + u' ' +
                   receiver->parent()->objectName() + QStringLiteral("/?");
        return QString::number(int(e->type())) + u' ' + QString::fromLatin1(receiver->metaObject()->className()) +
               u' ' + name;
    }
    int depth_ = 0;
};

bool breakdown = false;
bool hidden = false;

// What a wake-up that does nothing costs on this machine now: on a shared
// virtual machine it ranges over several times, and the program's figures with it.
double bareWakeupMicroseconds() {
    const Usage before = usageNow();
    constexpr int kWakeups = 20;
    for (int i = 0; i < kWakeups; ++i) poll(nullptr, 0, 50);
    return 1e6 * (usageNow().cpuSeconds - before.cpuSeconds) / kWakeups;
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
        if (!hidden) w.show();
        w.serial->TCOM->setText(QString::fromStdString(board.path()));
        w.serial->TOffset->setText(QStringLiteral("-512"));
        w.serial->cmdInitialize->click();
        w.serial->Command10->click();  // recording on
        const pid_t sim = startBoard(board, writeEveryMs, seconds);
        runProcessEventsFor(2000);  // the first blocks draw and the day file opens
        const qint64 okBefore = w.serial->LOK->text().toLongLong();
        auto* app = static_cast<TimingApplication*>(QCoreApplication::instance());
        app->spent.clear();
        app->paints.clear();
        app->timing = true;
        const Usage before = usageNow();
        QElapsedTimer clock;
        clock.start();
        runProcessEventsFor(seconds * 1000);
        const Usage after = usageNow();
        app->timing = false;
        const double wall = double(clock.nsecsElapsed()) / 1e9;
        const qint64 ok = w.serial->LOK->text().toLongLong() - okBefore;
        const qint64 nok = w.serial->LNOK->text().toLongLong();
        const double bare = bareWakeupMicroseconds();
        kill(sim, SIGKILL);
        waitpid(sim, nullptr, 0);
        const double expected = wall * kLineRate;
        const double wakeups = double(after.voluntary - before.voluntary) / wall;
        const double typical = app->typicalLoad(wall) + wakeups * bare / 1e6;
        std::printf("%-28s %4.0f s  CPU %5.2f %% of a core, typically %5.2f %%  wake-ups %5.1f /s  "
                    "(involuntary %5.1f /s)  packets %lld (%.3f of the line)  bad %lld  recording %s  "
                    "(a bare wake-up: %.0f us)\n",
                    name, wall, 100.0 * (after.cpuSeconds - before.cpuSeconds) / wall, 100.0 * typical, wakeups,
                    double(after.involuntary - before.involuntary) / wall, static_cast<long long>(ok),
                    double(ok) / expected, static_cast<long long>(nok),
                    w.serialLink->isRecording() ? "on" : "OFF", bare);
        if (breakdown) app->print(wall);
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
        else if (std::strcmp(argv[i], "--breakdown") == 0) breakdown = true;
        else if (std::strcmp(argv[i], "--hidden") == 0) hidden = true;
        else {
            std::fprintf(stderr, "usage: bench_live_idle [--seconds=N] [--breakdown] [--hidden]\n");
            return 2;
        }
    }
    TimingApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    bool good = measure("every 10 ms (USB adapter)", 10.0, seconds);
    good = measure("every packet on its own", 1000.0 / kLineRate, seconds) && good;
    return good ? 0 : 1;
}
