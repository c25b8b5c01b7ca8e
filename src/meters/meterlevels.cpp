/*
 * Computes the meter levels from the spectrum each cycle and drives both bar sets and the pen
 * chart. update sums bins into bands, raises the full scale, and turns each sum into a bar level
 * through level. It then draws one pen segment per band from the previous level, marks minutes and
 * advances the pen. update010 does the same per bin for the 0–10 Hz bars and is called once, from
 * band 0. ValoriVUmeter, ValoriVUmeter010, LivelloPrecedente, ContaMinuti and UltimoOrarioMarcato
 * keep their values between calls.
 */
#include "meters/meterlevels.h"

#include "signal/appstate.h"
#include "base/numbers.h"
#include "canvas/canvas.h"
#include "signal/spectrumstore.h"

#include <cmath>
#include <limits>

MeterBars::MeterBars(int n) : count(n) {
    top.fill(4140);
    height.fill(5);
    peakTop.fill(4140);
    colour.fill(QColor(0, 255, 0));
}

void MeterBars::show(int i, int level) {
    if (i < 0 || i >= count) return;
    // top = kAreaTop + (kFullLevel − level). Level 0 puts the top at the bottom of the area, and
    // level kFullLevel puts it at kAreaTop. The peak keeps the smallest top seen, which is the
    // highest bar.
    top[size_t(i)] = kAreaTop - level + kFullLevel;
    if (top[size_t(i)] < peakTop[size_t(i)]) peakTop[size_t(i)] = top[size_t(i)];
    height[size_t(i)] = level;
}

void MeterBars::resetPeaks() { peakTop = top; }

int16_t MeterLevels::level(double value, double fullScale) {
    // Example: half the full scale gives kFullLevel / 2. A full scale of 0 gives an infinity or
    // NaN, which returns 0. A value beyond 16 bits saturates.
    const double x = value / fullScale * MeterBars::kFullLevel;
    if (!std::isfinite(x)) return 0;
    if (const auto l = num::toInt16(x)) return *l;
    return x > 0 ? std::numeric_limits<int16_t>::max() : std::numeric_limits<int16_t>::min();
}

// Band 0 gets green 230 and band 9 gets 5, so the bands darken upward.
QColor MeterLevels::bandColour(int c) { return QColor(0, 255 - 25 * (c + 1), 0); }

void MeterLevels::drawBaselines(Canvas& pens) {
    for (int i = 0; i < 10; ++i) {
        const double y = penBaseline(i);
        pens.line({0, y}, {500, y}, QColor(227, 227, 227));
    }
}

bool MeterLevels::isMinuteCaption(const QString& caption) {
    const QStringList fields = caption.split(u'.');
    // Example: "12.34.00" is a minute caption; "12.34" and "12.34.05" are not.
    return fields.size() >= 3 && fields[2] == QStringLiteral("00");
}

double MeterLevels::DammiVUmeterValue(int indice) const {
    return (indice >= 0 && indice < kBands) ? ValoriVUmeter[size_t(indice)] : 0.0;
}

double MeterLevels::DammiVUmeter010Value(int indice) const {
    return (indice >= 0 && indice < kBands) ? ValoriVUmeter010[size_t(indice)] : 0.0;
}

void MeterLevels::update(const SpectrumStore& s, const Inputs& in, AppState& state, VuMeterView vu,
                         MeterBars& vu010) {
    // Band j covers bins w*j to w*j + w − 1; with c512 band 9 ends at bin 99.
    const int w = in.c512 ? 10 : 5;  // bins per band
    auto bandSum = [&](int j) {
        double sum = 0;
        for (int b = w * j; b < w * (j + 1); ++b) sum += s.value(b);
        return sum;
    };

    // Full scale: any band sum above it raises it; "Max" reads it back from
    // the box, which holds the last raise or what the user typed.
    for (int j = 0; j < kBands; ++j) {
        const double sum = bandSum(j);
        if (state.maxvaluemeter < sum) {
            state.maxvaluemeter = sum;
            vu.maxLevelText = num::toText(sum);
        }
        // With Max checked, every band reads the box back. After a raise, the box already holds
        // the raised sum.
        if (vu.maxChecked) {
            if (const auto typed = num::toDouble(vu.maxLevelText)) state.maxvaluemeter = *typed;
        }
    }
    vu.bars.levelMaxCaption = u'-' + num::format(state.maxvaluemeter, QStringLiteral("0"));

    const float pen = state.PuntPenninoCnt;
    for (int c = 0; c < kBands; ++c) {
        // update010 runs only once per cycle, before band 0 is drawn.
        if (c == 0) update010(s, w, state, vu010);
        const double sum = bandSum(c);
        // The full scale already includes this cycle's raises. Unless Max overrode it, each sum is
        // at or below it, so L is at most kFullLevel.
        const int16_t L = level(sum, state.maxvaluemeter);
        ValoriVUmeter[size_t(c)] = sum;
        if (c < vu.bars.count) {
            vu.bars.show(c, L);
            vu.bars.colour[size_t(c)] = in.generaEnabled ? QColor(127, 127, 127) : bandColour(c);
            const double y = penBaseline(c);
            // The segment runs from the pen x back 0.3 units to the previous level, rising L/100
            // above the band's baseline.
            vu.pens.line({double(pen), y - L / 100.0},
                         {double(pen) - 0.3, y - LivelloPrecedente[size_t(c)] / 100.0}, bandColour(c));
        }
        // Called for every band, but the UltimoOrarioMarcato check lets each minute caption draw
        // only once.
        minuteMark(in.orario, pen, vu.pens);
        LivelloPrecedente[size_t(c)] = L;
    }

    // The pen position is single precision, advanced by a double step.
    state.PuntPenninoCnt = float(double(state.PuntPenninoCnt) + 0.3);
    if (state.PuntPenninoCnt > kPenClearAt) {
        vu.pens.clear();
        state.PuntPenninoCnt = 0;
    }
}

void MeterLevels::update010(const SpectrumStore& s, int bins, AppState& state, MeterBars& vu010) {
    for (int b = 0; b < bins; ++b) {
        // Only this rise and the window's Reset change the 0–10 Hz full scale.
        if (state.maxvaluemeter_010hz < s.value(b)) {
            state.maxvaluemeter_010hz = s.value(b);
            vu010.levelMaxCaption = u'-' + num::format(state.maxvaluemeter_010hz, QStringLiteral("0"));
        }
    }
    for (int b = 0; b < bins; ++b) {
        const int16_t L = level(s.value(b), state.maxvaluemeter_010hz);
        ValoriVUmeter010[size_t(b)] = s.value(b);
        vu010.show(b, L);  // bins without a bar only keep their value
    }
}

void MeterLevels::minuteMark(const QString& caption, float pen, Canvas& pens) {
    if (caption == UltimoOrarioMarcato || !isMinuteCaption(caption)) return;
    pens.line({double(pen), 0}, {double(pen), 1000}, QColor(100, 100, 100));
    ++ContaMinuti;
    // The label starts 10 units left of the line, rounded, and odd and even minute counts
    // alternate between y 25 and 5.
    const double x = std::nearbyint(double(pen) - 10.0);
    const double y = (ContaMinuti % 2 == 0) ? 5.0 : 25.0;
    // Drops the last three characters, so "12.34.00" prints as "12.34".
    pens.text({x, y}, caption.left(caption.size() - 3), Qt::black);
    UltimoOrarioMarcato = caption;
}
