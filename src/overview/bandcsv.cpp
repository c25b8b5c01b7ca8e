/*
 * Turns a DaySummary into band-power CSV text. produce() writes the header and one row per block
 * into a buffer and hands it to a sink in pieces of about a megabyte. bandCsv() gathers the pieces
 * into one string. writeBandCsv() streams them through a QSaveFile. A row's cells are copied from
 * the workers' prepared text when it covers every block, else formatted from bandPower.
 */
#include "overview/bandcsv.h"

#include "overview/bands.h"

#include <QSaveFile>
#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

// With no format argument, to_chars gives the shortest digits that read back exactly, always with
// a decimal point, whatever the locale.
void appendNumber(std::string& out, double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// "2016-11-21T15:04:50.37": the date part made once per day.
class TimeText {
public:
    explicit TimeText(const DaySummary& s) : s_(s) {}
    // ms counts from midnight of the summary's date. For example, 90,000,000 ms gives day 1 and
    // "01:00:00.00" on the next date. Hundredths are truncated, not rounded.
    void append(std::string& out, int64_t ms) {
        const int64_t days = ms / DaySummary::kDayMs;
        const int64_t t = ms % DaySummary::kDayMs;
        if (s_.date.isValid()) {
            // The date_.empty() test covers the first call, since days_ starts at 0 and would
            // otherwise match day 0 with no text yet.
            if (days != days_ || date_.empty()) {
                const QDate d = s_.date.addDays(days);
                char buf[24];
                const int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT", d.year(), d.month(), d.day());
                date_.assign(buf, size_t(std::max(n, 0)));
                days_ = days;
            }
            out += date_;
        }
        two(out, int(t / 3600000));
        out += ':';
        two(out, int(t / 60000 % 60));
        out += ':';
        two(out, int(t / 1000 % 60));
        out += '.';
        two(out, int(t % 1000 / 10));
    }

private:
    static void two(std::string& out, int v) {
        const char d[2] = {char('0' + v / 10), char('0' + v % 10)};
        out.append(d, 2);
    }
    const DaySummary& s_;
    std::string date_;
    int64_t days_ = 0;
};

// The workers' cells, when they cover every block.
bool cellsComplete(const DaySummary& s) {
    // Each entry of ends is one block's row, so the prepared text is used only when the rows add
    // up exactly to the blocks.
    size_t n = 0;
    for (const BandCells& c : s.bandCells) n += c.ends.size();
    return !s.bandCells.empty() && n == s.blocks.size();
}

// Hands the text over in pieces of about a megabyte.
template <typename Sink>
bool produce(const DaySummary& s, Sink&& sink) {
    std::string out = "data_ora";
    for (const Band& b : s.bands) out += ',' + bandText(b).toStdString() + " Hz";
    out += '\n';
    TimeText time(s);
    const bool ahead = cellsComplete(s);
    size_t piece = 0, inPiece = 0;
    for (size_t i = 0; i < s.blocks.size(); ++i) {
        const DayBlock& b = s.blocks[i];
        if (b.endMs >= 0) time.append(out, b.endMs);
        if (ahead) {
            while (inPiece == s.bandCells[piece].ends.size()) ++piece, inPiece = 0;
            const BandCells& c = s.bandCells[piece];
            const size_t from = inPiece == 0 ? 0 : c.ends[inPiece - 1];
            out.append(c.text, from, c.ends[inPiece] - from);
            ++inPiece;
        } else {
            appendBandCells(out, s.bandPower.data() + i * s.bands.size(), s.bands.size(), b.transformed);
        }
        out += '\n';
        // The buffer is flushed only after a whole row, so each piece handed over ends with a
        // newline.
        if (out.size() > (1 << 20)) {
            if (!sink(out)) return false;
            out.clear();
        }
    }
    return sink(out);
}

}  // namespace

void appendBandCells(std::string& out, const double* power, size_t bands, bool transformed) {
    for (size_t k = 0; k < bands; ++k) {
        out += ',';
        if (transformed) appendNumber(out, power[k]);
    }
}

std::string bandCsv(const DaySummary& s) {
    std::string all;
    produce(s, [&](const std::string& piece) {
        all += piece;
        return true;
    });
    return all;
}

bool writeBandCsv(const DaySummary& s, const QString& path, QString* error) {
    QSaveFile f(path);
    // Short-circuiting skips produce() when opening fails and skips commit() when a write falls
    // short. Without commit() the target file is left untouched.
    const bool ok = f.open(QIODevice::WriteOnly) && produce(s, [&](const std::string& piece) {
        return f.write(piece.data(), qint64(piece.size())) == qint64(piece.size());
    }) && f.commit();
    if (!ok && error) *error = f.errorString();
    return ok;
}
