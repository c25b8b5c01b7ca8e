#pragma once
// Arithmetic of the two level meters, run at the end of every spectrum
// display: band sums, full scales, bar levels and peak marks, the pens of
// the pen chart and its minute marks. No widgets: the windows hold their
// bars as MeterBars and the pen chart is a Canvas in pixel units.
#include <QColor>
#include <QString>
#include <array>
#include <cstdint>

class Canvas;
struct AppState;
struct SpectrumStore;

// The bars of one meter window, in twips. The window owns this state and
// shows it; it is lost when the window closes.
struct MeterBars {
    static constexpr int kMaxBars = 10;
    static constexpr int kAreaTop = 270;     // top of the bar area
    static constexpr int kFullLevel = 3915;  // height of a full-scale bar
    static constexpr int kBaseline = kAreaTop + kFullLevel;
    static constexpr int kWidth = 495;
    static constexpr int kPeakWidth = 480;
    static constexpr int kPeakHeight = 10;
    static int barLeft(int i) { return 150 + 540 * i; }

    // `count` bars in their design state: a 5-twip sliver at 4140, green.
    explicit MeterBars(int count);

    int count;
    std::array<int, kMaxBars> top{};
    std::array<int, kMaxBars> height{};
    std::array<int, kMaxBars> peakTop{};
    std::array<QColor, kMaxBars> colour{};
    QString levelMaxCaption = QStringLiteral("-");  // LLevelMax

    // Bar i shows `level`; its peak mark follows when the bar rises above it.
    void show(int i, int level);
    // Peak marks back to the current bar tops ("Reset").
    void resetPeaks();
};

// The meter state of the main window; it survives the meter windows.
class MeterLevels {
public:
    static constexpr int kBands = 11;  // band 10 has no bar but feeds the full scale
    static constexpr float kPenStep = 0.3f;
    static constexpr float kPenClearAt = 2400.0f;

    std::array<double, kBands> ValoriVUmeter{};
    std::array<double, kBands> ValoriVUmeter010{};
    std::array<int16_t, kBands> LivelloPrecedente{};
    int32_t ContaMinuti = 0;
    QString UltimoOrarioMarcato;

    struct Inputs {
        bool c512 = false;          // "512": bands of 10 bins instead of 5
        bool generaEnabled = false; // "Genera" enabled: bars gray
        QString orario;             // caption of LOrario
    };
    // The parts of the 0-100 Hz window the update reads and writes.
    struct VuMeterView {
        MeterBars& bars;
        QString& maxLevelText;  // TMaxLevel
        bool maxChecked;        // CVM "Max"
        Canvas& pens;           // PPennini, pixel units
    };

    // One meter update; `state` carries the full scales and the pen position.
    void update(const SpectrumStore& spectrum, const Inputs& in, AppState& state, VuMeterView vu,
                MeterBars& vu010);

    // Stored value of band / bin `indice` (0..10); 0 outside.
    double DammiVUmeterValue(int indice) const;
    double DammiVUmeter010Value(int indice) const;

    // Level of a value against a full scale: value / fullScale * 3915 rounded
    // halves to even. A full scale of 0 gives 0; a level beyond 16 bits (only
    // with a manual full scale far below the band sums) is held at the limit.
    static int16_t level(double value, double fullScale);
    // Band c's green, darkening from RGB(0,230,0) to RGB(0,5,0).
    static QColor bandColour(int c);
    // Pen baseline of band c on the pen chart, pixels.
    static double penBaseline(int c) { return 30.0 * (c + 1) + 25.0; }
    // The ten pen baselines (window load).
    static void drawBaselines(Canvas& pens);
    // A caption that marks a new minute: its third "."-separated field is "00".
    static bool isMinuteCaption(const QString& caption);

private:
    void update010(const SpectrumStore& spectrum, int binsPerBand, AppState& state, MeterBars& vu010);
    void minuteMark(const QString& caption, float pen, Canvas& pens);
};
