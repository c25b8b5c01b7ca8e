#include "playback/playbacksession.h"

#include "base/numbers.h"
#include "dayfile/dayformat.h"
#include "dayfile/dayscanner.h"

#include <QFile>
#include <algorithm>
#include <vector>

namespace playback {

QString fileName(const QString& anno, const QString& mese, const QString& giorno) {
    return QStringLiteral("DATA/TERRAVIGIL") + anno + u'-' + mese + u'-' + giorno + QStringLiteral(".txt");
}

bool namesDayFile(const QString& anno, const QString& mese, const QString& giorno) {
    for (const QString* part : {&anno, &mese, &giorno})
        if (part->contains(u'/') || part->contains(u'\\') || part->contains(QChar(0))) return false;
    return true;
}

}  // namespace playback

namespace {

// Int of the number in a sample line, as a 16-bit sample.
std::optional<int16_t> sampleValue(std::string_view line) {
    if (const auto d = dayformat::parseNumber(line)) return num::toInt16(num::Int(*d));
    return std::nullopt;
}

}  // namespace

DayIndex::Outcome PlaybackSession::load(const QString& path, const DayIndex::Progress& progress) {
    close();
    loaded_ = false;
    indexPath_ = path;
    const DayIndex::Outcome outcome = index_.build(path, loadOptions, progress);
    loaded_ = outcome == DayIndex::Outcome::Completed;
    return outcome;
}

bool PlaybackSession::open(const QString& path) {
    readerPath_ = path;
    return reader_.open(path);
}

void PlaybackSession::close() { reader_.close(); }

PlaybackSession::Step PlaybackSession::playBlock(const std::function<void(int16_t)>& sample, Block& block) {
    std::string_view line;
    while (reader_.next(line)) {
        if (reader_.truncated()) return Step::Error;  // an over-long line is a bad line
        switch (dayformat::classify(line)) {
        case dayformat::LineKind::Sample: {
            const auto v = sampleValue(line);
            if (!v) return Step::Error;
            sample(*v);  // may run events: `line` is not used after this
            break;
        }
        case dayformat::LineKind::BlockEnd: {
            const dayformat::BlockFields f = dayformat::blockFields(line);
            if (!f.hasOpenParen() || !f.tick || !f.offset) return Step::Error;
            block.time = dayformat::text(*f.time);
            block.offset = dayformat::text(*f.offset);
            return Step::Block;
        }
        default:
            break;
        }
    }
    return reader_.failed() ? Step::Error : Step::End;
}

namespace {

// 1-based number of the line starting at byte pos of path (0 when unknown):
// counted only when a replay stops on a bad line, so no index keeps it.
int64_t lineNumberAt(const QString& path, int64_t pos) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    std::vector<char> buf(1 << 20);
    int64_t lines = 0, done = 0;
    bool prevCR = false;
    while (done < pos) {
        const qint64 n = file.read(buf.data(), std::min<int64_t>(int64_t(buf.size()), pos - done));
        if (n <= 0) return 0;
        lines += DayScanner::countLineEnds(buf.data(), size_t(n), prevCR);
        done += n;
    }
    return lines + 1;
}

}  // namespace

PlaybackSession::Stop PlaybackSession::whyStopped(Step step) const {
    Stop stop;
    if (step == Step::Error) {
        if (reader_.failed()) {
            stop.why = Stop::Why::ReadError;
            stop.error = reader_.error();
        } else {
            stop.why = Stop::Why::BadLine;
            stop.line = lineNumberAt(readerPath_, reader_.lineStart());
        }
    } else if (reader_.failed()) {
        stop.why = Stop::Why::ReadError;
        stop.error = reader_.error();
    } else if (loaded_ && readerPath_ == indexPath_ && index_.entryCount() > 0 &&
               reader_.pos() < index_.entry(index_.entryCount() - 1)) {
        // LOAD saw a marker line beyond the point where reading ended.
        stop.why = Stop::Why::Shrunk;
    }
    return stop;
}

PlaybackSession::Jump PlaybackSession::jumpTo(int64_t entry) {
    if (!loaded_ || entry < 1 || !index_.hasEntry(entry)) return Jump::NotStored;
    if (!reader_.isOpen()) {
        if (!open(indexPath_)) return Jump::OpenFailed;
    } else if (readerPath_ != indexPath_) {
        return Jump::NotStored;  // the positions belong to another day's file
    }
    return reader_.seek(index_.entry(entry)) ? Jump::Positioned : Jump::SeekFailed;
}
