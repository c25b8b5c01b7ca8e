// boardsim: behaves like the acquisition board on a pseudo-terminal (or on a
// given serial device), so the program can be tried without a board.
#include "boardsim/boardport.h"
#include "boardsim/packetsource.h"
#include "boardsim/streamer.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Set only by the signal handler; polled by the streamer and by the final wait loop.
std::atomic<bool> stopRequested{false};

void onSignal(int) { stopRequested.store(true); }

// Printed to stderr, both for --help and after an unknown option.
void usage() {
    std::fputs(
        "usage: boardsim [options]\n"
        "Streams the board's three-byte packets (0xAA, low byte, high bits) on a new\n"
        "pseudo-terminal, whose device path is printed on the first line, or on --device.\n"
        "  --device PATH      write to this serial device instead of a new pseudo-terminal\n"
        "  --freq HZ          sine frequency (10)\n"
        "  --amplitude A      sine amplitude in converter steps (200)\n"
        "  --freq2 HZ         frequency of a second tone added to the first (none)\n"
        "  --amplitude2 A     amplitude of the second tone (200 when --freq2 is given)\n"
        "  --signal-rate S    samples per second the tone frequencies refer to (1280, the\n"
        "                     line's rate; 2048 puts a tone where the spectrum's captions,\n"
        "                     which count 2 Hz per bin, name it)\n"
        "  --centre C         centre of the signal, 0..1023 (512)\n"
        "  --noise N          uniform noise of +-N steps (0)\n"
        "  --rate P           packets per second (1280 = 38400 baud); 0 = as fast as read\n"
        "  --fast             same as --rate 0\n"
        "  --write-every MS   milliseconds between writes (2); 10 as a USB adapter does\n"
        "  --count N          stop sending after N packets, keep the line open\n"
        "  --stray-every N    one stray byte after every N-th packet\n"
        "  --invalid-every N  every N-th packet has an invalid third byte\n"
        "  --drop-every N     every N-th packet loses one byte\n"
        "  --pause-at N       after N packets send nothing for --pause-ms milliseconds\n"
        "  --pause-ms MS      length of that pause (1000)\n"
        "  --hangup-at N      hang up (like unplugging the board) after N packets\n"
        "  --seed S           seed of the noise and of the faults (1)\n",
        stderr);
}

// Accepts only text that strtod uses up whole. "10" and "1e3" pass; "10x" fails on the trailing
// character, and "" fails because nothing was read.
bool parseNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end && *end == '\0' && end != text;
}

}  // namespace

int main(int argc, char** argv) {
    boardsim::SignalConfig signal;
    boardsim::FaultConfig faults;
    boardsim::StreamConfig stream;
    // The pause length defaults to 1000 ms here, matching the usage text; it matters only when
    // --pause-at is given.
    stream.pauseMs = 1000;
    std::string device;

    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        // --help and --fast take no value, so they are tested before the check that a value
        // follows.
        if (opt == "-h" || opt == "--help") {
            usage();
            return 0;
        }
        if (opt == "--fast") {
            stream.packetsPerSecond = 0;
            continue;
        }
        // Every other option consumes the next argument; a final option with nothing after it ends
        // the program with exit code 2.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "boardsim: %s needs a value\n", opt.c_str());
            return 2;
        }
        // The value is taken here, so the loop's own increment moves past it.
        const char* arg = argv[++i];
        if (opt == "--device") {
            device = arg;
            continue;
        }
        double v = 0;
        // Negative values are refused for every numeric option, so the uint64_t conversions below
        // never see one. Fractions are truncated: --count 2.7 gives 2.
        if (!parseNumber(arg, v) || v < 0) {
            std::fprintf(stderr, "boardsim: %s: not a valid value: %s\n", opt.c_str(), arg);
            return 2;
        }
        if (opt == "--freq") signal.frequency = v;
        else if (opt == "--amplitude") signal.amplitude = v;
        else if (opt == "--freq2") {
            signal.frequency2 = v;
            // --freq2 sets the second amplitude to 200 only when none was set. With --amplitude2
            // 50 --freq2 30 it stays 50, and an --amplitude2 after --freq2 overrides it either
            // way.
            if (signal.amplitude2 == 0) signal.amplitude2 = 200;
        } else if (opt == "--amplitude2") signal.amplitude2 = v;
        else if (opt == "--signal-rate") signal.sampleRate = v;
        else if (opt == "--centre" || opt == "--center") signal.centre = v;
        else if (opt == "--noise") signal.noise = v;
        else if (opt == "--rate") stream.packetsPerSecond = v;
        else if (opt == "--count") stream.count = uint64_t(v);
        else if (opt == "--write-every") stream.writeEveryMs = v > 0 ? v : 2.0;
        else if (opt == "--stray-every") faults.strayEvery = uint64_t(v);
        else if (opt == "--invalid-every") faults.invalidEvery = uint64_t(v);
        else if (opt == "--drop-every") faults.dropEvery = uint64_t(v);
        else if (opt == "--pause-at") stream.pauseAt = uint64_t(v);
        else if (opt == "--pause-ms") stream.pauseMs = int(v);
        else if (opt == "--hangup-at") stream.hangupAt = uint64_t(v);
        else if (opt == "--seed") signal.seed = uint64_t(v);
        else {
            // An unknown name with a valid value still ends here, with the usage text and exit
            // code 2.
            std::fprintf(stderr, "boardsim: unknown option %s\n", opt.c_str());
            usage();
            return 2;
        }
    }

    // Ctrl-C and termination only set the flag, so the stream stops between steps and the counts
    // are still printed.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // Ignoring SIGPIPE makes a write to a line with no reader fail with an error instead of ending
    // the process.
    std::signal(SIGPIPE, SIG_IGN);

    // Without --device a pseudo-terminal is created, and its slave path is what the program under
    // test should open.
    boardsim::BoardPort port = device.empty() ? boardsim::BoardPort::createPty()
                                              : boardsim::BoardPort::openDevice(device);
    if (!port.ok()) {
        std::fprintf(stderr, "boardsim: %s\n", port.error().c_str());
        return 1;
    }
    // The path goes alone on stdout and is flushed at once, so a script reading the first line
    // gets it while the stream runs. All other output goes to stderr.
    std::printf("%s\n", port.path().c_str());
    std::fflush(stdout);

    // The streamer keeps references to the port and the source, and both outlive it in this scope.
    boardsim::PacketSource source(signal, faults);
    boardsim::Streamer streamer(port, source, stream);
    // Returns once the flag is set or when a step reports that streaming has finished: count
    // reached, hang-up, or a failed write.
    streamer.run(stopRequested);
    // After --count the line stays open (and quiet) until the simulator is stopped.
    while (!stopRequested.load() && !port.hungUp())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));

    // Sent and skipped counts come from the streamer; invalid, stray and dropped counts come from
    // the source.
    const auto& s = streamer.counts();
    const auto& f = source.counts();
    std::fprintf(stderr,
                 "boardsim: %llu packets sent, %llu skipped (line full), %llu invalid, %llu stray bytes, "
                 "%llu dropped bytes%s\n",
                 (unsigned long long)s.sent, (unsigned long long)s.skipped, (unsigned long long)f.invalid,
                 (unsigned long long)f.stray, (unsigned long long)f.dropped, port.hungUp() ? ", hung up" : "");
    return 0;
}
