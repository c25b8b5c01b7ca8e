#pragma once
// The data check of a day file ("CheckDati"): every transform must hold
// exactly 1024 or 512 sample lines, and its block line must follow the
// previous one by at most 1800 ms of the recorder's tick counter. One fast
// pass with its own handle (DayScanner), so an open reader is never moved.
//
// The window shows the outcome: the colour and text of LERRORE, the sample
// count of the last correct transform in TAcqSec, and where the problems
// are (details(), for a tooltip).
#include <QColor>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class DataChecker {
public:
    enum class Status {
        Ok,          // at least one transform, every one correct: green "OK!"
        Errors,      // red, the last message written (or: no transform at all)
        Missing,     // no such file: the window shows its message box and stops TimerPlay
        Unreadable,  // the file could not be read to the end (reason in message)
        Cancelled,   // the progress callback asked to stop
    };

    struct Problem {
        enum class Kind {
            Gap,        // more than 1800 ms since the previous block line
            WrongCount, // not 1024 or 512 sample lines
            Malformed,  // a block line without a readable tick ("Tick" ... "(")
        };
        Kind kind;
        int64_t line = 0;     // 1-based line number of the block line
        QString time;         // its time stamp ("15:04:50:37"), "" when it has none
        int64_t samples = 0;  // lines counted since the previous marker
        int64_t gapMs = 0;    // Gap: milliseconds since the previous block line
    };

    struct Outcome {
        Status status = Status::Ok;
        // LERRORE: its text colour, and its new text (empty: keep the text,
        // as for a missing file, where only the colour turns red).
        QColor colour;
        QString message;
        // TAcqSec's new text ("1024" or "512"), when the check went to the
        // end and found a correct transform.
        std::optional<QString> acqSec;
        int64_t transforms = 0;  // block lines read
        int64_t gaps = 0;        // markers with a gap
        int64_t wrongCounts = 0; // markers with a wrong count or no readable tick
        std::vector<Problem> problems;  // the first kMaxProblems, in file order

        // Where the problems are, one per line, for a tooltip ("" when none).
        QString details() const;
    };

    static constexpr size_t kMaxProblems = 10;

    static inline const QString kOk = QStringLiteral("OK!");
    static inline const QString kGap = QStringLiteral("SALTO DATI");
    static inline const QString kNoTransforms = QStringLiteral("NESSUNA TRASFORMATA NEL FILE");
    static inline const QString kWrongCount = QStringLiteral("DATI ERRATI SE 1024 o 512 CAMPIONAMENTI:");
    static inline const QColor kRed = QColor(255, 0, 0);
    static inline const QColor kGreen = QColor(0, 127, 0);

    // Called with the bytes read so far, at most every 50 ms (and once at the
    // first read); false cancels the check.
    using Progress = std::function<bool(int64_t bytesDone, int64_t fileSize)>;

    Outcome check(const QString& path, const Progress& progress = {}) const;
};
