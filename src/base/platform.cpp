/*
 * Supplies the default Platform services without a GUI: silent beeps, messages printed on stderr,
 * a monotonic millisecond clock, no save dialog and no serial ports, the process's current folder
 * as working folder, and free space from statvfs. One instance lives in a function-local static
 * unique_ptr that setPlatform replaces. orderSerialDevices puts device paths in order for
 * serialDevices.
 */
#include "base/platform.h"

#include <QDir>
#include <QFile>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <random>
#include <sys/statvfs.h>
#include <time.h>
#include <vector>

namespace {

std::unique_ptr<Platform>& current() {
    // As a function-local static, the default exists on first use, whatever the order of static
    // initialisation.
    static std::unique_ptr<Platform> p = std::make_unique<Platform>();
    return p;
}

}  // namespace

Platform& platform() { return *current(); }

void setPlatform(std::unique_ptr<Platform> p) {
    // nullptr installs a fresh default instead of leaving the pointer empty, so platform() can
    // dereference it without a check.
    current() = p ? std::move(p) : std::make_unique<Platform>();
}

void Platform::beep(int, int) {}

void Platform::message(QWidget*, Icon, const QString& title, const QString& text) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
}

uint32_t Platform::tickCount() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // The sum is computed in 64 bits and then truncated, so the value wraps every 2^32 ms, about
    // 49.7 days.
    return uint32_t(uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u);
}

QString Platform::saveFileName(QWidget*, const QString&, const QString&, const QString&) { return {}; }

QDateTime Platform::now() { return QDateTime::currentDateTime(); }

QString Platform::workDir() { return QDir::currentPath(); }

QStringList Platform::serialDevices() {
    QStringList paths;
    for (const SerialDevice& d : serialPorts()) paths << d.path;
    return orderSerialDevices(paths);
}

std::vector<SerialDevice> Platform::serialPorts() { return {}; }

double Platform::uniform() {
    // Seeded from the clock on the first call only; one generator serves every caller.
    static std::mt19937_64 gen(
        uint64_t(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    return std::uniform_real_distribution<double>(0.0, 1.0)(gen);
}

// Asked once a second while recording: one system call, where QStorageInfo
// would read the whole mount table each time.
qint64 Platform::freeBytes(const QString& path) {
    struct statvfs disk {};
    if (::statvfs(QFile::encodeName(path).constData(), &disk) != 0) return -1;
    // f_bavail counts the blocks available to unprivileged users, in units of f_frsize.
    return qint64(disk.f_bavail) * qint64(disk.f_frsize);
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
            // Digit runs compare by value, so leading zeros do not matter: "02" and "2" tie and
            // the comparison moves past them.
            if (na != nb) return na < nb;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j]) return a[i] < b[j];
        ++i;
        ++j;
    }
    // When one string runs out first, the one with less left sorts first; equal remainders give
    // false, as a strict ordering needs.
    return a.size() - i < b.size() - j;
}
}  // namespace

QStringList orderSerialDevices(QStringList paths) {
    auto isUsb = [](const QString& p) {
        const QString name = p.section(u'/', -1);
        return name.startsWith(QLatin1String("ttyACM")) || name.startsWith(QLatin1String("ttyUSB"));
    };
    std::stable_sort(paths.begin(), paths.end(), [&](const QString& a, const QString& b) {
        // USB names sort first; stable_sort keeps the input order of paths that compare equal.
        if (isUsb(a) != isUsb(b)) return isUsb(a);
        return naturalLess(a, b);
    });
    return paths;
}
