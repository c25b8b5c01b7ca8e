#pragma once
// The band-stop filter table: one multiplier per spectrum bin. The spectrum
// cycle multiplies each bin's power by its factor (Filtra); "Applica" turns
// the six filter rows into factors. Plain data, owned by the meter
// controller so that it outlives the filter window.
#include <QString>
#include <array>

class Canvas;

// One row of the filter window, texts exactly as typed.
struct FilterRow {
    bool enabled = false;
    QString start;        // start frequency, Hz
    QString end;          // end frequency, Hz
    QString attenuation;  // percent; empty counts as 100
};

class FilterTable {
public:
    static constexpr int kRows = 6;
    static constexpr int kBins = 2049;         // bins 0..2048
    static constexpr int kPassBins = 257;      // bins 0..256 are reset to pass
    static constexpr int kLastWritable = 512;  // rows write factors up to this bin
    // Width of one bin on the filter strip, in twips.
    static constexpr double kStripBinTwips = 11505.0 / 256.0;

    using Rows = std::array<FilterRow, kRows>;

    // What "Applica" made of one row.
    struct RowResult {
        bool applied = false;     // enabled and readable
        bool badStart = false;    // enabled, start frequency unusable
        bool badEnd = false;      // enabled, end frequency unusable
        bool badAttenuation = false;
        int first = 0;            // bins first..last (none when first > last)
        int last = -1;
        double factor = 1.0;
        bool invalid() const { return badStart || badEnd || badAttenuation; }
    };
    using Result = std::array<RowResult, kRows>;

    // A new table: every factor 0 until the first reset.
    FilterTable() = default;

    // Factor of bin i; 0 outside the table.
    double factor(int i) const { return (i >= 0 && i < kBins) ? f_[size_t(i)] : 0.0; }
    // The filtered value of bin `indice`. An index outside the table gives 0,
    // like a bin no row ever opened.
    double Filtra(int indice, double valore) const { return factor(indice) * valore; }

    // Bins 0..256 pass (factor 1); the bins above keep what they hold.
    void resetPass();

    // Reads one row with bins 2/k Hz wide (k = 2 with "512", else 1).
    // An enabled row with a frequency or attenuation that is not a number,
    // a bin index beyond 16 bits, or an attenuation outside 0..100 is not applied.
    static RowResult readRow(const FilterRow& row, int k);

    // "Applica": reset the pass band, then write the factors of the enabled
    // rows in row order (a later row wins where rows overlap). Only bins
    // 0..512 receive a factor.
    Result apply(const Rows& rows, int k);

    // Marks the bins of the applied rows on the filter strip (twip units):
    // one 6-pixel red line per bin at y = 10. Bins outside the table are
    // not drawn (they lie far beyond the strip). The caller clears the strip.
    static void markStrip(Canvas& strip, const Result& result);

private:
    std::array<double, kBins> f_{};
};
