#include "overview/bandcsv.h"

#include "overview/bands.h"

#include <QSaveFile>
#include <charconv>
#include <cstdio>

namespace {

void appendNumber(std::string& out, double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void appendTime(std::string& out, const DaySummary& s, int64_t ms) {
    const int64_t days = ms / DaySummary::kDayMs;
    const int64_t t = ms % DaySummary::kDayMs;
    char buf[40];
    int n = 0;
    if (s.date.isValid()) {
        const QDate d = s.date.addDays(days);
        n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT", d.year(), d.month(), d.day());
    }
    std::snprintf(buf + n, sizeof buf - size_t(n), "%02d:%02d:%02d.%02d", int(t / 3600000), int(t / 60000 % 60),
                  int(t / 1000 % 60), int(t % 1000 / 10));
    out += buf;
}

// Hands the text over in pieces of about a megabyte.
template <typename Sink>
bool produce(const DaySummary& s, Sink&& sink) {
    std::string out = "data_ora";
    for (const Band& b : s.bands) out += ',' + bandText(b).toStdString() + " Hz";
    out += '\n';
    for (size_t i = 0; i < s.blocks.size(); ++i) {
        const DayBlock& b = s.blocks[i];
        if (b.endMs >= 0) appendTime(out, s, b.endMs);
        for (size_t k = 0; k < s.bands.size(); ++k) {
            out += ',';
            if (b.transformed) appendNumber(out, s.power(i, k));
        }
        out += '\n';
        if (out.size() > (1 << 20)) {
            if (!sink(out)) return false;
            out.clear();
        }
    }
    return sink(out);
}

}  // namespace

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
    const bool ok = f.open(QIODevice::WriteOnly) && produce(s, [&](const std::string& piece) {
        return f.write(piece.data(), qint64(piece.size())) == qint64(piece.size());
    }) && f.commit();
    if (!ok && error) *error = f.errorString();
    return ok;
}
