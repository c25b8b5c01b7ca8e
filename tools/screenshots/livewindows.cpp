// The pictures of the live windows: the main window receives the board
// simulator's packets through a pseudo-terminal, block after block, exactly
// as from a board; then the main window and both meter windows are saved.
// Then ten more minutes of signal, two tones switching on and off and the
// line silent for half a minute, for the picture of the waterfall window.
#include "screenshots/shots.h"

#include "live/serialcontroller.h"
#include "app/mainfrm.h"
#include "panels/serialpanel.h"
#include "boardsim/boardport.h"
#include "boardsim/packetsource.h"
#include "canvas/canvas.h"
#include "livewindows/formvumeter.h"
#include "livewindows/formvumeter010hz.h"
#include "livewindows/formcascata.h"
#include "livewindows/waterfallview.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Hands the bytes to the line and lets the window take them, in pieces the
// pseudo-terminal accepts; false when the line stops taking them.
bool send(boardsim::BoardPort& board, mainfrm& w, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    QElapsedTimer t;
    t.start();
    while (done < bytes.size() && t.elapsed() < 10000) {
        const ssize_t k = board.writeSome(bytes.data() + done, bytes.size() - done);
        if (k < 0) return false;
        done += size_t(k);
        QCoreApplication::processEvents();
        w.serialLink->receiveTick();
    }
    for (int i = 0; i < 50 && w.serialLink->queuedBytes() > 0; ++i) {
        QCoreApplication::processEvents();
        w.serialLink->receiveTick();
    }
    return done == bytes.size();
}

}  // namespace

bool savePicture(QWidget* window, const QString& path) {
    QCoreApplication::processEvents();
    const bool ok = window->grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

bool shootLiveWindows(const QString& out, ShotPlatform& clock) {
    boardsim::BoardPort board = boardsim::BoardPort::createPty();
    if (!board.ok()) {
        std::fprintf(stderr, "no pseudo-terminal: %s\n", board.error().c_str());
        return false;
    }
    auto w = std::make_unique<mainfrm>();
    w->show();
    w->serial->TCOM->setText(QString::fromStdString(board.path()));
    w->serialLink->openLink();
    w->tmrReceive->stop();  // the blocks are fed below, one tick at a time
    w->serial->TOffset->setText(QStringLiteral("-512"));
    w->formVuMeter010Hz.show();
    w->formVuMeter.show();

    // One block of 1024 packets of this signal down the line.
    auto feed = [&](const boardsim::SignalConfig& cfg) {
        boardsim::PacketSource source(cfg);
        std::vector<uint8_t> bytes;
        source.generate(bytes, 1024);
        if (send(board, *w, bytes)) return true;
        std::fprintf(stderr, "the line stopped taking data\n");
        return false;
    };

    // A 10 Hz tone and a weaker 37 Hz one with noise, slowly swelling and
    // fading, so the meters' pens draw a varied trace.
    // It ends near a swell of the 10 Hz tone.
    const int blocks = 405;
    for (int b = 0; b < blocks; ++b) {
        clock.ticks += 800;  // 1024 samples at the line's 1280 per second
        boardsim::SignalConfig cfg;
        cfg.frequency = 10;
        cfg.amplitude = 150 + 100 * std::sin(2 * M_PI * b / 180.0);
        cfg.frequency2 = 37;
        cfg.amplitude2 = 60 + 50 * std::cos(2 * M_PI * b / 110.0);
        cfg.noise = 12;
        cfg.seed = uint64_t(b + 1);
        if (!feed(cfg)) return false;
    }
    bool ok = savePicture(w.get(), out + QStringLiteral("/mainwindow.png"));
    ok = savePicture(w->formVuMeter.get(), out + QStringLiteral("/vumeter-0-100hz.png")) && ok;
    ok = savePicture(w->formVuMeter010Hz.get(), out + QStringLiteral("/vumeter-0-10hz.png")) && ok;

    // Ten minutes for the waterfall: the 10 Hz tone (bin 8, "16 Hz" as the
    // meters count) on for 2 min 40 s, off for as long; the 37 Hz one
    // (bin 29.6, near "59 Hz") the same, 80 s later; the line silent for
    // 30 s in the middle.
    FormCascata* cascata = w->formCascata.show();
    cascata->resize(cascata->sizeHint());
    for (int b = 0; b < 720; ++b) {
        if (b == 360) clock.ticks += 30'000;
        clock.ticks += 800;
        boardsim::SignalConfig cfg;
        cfg.frequency = 10;
        cfg.amplitude = (b / 200) % 2 == 0 ? 150 : 0;
        cfg.frequency2 = 37;
        cfg.amplitude2 = ((b + 100) / 200) % 2 == 1 ? 80 : 0;
        cfg.noise = 12;
        cfg.seed = uint64_t(1000 + b);
        if (!feed(cfg)) return false;
    }
    // A click on the 16 Hz line, two minutes from the top.
    const QRect plot = cascata->PCascata->picture().layout().plot;
    cascata->showCellValue({plot.left() + 17 * plot.width() / (2 * WaterfallRing::kBins), plot.top() + 96});
    ok = savePicture(cascata, out + QStringLiteral("/cascata.png")) && ok;
    w->close();
    return ok;
}
