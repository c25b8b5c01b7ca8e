#pragma once
// Replay of a recorded day without widgets: the LOAD pass that indexes the
// file, the replay file read forward one block per step, and the jumps to
// an indexed block. The panel's controller shows what this returns.
#include "dayfile/dayindex.h"
#include "dayfile/dayreader.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace playback {

// "DATA/TERRAVIGIL<anno>-<mese>-<giorno>.txt" with the three date texts as
// typed ("08" names another file than "8").
QString fileName(const QString& anno, const QString& mese, const QString& giorno);
// False when a text holds a path separator: the boxes name a day in DATA,
// never a file elsewhere.
bool namesDayFile(const QString& anno, const QString& mese, const QString& giorno);

}  // namespace playback

class PlaybackSession {
public:
    // ---- LOAD ----

    // Indexes `path` (closing the replay file first). The index counts for
    // jumps only when the pass completed.
    DayIndex::Outcome load(const QString& path, const DayIndex::Progress& progress);
    const DayIndex& index() const { return index_; }
    bool loaded() const { return loaded_; }
    const QString& loadedPath() const { return indexPath_; }
    // How the LOAD pass reads (tests make the reads small).
    DayIndex::Options loadOptions;

    // ---- Replay file ----

    // Opens `path` positioned at its start. False with error() set.
    bool open(const QString& path);
    void close();
    bool isOpen() const { return reader_.isOpen(); }
    const QString& error() const { return reader_.error(); }

    struct Block {
        QString time;    // between "(" and ")"
        QString offset;  // after the ":" that follows ")"
    };
    enum class Step {
        Block,  // the samples up to and including the next block line were replayed
        End,    // the end of the file (or no file open)
        Error,  // a line that cannot be replayed; what came before it was
    };
    // Feeds every sample line up to the next block line to `sample` and
    // reads that line's fields into `block`. `sample` may run events that
    // reposition or close the file: reading goes on from wherever it stands.
    Step playBlock(const std::function<void(int16_t)>& sample, Block& block);

    // Why the last step that was not a Block ended the replay, for the
    // message line. Ask before close().
    struct Stop {
        enum class Why {
            EndOfFile,  // the day ended
            Shrunk,     // the file ended before the end LOAD saw: it got shorter
            BadLine,    // a line that cannot be replayed, at `line`
            ReadError,  // the system refused a read (`error`)
        };
        Why why = Why::EndOfFile;
        int64_t line = 0;  // 1-based, BadLine only
        QString error;
    };
    Stop whyStopped(Step step) const;

    // ---- Jumps ----

    enum class Jump {
        Positioned,  // the next step starts at the entry
        NotStored,   // no completed LOAD holds that entry for the file open
        OpenFailed,  // the indexed file could not be opened (error() says why)
        SeekFailed,  // the entry lies beyond the file's end (it shrank)
    };
    // Positions the replay at index entry `entry`, opening the indexed file
    // when no file is open.
    Jump jumpTo(int64_t entry);

private:
    DayIndex index_;
    QString indexPath_;
    bool loaded_ = false;
    DayReader reader_;
    QString readerPath_;
};
