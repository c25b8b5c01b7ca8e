/*
 * Produces the simulated board's bytes. nextReading samples a sine, plus an optional second tone
 * and noise, at the configured rate. packet encodes one reading in three bytes. generate strings
 * packets together and injects faults on every N-th one. One seeded generator serves both noise
 * and faults, so a given configuration and seed give the same byte stream.
 */
#include "boardsim/packetsource.h"

#include <algorithm>
#include <cmath>

namespace boardsim {

PacketSource::PacketSource(const SignalConfig& signal, const FaultConfig& faults)
    : signal_(signal), faults_(faults), rng_(signal.seed) {}

int PacketSource::nextReading() {
    // Signal time is the packet index divided by the rate: at 1280 per second and 10 Hz, one
    // period spans 128 packets. A rate of 0 or below falls back to 1280.
    const double t = double(n_++) / (signal_.sampleRate > 0 ? signal_.sampleRate : 1280.0);
    double v = signal_.centre + signal_.amplitude * std::sin(2.0 * M_PI * signal_.frequency * t);
    if (signal_.amplitude2 != 0)
        v += signal_.amplitude2 * std::sin(2.0 * M_PI * signal_.frequency2 * t);
    if (signal_.noise > 0)
        v += std::uniform_real_distribution<double>(-signal_.noise, signal_.noise)(rng_);
    // Readings outside the 10-bit range are clipped: centre 512 with amplitude 600 peaks at 1112
    // and is sent as 1023.
    return int(std::clamp(std::lround(v), 0L, 1023L));
}

std::array<uint8_t, 3> PacketSource::packet(int reading) {
    // Reading 700 = 2*256 + 188 gives the bytes 0xAA, 188, 2.
    return {0xAA, uint8_t(reading & 0xFF), uint8_t((reading >> 8) & 0x03)};
}

void PacketSource::appendPacket(std::vector<uint8_t>& out, int reading) {
    const auto p = packet(reading);
    out.insert(out.end(), p.begin(), p.end());
}

void PacketSource::generate(std::vector<uint8_t>& out, size_t packets, std::vector<int>* readings) {
    // k starts at 1, so every = 3 hits packets 3, 6 and 9; a single packet can carry several
    // faults at once.
    auto hits = [](uint64_t every, uint64_t k) { return every != 0 && k % every == 0; };
    for (size_t i = 0; i < packets; ++i) {
        const uint64_t k = ++counts_.packets;
        const int r = nextReading();
        if (readings) readings->push_back(r);
        auto p = packet(r);
        if (hits(faults_.invalidEvery, k)) {
            // Values 4..255 cannot be the high bits of a 10-bit reading, which fit in 0..3.
            p[2] = uint8_t(std::uniform_int_distribution<int>(4, 255)(rng_));
            ++counts_.invalid;
        }
        if (hits(faults_.dropEvery, k)) {
            const int lost = std::uniform_int_distribution<int>(0, 2)(rng_);
            for (int b = 0; b < 3; ++b)
                if (b != lost) out.push_back(p[b]);
            ++counts_.dropped;
        } else {
            out.insert(out.end(), p.begin(), p.end());
        }
        if (hits(faults_.strayEvery, k)) {
            out.push_back(uint8_t(std::uniform_int_distribution<int>(0, 255)(rng_)));
            ++counts_.stray;
        }
    }
}

}  // namespace boardsim
