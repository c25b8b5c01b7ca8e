#pragma once
// Cuts the board's byte stream into three-byte packets (0xAA, low byte,
// high bits) and checks each one. The bytes of one receive tick are
// appended to a 4001-byte assembly buffer; decode() walks the three-byte
// grid, realigns on the next marker after a bad packet, and keeps the tail
// that does not yet make a packet for the next tick.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

class StreamDecoder {
public:
    static constexpr int kBufferSize = 4001;  // BufferRicezione, index 0..4000
    static constexpr int kMaxRead = 8000;
    static constexpr uint8_t kMarker = 0xAA;

    // How many bytes the next read may take: the read never asks for more
    // than fits, so the rest stays queued in the system for the next tick.
    int room() const {
        const int free = kBufferSize - count_;
        return free < kMaxRead ? free : kMaxRead;
    }
    // Appends up to room() bytes; returns how many were taken.
    int append(const uint8_t* data, int n) {
        if (n > room()) n = room();
        if (n <= 0) return 0;
        std::memcpy(buffer_.data() + count_, data, size_t(n));
        count_ += n;
        return n;
    }
    // Where a read may write directly (room() bytes), then commit() them.
    uint8_t* tail() { return buffer_.data() + count_; }
    void commit(int n) {
        if (n > 0 && n <= room()) count_ += n;
    }

    // A new port was opened: align on the first marker of the next data.
    void setFirstRead() { firstRead_ = true; }
    bool firstRead() const { return firstRead_; }
    int held() const { return count_; }
    const uint8_t* data() const { return buffer_.data(); }

    // Decodes the held bytes: valid(reading 0..1023) for each valid packet
    // in stream order, invalid() for each bad one.
    template <typename Valid, typename Invalid>
    void decode(Valid&& valid, Invalid&& invalid);

private:
    std::array<uint8_t, kBufferSize> buffer_{};
    int count_ = 0;  // ByteRicevuti
    bool firstRead_ = false;  // PrimaLettura
};

template <typename Valid, typename Invalid>
void StreamDecoder::decode(Valid&& valid, Invalid&& invalid) {
    if (count_ < 4) return;  // too few: they wait for the next tick
    const uint8_t* b = buffer_.data();
    int j = 0;
    if (firstRead_) {
        firstRead_ = false;
        for (int k = 0; k < 4; ++k)
            if (b[k] == kMarker) { j = k; break; }
    }
    const int last = count_ - 3;  // last index at which a whole packet starts
    for (; j <= last; j += 3) {
        if (b[j] == kMarker && b[j + 2] <= 3) {
            valid(int(b[j + 2]) * 256 + int(b[j + 1]));
        } else {
            invalid();
            // Realign: continue on the grid through the next marker (the
            // packet at the marker itself is passed over).
            for (int k = j; k <= last; ++k)
                if (b[k] == kMarker) { j = k; break; }
        }
    }
    if (count_ % 3 == 0) {
        count_ = 0;
    } else {
        std::memmove(buffer_.data(), buffer_.data() + j, size_t(count_ - j));
        count_ -= j;
    }
}
