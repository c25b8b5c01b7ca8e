#pragma once
// Whether data arrives, judged from a count (of recorded samples, of valid
// packets) looked at now and then: no change for silentMs, or a link known
// to be lost, means that no data arrives.
#include "base/numbers.h"

#include <QDateTime>
#include <cstdint>

class DataWatch {
public:
    // The recording's default: two receive ticks and more with nothing, so a
    // pause of the board is seen within a few seconds and an ordinary tick
    // never counts as one.
    static constexpr uint32_t kSilentMs = 2000;

    explicit DataWatch(uint32_t silentMs = kSilentMs) : silentMs_(silentMs) {}

    void start(uint32_t nowMs, uint64_t count = 0) {
        lastChange_ = nowMs;
        count_ = count;
        silent_ = false;
        changed_ = false;
    }
    // Looks at the count at nowMs; true while data arrives.
    bool update(uint32_t nowMs, uint64_t count) {
        changed_ = count != count_;
        if (changed_) {
            count_ = count;
            lastChange_ = nowMs;
            silent_ = false;
        }
        // Once silent, silent until the next change (whatever the counter does meanwhile).
        if (silentFor(nowMs) >= silentMs_) silent_ = true;
        return !silent_;
    }
    // No data until the next change, however recent the last one.
    void linkLost() { silent_ = true; }
    bool silent() const { return silent_; }
    // The last update saw new data: its moment is when data last arrived.
    bool changed() const { return changed_; }

    // Milliseconds since the last change (or the start); right across the
    // wrap of the 32-bit millisecond counter.
    uint32_t silentFor(uint32_t nowMs) const { return nowMs - lastChange_; }

private:
    uint32_t silentMs_;
    uint32_t lastChange_ = 0;
    uint64_t count_ = 0;
    bool silent_ = false;
    bool changed_ = false;
};

// "16:30:05" for a moment of today, "20/11/2016 16:30:05" for an earlier day:
// when data last arrived, in tooltips and the status bar.
inline QString sinceText(const QDateTime& since, const QDateTime& now) {
    return since.date() == now.date() ? num::longTime(since.time())
                                      : num::shortDate(since.date()) + u' ' + num::longTime(since.time());
}
