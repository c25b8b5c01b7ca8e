#pragma once
// Platform services behind one replaceable object, so that tests can catch
// tones and message boxes, drive the clocks, choose the working folder and
// hand in the serial devices that exist. The defaults here need Qt Core only
// (no sound, boxes on stderr, no dialogs, no serial devices), so that the
// command-line tools link nothing else; the desktop program installs
// DesktopPlatform (widgets/desktopplatform.h) at start.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class QWidget;

// A serial device present, with the USB identity that follows a board from
// one device name to the next when it is plugged in again.
struct SerialDevice {
    QString path;  // "/dev/ttyACM0"
    bool usb = false;  // vendor and product known
    quint16 vendor = 0;
    quint16 product = 0;
    QString serialNumber;  // may be empty for cheap boards
};

class Platform {
public:
    enum class Icon { None, Information, Warning, Critical };

    virtual ~Platform() = default;

    // A tone played synchronously; returns at once when there is no sound device.
    virtual void beep(int frequencyHz, int durationMs);
    // A modal message box.
    virtual void message(QWidget* parent, Icon icon, const QString& title, const QString& text);
    // Milliseconds since the system started, 32 bits, wrapping.
    virtual uint32_t tickCount();
    // A save dialog starting at `suggested`: the path chosen, empty when cancelled.
    virtual QString saveFileName(QWidget* parent, const QString& title, const QString& suggested,
                                 const QString& filter);
    // Current local date and time.
    virtual QDateTime now();
    // The folder relative paths ("DATA", "inp.txt") are taken from.
    virtual QString workDir();
    // Serial devices present, USB serial devices first.
    virtual QStringList serialDevices();
    // The same devices with their USB identities.
    virtual std::vector<SerialDevice> serialPorts();
    // Uniform in [0, 1), seeded from the clock.
    virtual double uniform();
    // Bytes the user may still write on the disk holding `path`; -1 when unknown.
    virtual qint64 freeBytes(const QString& path);
};

// The services in force. setPlatform takes ownership; nullptr restores the default.
Platform& platform();
void setPlatform(std::unique_ptr<Platform> p);

// Order serial device paths so that USB serial devices (ttyACM*, ttyUSB*)
// come first, then the rest, each group in natural order (ttyS2 before ttyS10).
QStringList orderSerialDevices(QStringList paths);
