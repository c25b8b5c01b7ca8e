#pragma once
// The spectrum of one block as the analysis window computes it, and what
// the overview takes from it: the power in each band and the mean power in
// each spectrogram row. One per worker thread; the block's samples are
// written straight into samples().
#include "overview/bands.h"
#include "spectrum/fft.h"

#include <cstdint>
#include <vector>

class BlockSpectrum {
public:
    // rows: spectrogram rows over 0 … half the sample rate (>= 1).
    BlockSpectrum(double sampleRate, std::vector<Band> bands, int rows);

    // Room for the longest block that is transformed. The recorder's whole
    // numbers go to samples(); a block with a fraction in it (a hand-edited
    // line) is moved to fractions() by toFractions and goes on there.
    int32_t* samples() { return ints_.data(); }
    double* fractions() { return reals_.data(); }
    void toFractions(int n);
    static int capacity();
    // Lengths that are transformed: powers of two from 2 up to capacity().
    static bool transformable(int64_t n);

    // Transforms samples()[0 … n-1] (fractions()[0 … n-1] when `fractions`);
    // power(k) = im² + re² for k = 0 … n/2.
    bool transform(int n, bool fractions = false);

    // After transform(n): out[b] = sum of power(k) over the bins of band b,
    // in increasing k; sums[r] += mean power of the bins of row r (with as
    // many rows as bins, row r is bin r), peaks[r] raised to the largest
    // power of those bins.
    void bandPowers(int n, double* out);
    void addRows(int n, double* sums, float* peaks);

private:
    struct Plan {
        int n = 0;
        std::vector<int> bandFrom, bandTo;  // bins [from, to)
        std::vector<int> rowFrom, rowTo;
    };
    const Plan& planFor(int n);

    double rate_;
    std::vector<Band> bands_;
    int rows_;
    std::vector<int32_t> ints_;
    std::vector<double> reals_, power_;
    fft::Workspace scratch_;
    std::vector<Plan> plans_;
};
