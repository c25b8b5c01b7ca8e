#pragma once
// Paces a PacketSource onto a BoardPort: at the line rate (a pseudo-terminal
// does not pace by baud rate, so the streamer does), faster, or as fast as
// the reader takes the bytes; with an optional pause and hang-up.
#include "boardsim/boardport.h"
#include "boardsim/packetsource.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace boardsim {

struct StreamConfig {
    double packetsPerSecond = 1280.0;  // 38400 baud / 30 bits; 0 = as fast as the reader takes them
    uint64_t count = 0;                // stop after this many packets (0 = no limit)
    uint64_t pauseAt = 0;              // after this many packets ...
    int pauseMs = 0;                   // ... send nothing for this long
    uint64_t hangupAt = 0;             // hang up after this many packets (0 = never)
    // Time between writes when paced: a USB adapter hands over what came in
    // every 10 ms; 1000 / packetsPerSecond writes every packet on its own.
    double writeEveryMs = 2.0;
};

struct StreamCounts {
    uint64_t sent = 0;     // packets handed to the line whole
    uint64_t skipped = 0;  // packets due while the line was full (nobody reading)
};

class Streamer {
public:
    Streamer(BoardPort& port, PacketSource& source, const StreamConfig& config);

    // Sends what is due `elapsedMs` after the start. False once finished
    // (count reached, hung up, or the line failed).
    bool step(double elapsedMs);
    // Runs until finished or until stop becomes true.
    void run(const std::atomic<bool>& stop);

    const StreamCounts& counts() const { return counts_; }
    bool finished() const { return finished_; }

private:
    bool flushPending();
    uint64_t limitFor(uint64_t wanted) const;

    BoardPort& port_;
    PacketSource& source_;
    StreamConfig config_;
    StreamCounts counts_;
    std::vector<uint8_t> pending_;
    uint64_t due_ = 0;            // packets formed so far (sent or skipped)
    double pausedUntilMs_ = -1;   // end of the pause, once started
    double pauseShiftMs_ = 0;     // time spent paused, kept out of the schedule
    bool pauseDone_ = false;
    bool finished_ = false;
};

}  // namespace boardsim
