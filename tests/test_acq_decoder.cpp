// Stream decoding, port names and day-file lines: the parts that need no
// port and no window.
#include "dayfile/dayfilewriter.h"
#include "acquisition/decoder.h"
#include "acquisition/portnames.h"
#include "boardsim/packetsource.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <algorithm>
#include <deque>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Gathers what StreamDecoder::decode reports: each reading through the first callback, each
// invalid packet as one count through the second.
struct Decoded {
    std::vector<int> readings;
    long invalid = 0;
};

// Feeds one tick's bytes (all of them must fit) and decodes.
void tick(StreamDecoder& d, const Bytes& bytes, Decoded& out) {
    // Each case's tick is sized to fit the buffer, so append must take it all; a fatal assertion
    // here returns only from this helper, and the test goes on.
    ASSERT_EQ(d.append(bytes.data(), int(bytes.size())), int(bytes.size()));
    d.decode([&](int r) { out.readings.push_back(r); }, [&] { ++out.invalid; });
}

// `firstRead` calls setFirstRead before the first tick; `ticks` are fed in order to one decoder,
// and `held` is what must remain undecoded afterwards.
struct DecodeCase {
    const char* name;
    bool firstRead;
    std::vector<Bytes> ticks;
    std::vector<int> readings;
    long invalid;
    Bytes held;  // bytes kept for the next tick
};

// Each row gets a fresh decoder. For example, "one stray byte": 0x55 at 0 is invalid, the search
// finds the marker at 1, three is added to give 4, and 4+3 exceeds 6, so the loop stops; six bytes
// is a multiple of three, so nothing is held.
TEST(AcqDecoder, EdgeCases) {
    const DecodeCase cases[] = {
        {"stray bytes before the first marker after an open are skipped", true,
         {{0x01, 0x02, 0xAA, 0x2C, 0x01, 0xAA, 0x10, 0x00}}, {300, 16}, 0, {}},
        {"no marker in the first four bytes: start at 0 and realign", true,
         {{0x01, 0x02, 0x03, 0x04, 0xAA, 0x10, 0x00}}, {}, 1, {}},
        {"alignment waits for a tick with four bytes", true,
         {{0x01, 0x02}, {0xAA, 0x05, 0x00, 0xAA, 0x06, 0x00}}, {5, 6}, 0, {}},
        {"three bytes wait, three more decode two packets", false,
         {{0xAA, 0x10, 0x00}, {0xAA, 0x20, 0x00}}, {16, 32}, 0, {}},
        {"a whole packet alone is held: fewer than four bytes", false, {{0xAA, 0x2C, 0x01}}, {}, 0,
         {0xAA, 0x2C, 0x01}},
        {"seven bytes: the last marker is held", false, {{0xAA, 0x10, 0x00, 0xAA, 0x20, 0x00, 0xAA}},
         {16, 32}, 0, {0xAA}},
        {"one stray byte: invalid, marker passed over, six bytes dropped", false,
         {{0x55, 0xAA, 0x10, 0x00, 0xAA, 0x20}}, {}, 1, {}},
        {"third byte 4 is invalid even with the marker right", false,
         {{0xAA, 0x2C, 0x04, 0xAA, 0x2C, 0x01}}, {300}, 1, {}},
        {"third byte 0xFF is invalid", false, {{0xAA, 0x00, 0xFF, 0xAA, 0x01, 0x00, 0x00}}, {1}, 1, {0x00}},
        {"extremes of the 10-bit reading", false, {{0xAA, 0x00, 0x00, 0xAA, 0xFF, 0x03}}, {0, 1023}, 0, {}},
        {"a stray byte mid-stream costs the packet at the next marker", false,
         {{0xAA, 0x10, 0x00, 0x55, 0xAA, 0x20, 0x00, 0xAA, 0x30, 0x00, 0xAA, 0x40, 0x00}}, {16, 48, 64}, 1, {}},
        {"the tail after a realignment moves to the front", false,
         {{0x55, 0xAA, 0x10, 0x00, 0xAA, 0x20, 0x00, 0xAA}, {0x30, 0x00}}, {32}, 1, {0xAA, 0x30, 0x00}},
        {"... and decodes with the next tick", false,
         {{0x55, 0xAA, 0x10, 0x00, 0xAA, 0x20, 0x00, 0xAA}, {0x30, 0x00, 0xAA, 0x40, 0x00}}, {32, 48, 64}, 1, {}},
        {"marker-like low byte does not confuse the grid", false,
         {{0xAA, 0xAA, 0x00, 0xAA, 0xAA, 0x01}}, {170, 426}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StreamDecoder d;
        if (c.firstRead) d.setFirstRead();
        Decoded out;
        for (const auto& t : c.ticks) tick(d, t, out);
        EXPECT_EQ(out.readings, c.readings);
        EXPECT_EQ(out.invalid, c.invalid);
        // The held bytes are the first held() bytes of data(), i.e. the front of the assembly
        // buffer.
        EXPECT_EQ(Bytes(d.data(), d.data() + d.held()), c.held);
    }
}

// Bytes beyond the buffer's room are refused, not dropped: append returns how many it took, and
// the caller keeps the rest queued.
TEST(AcqDecoder, ReadsOnlyWhatFitsTheAssemblyBuffer) {
    StreamDecoder d;
    Bytes two = {0x01, 0x02};
    d.append(two.data(), 2);
    EXPECT_EQ(d.room(), StreamDecoder::kBufferSize - 2);
    Bytes big(6000, 0x00);
    EXPECT_EQ(d.append(big.data(), int(big.size())), StreamDecoder::kBufferSize - 2);
    EXPECT_EQ(d.room(), 0);
    EXPECT_EQ(d.append(big.data(), 10), 0);
    d.commit(5);  // nothing beyond the buffer
    EXPECT_EQ(d.held(), StreamDecoder::kBufferSize);
}

// The decoding rules written out plainly on a growing vector, to check the
// fixed-buffer decoder against.
struct ReferenceDecoder {
    // Same rules as StreamDecoder, but on a vector that grows and is erased from the front, so any
    // difference in held bytes or output shows a bug in the fixed-buffer bookkeeping.
    Bytes held;
    bool first = false;
    Decoded out;

    size_t feed(const uint8_t* data, size_t n) {
        // The same bound as the decoder's room, so feed returns what append returns; deliver
        // asserts the two are equal on every tick.
        const size_t take = std::min(n, size_t(StreamDecoder::kBufferSize) - held.size());
        held.insert(held.end(), data, data + take);
        // Fewer than four bytes are only stored, not decoded; this also defers the first-read
        // alignment, which is why `first` is cleared only below.
        if (held.size() < 4) return take;
        size_t pos = 0;
        // Alignment happens once: the start is the first 0xAA among the first four bytes, else 0.
        // {01,02,AA,2C,01,...} starts at 2.
        if (first) {
            first = false;
            const auto it = std::find(held.begin(), held.begin() + 4, 0xAA);
            pos = it == held.begin() + 4 ? 0 : size_t(it - held.begin());
        }
        while (pos + 3 <= held.size()) {
            // A packet is 0xAA, low byte, high byte with the high byte 0..3, giving a 10-bit
            // value: AA 2C 01 is 1*256+44 = 300, AA FF 03 is 1023.
            if (held[pos] == 0xAA && held[pos + 2] < 4) {
                out.readings.push_back(held[pos + 2] * 256 + held[pos + 1]);
            } else {
                // The search starts at `pos` itself and stops two bytes before the end; the marker
                // found is then passed over by the `pos += 3` below, so the packet at it is lost
                // too. AA 00 FF AA 01 00 00 finds the marker at 0 again, moves to 3, decodes 1 and
                // holds {00}.
                ++out.invalid;
                const auto end = held.end() - 2;
                const auto it = std::find(held.begin() + ptrdiff_t(pos), end, 0xAA);
                if (it != end) pos = size_t(it - held.begin());
            }
            pos += 3;
        }
        // When the held size is a multiple of three, everything is dropped, including any bytes
        // after a realignment; otherwise only the consumed prefix goes.
        if (held.size() % 3 == 0) held.clear();
        else held.erase(held.begin(), held.begin() + ptrdiff_t(pos));
        return take;
    }
};

// Delivers `stream` in ticks of random size; each tick reads only what fits.
void deliver(const Bytes& stream, uint64_t seed, StreamDecoder& d, Decoded& got, ReferenceDecoder& ref) {
    // A fixed seed makes the tick sizes, and so any failure, repeatable.
    std::mt19937_64 rng(seed);
    std::deque<uint8_t> queued;  // the system's receive queue
    size_t next = 0;
    while (next < stream.size() || !queued.empty()) {
        // Zero to 5999 new bytes per tick, never past the end of the stream.
        const size_t arrive = std::min(stream.size() - next, size_t(rng() % 6000));
        queued.insert(queued.end(), stream.begin() + ptrdiff_t(next), stream.begin() + ptrdiff_t(next + arrive));
        next += arrive;
        // Each tick offers the whole queue, as a read of everything waiting would.
        Bytes chunk(queued.begin(), queued.end());
        const int took = d.append(chunk.data(), int(chunk.size()));
        ASSERT_EQ(size_t(took), ref.feed(chunk.data(), chunk.size()));
        d.decode([&](int r) { got.readings.push_back(r); }, [&] { ++got.invalid; });
        // Only what the decoder took leaves the queue; the rest waits for the next tick, so the
        // loop ends once decoding has made room for every byte.
        queued.erase(queued.begin(), queued.begin() + took);
        // Held bytes must agree after every tick, not only at the end.
        ASSERT_EQ(Bytes(d.data(), d.data() + d.held()), ref.held);
    }
}

// Generated packets with injected faults plus bursts of random bytes, delivered in random ticks,
// must give the same readings and invalid count as the reference.
TEST(AcqDecoder, FaultyStreamMatchesReference) {
    boardsim::SignalConfig sig;
    sig.noise = 40;
    sig.seed = 7;
    boardsim::FaultConfig faults{37, 53, 71};
    boardsim::PacketSource source(sig, faults);
    Bytes stream;
    std::mt19937_64 rng(99);
    for (int i = 0; i < 400; ++i) {
        // Each of the 400 rounds appends generated packets, then zero to nineteen noise bytes,
        // about a quarter of them 0xAA.
        source.generate(stream, 500);
        // Bursts of line noise, markers included.
        for (int k = int(rng() % 20); k > 0; --k) stream.push_back(uint8_t(rng() % 4 == 0 ? 0xAA : rng()));
    }
    StreamDecoder d;
    d.setFirstRead();
    ReferenceDecoder ref;
    ref.first = true;
    Decoded got;
    deliver(stream, 1234, d, got, ref);
    // Lower bounds that make sure faults and realignments actually occurred, so agreement with the
    // reference means something.
    EXPECT_GT(got.invalid, 1000);
    EXPECT_GT(got.readings.size(), 150000u);
    EXPECT_EQ(got.invalid, ref.out.invalid);
    ASSERT_EQ(got.readings.size(), ref.out.readings.size());
    EXPECT_TRUE(got.readings == ref.out.readings);
}

// With no faults, tick sizes alone must never cost a packet: every reading sent comes back in
// order, none invalid.
TEST(AcqDecoder, CleanStreamDecodesEveryPacketWhateverTheTickSizes) {
    boardsim::SignalConfig sig;
    sig.noise = 300;  // readings all over 0..1023, low bytes 0xAA included
    boardsim::PacketSource source(sig);
    Bytes stream;
    std::vector<int> sent;
    source.generate(stream, 200000, &sent);
    StreamDecoder d;
    d.setFirstRead();
    ReferenceDecoder ref;
    Decoded got;
    deliver(stream, 42, d, got, ref);
    EXPECT_EQ(got.invalid, 0);
    EXPECT_TRUE(got.readings == sent);
}

// COMn names the nth listed device, counting from 1; a number past the list gives an error with
// the device count; COM0 and COM255 are rejected; a path is kept as given and a bare tty name gets
// "/dev/" in front.
TEST(AcqPortNames, Resolve) {
    const QStringList devices = {"/dev/ttyACM0", "/dev/ttyUSB0", "/dev/ttyS0"};
    struct Case { QString text; QString device; const char* errorPart; };
    const Case cases[] = {
        {"COM1", "/dev/ttyACM0", nullptr},
        {"com2", "/dev/ttyUSB0", nullptr},
        {" COM3 ", "/dev/ttyS0", nullptr},
        {"COM4", "", "porte seriali presenti: 3"},
        {"COM254", "", "porte seriali presenti: 3"},
        {"COM255", "", "non valido"},
        {"COM0", "", "non valido"},
        {"/dev/pts/3", "/dev/pts/3", nullptr},
        {"ttyUSB7", "/dev/ttyUSB7", nullptr},
        {"", "", "Nessuna porta"},
        {"../etc/passwd", "", "non valido"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const PortTarget t = resolvePortName(c.text, devices);
        EXPECT_EQ(t.device, c.device);
        if (c.errorPart) EXPECT_TRUE(t.error.contains(QString::fromUtf8(c.errorPart))) << t.error.toStdString();
        else EXPECT_TRUE(t.error.isEmpty());
    }
    // With no devices at all, even COM1 fails, with its own message.
    EXPECT_TRUE(resolvePortName("COM1", {}).error.contains("nessuna porta seriale"));
}

// checkSerialDevice returns an empty text when the path passes and a reason otherwise; for a
// permission error, the last argument of openFailureText switches between the access text, which
// names the dialout group, and the in-use text.
TEST(AcqPortNames, DeviceChecksAndFailureTexts) {
    QTemporaryDir dir;
    const QString plain = makePlainFile(dir, "plain");
    EXPECT_TRUE(checkSerialDevice(dir.filePath("missing")).contains("inesistente"));
    EXPECT_TRUE(checkSerialDevice(plain).contains("non è un dispositivo seriale"));
    EXPECT_TRUE(checkSerialDevice("/dev/null").isEmpty());

    const QString denied = openFailureText("/dev/ttyUSB0", QSerialPort::PermissionError, "x", true);
    EXPECT_TRUE(denied.contains("accesso al dispositivo seriale")) << denied.toStdString();
    EXPECT_TRUE(denied.contains("dialout"));
    EXPECT_TRUE(openFailureText("/dev/ttyUSB0", QSerialPort::PermissionError, "x", false).contains("in uso"));
}

TEST(AcqDayFile, NamesAndLines) {
    TestEnvironment env;
    // Month and day have no leading zero in day-file names.
    EXPECT_EQ(dayfile::fileName(QDate(2016, 11, 8)), "TERRAVIGIL2016-11-8.txt");
    EXPECT_EQ(dayfile::fileName(QDate(2017, 1, 21)), "TERRAVIGIL2017-1-21.txt");
    EXPECT_EQ(dayfile::relativePath(QDate(2016, 11, 21)), "DATA/TERRAVIGIL2016-11-21.txt");

    QByteArray lines;
    // Each sample line is the value, preceded by a space unless negative, then a space and CR LF.
    for (int16_t v : {75, 0, -3, 32767, -32768}) dayfile::appendSampleLine(lines, v);
    EXPECT_EQ(lines, QByteArray(" 75 \r\n 0 \r\n-3 \r\n 32767 \r\n-32768 \r\n"));

    const QDateTime when(QDate(2016, 11, 21), QTime(15, 4, 47));
    EXPECT_EQ(dayfile::startLine(when), "#INIZIO REGISTRAZIONE 21/11/2016 - 15:04:47");
    EXPECT_EQ(dayfile::endLine(when), "#FINE REGISTRAZIONE 21/11/2016 - 15:04:47");
}

TEST(AcqDayFile, DatesNeverCarryAHyphen) {
    // The date must come out the same whatever the user's locale, including locales whose own
    // short date format might use hyphens.
    for (const QLocale& loc : {QLocale::c(), QLocale(QLocale::Dutch, QLocale::Netherlands),
                               QLocale(QLocale::Swedish, QLocale::Sweden), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        TestEnvironment env(loc);
        SCOPED_TRACE(loc.name().toStdString());
        const QString line = dayfile::startLine(QDateTime(QDate(2016, 11, 21), QTime(15, 4, 47)));
        // Readers split at "-": the time must be the second piece.
        const QStringList pieces = line.split(u'-');
        ASSERT_EQ(pieces.size(), 2) << line.toStdString();
        EXPECT_TRUE(pieces[1].startsWith(u' '));
        EXPECT_TRUE(pieces[1].contains("04:47")) << line.toStdString();
        EXPECT_TRUE(line.contains("2016")) << line.toStdString();
    }
}

}  // namespace
