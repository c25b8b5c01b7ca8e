// The whole block cycle as live reception drives it: 1024 calls of
// InserisciDatoSeriale, the last one completing the block, which redraws the
// signal plot, transforms, forms and draws the spectrum and updates the
// meters, in a shown main window on the offscreen platform. Between blocks
// the event loop runs, as it does between receive ticks, and repaints what
// the block changed: BM_BlockCycle leaves that repaint out of the time,
// BM_BlockCycleAndRepaint counts it too. Reported as the median of repeated
// runs; also the two drawings alone.
#include "app/canvaspanel.h"
#include "app/mainfrm.h"
#include "app/platform.h"
#include "benchsupport.h"
#include "canvas/canvaswidget.h"
#include "signal/functiongenerator.h"
#include "spectrum/spectrumview.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

struct Window {
    std::unique_ptr<mainfrm> w;
    std::vector<int16_t> block;
    Window() {
        w = std::make_unique<mainfrm>();
        w->show();
        QApplication::processEvents();
        // A 10 Hz tone at 1024 samples per second around the converter's middle.
        for (int i = 1; i <= 1024; ++i)
            block.push_back(int16_t(std::lround(300 * std::sin(2 * M_PI * 10 * i / 1024.0))));
    }
};

void BM_BlockCycle(benchmark::State& state) {
    Window win;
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
    Window win;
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

}  // namespace

BENCHMARK(BM_BlockCycle)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_BlockCycleAndRepaint)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(BM_SignalPlotOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpectrumDisplayOnly)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    // Settings go to the temporary folder, never to the user's own.
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    QApplication app(argc, argv);
    setPlatform(std::make_unique<QuietPlatform>(dir.path()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    setPlatform(nullptr);
    return 0;
}
