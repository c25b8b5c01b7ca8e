#pragma once
// What the main window's status bar shows, without widgets: problems that
// stay long enough to be read, and the texts of a running recording.
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <vector>

// Problems reported to the user. Each stays at least kShowMs (a newer one
// does not push it out, up to kMaxShown at once); the lasting one (a
// recording failure) stays until it is cleared.
class StatusMessages {
public:
    static constexpr uint32_t kShowMs = 10000;
    static constexpr size_t kMaxShown = 3;

    void report(const QString& text, uint32_t nowMs);
    void setLasting(const QString& text) { lasting_ = text; }
    void clearLasting() { lasting_.clear(); }

    // The problems in force at nowMs, newest first and the lasting one last;
    // the ones older than kShowMs are dropped.
    QString text(uint32_t nowMs);
    // True while a shown problem has still to expire.
    bool expiring() const { return !recent_.empty(); }

private:
    struct Recent {
        QString text;
        uint32_t since;
    };
    std::vector<Recent> recent_;  // newest first
    QString lasting_;
};

namespace statustext {

// Below this much free space the recording's disk is shown in red.
inline constexpr qint64 kLowSpaceBytes = 1000LL * 1000 * 1000;  // 1 GB

// "00:05:07"; from a day on "2 g 01:00:00".
QString duration(qint64 seconds);
// "812 B", "12,3 kB", "4,5 MB", "1,23 GB" (decimal units, the user's locale).
QString size(qint64 bytes);

struct Recording {
    QString file;
    QString duration;
    QString size;
    QString free;
    QString freeTip;
    bool lowSpace = false;
};
// The status bar's texts for a recording into `fileName` that has run
// `seconds`, with the file at `fileBytes` and `freeBytes` free on its disk
// (negative: unknown).
Recording recording(const QString& fileName, qint64 seconds, qint64 fileBytes, qint64 freeBytes);

}  // namespace statustext
