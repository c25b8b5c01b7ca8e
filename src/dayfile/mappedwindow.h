#pragma once
// A read-only mapping of one stretch of a file, for a reader that moves
// through it window by window instead of copying it with pread.
//
// A mapped page that a shrinking file no longer holds stops the program
// (SIGBUS) when touched. A window is mapped only when the file, as it is at
// that moment, holds all of it; and should the file shrink while a window
// is read, a handler puts zeros in place of each page it lost, and
// shrunk() says so, so that the reader reports it instead of the program
// stopping. Windows in use at once, over all threads: up to kWindows (no
// mapping, and so pread, beyond them).
#include <cstddef>
#include <cstdint>

class MappedWindow {
public:
    static constexpr int kWindows = 256;

    MappedWindow() = default;
    ~MappedWindow();
    MappedWindow(const MappedWindow&) = delete;
    MappedWindow& operator=(const MappedWindow&) = delete;

    // Maps the file positions [from, to + margin) of fd, from the page that
    // holds `from`, in place of the previous window. False, with the
    // previous window kept, when the file does not hold them all now or
    // mapping fails.
    bool map(int fd, int64_t from, int64_t to, size_t margin);
    void unmap();
    bool mapped() const { return base_ != nullptr; }
    // The file position of data()[0].
    int64_t start() const { return start_; }
    const char* data() const { return static_cast<const char*>(base_); }
    // A page of this window was gone when read: the file shrank.
    bool shrunk() const;

private:
    void* base_ = nullptr;
    size_t length_ = 0;
    int64_t start_ = 0;
    int slot_ = -1;
};
