#pragma once
// The spectrum of one block as the analysis window computes it, and what
// the overview takes from it: the power in each band and the mean power in
// each spectrogram row. One per worker thread; the block's samples are
// written straight into samples().
#include "overview/bands.h"

#include <cstdint>
#include <vector>

class BlockSpectrum {
public:
    // rows: spectrogram rows over 0 … half the sample rate (>= 1).
    BlockSpectrum(double sampleRate, std::vector<Band> bands, int rows);

    // Room for the longest block that is transformed.
    double* samples() { return re_.data(); }
    static int capacity();
    // Lengths that are transformed: powers of two from 2 up to capacity().
    static bool transformable(int64_t n);

    // Transforms samples()[0 … n-1]; power(k) = im² + re² for k = 0 … n/2.
    bool transform(int n);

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
    std::vector<double> re_, im_, power_;
    std::vector<Plan> plans_;
};
