// Decoder throughput: bytes decoded per second, against the 3840 bytes per
// second the line delivers at 38400 baud.
#include "dayfile/dayfilewriter.h"
#include "acquisition/decoder.h"
#include "boardsim/packetsource.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

std::vector<uint8_t> stream(bool faults) {
    boardsim::SignalConfig sig;
    sig.noise = 50;
    boardsim::FaultConfig f;
    if (faults) f = {97, 101, 103};
    boardsim::PacketSource src(sig, f);
    std::vector<uint8_t> out;
    src.generate(out, 1 << 20);
    return out;
}

void decodeStream(benchmark::State& state, bool faults) {
    const auto bytes = stream(faults);
    long sum = 0, bad = 0;
    for (auto _ : state) {
        // A fresh decoder each iteration, so no buffered bytes or state carry over between
        // iterations.
        StreamDecoder d;
        d.setFirstRead();
        size_t pos = 0;
        while (pos < bytes.size()) {
            // One receive tick: what fits the assembly buffer.
            pos += size_t(d.append(bytes.data() + pos, int(bytes.size() - pos)));
            // Readings are summed and bad packets counted so the decoding work stays observable.
            d.decode([&](int r) { sum += r; }, [&] { ++bad; });
        }
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(bad);
    // Reported throughput is iterations times the stream size, over the timed decoding only.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    // This rate counter is multiplied by iterations and divided by elapsed time, so it reads how
    // many times the line's speed the decoder reaches: a stream of 384000 bytes (100 line seconds)
    // decoded in 0.5 s shows 200.
    state.counters["x_line_rate"] = benchmark::Counter(double(bytes.size()) / 3840.0,
                                                       benchmark::Counter::kIsIterationInvariantRate);
}

void BM_DecodeClean(benchmark::State& s) { decodeStream(s, false); }
void BM_DecodeFaulty(benchmark::State& s) { decodeStream(s, true); }
BENCHMARK(BM_DecodeClean)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeFaulty)->Unit(benchmark::kMillisecond);

// Forming the sample lines of the day file (one per packet while recording).
void BM_SampleLines(benchmark::State& state) {
    QByteArray out;
    out.reserve(1 << 20);
    int16_t v = -300;
    for (auto _ : state) {
        // Empties the buffer so each iteration forms exactly 1024 lines.
        out.resize(0);
        // Values run from -300 to 723, covering both signs.
        for (int i = 0; i < 1024; ++i) dayfile::appendSampleLine(out, int16_t(v + i));
        benchmark::DoNotOptimize(out.data());
    }
    // One item is one sample line.
    state.SetItemsProcessed(int64_t(state.iterations()) * 1024);
}
BENCHMARK(BM_SampleLines);

}  // namespace

BENCHMARK_MAIN();
