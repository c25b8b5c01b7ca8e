// Start-up to the first shown main window (also with a 50 MB settings
// file), and the per-sample cost of the sample buffer outside block
// completion.
#include "signal/appstate.h"
#include "app/mainfrm.h"
#include "base/platform.h"
#include "base/settings.h"
#include "signal/samplebuffer.h"
#include "benchsupport.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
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

// A settings file grown to 50 MB (a million foreign keys) with the
// program's keys at its end: every iteration reads the file afresh.
void BM_StartupWithA50MBSettingsFile(benchmark::State& st) {
    QTemporaryDir tmp;
    setPlatform(std::make_unique<QuietPlatform>(tmp.path()));
    const QString path = tmp.path() + QStringLiteral("/Terravigil.conf");
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        QByteArray text("[Arduino]\n");
        for (int i = 0; text.size() < 50 * 1000 * 1000; ++i)
            text += "ChiaveEstranea" + QByteArray::number(i) + "=un valore di una trentina di caratteri\n";
        text += "TCOM=COM3\nOffset=-310\nTPreAmpl=2,5\nTAmpl=10\nStatoFiltro0=1\n";
        f.write(text);
    }
    for (auto _ : st) {
        st.PauseTiming();
        SettingsStore::instance().setFilePath(path);  // read again on first use
        st.ResumeTiming();
        mainfrm w;
        w.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(w.isVisible());
    }
    st.counters["file_MB"] = double(QFileInfo(path).size()) / 1e6;
    setPlatform(nullptr);
}
BENCHMARK(BM_StartupWithA50MBSettingsFile)->Unit(benchmark::kMillisecond)->Iterations(3);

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
