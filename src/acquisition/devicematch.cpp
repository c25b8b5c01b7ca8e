/*
 * Matches a board's path against the platform's list of serial devices, so the board can be found
 * again by its USB identity. Two paths match when they are equal as text or when both resolve to
 * the same canonical file, so a symbolic link finds its device. reconnectTarget prefers the old
 * path among the devices carrying the identity, and otherwise takes the first one listed.
 */
#include "acquisition/devicematch.h"

#include <QFileInfo>

namespace {

bool samePath(const QString& listed, const QString& path) {
    if (listed == path) return true;
    // canonicalFilePath is empty for a path that no longer exists, so such a path matches only as
    // equal text.
    const QString real = QFileInfo(path).canonicalFilePath();
    return !real.isEmpty() && real == QFileInfo(listed).canonicalFilePath();
}

UsbIdentity identityOf(const SerialDevice& d) { return {d.vendor, d.product, d.serialNumber}; }

}  // namespace

std::optional<UsbIdentity> usbIdentity(const QString& path, const std::vector<SerialDevice>& ports) {
    for (const SerialDevice& d : ports)
        if (samePath(d.path, path)) return d.usb ? std::optional(identityOf(d)) : std::nullopt;
    return std::nullopt;
}

QString reconnectTarget(const QString& path, const std::optional<UsbIdentity>& id,
                        const std::vector<SerialDevice>& ports) {
    if (!id) return path;
    QString found;
    for (const SerialDevice& d : ports) {
        if (!d.usb || identityOf(d) != *id) continue;
        // The old path still carrying the identity wins over any earlier match already kept in
        // found.
        if (samePath(d.path, path)) return path;
        if (found.isEmpty()) found = d.path;
    }
    return found;
}

QString describe(const UsbIdentity& id) {
    auto hex = [](quint16 v) { return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')); };
    QString s = QStringLiteral("USB ") + hex(id.vendor) + u':' + hex(id.product);
    if (!id.serialNumber.isEmpty()) s += QStringLiteral(" n. di serie ") + id.serialNumber;
    return s;
}
