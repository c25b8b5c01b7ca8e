/*
 * Builds a 256-entry colour table once from per-channel polynomials, turns a 0–1 fraction into a
 * table entry, fits a dB range to a set of powers, and precomputes power thresholds so that a
 * colour is found by binary search instead of a logarithm. DbScale::fitting passes its two chosen
 * powers to spanning; PowerColors reads the scale only in its constructor but keeps a reference to
 * the map, so the map must outlive it.
 */
#include "canvas/colormap.h"

#include <algorithm>
#include <cmath>

const ColorMap& ColorMap::viridis() {
    // A function-local static, so the table is built on the first call only.
    static const ColorMap map = [] {
        // A polynomial fit of the viridis table in each channel.
        static const double c[7][3] = {
            {0.2777273272234177, 0.005407344544966578, 0.3340998053353061},
            {0.1050930431085774, 1.404613529898575, 1.384590162594685},
            {-0.3308618287255563, 0.214847559468213, 0.09509516302823659},
            {-4.634230498983486, -5.799100973351585, -19.33244095627987},
            {6.228269936347081, 14.17993336680509, 56.69055260068105},
            {4.776384997670288, -13.74514537774601, -65.35303263337234},
            {-5.435455855934631, 4.645852612178535, 26.3124352495832},
        };
        ColorMap m;
        for (int i = 0; i < 256; ++i) {
            const double t = i / 255.0;
            int rgb[3];
            for (int ch = 0; ch < 3; ++ch) {
                double v = c[6][ch];
                // Horner's rule: starting from c[6], each step multiplies by t and adds the next
                // lower coefficient, giving the sum of c[k]·t^k.
                for (int k = 5; k >= 0; --k) v = v * t + c[k][ch];
                // Rounds to the nearest byte and clamps, so a fit that goes past 0 or 1 still
                // yields a valid channel.
                rgb[ch] = std::clamp(int(std::lround(v * 255.0)), 0, 255);
            }
            m.lut_[size_t(i)] = qRgb(rgb[0], rgb[1], rgb[2]);
        }
        return m;
    }();
    return map;
}

QRgb ColorMap::at(double t) const {
    // The negated test also catches NaN and negative values.
    if (!(t > 0)) return lut_[0];
    // Adding 0.5 rounds: t = 0.5 gives 127.5 + 0.5 = 128. The min keeps any t ≥ 1 on entry 255.
    return lut_[size_t(std::min(255.0, t * 255.0 + 0.5))];
}

double DbScale::unit(double db) const {
    if (std::isnan(db) || db <= low) return 0.0;
    return std::min(1.0, (db - low) / (high - low));
}

DbScale DbScale::fitting(const std::vector<float>& powers) {
    std::vector<float> levels;
    levels.reserve(powers.size());
    for (float p : powers)
        if (p > 0 && std::isfinite(p)) levels.push_back(p);
    if (levels.empty()) return {};
    // Powers order as their dB do: only the two ends are converted.
    const float top = *std::max_element(levels.begin(), levels.end());
    // Index size/100 is the 1st percentile; with fewer than 100 levels it is the smallest.
    auto floorAt = levels.begin() + std::ptrdiff_t(levels.size() / 100);
    std::nth_element(levels.begin(), floorAt, levels.end());
    return spanning(*floorAt, top);
}

DbScale DbScale::spanning(double lowPower, double highPower) {
    DbScale s;
    s.high = std::ceil(std::log10(highPower)) * 10.0;
    // Example: powers 1000 and 1000 give high = 30 and floor 30, clamped to 20, so the scale is
    // always at least 10 dB wide.
    s.low = std::clamp(std::floor(std::log10(lowPower)) * 10.0, s.high - 100.0, s.high - 10.0);
    return s;
}

PowerColors::PowerColors(const ColorMap& map, const DbScale& scale) : map_(map) {
    // ColorMap::at rounds: colour i + 1 from (i + 0.5) / 255 of the way up.
    for (size_t i = 0; i < above_.size(); ++i)
        above_[i] = std::pow(10.0, (scale.low + (double(i) + 0.5) / 255.0 * (scale.high - scale.low)) / 10.0);
}

QRgb PowerColors::at(double power) const {
    // The count of thresholds at or below the power is the colour index; at(i / 255) rounds back
    // to exactly entry i.
    const size_t i = size_t(std::upper_bound(above_.begin(), above_.end(), power) - above_.begin());
    return map_.at(double(i) / 255.0);
}
