// Start-up to the first shown main window, and the per-sample cost of the
// sample buffer outside block completion.
#include "app/appstate.h"
#include "app/mainfrm.h"
#include "app/platform.h"
#include "app/settings.h"
#include "signal/functiongenerator.h"
#include "benchsupport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct NullHost : FunctionGenerator::Host {
    long blocks = 0;
    void recordSample(int16_t) override {}
    void recordLine(const QString&) override {}
    void runGenerate() override { ++blocks; }
    void runTransform() override {}
    QString offsetText() const override { return QStringLiteral("0"); }
    void setOffsetText(const QString&) override {}
    void showSampleRate(const QString&) override {}
};

void BM_StartupToShownMainWindow(benchmark::State& st) {
    QTemporaryDir tmp;
    setPlatform(std::make_unique<QuietPlatform>(tmp.path()));
    SettingsStore::instance().setFilePath(tmp.path() + QStringLiteral("/Terravigil.conf"));
    for (auto _ : st) {
        mainfrm w;
        w.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(w.isVisible());
    }
    setPlatform(nullptr);
}
BENCHMARK(BM_StartupToShownMainWindow)->Unit(benchmark::kMillisecond)->Iterations(20);

// Samples 1..4000 of a 4000-sample block, never completing it: the
// increment, store and test of every ordinary sample.
void BM_InserisciDatoSerialePerSample(benchmark::State& st) {
    AppState state;
    NullHost host;
    FunctionGenerator buf;
    buf.attach(&state, &host);
    buf.setNsamples(4000);
    int16_t v = 0;
    for (auto _ : st) {
        if (buf.PosSeriale == 3999) buf.PosSeriale = 0;
        buf.InserisciDatoSeriale(v++);
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_InserisciDatoSerialePerSample);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
