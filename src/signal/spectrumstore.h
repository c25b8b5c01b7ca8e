#pragma once
// The power spectrum shared by the display and the meters: bins 0..544.
// An entry never written holds no value; it compares and converts as 0.
#include <array>
#include <optional>

struct SpectrumStore {
    static constexpr int kBins = 545;
    std::array<std::optional<double>, kBins> bins{};

    // Value for arithmetic: 0 where nothing was written or the index is outside.
    double value(int i) const {
        return (i >= 0 && i < kBins && bins[size_t(i)]) ? *bins[size_t(i)] : 0.0;
    }
    bool hasValue(int i) const { return i >= 0 && i < kBins && bins[size_t(i)].has_value(); }
    void set(int i, double v) {
        if (i >= 0 && i < kBins) bins[size_t(i)] = v;
    }
};

// The program's one spectrum.
SpectrumStore& Spettro();
