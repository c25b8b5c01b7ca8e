/*
 * Wraps the operating-system services the program uses: a sine beep through ALSA, message boxes, a
 * monotonic millisecond counter, the save dialog, the clock, the working directory, serial port
 * listing, random numbers and free disk space. One process-wide Platform, built on first use, is
 * reached through platform() and can be swapped by setPlatform. orderSerialDevices sorts device
 * paths with USB-style names first and numbers in natural order.
 */
#include "app/platform.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QSerialPortInfo>
#include <QStorageInfo>
#include <alsa/asoundlib.h>
#include <chrono>
#include <cmath>
#include <random>
#include <time.h>
#include <vector>

namespace {

// Error handler that discards every ALSA message, so a beep with no usable sound device prints
// nothing.
void silentAlsaError(const char*, int, const char*, int, const char*, ...) {}

// The function-local static builds the default Platform on the first call, whatever the order of
// static initialisation.
std::unique_ptr<Platform>& current() {
    static std::unique_ptr<Platform> p = std::make_unique<Platform>();
    return p;
}

}  // namespace

Platform& platform() { return *current(); }

void setPlatform(std::unique_ptr<Platform> p) {
    // A null argument restores the default, so platform() can always dereference.
    current() = p ? std::move(p) : std::make_unique<Platform>();
}

// Plays a mono 16-bit sine on the default PCM device and blocks until it has drained; non-positive
// arguments or a failed open or setup return silently.
void Platform::beep(int frequencyHz, int durationMs) {
    if (frequencyHz <= 0 || durationMs <= 0) return;
    snd_lib_error_set_handler(silentAlsaError);
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return;
    constexpr unsigned rate = 44100;
    // One channel, resampling allowed, 50000 µs latency.
    if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, rate,
                           1, 50000) < 0) {
        snd_pcm_close(pcm);
        return;
    }
    // For example, 200 ms at 44100 Hz gives 8820 frames.
    const size_t frames = size_t(rate) * size_t(durationMs) / 1000;
    std::vector<int16_t> buf(frames);
    for (size_t i = 0; i < frames; ++i)
        buf[i] = int16_t(8000 * std::sin(2.0 * M_PI * frequencyHz * double(i) / rate));
    size_t done = 0;
    while (done < frames) {
        // writei may take fewer frames than asked, so the loop resumes at done.
        const snd_pcm_sframes_t n = snd_pcm_writei(pcm, buf.data() + done, frames - done);
        if (n < 0) {
            // A negative count is an error such as an underrun; recover tries to restore the
            // stream quietly, and if it fails the rest is skipped but drain and close still run.
            if (snd_pcm_recover(pcm, int(n), 1) < 0) break;
            continue;
        }
        done += size_t(n);
    }
    snd_pcm_drain(pcm);
    snd_pcm_close(pcm);
}

void Platform::message(QWidget* parent, Icon icon, const QString& title, const QString& text) {
    // Every value other than None, Information or Warning becomes Critical.
    const auto qicon = icon == Icon::None          ? QMessageBox::NoIcon
                       : icon == Icon::Information ? QMessageBox::Information
                       : icon == Icon::Warning     ? QMessageBox::Warning
                                                   : QMessageBox::Critical;
    QMessageBox box(qicon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

uint32_t Platform::tickCount() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Truncated to 32 bits, so it wraps after about 49.7 days; differences taken by unsigned
    // subtraction stay right across one wrap.
    return uint32_t(uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u);
}

QString Platform::saveFileName(QWidget* parent, const QString& title, const QString& suggested,
                               const QString& filter) {
    return QFileDialog::getSaveFileName(parent, title, suggested, filter);
}

QDateTime Platform::now() { return QDateTime::currentDateTime(); }

QString Platform::workDir() { return QDir::currentPath(); }

// Paths only, ordered; serialPorts gives the unordered list with USB identifiers.
QStringList Platform::serialDevices() {
    QStringList paths;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        paths << info.systemLocation();
    return orderSerialDevices(paths);
}

std::vector<SerialDevice> Platform::serialPorts() {
    std::vector<SerialDevice> out;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SerialDevice d;
        d.path = info.systemLocation();
        // Counts as USB only when both the vendor and product identifiers are known.
        d.usb = info.hasVendorIdentifier() && info.hasProductIdentifier();
        d.vendor = info.vendorIdentifier();
        d.product = info.productIdentifier();
        d.serialNumber = info.serialNumber();
        out.push_back(d);
    }
    return out;
}

double Platform::uniform() {
    // One generator, seeded once from the clock on the first call; each call returns a value in
    // [0, 1).
    static std::mt19937_64 gen(
        uint64_t(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    return std::uniform_real_distribution<double>(0.0, 1.0)(gen);
}

qint64 Platform::freeBytes(const QString& path) {
    const QStorageInfo disk(path);
    // -1 when the path is not on a valid, ready volume.
    return disk.isValid() && disk.isReady() ? disk.bytesAvailable() : -1;
}

namespace {
// Text compared chunk by chunk, runs of digits by their value: ttyS2 < ttyS10.
bool naturalLess(const QString& a, const QString& b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit()) ++ei;
            while (ej < b.size() && b[ej].isDigit()) ++ej;
            const qulonglong na = a.mid(i, ei - i).toULongLong();
            const qulonglong nb = b.mid(j, ej - j).toULongLong();
            // Equal values such as "07" and "7" count as equal, and the comparison moves past both
            // runs.
            if (na != nb) return na < nb;
            i = ei;
            j = ej;
            continue;
        }
        // Other characters compare by UTF-16 code unit, so case matters.
        if (a[i] != b[j]) return a[i] < b[j];
        ++i;
        ++j;
    }
    // Once one side runs out, the side with less text left is smaller; equal strings give false.
    return a.size() - i < b.size() - j;
}
}  // namespace

// The sort is stable and puts USB devices first: [/dev/ttyS10, /dev/ttyUSB0, /dev/ttyS2] becomes
// [/dev/ttyUSB0, /dev/ttyS2, /dev/ttyS10].
QStringList orderSerialDevices(QStringList paths) {
    auto isUsb = [](const QString& p) {
        // Only the last path component decides USB.
        const QString name = p.section(u'/', -1);
        return name.startsWith(QLatin1String("ttyACM")) || name.startsWith(QLatin1String("ttyUSB"));
    };
    std::stable_sort(paths.begin(), paths.end(), [&](const QString& a, const QString& b) {
        if (isUsb(a) != isUsb(b)) return isUsb(a);
        return naturalLess(a, b);
    });
    return paths;
}
