#pragma once
// The acquisition board's byte stream: three-byte packets (0xAA, low byte,
// high bits of a 10-bit reading) carrying a sine plus noise, with optional
// line faults. Plain C++ so the simulator program and the tests share it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace boardsim {

struct SignalConfig {
    double frequency = 10.0;     // Hz
    double amplitude = 200.0;    // converter steps
    double frequency2 = 0.0;     // an optional second tone, Hz
    double amplitude2 = 0.0;     // its amplitude (0 = no second tone)
    double centre = 512.0;       // 0..1023
    double noise = 0.0;          // uniform noise, +- this many steps
    double sampleRate = 1280.0;  // packets per second of signal time
    uint64_t seed = 1;
};

// Each fault hits every N-th packet (0 = never).
struct FaultConfig {
    uint64_t strayEvery = 0;    // one extra byte after the packet
    uint64_t invalidEvery = 0;  // third byte 4..255
    uint64_t dropEvery = 0;     // one of the three bytes is lost
};

struct SourceCounts {
    uint64_t packets = 0;  // packets formed, faulty ones included
    uint64_t stray = 0;
    uint64_t invalid = 0;
    uint64_t dropped = 0;
};

class PacketSource {
public:
    explicit PacketSource(const SignalConfig& signal = {}, const FaultConfig& faults = {});

    // The next reading of the signal, 0..1023.
    int nextReading();
    // Appends `packets` packets, faults included, to out. When readings is
    // given, the reading of every packet formed is appended to it as well.
    void generate(std::vector<uint8_t>& out, size_t packets, std::vector<int>* readings = nullptr);

    static std::array<uint8_t, 3> packet(int reading);
    static void appendPacket(std::vector<uint8_t>& out, int reading);

    const SourceCounts& counts() const { return counts_; }

private:
    SignalConfig signal_;
    FaultConfig faults_;
    SourceCounts counts_;
    uint64_t n_ = 0;
    std::mt19937_64 rng_;
};

}  // namespace boardsim
