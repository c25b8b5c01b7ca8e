// Platform services that the tests do not replace: device ordering, the
// tone when no sound device is configured, the free space of a disk.
#include "base/platform.h"

#include <QStorageInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The expected order puts the ACM devices first, then the USB ones, then the fixed ports, and
// within each family sorts by the number as a value, so ttyACM2 comes before ttyACM10 even though
// a plain string sort would put "10" first; an empty list gives an empty list.
TEST(Platform, SerialDevicesListUsbFirstInNaturalOrder) {
    const QStringList in{QStringLiteral("/dev/ttyS10"), QStringLiteral("/dev/ttyS2"), QStringLiteral("/dev/ttyUSB1"),
                         QStringLiteral("/dev/ttyACM0"), QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB0"),
                         QStringLiteral("/dev/ttyACM10"), QStringLiteral("/dev/ttyACM2")};
    const QStringList out{QStringLiteral("/dev/ttyACM0"), QStringLiteral("/dev/ttyACM2"), QStringLiteral("/dev/ttyACM10"),
                          QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/ttyUSB1"), QStringLiteral("/dev/ttyS0"),
                          QStringLiteral("/dev/ttyS2"), QStringLiteral("/dev/ttyS10")};
    EXPECT_EQ(orderSerialDevices(in), out);
    EXPECT_TRUE(orderSerialDevices({}).isEmpty());
}

TEST(Platform, ToneWithoutASoundDeviceReturnsSilently) {
    // No usable ALSA configuration: the open fails and nothing may be printed.
    setenv("ALSA_CONFIG_PATH", "/nonexistent/alsa.conf", 1);
    // stderr is flushed before descriptor 2 is swapped, so output already buffered does not land
    // in the capture file.
    fflush(stderr);
    char path[] = "/tmp/tv-stderr-XXXXXX";
    const int capture = mkstemp(path);
    ASSERT_GE(capture, 0);
    // The real descriptor 2 is kept with dup so dup2 can put it back after the beeps; the three
    // calls cover a normal tone, a zero frequency and a negative duration.
    const int saved = dup(2);
    dup2(capture, 2);
    Platform p;
    p.beep(540, 50);
    p.beep(0, 50);
    p.beep(540, -1);
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    // Seeking to the end gives the capture file's length, which is zero only if nothing at all
    // reached stderr.
    const off_t size = lseek(capture, 0, SEEK_END);
    close(capture);
    unlink(path);
    EXPECT_EQ(size, 0) << "ALSA printed errors";
}

TEST(Platform, UniformRandomStaysInItsRange) {
    Platform p;
    for (int i = 0; i < 10000; ++i) {
        const double u = p.uniform();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
    }
}

TEST(Platform, MillisecondCounterAdvances) {
    Platform p;
    const uint32_t a = p.tickCount();
    usleep(20000);
    const uint32_t b = p.tickCount();
    // The counter is unsigned 32-bit, so the difference is taken as uint32_t and stays right even
    // if the counter wrapped between the two reads; 15 ms is accepted for a 20 ms sleep.
    EXPECT_GE(uint32_t(b - a), 15u);
}

TEST(Platform, FreeBytesOfTheDiskOrMinusOne) {
    Platform p;
    QTemporaryDir dir;
    const qint64 free = p.freeBytes(dir.path());
    const qint64 expected = QStorageInfo(dir.path()).bytesAvailable();
    EXPECT_GT(free, 0);
    // The two readings are taken at different moments, so they need only agree within 64 MiB.
    EXPECT_NEAR(double(free), double(expected), 64.0 * 1024 * 1024) << "other writers may change it meanwhile";
    // A folder that does not exist gives -1 instead of the free space of a parent disk.
    EXPECT_EQ(p.freeBytes(dir.filePath(QStringLiteral("no/such/folder"))), -1);
}

}  // namespace
