// The whole block cycle as live reception drives it: 1024 calls of
// InserisciDatoSeriale, the last one completing the block, which redraws the
// signal plot, transforms, forms and draws the spectrum and updates the
// meters, in a shown main window on the offscreen platform. Between blocks
// the event loop runs, as it does between receive ticks, and repaints what
// the block changed: BM_BlockCycle leaves that repaint out of the time,
// BM_BlockCycleAndRepaint counts it too. Each runs with the waterfall
// window closed (/0: the history is fed all the same) and open (/1: a row
// drawn too, and its repaint). Reported as the median of repeated runs;
// also the two drawings alone, and the waterfall's share of a block alone.
// The clock moves on 0.8 s a block, as with the board.
#include "app/canvaspanel.h"
#include "app/mainfrm.h"
#include "app/platform.h"
#include "benchsupport.h"
#include "canvas/canvaswidget.h"
#include "signal/functiongenerator.h"
#include "spectrum/spectrumview.h"
#include "waterfall/cascata.h"
#include "waterfall/formcascata.h"
#include "waterfall/waterfallview.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Signal time: 0.8 s further at every reading of the clock.
class BlockClock : public QuietPlatform {
public:
    using QuietPlatform::QuietPlatform;
    QDateTime now() override { return start_.addMSecs(800 * reads_++); }

private:
    QDateTime start_ = QDateTime(QDate(2024, 5, 14), QTime(10, 0));
    qint64 reads_ = 0;
};

struct Window {
    std::unique_ptr<mainfrm> w;
    std::vector<int16_t> block;
    explicit Window(bool waterfall = false) {
        w = std::make_unique<mainfrm>();
        w->show();
        if (waterfall) w->formCascata.show();
        QApplication::processEvents();
        // A 10 Hz tone at 1024 samples per second around the converter's middle.
        for (int i = 1; i <= 1024; ++i)
            block.push_back(int16_t(std::lround(300 * std::sin(2 * M_PI * 10 * i / 1024.0))));
    }
};

void BM_BlockCycle(benchmark::State& state) {
    Window win(state.range(0) != 0);
    FunctionGenerator& buf = Segnale();
    for (auto _ : state) {
        for (int16_t v : win.block) buf.InserisciDatoSeriale(v);
        state.PauseTiming();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}

void BM_BlockCycleAndRepaint(benchmark::State& state) {
    Window win(state.range(0) != 0);
    FunctionGenerator& buf = Segnale();
    for (auto _ : state) {
        for (int16_t v : win.block) buf.InserisciDatoSeriale(v);
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}

void BM_SignalPlotOnly(benchmark::State& state) {
    Window win;
    for (int16_t v : win.block) Segnale().InserisciDatoSeriale(v);
    for (auto _ : state) win.w->redrawSignal();
}

void BM_SpectrumDisplayOnly(benchmark::State& state) {
    Window win;
    for (int16_t v : win.block) Segnale().InserisciDatoSeriale(v);
    for (auto _ : state) win.w->spectrum->Visualizza();
}

// What the waterfall adds to a block: the history fed (and a row drawn when open).
void BM_WaterfallShare(benchmark::State& state) {
    Window win(state.range(0) != 0);
    for (int16_t v : win.block) Segnale().InserisciDatoSeriale(v);
    for (auto _ : state) win.w->cascata->blockAnalysed();
}

// The waterfall window's repaint alone, at its default size, of what a
// block changed: the picture scrolled by a row (/1) or its newest row took
// one more block (/0).
void BM_WaterfallPaint(benchmark::State& state) {
    Window win(true);
    for (int k = 0; k < 3; ++k)
        for (int16_t v : win.block) Segnale().InserisciDatoSeriale(v);
    WaterfallPicture& picture = win.w->formCascata.peek()->PCascata->picture();
    picture.setSize(WaterfallPicture::kDefaultSize);
    QImage image(picture.size(), QImage::Format_RGB32);
    {
        QPainter p(&image);
        picture.paint(p);
    }
    if (state.range(0)) {
        win.w->cascata->blockAnalysed();  // 1.6 s later: the next row
        win.w->cascata->blockAnalysed();
    }
    const QRect area = picture.changedArea();
    for (auto _ : state) {
        QPainter p(&image);
        p.setClipRect(area);
        picture.paint(p);
    }
}

}  // namespace

BENCHMARK(BM_BlockCycle)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_BlockCycleAndRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_WaterfallPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_WaterfallShare)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_SignalPlotOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpectrumDisplayOnly)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    // Settings go to the temporary folder, never to the user's own.
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    QApplication app(argc, argv);
    setPlatform(std::make_unique<BlockClock>(dir.path()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    setPlatform(nullptr);
    return 0;
}
