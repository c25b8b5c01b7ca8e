// The stream decoder on any bytes, cut into receive ticks of sizes the input
// chooses: never a read or write outside its buffer, readings within
// 0…1023, no more packets than the bytes hold. Input: a byte seeding the
// tick sizes, then the stream.
#include "acquisition/decoder.h"

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {
void require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "decoder: %s\n", what);
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::minstd_rand rng(data[0] + 1);
    StreamDecoder d;
    d.setFirstRead();
    size_t at = 1;
    while (at < size) {
        const int want = int(1 + rng() % 700);
        const int before = d.held();
        const int room = d.room();
        const int taken = d.append(data + at, int(std::min<size_t>(size_t(want), size - at)));
        require(taken >= 0 && taken <= room && d.held() == before + taken, "append");
        require(d.held() <= StreamDecoder::kBufferSize, "held beyond the buffer");
        at += size_t(taken);
        const int held = d.held();
        int packets = 0;
        d.decode(
            [&](int v) {
                require(v >= 0 && v <= 1023, "reading out of range");
                ++packets;
            },
            [&] { ++packets; });
        require(packets <= held / 3 + 1, "more packets than bytes");
        require(d.held() >= 0 && d.held() <= held, "held after decoding");
        if (taken == 0 && d.held() == held) break;  // full and nothing decodes: as a stalled link
    }
    return 0;
}
