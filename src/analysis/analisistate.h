#pragma once
// The analysis window's own state: the arrays of the current transform and
// the flags the steps, charts and navigation share. Nothing here is shared
// with the live path. Whether the day file is open, and the index of byte
// positions, belong to the reader and to "Load" (AnalisiController).
#include <array>
#include <cstdint>

struct AnalisiState {
    static constexpr int kEntries = 17001;  // sample and power arrays, 0..17000
    static constexpr int kBands = 1025;     // per-band arrays, 0..1024

    // Samples per transform: the last valid length typed in TN.
    int16_t NElementi = 1024;
    // The current transform's samples with the offset, rounded to 16 bits.
    std::array<int16_t, kEntries> Campioni{};
    // The same samples; the FFT overwrites them with the real parts.
    std::array<double, kEntries> Reale{};
    std::array<double, kEntries> Immaginaria{};
    // Power per bin, 0..NElementi.
    std::array<double, kEntries> Potenza{};

    // Reader returns only at a block line (set by "<", never cleared).
    bool LetturaAllineata = false;
    // Clear the chart canvas before the next transform.
    bool CancellaGrafico = true;
    // Skip drawing the next series column.
    bool SaltaDisegno = false;
    // Compute a new offset at the next transform.
    bool RichiestaOffset = false;
    // Per band: drawn in the series chart.
    std::array<bool, kBands> BandaVisibile{};
    // x of the next series column (output units).
    int16_t ColonnaSerie = 0;
    // Last plotted height per band.
    std::array<float, kBands> AltezzaPrecedente{};
    // Seconds of data since the last time mark.
    float SecondiTrascorsi = 0.0f;
    // Write a time mark at the next series column.
    bool RichiestaOrario = false;
    // Full scale of the spectrum and series charts.
    double FondoScala = 0.0;
    // Last y of the spectrum polyline and of the signal trace.
    double YPrecedente = 0.0;
};
