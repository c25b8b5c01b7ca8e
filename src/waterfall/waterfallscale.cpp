/*
 * Turns a WaterfallRing's rows into what the waterfall window shows beside the colours: dB limits
 * for the colour map and the band chart, time labels and the read-out of a clicked cell.
 * automaticScale and bandScale walk the ring's held rows from oldest to newest and pass a low and
 * high power to DbScale::spanning. limits either keeps that automatic scale or replaces it with
 * typed numbers. timeLabels and readOut both rely on the ring's slice numbering, where slice s
 * starts at s * rowMs.
 */
#include "waterfall/waterfallscale.h"

#include "base/numbers.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace waterfall {

namespace {
QString clockText(int64_t ms) { return QDateTime::fromMSecsSinceEpoch(ms).time().toString(QStringLiteral("hh:mm:ss")); }

// Rounds toward minus infinity where C++ division truncates: floorDiv(-7, 2) is -3 - 1 = -4, so a
// negative sum still lands on the multiple at or below it.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0 && a < 0) ? 1 : 0); }

constexpr double kLimitDb = 300.0;   // typed limits beyond this are not used
constexpr double kMinWidthDb = 1.0;  // nor limits closer than this
}  // namespace

DbScale automaticScale(const WaterfallRing& ring) {
    if (ring.empty()) return {};
    std::vector<float> floors;
    floors.reserve(size_t(ring.rows()));
    float peak = 0.0f;
    // Slices head - rows + 1 up to head are the rows the ring still holds; for slices without
    // data, peak and floor give 0.
    for (int64_t s = ring.head() - ring.rows() + 1; s <= ring.head(); ++s) {
        peak = std::max(peak, ring.peak(s));
        if (ring.floor(s) > 0) floors.push_back(ring.floor(s));
    }
    if (!(peak > 0) || floors.empty()) return {};
    // The median of the rows' floors rather than the lowest, so a few quiet rows do not drag the
    // low limit down; nth_element orders just enough to put the middle value at mid, index 2 of 5
    // floors.
    const auto mid = floors.begin() + std::ptrdiff_t(floors.size() / 2);
    std::nth_element(floors.begin(), mid, floors.end());
    return DbScale::spanning(*mid, peak);
}

DbScale bandScale(const WaterfallRing& ring) {
    float low = 0.0f, high = 0.0f;
    // The empty test ends the loop at once for an empty ring, whose head() is 0 and would
    // otherwise still give a range of rows.
    for (int64_t s = ring.head() - ring.rows() + 1; s <= ring.head() && !ring.empty(); ++s) {
        const float* b = ring.bands(s);
        if (!b) continue;
        for (int j = 0; j < WaterfallRing::kBands; ++j) {
            if (!(b[j] > 0)) continue;
            // low == 0 means no level has been taken yet, since only levels above 0 count.
            if (low == 0 || b[j] < low) low = b[j];
            high = std::max(high, b[j]);
        }
    }
    return high > 0 ? DbScale::spanning(low, high) : DbScale{};
}

Limits limits(bool automaticMode, const DbScale& automatic, const QString& lowText, const QString& highText) {
    Limits r{automatic};
    if (automaticMode) return r;
    // A number beyond 300 dB either way is treated like text that is not a number.
    auto read = [](const QString& text) -> std::optional<double> {
        const auto v = num::toDouble(text);
        return (v && std::abs(*v) <= kLimitDb) ? v : std::nullopt;
    };
    const std::optional<double> low = read(lowText), high = read(highText);
    r.badLow = !low;
    r.badHigh = !high;
    // A bad box borrows the automatic limit: low "abc", high 20 and automatic -40..0 give -40..20,
    // with only badLow set.
    const DbScale typed{low.value_or(automatic.low), high.value_or(automatic.high)};
    // A box without a number is bad already; with crossed limits the typed one is too.
    if (typed.high - typed.low >= kMinWidthDb) r.scale = typed;
    else r.badLow = r.badHigh = true;
    return r;
}

QString limitText(double db) { return num::format(db, QStringLiteral("0")); }

std::vector<TimeLabel> timeLabels(const WaterfallRing& ring, int64_t labelMs) {
    std::vector<TimeLabel> out;
    if (ring.empty() || labelMs <= 0) return out;
    // top is the end of the newest row: head 1000 with rowMs 1250 gives 1,251,250 ms; bottom lies
    // 480 rows earlier.
    const int64_t top = (ring.head() + 1) * ring.rowMs();
    const int64_t bottom = top - int64_t(ring.rows()) * ring.rowMs();
    // Multiples of labelMs in local time: the offset at the top holds for the whole picture.
    const int64_t offset = int64_t(QDateTime::fromMSecsSinceEpoch(top).offsetFromUtc()) * 1000;
    // Starts at the last label time at or below top in local time and steps down while above
    // bottom; a label 1250 ms below top with rowMs 1250 sits 1.0 row down.
    for (int64_t t = floorDiv(top + offset, labelMs) * labelMs - offset; t > bottom; t -= labelMs)
        out.push_back({double(top - t) / double(ring.rowMs()), clockText(t)});
    return out;
}

QString readOut(const WaterfallRing& ring, int64_t slice, int bin, double hzPerBin) {
    const QString time = clockText(slice * ring.rowMs());
    switch (ring.kind(slice)) {
    case WaterfallRing::Kind::Empty:
        return time + QStringLiteral(": nessun dato");
    case WaterfallRing::Kind::Gap:
        return time + QStringLiteral(": nessun dato (collegamento perso o riproduzione in pausa)");
    case WaterfallRing::Kind::Data:
        break;
    }
    // A bin outside 0..256 shows only the row's time.
    if (bin < 0 || bin >= WaterfallRing::kBins) return time;
    // Mean power is shown as 10 log10 of it: 100 gives 20.0 dB.
    const double p = ring.power(slice)[bin];
    QString text = time + QStringLiteral(" - ") + num::toText(bin * hzPerBin) + QStringLiteral(" Hz: ") +
                   (p > 0 ? num::format(10.0 * std::log10(p), QStringLiteral("0.0")) + QStringLiteral(" dB")
                          : QStringLiteral("potenza nulla"));
    // Rows repeating the row before have 0 blocks, so the count appears only for averages of two
    // or more.
    if (const int n = ring.blocks(slice); n > 1) text += QStringLiteral(" (media di %1 blocchi)").arg(n);
    return text;
}

}  // namespace waterfall
