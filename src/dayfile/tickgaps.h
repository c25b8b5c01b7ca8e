#pragma once
// CheckDati's rule for a jump in the recording ("SALTO DATI"): a block line
// whose tick lies more than 1800 ms after the tick of the block line before
// it. The interval runs from block line to block line, so it holds the
// block's own length: a block of one second with a hole of 0.9 s before it
// is a jump here. A block line without a readable tick starts the count
// again; start and end lines do not. The data check and the day overview's
// report both count with this class.
#include <cstdint>
#include <optional>

class TickGaps {
public:
    static constexpr int64_t kMaxMs = 1800;

    // The next block line's tick (none when it has no readable one): the
    // milliseconds since the previous block line when that is a jump, else 0.
    int64_t next(std::optional<int32_t> tick) {
        if (!tick) {
            previous_ = 0;
            return 0;
        }
        // The difference of the values as read: at the counter's wrap it is
        // negative, which is no jump.
        const int64_t elapsed = int64_t(*tick) - int64_t(previous_);
        const bool jump = previous_ != 0 && elapsed > kMaxMs;
        previous_ = *tick;
        return jump ? elapsed : 0;
    }

private:
    int32_t previous_ = 0;  // 0: nothing to compare with
};
