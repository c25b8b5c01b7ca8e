#pragma once
// Whether a running recording receives data, judged from the count of
// recorded samples looked at now and then: no new sample for kSilentMs,
// or a link known to be lost, means that no data arrives.
#include <cstdint>

class RecordingWatch {
public:
    // Two receive ticks and more with nothing: a pause of the board is seen
    // within a few seconds, an ordinary tick never counts as one.
    static constexpr uint32_t kSilentMs = 2000;

    void start(uint32_t nowMs) {
        lastChange_ = nowMs;
        samples_ = 0;
        silent_ = false;
    }
    // Looks at the count at nowMs; true while data arrives.
    bool update(uint32_t nowMs, uint64_t samples) {
        if (samples != samples_) {
            samples_ = samples;
            lastChange_ = nowMs;
            silent_ = false;
        }
        // Once silent, silent until the next sample (whatever the counter does meanwhile).
        if (silentFor(nowMs) >= kSilentMs) silent_ = true;
        return !silent_;
    }
    // No data until the next sample, however recent the last one.
    void linkLost() { silent_ = true; }

    // Milliseconds since the last new sample (or the start); right across
    // the wrap of the 32-bit millisecond counter.
    uint32_t silentFor(uint32_t nowMs) const { return nowMs - lastChange_; }

private:
    uint32_t lastChange_ = 0;
    uint64_t samples_ = 0;
    bool silent_ = false;
};
