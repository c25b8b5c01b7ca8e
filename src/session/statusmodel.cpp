/*
 * Keeps the status bar's recent problems and builds the texts of a running recording. report moves
 * a repeated text to the front with its new time and keeps at most kMaxShown entries. text first
 * drops entries at least kShowMs old, then joins the rest newest first, adding the lasting problem
 * unless it is already among them. The statustext functions format durations and sizes and put
 * together a recording's labels and tooltip.
 */
#include "session/statusmodel.h"

#include "base/numbers.h"

#include <algorithm>

void StatusMessages::report(const QString& text, uint32_t nowMs) {
    // The same problem again is shown once, for as long as its last report asks.
    recent_.erase(std::remove_if(recent_.begin(), recent_.end(), [&](const Recent& r) { return r.text == text; }),
                  recent_.end());
    recent_.insert(recent_.begin(), {text, nowMs});
    // A fourth distinct report drops the oldest one, even before its kShowMs have passed.
    if (recent_.size() > kMaxShown) recent_.resize(kMaxShown);
}

QString StatusMessages::text(uint32_t nowMs) {
    // Unsigned difference: right across the wrap of the millisecond counter.
    recent_.erase(std::remove_if(recent_.begin(), recent_.end(),
                                 [&](const Recent& r) { return uint32_t(nowMs - r.since) >= kShowMs; }),
                  recent_.end());
    QStringList parts;
    for (const Recent& r : recent_) parts << r.text;
    if (!lasting_.isEmpty() && !parts.contains(lasting_)) parts << lasting_;
    return parts.join(QStringLiteral("  |  "));
}

namespace statustext {

QString duration(qint64 seconds) {
    if (seconds < 0) seconds = 0;
    // Example: 90061 seconds is 1 day with 3661 left, shown as "1 g 01:01:01".
    const qint64 days = seconds / 86400;
    const qint64 rest = seconds % 86400;
    const QString time = QStringLiteral("%1:%2:%3")
                             .arg(rest / 3600, 2, 10, QLatin1Char('0'))
                             .arg(rest / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(rest % 60, 2, 10, QLatin1Char('0'));
    return days > 0 ? QString::number(days) + QStringLiteral(" g ") + time : time;
}

QString size(qint64 bytes) {
    // Negative sizes show as 0 B.
    if (bytes < 1000) return QString::number(std::max<qint64>(bytes, 0)) + QStringLiteral(" B");
    const double b = double(bytes);
    // A unit is left as soon as its value would round to 1000.
    if (b < 999950.0) return num::format(b / 1e3, QStringLiteral("0.0")) + QStringLiteral(" kB");
    // Example: 999950 bytes would be 1000.0 kB after rounding, so they show in MB instead, as 1.0.
    if (b < 999950000.0) return num::format(b / 1e6, QStringLiteral("0.0")) + QStringLiteral(" MB");
    return num::format(b / 1e9, QStringLiteral("0.00")) + QStringLiteral(" GB");
}

Recording recording(const QString& fileName, qint64 seconds, qint64 fileBytes, qint64 freeBytes) {
    Recording r;
    r.file = QStringLiteral("Registrazione: ") + fileName;
    r.duration = QStringLiteral("Durata ") + duration(seconds);
    r.size = QStringLiteral("File ") + size(fileBytes);
    // With unknown free space, lowSpace stays false, so the disk is not shown in red.
    if (freeBytes < 0) {
        r.free = QStringLiteral("Spazio libero sconosciuto");
        r.freeTip = QStringLiteral("Impossibile sapere quanto spazio resta sul disco della registrazione");
        return r;
    }
    r.lowSpace = freeBytes < kLowSpaceBytes;
    r.free = QStringLiteral("Libero ") + size(freeBytes);
    r.freeTip = r.lowSpace ? QStringLiteral("Attenzione: meno di 1 GB libero sul disco della registrazione; "
                                            "a disco pieno la registrazione si interrompe")
                           : QStringLiteral("Spazio libero sul disco della registrazione");
    return r;
}

}  // namespace statustext
