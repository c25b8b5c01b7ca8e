#pragma once
// Colours for levels: a perceptual colour map (viridis) whose lightness
// rises steadily from dark violet through teal to yellow, so that equal
// steps of level look like equal steps of colour and the picture still
// reads in grey. Shared by the day overview and the live waterfall.
#include <QRgb>
#include <array>
#include <vector>

class ColorMap {
public:
    static constexpr int kColors = 256;
    static const ColorMap& viridis();
    // t in [0, 1] (clamped; NaN is 0).
    QRgb at(double t) const;

private:
    ColorMap() = default;
    std::array<QRgb, kColors> lut_{};
};

struct DbScale;

// The colour of a power (not dB) on a map over a dB scale: the dB steps
// between the map's colours turned into powers once, so that a picture of
// hundreds of thousands of cells takes no logarithm per cell.
class PowerColors {
public:
    PowerColors(const ColorMap& map, const DbScale& scale);
    QRgb at(double power) const;

private:
    const ColorMap& map_;
    std::array<double, 255> above_{};  // power from which colour i + 1 applies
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
    // From the level of lowPower down and of highPower up to whole 10 dB,
    // 10 to 100 dB wide (cut at the bottom). Both powers above 0.
    static DbScale spanning(double lowPower, double highPower);
};
