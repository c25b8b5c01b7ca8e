#pragma once
// Test support: a platform whose tones, message boxes, clocks, working folder
// and serial devices the test controls, and locale/settings pinning.
#include "base/platform.h"
#include "base/settings.h"
#include "base/syserror.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

// Readable QString values in gtest messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

class FakePlatform : public Platform {
public:
    struct Tone { int frequency; int duration; };
    struct Box { Icon icon; QString title; QString text; };

    std::vector<Tone> tones;
    std::vector<Box> boxes;
    uint32_t ticks = 1000;          // millisecond counter
    uint32_t tickStep = 0;          // added after every read
    QDateTime clock = QDateTime(QDate(2016, 11, 21), QTime(15, 4, 47, 370));
    QString folder;
    QStringList devices;
    std::vector<SerialDevice> ports;  // devices with their USB identities
    double random = 0.5;
    qint64 free = 100'000'000'000;  // bytes free on every disk

    // Save dialogs: what each one suggested, and the answer it gets ("": cancelled).
    QStringList saveSuggestions;
    QString saveAnswer;

    void beep(int f, int ms) override { tones.push_back({f, ms}); }
    QString saveFileName(QWidget*, const QString&, const QString& suggested, const QString&) override {
        saveSuggestions << suggested;
        return saveAnswer;
    }
    void message(QWidget*, Icon icon, const QString& title, const QString& text) override {
        boxes.push_back({icon, title, text});
    }
    uint32_t tickCount() override { const uint32_t t = ticks; ticks += tickStep; return t; }
    QDateTime now() override { return clock; }
    QString workDir() override { return folder; }
    QStringList serialDevices() override { return devices; }
    std::vector<SerialDevice> serialPorts() override { return ports; }
    double uniform() override { return random; }
    qint64 freeBytes(const QString&) override { return free; }
};

// The settings store's file layer with failures on demand, whoever runs the
// test (root reads and writes files of any mode).
class FailingSettingsFiles : public SettingsFiles {
public:
    int readError = 0;          // system error of every read of an existing file; 0: read it
    int writeError = 0;         // system error of the writes chosen below; 0: write
    QString failWritesEndingIn;  // empty: every write fails while writeError is set
    int reads = 0;
    int writes = 0;

    Read read(const QString& path, QByteArray& bytes, QString& why) override {
        ++reads;
        if (readError == 0 || !QFileInfo::exists(path)) return SettingsFiles::read(path, bytes, why);
        why = systemErrorReason(readError);
        return Read::Failed;
    }
    bool write(const QString& path, const QByteArray& bytes, QString& why) override {
        ++writes;
        if (writeError == 0 || !path.endsWith(failWritesEndingIn)) return SettingsFiles::write(path, bytes, why);
        why = systemErrorReason(writeError);
        return false;
    }
};

// Installs a FakePlatform working in a fresh temporary folder, a fresh
// settings file in it, and the given locale; undoes all of it at the end.
class TestEnvironment {
public:
    explicit TestEnvironment(const QLocale& locale = QLocale(QLocale::Italian, QLocale::Italy));
    ~TestEnvironment();
    FakePlatform& fake() { return *fake_; }
    QString dir() const { return tmp_.path(); }
    QString settingsPath() const;

private:
    QTemporaryDir tmp_;
    FakePlatform* fake_;
    QString oldSettings_;
    QLocale oldLocale_;
};

// A control by its objectName; a missing one fails the test.
template <typename T = QWidget>
T* findControl(const QObject& root, const char* name) {
    T* c = root.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Runs pending events (timers that are due, deferred deletes).
void processEvents(int ms = 0);

// Runs a timer's work now, as if it had fallen due.
inline void emitTimeout(QTimer* timer) { QMetaObject::invokeMethod(timer, "timeout"); }

// An empty regular file `name` in dir (something that is not a device); its path.
QString makePlainFile(const QTemporaryDir& dir, const QString& name);
