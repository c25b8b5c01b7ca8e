// Playback of a 24-hour day through the main window: LOAD against grep on
// the same file in the same run (warm cache), the index's memory, and the
// replay at "Massima" (the 10 ms pace) in blocks per second, with the
// processing-bound rate of ticks run back to back beside it.
// Run: bench_playback [--replay-seconds=N] (default 20).
#include "app/mainfrm.h"
#include "panels/playbackpanel.h"
#include "base/settings.h"
#include "benchsupport.h"
#include "daybench.h"
#include "live/playbackcontroller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <cstring>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int replaySeconds = 20;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--replay-seconds=", 17) == 0) replaySeconds = std::max(1, std::atoi(argv[i] + 17));
    QApplication app(argc, argv);
    const QString day = daybench::dayFile();

    QTemporaryDir dir;
    setPlatform(std::make_unique<QuietPlatform>(dir.path()));
    SettingsStore::instance().setFilePath(dir.filePath("Terravigil.conf"));
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QDir(dir.path()).mkdir(QStringLiteral("DATA"));
    if (!QFile::link(QFileInfo(day).absoluteFilePath(), dir.filePath("DATA/TERRAVIGIL2016-11-21.txt"))) {
        std::fprintf(stderr, "cannot link the day file\n");
        return 1;
    }

    const int runs = 5;
    const double grep = daybench::grepReference(day, runs);

    mainfrm w;
    w.resize(1366, 700);
    w.show();
    QCoreApplication::processEvents();
    w.PlayBack->trigger();
    PlaybackPanel* p = w.playback;
    p->TAnno->setText(QStringLiteral("2016"));
    p->TMese->setText(QStringLiteral("11"));
    p->TGiorno->setText(QStringLiteral("21"));
    PlaybackController& ctl = *w.replay;

    const double load = daybench::median(runs, [&] { ctl.loadDay(); });
    daybench::report("LOAD through the panel", load, grep);
    const DayIndex& index = ctl.session().index();
    std::printf("  %s blocks, %lld entries, index memory %.2f MB\n", qPrintable(p->Ltrasformate->text()),
                (long long)index.entryCount(), index.memoryBytes() / 1e6);
    if (!ctl.session().loaded()) {
        std::fprintf(stderr, "LOAD did not complete\n");
        return 1;
    }

    // Replay at "Massima" from the program's own event loop.
    ctl.fastestPace();
    ctl.play();
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer::singleShot(replaySeconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double paced = p->LtrasformateAnalizzate->text().toDouble() / (double(clock.nsecsElapsed()) / 1e9);
    std::printf("%-34s %8.1f blocks/s over %d s (timer %d ms)\n", "replay at \"Massima\"", paced, replaySeconds,
                w.TimerPlay->interval());

    // What one tick costs: ticks back to back, no timer.
    ctl.pause();
    const int ticks = 500;
    const double before = p->LtrasformateAnalizzate->text().toDouble();
    clock.restart();
    for (int i = 0; i < ticks; ++i) ctl.playTick();
    const double secs = double(clock.nsecsElapsed()) / 1e9;
    const double done = p->LtrasformateAnalizzate->text().toDouble() - before;
    std::printf("%-34s %8.1f blocks/s (%.2f ms a block)\n", "ticks back to back", done / secs, 1000.0 * secs / done);

    w.close();
    setPlatform(nullptr);
    return 0;
}
