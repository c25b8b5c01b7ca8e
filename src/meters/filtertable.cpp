/*
 * Turns the filter rows into per-bin factors and marks the filtered bins on the strip. apply
 * resets the pass band, reads each row through readRow and writes its factor over its bin range.
 * markStrip draws the same ranges from the Result that apply returns.
 */
#include "meters/filtertable.h"

#include "base/numbers.h"
#include "canvas/canvas.h"

#include <algorithm>

void FilterTable::resetPass() {
    std::fill(f_.begin(), f_.begin() + kPassBins, 1.0);
}

FilterTable::RowResult FilterTable::readRow(const FilterRow& row, int k) {
    RowResult r;
    if (!row.enabled) return r;
    // A frequency maps to bin f*k/2, rounded halves to even into 16 bits.
    auto bin = [k](const QString& text) -> std::optional<int16_t> {
        const auto f = num::toDouble(text);
        if (!f) return std::nullopt;
        // Example: with k = 2, 10 Hz gives bin 10. With k = 1, 15 Hz gives 7.5, which rounds to 8.
        return num::toInt16(k * (*f / 2.0));
    };
    const auto first = bin(row.start);
    const auto last = bin(row.end);
    r.badStart = !first;
    r.badEnd = !last;
    // An empty attenuation stays 100, which gives a factor of 0 (full stop).
    double att = 100.0;
    if (!row.attenuation.trimmed().isEmpty()) {
        const auto a = num::toDouble(row.attenuation);
        // Outside 0..100 the factor would amplify or turn negative.
        if (a && *a >= 0.0 && *a <= 100.0) att = *a;
        else r.badAttenuation = true;
    }
    if (r.invalid()) return r;
    r.applied = true;
    r.first = *first;
    r.last = *last;
    // Example: an attenuation of 25 gives a factor of 0.75.
    r.factor = (100.0 - att) / 100.0;
    return r;
}

FilterTable::Result FilterTable::apply(const Rows& rows, int k) {
    resetPass();
    Result result;
    for (int r = 0; r < kRows; ++r) {
        const RowResult row = readRow(rows[size_t(r)], k);
        result[size_t(r)] = row;
        if (!row.applied) continue;
        // A negative start clamps to 0. When first is greater than last, the loop writes nothing.
        const int from = std::max(row.first, 0);
        const int to = std::min(row.last, kLastWritable);
        for (int i = from; i <= to; ++i) f_[size_t(i)] = row.factor;
    }
    return result;
}

void FilterTable::markStrip(Canvas& strip, const Result& result) {
    const QColor red(255, 0, 0);
    for (const RowResult& row : result) {
        if (!row.applied) continue;
        const int from = std::max(row.first, 0);
        const int to = std::min(row.last, kBins - 1);
        // Each bin is one segment kStripBinTwips wide, so bin 256 starts at 11505 twips.
        for (int i = from; i <= to; ++i)
            strip.line({i * kStripBinTwips, 10.0}, {(i + 1) * kStripBinTwips, 10.0}, red, 6);
    }
}
