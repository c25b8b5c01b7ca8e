#pragma once
// The board's end of the line: the master side of a new pseudo-terminal
// (whose slave the program opens like a serial port), or a device given by
// path. Writes never block unless asked to wait.
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace boardsim {

class BoardPort {
public:
    // A new pseudo-terminal in raw mode; path() names the slave device.
    static BoardPort createPty();
    // An existing serial device, set to raw 38400 baud 8N1.
    static BoardPort openDevice(const std::string& path);

    BoardPort(BoardPort&& other) noexcept;
    BoardPort& operator=(BoardPort&& other) noexcept;
    BoardPort(const BoardPort&) = delete;
    BoardPort& operator=(const BoardPort&) = delete;
    ~BoardPort();

    bool ok() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }
    // The slave side held open by the simulator (-1 for a device): keeps the
    // pseudo-terminal's settings alive between the program's opens, and lets
    // tests read the line settings the program applied.
    int slaveFd() const { return slave_; }

    // Writes what the line takes now; 0 when it is full, -1 once hung up.
    ssize_t writeSome(const uint8_t* data, size_t n);
    // Writes all of it, waiting for room at most timeoutMs in all.
    bool writeAll(const uint8_t* data, size_t n, int timeoutMs);
    // Waits up to timeoutMs until the line has room; false on time-out.
    bool waitWritable(int timeoutMs);
    // Closes both sides: for the reader the device hangs up, as when the
    // board is unplugged.
    void hangUp();
    bool hungUp() const { return fd_ < 0; }

private:
    BoardPort() = default;
    int fd_ = -1;
    int slave_ = -1;
    std::string path_;
    std::string error_;
};

}  // namespace boardsim
