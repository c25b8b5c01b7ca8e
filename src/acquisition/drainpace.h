#pragma once
// Whether the receive queue must also be read between receive ticks.
// Between two ticks (half a second; a late one a second) the system queue
// must stay well inside its 16 KiB (a pseudo-terminal's; a serial adapter's
// holds more). The 38400-baud line carries at most 3840 bytes a second, so
// the tick alone keeps up; only a faster sender (a pseudo-terminal, a USB
// device that ignores the baud rate) needs reads ten times a second, and
// only then does the program wake that often. Decided on the rate over at
// least a second; a new link starts with frequent reads, so a fast sender
// loses nothing while its rate is measured.
#include <cstdint>

class DrainPace {
public:
    static constexpr double kTickOnlyBytesPerSecond = 5000;
    static constexpr int64_t kWindowMs = 1000;

    // A new link at `nowMs` with `totalBytes` read so far.
    void restart(int64_t nowMs, uint64_t totalBytes) {
        since_ = nowMs;
        bytes_ = totalBytes;
        often_ = true;
    }
    // After a read: whether reads between ticks are needed from now on.
    bool update(int64_t nowMs, uint64_t totalBytes) {
        const int64_t ms = nowMs - since_;
        if (ms >= kWindowMs) {
            often_ = double(totalBytes - bytes_) * 1000.0 / double(ms) > kTickOnlyBytesPerSecond;
            since_ = nowMs;
            bytes_ = totalBytes;
        }
        return often_;
    }

private:
    int64_t since_ = 0;
    uint64_t bytes_ = 0;
    bool often_ = true;
};
