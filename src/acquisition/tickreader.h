#pragma once
// Reads a serial descriptor only when asked, without waiting, into a
// bounded queue. Nothing watches the descriptor for data, so arrivals do
// not wake the program: the system's receive queue holds them until the
// next read. A read error or a hang-up marks the link lost.
#include <cstddef>
#include <cstdint>
#include <memory>

class TickReader {
public:
    // `limit` bounds the bytes held here, so memory stays flat whatever the
    // sender does: what does not fit waits in the system queue.
    explicit TickReader(size_t limit = 256 * 1024) : limit_(limit) {}

    // Reads from `fd` from now on (-1: from nothing); held bytes are dropped.
    void attach(int fd);
    // Reads all the system holds, up to the limit. False once the link is lost.
    bool drain();
    // Moves up to `n` held bytes to `dst`, oldest first; returns how many.
    int take(uint8_t* dst, int n);

    size_t held() const { return tail_ - head_; }
    // Bytes read from the descriptor since it was attached.
    uint64_t total() const { return total_; }
    bool lost() const { return lost_; }
    // The descriptor hung up (seen by the caller's watch on it).
    void markLost() { lost_ = true; }

private:
    std::unique_ptr<uint8_t[]> bytes_;  // `limit_` bytes, allocated once, never cleared
    size_t head_ = 0;                   // first byte not yet taken
    size_t tail_ = 0;                   // one past the last byte read
    size_t limit_;
    uint64_t total_ = 0;
    int fd_ = -1;
    bool lost_ = false;
};
