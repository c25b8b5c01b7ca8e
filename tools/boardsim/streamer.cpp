#include "boardsim/streamer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace boardsim {

namespace {
constexpr size_t kChunk = 256;         // packets formed at a time when unpaced
constexpr size_t kMaxPending = 3 * 512;  // bytes waiting for room before packets are skipped
}  // namespace

Streamer::Streamer(BoardPort& port, PacketSource& source, const StreamConfig& config)
    : port_(port), source_(source), config_(config) {}

uint64_t Streamer::limitFor(uint64_t wanted) const {
    // Packets may be formed up to the next stop point only (count, pause, hang-up).
    uint64_t limit = wanted;
    for (uint64_t stop : {config_.count, pauseDone_ ? 0 : config_.pauseAt, config_.hangupAt})
        if (stop != 0 && due_ < stop) limit = std::min(limit, stop - due_);
    return limit;
}

bool Streamer::flushPending() {
    size_t done = 0;
    while (done < pending_.size()) {
        const ssize_t w = port_.writeSome(pending_.data() + done, pending_.size() - done);
        if (w < 0) return false;
        if (w == 0) break;
        done += size_t(w);
    }
    pending_.erase(pending_.begin(), pending_.begin() + ptrdiff_t(done));
    return true;
}

bool Streamer::step(double elapsedMs) {
    if (finished_) return false;
    if (pausedUntilMs_ >= 0) {
        if (elapsedMs < pausedUntilMs_) return true;
        pauseShiftMs_ += config_.pauseMs;  // the schedule resumes where it stopped, without a burst
        pausedUntilMs_ = -1;
        pauseDone_ = true;
    }
    uint64_t wanted;
    if (config_.packetsPerSecond > 0) {
        const double t = std::max(0.0, elapsedMs - pauseShiftMs_);
        const auto target = uint64_t(std::floor(t * config_.packetsPerSecond / 1000.0));
        wanted = target > due_ ? target - due_ : 0;
    } else {
        wanted = pending_.empty() ? kChunk : 0;
    }
    wanted = limitFor(wanted);
    if (wanted > 0) {
        if (pending_.size() > kMaxPending) {
            // Nobody is reading: like a line without a listener, the packets
            // are lost whole, so the stream stays on its three-byte grid.
            std::vector<uint8_t> lost;
            source_.generate(lost, wanted);
            counts_.skipped += wanted;
        } else {
            source_.generate(pending_, wanted);
            counts_.sent += wanted;
        }
        due_ += wanted;
    }
    if (!flushPending()) {
        finished_ = true;
        return false;
    }
    if (pending_.empty()) {
        if (config_.hangupAt != 0 && due_ >= config_.hangupAt) {
            port_.hangUp();
            finished_ = true;
            return false;
        }
        if (config_.count != 0 && due_ >= config_.count) {
            finished_ = true;
            return false;
        }
        if (!pauseDone_ && config_.pauseAt != 0 && due_ >= config_.pauseAt) {
            pausedUntilMs_ = elapsedMs + config_.pauseMs;
        }
    }
    return true;
}

void Streamer::run(const std::atomic<bool>& stop) {
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    const double period = config_.writeEveryMs > 0 ? config_.writeEveryMs : 2.0;
    uint64_t writes = 0;
    while (!stop.load(std::memory_order_relaxed)) {
        if (!step(elapsed())) break;
        if (config_.packetsPerSecond > 0 || pausedUntilMs_ >= 0)
            // On a fixed schedule, so the writes keep their period however
            // long each one took.
            std::this_thread::sleep_until(start + std::chrono::duration<double, std::milli>(period * double(++writes)));
        else if (!pending_.empty())
            port_.waitWritable(100);
    }
}

}  // namespace boardsim
