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
// BM_BlockAndRepaintOverFftw times the block with its repaint against one
// FFTW transform of 1024 points (estimate plan) in the same run, both in
// processor time, and reports the ratio.
// The clock moves on 0.8 s a block, as with the board.
#include "panels/canvaspanel.h"
#include "app/mainfrm.h"
#include "session/livesession.h"
#include "base/platform.h"
#include "benchsupport.h"
#include "widgets/canvaswidget.h"
#include "signal/samplebuffer.h"
#include "live/spectrumcontroller.h"
#include "livewindows/formcascata.h"
#include "livewindows/waterfallview.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <ctime>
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

double processNs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// Processor time of `once`, per call, over `reps` calls.
template <typename F>
double cpuNsPerCall(F&& once, int reps) {
    const double a = processNs();
    for (int i = 0; i < reps; ++i) once();
    return (processNs() - a) / reps;
}

double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// FFTW at 1024 points, estimate plan, its input reloaded every time as the
// live cycle reloads its own.
struct Fftw1024 {
    fftw_complex* in = fftw_alloc_complex(1024);
    fftw_complex* out = fftw_alloc_complex(1024);
    fftw_plan plan = fftw_plan_dft_1d(1024, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
    std::vector<double> input;
    explicit Fftw1024(const std::vector<int16_t>& block) : input(block.begin(), block.end()) {}
    ~Fftw1024() {
        fftw_destroy_plan(plan);
        fftw_free(in);
        fftw_free(out);
    }
    void run() {
        for (int i = 0; i < 1024; ++i) { in[i][0] = input[size_t(i)]; in[i][1] = 0.0; }
        fftw_execute(plan);
        benchmark::DoNotOptimize(out);
    }
};

void BM_BlockAndRepaintOverFftw(benchmark::State& state) {
    Window win(state.range(0) != 0);
    Fftw1024 fftw(win.block);
    FunctionGenerator& buf = Segnale();
    auto block = [&] {
        for (int16_t v : win.block) buf.InserisciDatoSeriale(v);
        QApplication::processEvents();
    };
    for (int i = 0; i < 5; ++i) block();
    double ratio = 0;
    for (auto _ : state) {
        std::vector<double> ours, theirs;
        // Interleaved, so a change of load touches both alike.
        for (int r = 0; r < 15; ++r) {
            ours.push_back(cpuNsPerCall(block, 20));
            theirs.push_back(cpuNsPerCall([&] { fftw.run(); }, 2000));
        }
        const double a = median(ours), b = median(theirs);
        ratio = a / b;
        state.counters["block_repaint_ms_cpu"] = a / 1e6;
        state.counters["fftw1024_us_cpu"] = b / 1e3;
    }
    state.counters["ratio_to_fftw1024"] = ratio;
}

void BM_SignalPlotOnly(benchmark::State& state) {
    Window win;
    for (int16_t v : win.block) Segnale().InserisciDatoSeriale(v);
    for (auto _ : state) win.w->spectrum->redrawSignal();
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
    for (auto _ : state) win.w->session->blockDone(platform().now().toMSecsSinceEpoch());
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
        win.w->session->blockDone(platform().now().toMSecsSinceEpoch());  // 1.6 s later: the next row
        win.w->session->blockDone(platform().now().toMSecsSinceEpoch());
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
BENCHMARK(BM_BlockAndRepaintOverFftw)->Arg(0)->Arg(1)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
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
