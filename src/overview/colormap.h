#pragma once
// Colours for levels: a perceptual colour map (viridis) whose lightness
// rises steadily from dark violet through teal to yellow, so that equal
// steps of level look like equal steps of colour and the picture still
// reads in grey. Shared by the day overview and any waterfall display.
#include <QRgb>
#include <array>
#include <vector>

class ColorMap {
public:
    static const ColorMap& viridis();
    // t in [0, 1] (clamped; NaN is 0).
    QRgb at(double t) const;

private:
    ColorMap() = default;
    std::array<QRgb, 256> lut_{};
};

// The range of levels in dB that the colour map spans.
struct DbScale {
    double low = 0;
    double high = 10;

    // 0 at low, 1 at high, clamped; minus infinity (zero power) is 0.
    double unit(double db) const;
    // From the 1st percentile to the largest of the powers (not dB; zeros
    // and non-finite values ignored), widened to whole 10 dB, 10 to 100 dB wide.
    static DbScale fitting(const std::vector<float>& powers);
};
