// Soak: one hour of acquisition at the line's full rate (1280 packets per
// second, 4 608 000 packets) through the main window, driven at 150 times
// the line rate: the board simulator writes a pseudo-terminal from a
// thread, the window's receive tick decodes, and the recording is on.
// Checks that every packet sent is one sample line of the day file, with its
// value, and that memory stays flat. Run: bench_acq_soak [--minutes=N].
#include "live/serialcontroller.h"
#include "app/mainfrm.h"
#include "session/livesession.h"
#include "signal/samplebuffer.h"
#include "base/platform.h"
#include "panels/serialpanel.h"
#include "base/settings.h"
#include "benchsupport.h"
#include "boardsim/boardport.h"
#include "boardsim/packetsource.h"
#include "boardsim/streamer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

int minutes = 60;


double residentMB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The main window with the block's drawing and transform left out, to tell
// the acquisition and recording path's own memory from the display's.
class AcquisitionOnly : public FunctionGenerator::Host {
public:
    explicit AcquisitionOnly(mainfrm& w) : w_(w) {}
    void recordSample(int16_t v) override { w_.session->recordSample(v); }
    void recordLine(const QString& line) override { w_.session->recordLine(line); }
    void runGenerate() override {}
    void runTransform() override {}
    QString offsetText() const override { return w_.session->offsetText(); }
    void setOffsetText(const QString& text) override { w_.session->setOffsetText(text); }
    void showSampleRate(const QString& text) override { w_.session->showSampleRate(text); }

private:
    mainfrm& w_;
};

boardsim::SignalConfig signal() {
    boardsim::SignalConfig s;
    s.frequency = 7.5;
    s.amplitude = 300;
    s.noise = 20;
    s.seed = 11;
    return s;
}

void BM_SoakFullRateWithRecording(benchmark::State& state) {
    const uint64_t hourPackets = uint64_t(minutes) * 60u * 1280u;
    const uint64_t total = hourPackets + 2;  // two more so that the last tick holds nothing back
    for (auto _ : state) {
        QTemporaryDir dir;
        setPlatform(std::make_unique<QuietPlatform>(dir.path()));
        SettingsStore::instance().setFilePath(dir.filePath("Terravigil.conf"));
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        Segnale() = FunctionGenerator();

        boardsim::BoardPort board = boardsim::BoardPort::createPty();
        boardsim::PacketSource source(signal());
        boardsim::StreamConfig cfg;
        // 150 times the line rate: about half of what the whole window
        // sustains here, so the receiver keeps up as it does with a real
        // board. Unpaced, a backlog piles up in the port's read buffer while
        // blocks are drawn, and memory then measures that backlog.
        cfg.packetsPerSecond = 1280 * 150;
        cfg.count = total;
        boardsim::Streamer streamer(board, source, cfg);
        std::atomic<bool> stop{false}, simDone{false};

        std::vector<double> rss;
        QString dayPath;
        qint64 ok = 0, nok = 0;
        QElapsedTimer clock;
        {
            mainfrm w;
            w.show();
            AcquisitionOnly quiet(w);
            if (state.range(0) == 1) Segnale().attach(&w.state, &quiet);
            w.serial->TCOM->setText(QString::fromStdString(board.path()));
            w.serial->TOffset->setText(QStringLiteral("-512"));
            w.serial->cmdInitialize->click();
            w.tmrReceive->stop();  // ticks back to back instead of every 500 ms
            w.serial->Command10->click();
            dayPath = w.serialLink->isRecording() ? QString() : QStringLiteral("?");

            clock.start();
            std::thread sim([&] {
                streamer.run(stop);
                simDone = true;
            });
            uint64_t nextSample = 0;
            // Ticks run back to back from the program's own event loop, as
            // the receive timer runs them, only without the 500 ms wait.
            QEventLoop loop;
            QTimer ticker;
            ticker.setInterval(0);
            QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
                // Each tick takes at most what fits the assembly buffer; tick
                // until the port's queue is empty so the backlog stays that of
                // a real line (a few hundred bytes per tick), not megabytes.
                do {
                    w.serialLink->receiveTick();
                    ok = w.serial->LOK->text().toLongLong();
                    if (uint64_t(ok) >= nextSample) {
                        rss.push_back(residentMB());
                        nextSample += 10u * 60u * 1280u;  // every ten minutes of acquisition
                    }
                } while (w.serialLink->queuedBytes() > 0);
                if (simDone && w.serialLink->queuedBytes() == 0 && uint64_t(ok) >= total) loop.quit();
                if (simDone && clock.elapsed() > 3600 * 1000) loop.quit();  // something is stuck
            });
            ticker.start();
            loop.exec();
            ticker.stop();
            sim.join();
            state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
            nok = w.serial->LNOK->text().toLongLong();
            w.serial->Command10->click();
            rss.push_back(residentMB());
            w.close();
            Segnale().attach(nullptr, nullptr);
        }

        // Every packet is one sample line, in order, with its value.
        const QDate today = platform().now().date();
        QFile f(dir.filePath(QStringLiteral("DATA/TERRAVIGIL%1-%2-%3.txt")
                                 .arg(today.year()).arg(today.month()).arg(today.day())));
        uint64_t samples = 0, blocks = 0, wrong = 0;
        if (f.open(QIODevice::ReadOnly)) {
            boardsim::PacketSource again(signal());
            while (!f.atEnd()) {
                const QByteArray line = f.readLine();
                if (line.startsWith("#FINE TRASFORMATA")) ++blocks;
                if (line.startsWith('#')) continue;
                const int expected = again.nextReading() - 512;
                if (line.trimmed().toInt() != expected || !line.endsWith(" \r\n")) ++wrong;
                ++samples;
            }
        }
        const double secs = double(clock.nsecsElapsed()) / 1e9;
        state.counters["packets_sent"] = double(streamer.counts().sent);
        state.counters["packets_skipped"] = double(streamer.counts().skipped);
        state.counters["LOK"] = double(ok);
        state.counters["LNOK"] = double(nok);
        state.counters["sample_lines"] = double(samples);
        state.counters["wrong_lines"] = double(wrong);
        state.counters["block_lines"] = double(blocks);
        state.counters["x_real_time"] = (double(hourPackets) / 1280.0) / secs;
        state.counters["rss_first_MB"] = rss.empty() ? 0 : rss.front();
        state.counters["rss_last_MB"] = rss.empty() ? 0 : rss.back();
        double peak = 0;
        for (double r : rss) peak = std::max(peak, r);
        state.counters["rss_peak_MB"] = peak;
        std::fprintf(stderr, "resident MB every 10 minutes of acquisition:");
        for (double r : rss) std::fprintf(stderr, " %.1f", r);
        std::fprintf(stderr, "\n");
        if (streamer.counts().sent != total || uint64_t(ok) != total || samples != total || wrong != 0 || nok != 0)
            state.SkipWithError("packets lost or altered");
        setPlatform(nullptr);
    }
}
// Arg 0: the whole window; arg 1: without the block's drawing and transform.
BENCHMARK(BM_SoakFullRateWithRecording)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--minutes=", 10) == 0) minutes = std::max(1, std::atoi(argv[i] + 10));
        else args.push_back(argv[i]);
    }
    int n = int(args.size());
    QApplication app(n, args.data());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
