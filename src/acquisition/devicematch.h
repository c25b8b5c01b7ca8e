#pragma once
// Which device to open again when the link to a board is lost. A USB board
// plugged in again may come back under another name (ttyACM0 -> ttyACM1):
// it is found by its USB identity. Any other device is its path.
#include "base/platform.h"

#include <QString>
#include <optional>
#include <vector>

struct UsbIdentity {
    quint16 vendor = 0;
    quint16 product = 0;
    QString serialNumber;
    bool operator==(const UsbIdentity&) const = default;
};

// The USB identity of the device at `path` (a symbolic link counts as the
// device it names), when the list shows it as a USB device.
std::optional<UsbIdentity> usbIdentity(const QString& path, const std::vector<SerialDevice>& ports);

// The device to open for a board last seen at `path`: without an identity
// the same path; with one the device now carrying it (the same path when it
// still does), or empty when no device carries it, even if another device
// now has the old name.
QString reconnectTarget(const QString& path, const std::optional<UsbIdentity>& id,
                        const std::vector<SerialDevice>& ports);

// "vendor 2341, prodotto 0043, n. di serie 7573..." for messages.
QString describe(const UsbIdentity& id);
