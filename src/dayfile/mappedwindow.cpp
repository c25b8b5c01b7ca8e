#include "dayfile/mappedwindow.h"

#include <atomic>
#include <csignal>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The windows mapped now, where the SIGBUS handler looks them up: plain
// atomics, as a handler may take no lock.
struct Slot {
    std::atomic<bool> taken{false};
    std::atomic<uintptr_t> begin{0}, end{0};
    std::atomic<bool> lostPage{false};
};
Slot slots[MappedWindow::kWindows];
struct sigaction previous {};
uintptr_t pageSize = 4096;

void onSigbus(int sig, siginfo_t* info, void* context) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(info->si_addr);
    for (Slot& s : slots) {
        if (at < s.begin.load(std::memory_order_acquire) || at >= s.end.load(std::memory_order_acquire)) continue;
        // Zeros for the page the file lost (the raw call: no wrapper of a
        // library or sanitizer in between), and the reader told.
        const long page = long(at & ~(pageSize - 1));
        const long r = ::syscall(SYS_mmap, page, long(pageSize), long(PROT_READ),
                                 long(MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED), -1L, 0L);
        if (r != -1) {
            s.lostPage.store(true, std::memory_order_release);
            return;
        }
    }
    // Not one of ours: as it would have gone without this handler.
    if (previous.sa_flags & SA_SIGINFO) {
        if (previous.sa_sigaction) return previous.sa_sigaction(sig, info, context);
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        return previous.sa_handler(sig);
    }
    // The default action, when the faulting access runs again.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(SIGBUS, &dfl, nullptr);
}

bool installHandler() {
    static const bool installed = [] {
        pageSize = uintptr_t(::sysconf(_SC_PAGESIZE));
        struct sigaction sa {};
        sa.sa_sigaction = onSigbus;
        sa.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&sa.sa_mask);
        return ::sigaction(SIGBUS, &sa, &previous) == 0;
    }();
    return installed;
}

int takeSlot() {
    for (int i = 0; i < MappedWindow::kWindows; ++i) {
        bool free = false;
        if (slots[i].taken.compare_exchange_strong(free, true)) return i;
    }
    return -1;
}

}  // namespace

MappedWindow::~MappedWindow() { unmap(); }

void MappedWindow::unmap() {
    if (base_) {
        Slot& s = slots[slot_];
        s.begin.store(0, std::memory_order_release);
        s.end.store(0, std::memory_order_release);
        ::munmap(base_, length_);
        s.lostPage.store(false);
        s.taken.store(false, std::memory_order_release);
    }
    base_ = nullptr;
    length_ = 0;
    slot_ = -1;
}

bool MappedWindow::shrunk() const { return slot_ >= 0 && slots[slot_].lostPage.load(std::memory_order_acquire); }

bool MappedWindow::map(int fd, int64_t from, int64_t to, size_t margin) {
    struct stat st {};
    if (from < 0 || to <= from || !installHandler() || ::fstat(fd, &st) != 0 ||
        to + int64_t(margin) > int64_t(st.st_size))
        return false;
    const int64_t start = from / int64_t(pageSize) * int64_t(pageSize);
    const size_t length = size_t(to + int64_t(margin) - start);
    const int slot = takeSlot();
    if (slot < 0) return false;
    // Populated at once: one call instead of a fault every few pages.
    void* p = ::mmap(nullptr, length, PROT_READ, MAP_SHARED | MAP_POPULATE, fd, off_t(start));
    if (p == MAP_FAILED) {
        slots[slot].taken.store(false);
        return false;
    }
    ::madvise(p, length, MADV_SEQUENTIAL);
    Slot& s = slots[slot];
    s.end.store(reinterpret_cast<uintptr_t>(p) + length, std::memory_order_release);
    s.begin.store(reinterpret_cast<uintptr_t>(p), std::memory_order_release);
    unmap();
    base_ = p;
    length_ = length;
    start_ = start;
    slot_ = slot;
    return true;
}
