// Spectrum display, signal plot and read-out geometry on a recording
// canvas, with the texts they produce under Italian and C locales.
#include "base/numbers.h"
#include "canvas/canvas.h"
#include "signal/spectrumstore.h"
#include "spectrum/fft.h"
#include "spectrum/readout.h"
#include "spectrum/signalplot.h"
#include "spectrum/spectrumplot.h"
#include "testsupport.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

// The divisor the expected coordinates use. Heights in plot units are divided by it.
constexpr double kT = 15.0;
// 1300 / 15 + 150. A bin with zero power sits at this y; smaller y is higher on the canvas.
constexpr double kZero = 1300.0 / kT + 150.0;  // spectrum zero level, 236.67

using Op = RecordingCanvas::Op;

// Power spectrum of a sine of m cycles over 1024 samples, amplitude a.
SpectrumStore tone(int m, double a = 1.0) {
    // A sine of amplitude a with m cycles puts power (512·a)² in bins m and 1024 − m, and 0
    // elsewhere up to rounding. The transform's return value is not checked here.
    std::vector<double> re(1024), im(1024, 0.0);
    for (int i = 0; i < 1024; ++i) re[size_t(i)] = a * std::sin(2 * M_PI * m * i / 1024.0);
    fft::transform(re, im, 1024);
    SpectrumStore s;
    // Bin i of the store gets |X_i|² for every i below SpectrumStore::kBins.
    for (int i = 0; i < SpectrumStore::kBins; ++i) s.set(i, re[size_t(i)] * re[size_t(i)] + im[size_t(i)] * im[size_t(i)]);
    return s;
}

std::vector<Op> linesIn(const RecordingCanvas& c, QColor color) {
    std::vector<Op> out;
    // Keeps only lines of exactly this colour since the last clear, in drawing order.
    for (const Op& op : c.opsSinceClear())
        if (op.kind == Op::Line && op.color == color) out.push_back(op);
    return out;
}

// Each test gets a fresh 382×251 black canvas in spectrum units. maxvaluefft carries over between
// draws within one test, and draw may raise it.
class SpectrumDisplay : public ::testing::Test {
protected:
    TestEnvironment env;
    RecordingCanvas canvas{{382, 251}, Qt::black, CanvasUnits::spectrum()};
    double maxvaluefft = 0;
    SpectrumPlot::Options opts;

    SpectrumPlot::Result draw(const SpectrumStore& s) { return SpectrumPlot::draw(canvas, s, opts, maxvaluefft); }
    // The trace colour depends on opts.live.
    std::vector<Op> trace() { return linesIn(canvas, SpectrumPlot::traceColor(opts.live)); }
};

TEST_F(SpectrumDisplay, ToneReachesTheTopAtItsBinInAutomaticMode) {
    for (int m : {1, 10, 100, 256}) {
        SCOPED_TRACE(m);
        const SpectrumPlot::Result r = draw(tone(m));
        ASSERT_TRUE(r.drawn);
        EXPECT_EQ(r.maxValueText, QStringLiteral("262144"));  // (512 * 1)^2
        const auto segs = trace();
        ASSERT_EQ(segs.size(), 257u);
        // Segment i ends at bin i; the first one comes in from x = -1 at bin 1's height.
        EXPECT_EQ(segs[0].a.x(), -1.0);
        EXPECT_DOUBLE_EQ(segs[0].a.y(), segs[1].b.y());
        for (int i = 0; i <= 256; ++i) {
            EXPECT_EQ(segs[size_t(i)].b.x(), double(i));
            // Full scale is the largest bin, so the tone's bin reaches y = kZero − 2500/kT =
            // 236.67 − 166.67 = 70. Every other bin stays on the zero level.
            const double want = i == m ? 70.0 : kZero;
            EXPECT_NEAR(segs[size_t(i)].b.y(), want, 1e-6) << i;
            if (i > 0) {
                // Each segment starts where the previous one ended, so the trace is one unbroken
                // polyline over bins 0 to 256.
                EXPECT_EQ(segs[size_t(i)].a, segs[size_t(i - 1)].b);
            }
        }
    }
    // After all four tones, the largest power seen is 262144.
    EXPECT_DOUBLE_EQ(maxvaluefft, 262144.0);
}

TEST_F(SpectrumDisplay, FixedFullScaleScalesAndOverflowsTheCanvas) {
    opts.autoscale = false;
    opts.maxValueText = QStringLiteral("10000");
    SpectrumStore s;
    s.set(3, 5000);
    s.set(4, 20000);
    const auto r = draw(s);
    ASSERT_TRUE(r.drawn);
    EXPECT_EQ(r.maxValueText, QStringLiteral("10000"));
    const auto segs = trace();
    ASSERT_EQ(segs.size(), 257u);
    // Height is (2500/kT)·value/full scale. 5000/10000·2500 = 1250 and 20000/10000·2500 = 5000,
    // both divided by kT.
    EXPECT_NEAR(segs[3].b.y(), kZero - 1250.0 / kT, 1e-9);
    EXPECT_NEAR(segs[4].b.y(), kZero - 5000.0 / kT, 1e-9);
    // 236.67 − 333.33 gives about −96.7.
    EXPECT_LT(segs[4].b.y(), 0.0);  // above the top edge: the canvas clips it
    EXPECT_NEAR(segs[5].b.y(), kZero, 1e-9);  // a bin never written counts as 0
}

TEST_F(SpectrumDisplay, FixedFullScaleTextIsReadAndRoundedInTheLocale) {
    opts.autoscale = false;
    SpectrumStore s;
    s.set(1, 1.0);
    // The comma is read as the decimal separator under the locale the environment sets. The shown
    // text rounds half away from zero, so 10000.7 becomes 10001 and, below, 20000.5 becomes 20001.
    // maxvaluefft keeps the unrounded value.
    opts.maxValueText = QStringLiteral("10000,7");
    EXPECT_EQ(draw(s).maxValueText, QStringLiteral("10001"));
    EXPECT_DOUBLE_EQ(maxvaluefft, 10000.7);
    QLocale::setDefault(QLocale::c());
    opts.maxValueText = QStringLiteral("20000.5");
    EXPECT_EQ(draw(s).maxValueText, QStringLiteral("20001"));
    EXPECT_DOUBLE_EQ(maxvaluefft, 20000.5);
}

TEST_F(SpectrumDisplay, NoUsableFullScaleDrawsOnlyTheGrid) {
    struct Case { const char* name; bool autoscale; const char* text; bool written; std::optional<QString> shown; };
    const Case cases[] = {
        {"no spectrum yet", true, "10000", false, QStringLiteral("0")},
        {"all-zero spectrum", true, "10000", true, QStringLiteral("0")},
        {"fixed 0", false, "0", true, QStringLiteral("0")},
        {"fixed text", false, "abc", true, std::nullopt},
        {"fixed empty", false, "", true, std::nullopt},
    };
    // None of these cases has a full scale above zero that can be used. Unparsable fixed text
    // leaves the caption as it was (nullopt), the others show 0, and maxvaluefft is never changed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpectrumStore s;
        // The fixed-scale cases write 7 into every bin, so the data could be drawn and only the
        // full scale stops it.
        if (c.written)
            for (int i = 0; i < SpectrumStore::kBins; ++i) s.set(i, c.autoscale ? 0.0 : 7.0);
        opts.autoscale = c.autoscale;
        opts.maxValueText = QString::fromLatin1(c.text);
        const double before = maxvaluefft;
        const auto r = draw(s);
        EXPECT_FALSE(r.drawn);
        EXPECT_EQ(r.maxValueText, c.shown);
        EXPECT_EQ(maxvaluefft, before);
        EXPECT_TRUE(trace().empty());
        // The grid is 63 lines (52 dark plus 11 light), drawn twice.
        EXPECT_EQ(canvas.opsSinceClear().size(), 2u * 63u);  // the grid, twice
    }
}

TEST_F(SpectrumDisplay, StemsColoursAndGrid) {
    opts.stems = true;
    draw(tone(20));
    auto stems = linesIn(canvas, QColor(0, 0, 255));
    ASSERT_EQ(stems.size(), 257u);
    for (int i = 0; i <= 256; ++i) {
        EXPECT_EQ(stems[size_t(i)].a.x(), double(i));
        // Each stem runs from the bin's height down to 2 units above the zero level.
        EXPECT_EQ(stems[size_t(i)].b, QPointF(i, kZero - 2.0));
    }
    EXPECT_NEAR(stems[20].a.y(), 70.0, 1e-9);

    // Gray for both when "Genera" is enabled; no grid without "Assi".
    opts.live = false;
    // The total of 257 lines, all grey, shows that stems replace the trace and that no grid is
    // drawn.
    opts.axes = false;
    draw(tone(20));
    EXPECT_EQ(linesIn(canvas, QColor(127, 127, 127)).size(), 257u);
    EXPECT_EQ(canvas.opsSinceClear().size(), 257u);

    // The grid: 52 dark lines every 5 bins, every fifth again lighter.
    RecordingCanvas g({382, 251}, Qt::black, CanvasUnits::spectrum());
    // Dark lines at every 5 bins from 0 to 255 (52 of them), each spanning y 0 to 300. Lighter
    // ones at every 25 bins from 0 to 250 (11 of them).
    SpectrumPlot::drawGrid(g);
    const auto dark = linesIn(g, QColor(17, 17, 17));
    const auto light = linesIn(g, QColor(57, 57, 57));
    ASSERT_EQ(dark.size(), 52u);
    ASSERT_EQ(light.size(), 11u);
    EXPECT_EQ(dark.back().a, QPointF(255, 0));
    EXPECT_EQ(dark.back().b, QPointF(255, 300));
    EXPECT_EQ(light.back().a.x(), 250.0);
}

TEST_F(SpectrumDisplay, PeakComesFromBins0To512OnlyAndMaxOnlyGrows) {
    SpectrumStore s;
    // Full scale comes from bins 0 to 512, so bin 400 sets it at 900 while bin 513 is ignored.
    s.set(400, 900.0);   // counts for the scale, not drawn
    s.set(513, 5000.0);  // beyond the peak range
    s.set(100, 300.0);
    auto r = draw(s);
    EXPECT_EQ(r.fullScale.value, 900.0);
    EXPECT_EQ(r.maxValueText, QStringLiteral("900"));
    // 2500/kT·300/900 = 55.56 above the zero level, so y is about 181.11.
    EXPECT_NEAR(trace()[100].b.y(), kZero - (2500.0 / kT) * 300.0 / 900.0, 1e-9);
    // Nothing is drawn right of bin 256, although bin 400 sets the scale.
    for (const Op& op : canvas.opsSinceClear()) EXPECT_LE(op.b.x(), 256.0);

    maxvaluefft = 5000;
    draw(s);
    // A later peak of 900 does not lower the 5000 already held.
    EXPECT_EQ(maxvaluefft, 5000.0);
}

// --- signal plot -----------------------------------------------------------

class SignalPlotTest : public ::testing::Test {
protected:
    TestEnvironment env;
    RecordingCanvas canvas{{1340, 203}};
    SignalPlot plot;
    SignalPlot::Inputs in;
    // Index 0 is never drawn. The trace runs over samples 1 to 1024.
    std::array<double, 1025> samples{};

    // plot persists across draws, and its SoloPunti switch selects stems.
    SignalPlot::Captions draw() { return plot.draw(canvas, samples, in); }
    std::vector<Op> trace() { return linesIn(canvas, SignalPlot::traceColor()); }
};

// 1450 / 15. The zero line lies at this y.
constexpr double kSigZero = 1450.0 / kT;  // 96.67

TEST_F(SignalPlotTest, AllZeroBlockInAutomaticMode) {
    in.offsetText = QStringLiteral("-225");
    const auto c = draw();
    EXPECT_EQ(c.reference, QStringLiteral("0,00"));
    EXPECT_EQ(c.level, QStringLiteral("0,00uV"));
    // The shown value is the sample minus the offset: 0 − (−225) = 225. With no positive sample,
    // the full scale falls back to 1e-9.
    EXPECT_EQ(c.maxData, QStringLiteral("225"));
    EXPECT_EQ(c.minData, QStringLiteral("225"));
    EXPECT_EQ(c.fullScale, 1e-9);
    const auto zero = linesIn(canvas, QColor(255, 0, 0));
    ASSERT_EQ(zero.size(), 1u);
    EXPECT_EQ(zero[0].a, QPointF(0, kSigZero));
    EXPECT_EQ(zero[0].b, QPointF(10000, kSigZero));
    const auto segs = trace();
    ASSERT_EQ(segs.size(), 1023u);
    for (const Op& s : segs) {
        EXPECT_FLOAT_EQ(float(s.a.y()), float(kSigZero));
        EXPECT_FLOAT_EQ(float(s.b.y()), float(kSigZero));
    }
}

TEST_F(SignalPlotTest, TraceGeometryAndAutomaticScale) {
    for (int i = 0; i < 1025; ++i) samples[size_t(i)] = 100.0 * std::sin(2 * M_PI * 3 * i / 1024.0);
    samples[7] = 150.0;   // the largest sample is the full scale
    samples[9] = -150.0;
    in.offsetText = QStringLiteral("-225");
    const auto c = draw();
    EXPECT_EQ(c.fullScale, 150.0);
    // The reference is full scale / 1023 · 5000 = 150/1023·5000 = 733.14, which is 0.733 V. The
    // shown maximum is 150 + 225 = 375 and the minimum −150 + 225 = 75.
    EXPECT_EQ(c.reference, QStringLiteral("733,14"));  // 150 / 1023 * 5000
    EXPECT_EQ(c.level, QStringLiteral("0,733V"));
    EXPECT_EQ(c.maxData, QStringLiteral("375"));
    EXPECT_EQ(c.minData, QStringLiteral("75"));
    const auto segs = trace();
    ASSERT_EQ(segs.size(), 1023u);
    // Each segment spans one pixel ending at 1.48 i; the first starts at 1.96.
    EXPECT_FLOAT_EQ(float(segs[0].a.x()), 1.96f);
    // Segment k ends at sample k + 2, at x = 1.48·(k + 2), so the last one ends at 1.48·1024 =
    // 1515.52.
    EXPECT_FLOAT_EQ(float(segs.back().b.x()), 1515.52f);
    for (size_t k = 0; k < segs.size(); ++k) {
        const int i = int(k) + 2;
        EXPECT_EQ(float(segs[k].b.x()), 1.48f * float(i));
        EXPECT_EQ(float(segs[k].a.x()), 1.48f * float(i) - 1.0f);
        if (k > 0) {
            EXPECT_EQ(segs[k].a.y(), segs[k - 1].b.y());
        }
    }
    // A sample equal to F lies 950 / t above the zero line, -F as far below.
    EXPECT_FLOAT_EQ(float(segs[5].b.y()), float(kSigZero - 950.0 / kT));
    EXPECT_FLOAT_EQ(float(segs[7].b.y()), float(kSigZero + 950.0 / kT));
    EXPECT_FLOAT_EQ(float(segs[0].a.y()), float(kSigZero - (950.0 / kT) / 150.0 * samples[1]));
}

TEST_F(SignalPlotTest, NegativeBlockHasNoPositiveFullScale) {
    samples.fill(-40.0);
    in.offsetText = QStringLiteral("10");
    const auto c = draw();
    EXPECT_EQ(c.fullScale, 1e-9);
    // The expected maximum is 0 − 10 = −10, although every sample is −40. With the full scale at
    // 1e-9, −40 maps about 2.5e12 units below the zero line.
    EXPECT_EQ(c.maxData, QStringLiteral("-10"));
    EXPECT_EQ(c.minData, QStringLiteral("-50"));
    for (const Op& s : trace()) EXPECT_GT(s.b.y(), 1e9);  // far below the canvas
}

TEST_F(SignalPlotTest, OffsetThatIsNotANumberCountsAsZero) {
    samples[3] = 12.5;
    samples[4] = -3.0;
    // 99999 is expected to leave the shown values unchanged, the same as text that does not parse.
    for (const char* text : {"abc", "", "99999"}) {
        SCOPED_TRACE(text);
        in.offsetText = QString::fromLatin1(text);
        const auto c = draw();
        EXPECT_EQ(c.maxData, QStringLiteral("12,5"));
        EXPECT_EQ(c.minData, QStringLiteral("-3"));
    }
}

TEST_F(SignalPlotTest, MillivoltReference) {
    in.autoscale = false;
    in.offsetText = QStringLiteral("-225");
    samples[2] = 30.0;
    struct Case { const char* text; const char* level; double f; };
    // Manual full scale is reference (mV) · 1023/5000: 150 gives 30.69, 50 gives 10.23, 0.001
    // gives 0.0002046, and unparsable text gives 1e-9. The level caption picks V, mV or uV by
    // size.
    for (const Case c : {Case{"150", "0,150V", 30.69}, Case{"50", "50,00mV", 10.23},
                         Case{"0,001", "1,00uV", 0.0002046}, Case{"abc", "0,00uV", 1e-9}}) {
        SCOPED_TRACE(c.text);
        in.referenceText = QString::fromLatin1(c.text);
        const auto cap = draw();
        EXPECT_EQ(cap.level, QString::fromLatin1(c.level));
        EXPECT_NEAR(cap.fullScale, c.f, 1e-12);
        EXPECT_FALSE(cap.reference.has_value());
        EXPECT_EQ(cap.maxData, QStringLiteral("30"));  // no offset in this mode
        EXPECT_EQ(cap.minData, QStringLiteral("0"));
    }
    QLocale::setDefault(QLocale::c());
    in.referenceText = QStringLiteral("50");
    EXPECT_EQ(draw().level, QStringLiteral("50.00mV"));
}

TEST_F(SignalPlotTest, StemsFromSampleOne) {
    plot.SoloPunti = true;
    // Not drawn, but it still sets the automatic full scale. The stem at sample 1 is scaled by
    // 10/500.
    samples[0] = 500;  // never drawn
    samples[1] = 10;
    draw();
    const auto stems = linesIn(canvas, SignalPlot::stemColor());
    ASSERT_EQ(stems.size(), 1024u);
    // Stem i stands vertically at x = 1.48·i and rises from the zero line.
    EXPECT_FLOAT_EQ(float(stems[0].a.x()), 1.48f);
    EXPECT_EQ(stems[0].a.x(), stems[0].b.x());
    EXPECT_FLOAT_EQ(float(stems[0].b.y()), float(kSigZero));
    EXPECT_FLOAT_EQ(float(stems[0].a.y()), float(kSigZero - 950.0 / kT / 500.0 * 10.0));
    EXPECT_TRUE(trace().empty());
}

// --- read-out ---------------------------------------------------------------

TEST(ReadOut, PlacesTheBoxAndFormatsInTheLocale) {
    TestEnvironment env;
    std::array<double, 1025> values{};
    values[10] = 1234.5678;
    values[300] = 2.0;
    // The value is read from the entry at the pointer's bin: values[10] here, values[300] below.
    // The box sits 50 above the pointer and 10 to its right below x = 200, or 35 to its left from
    // 200 on (200 → 165).
    auto r = readOutAt({10.4, 120}, values);
    EXPECT_EQ(r.frequency, QStringLiteral("10,4"));
    EXPECT_EQ(r.value, QStringLiteral("1234,568"));
    EXPECT_DOUBLE_EQ(r.topLeft.x(), 20.4);
    EXPECT_DOUBLE_EQ(r.topLeft.y(), 70.0);

    r = readOutAt({300, 60}, values);
    EXPECT_EQ(r.frequency, QStringLiteral("300,0"));
    EXPECT_EQ(r.value, QStringLiteral("2,000"));

    EXPECT_DOUBLE_EQ(readOutAt({199.9, 0}, values).topLeft.x(), 209.9);
    EXPECT_DOUBLE_EQ(readOutAt({200, 0}, values).topLeft.x(), 165.0);
    // Outside the values: the frequency shows, the value caption is kept.
    EXPECT_FALSE(readOutAt({-0.5, 0}, values).value.has_value());
    EXPECT_FALSE(readOutAt({1025, 0}, values).value.has_value());

    QLocale::setDefault(QLocale::c());
    r = readOutAt({10.4, 0}, values);
    EXPECT_EQ(r.frequency, QStringLiteral("10.4"));
    EXPECT_EQ(r.value, QStringLiteral("1234.568"));
}

TEST(ReadOut, ValueTooWideForTheBoxTurnsToExponentForm) {
    TestEnvironment env;
    auto chars = [](const QString& t) { return int(t.size()); };  // one unit per character
    struct Case { double v; int room; const char* text; };
    // Each case is a value, the room available measured in characters, and the text expected in
    // that room.
    const Case cases[] = {
        {1234.5678, 8, "1234,568"},                    // fits as it is
        {1097398190080.0, 12, "1,097398E+12"},          // the most decimals that fit
        {1097398190080.0, 8, "1,10E+12"},
        {1097398190080.0, 3, "1E+12"},                  // nothing fits: the shortest form
        {-0.0004, 6, "-0,000"},
    };
    // The starting text uses the three-decimal pattern. It is kept when it fits, otherwise
    // exponent form with as many decimals as the room allows, down to none.
    for (const Case& c : cases)
        EXPECT_EQ(fitReadOutValue(c.v, num::format(c.v, QStringLiteral("0.000")), c.room, chars), QString::fromUtf8(c.text))
            << c.v << " in " << c.room;
}

// --- canvas batches (used by both plots) ------------------------------------

TEST(CanvasBatch, DrawsTheSamePixelsAsSeparatePaintersAndReportsOnce) {
    TestEnvironment env;
    struct L { QPoint a, b; QColor c; };
    // The segments cover vertical, horizontal, reversed, diagonal, single-point and off-canvas
    // lines, plus ends beyond the image edges, which must be clipped.
    const std::vector<L> segs = {
        {{3, 2}, {3, 40}, QColor(17, 17, 17)},      // vertical
        {{10, 45}, {10, -20}, QColor(57, 57, 57)},  // vertical, beyond the top
        {{-5, 30}, {80, 30}, QColor(255, 0, 0)},    // horizontal across both edges
        {{70, 12}, {20, 12}, QColor(0, 0, 255)},    // right to left
        {{5, 5}, {60, 33}, QColor(0, 255, 0)},      // diagonal
        {{61, 33}, {62, 31}, QColor(0, 255, 0)},    // short diagonal
        {{40, 40}, {40, 40}, QColor(1, 2, 3)},      // one point
        {{100, 10}, {100, 20}, QColor(9, 9, 9)},    // outside
    };
    QImage ref(64, 48, QImage::Format_RGB32);
    ref.fill(Qt::black);
    {
        QPainter p(&ref);
        for (const L& l : segs) {
            // The reference is a 1-pixel square-capped pen, drawn one line at a time with
            // QPainter.
            p.setPen(QPen(l.c, 1, Qt::SolidLine, Qt::SquareCap));
            p.drawLine(l.a, l.b);
        }
    }
    ImageCanvas single({64, 48}, Qt::black, CanvasUnits::pixels());
    ImageCanvas batched({64, 48}, Qt::black, CanvasUnits::pixels());
    int changes = 0;
    // Counts change notifications from the batched canvas.
    batched.setOnChange([&] { ++changes; });
    for (const L& l : segs) single.line(l.a, l.b, l.c);
    {
        Canvas::Batch outer(batched);
        batched.line({1, 1}, {50, 40}, Qt::white);
        // The clear inside the batch wipes the white line, so only the segments drawn after it
        // remain.
        batched.clear();  // a clear inside the batch erases what came before
        Canvas::Batch inner(batched);
        for (const L& l : segs) batched.line(l.a, l.b, l.c);
        // No notification is sent while a batch is still open, even with a second batch nested
        // inside.
        EXPECT_EQ(changes, 0);
    }
    // One notification in total, sent when the outer batch ends.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(single.image(), ref);
    // Batched and unbatched drawing match the QPainter reference pixel for pixel.
    EXPECT_EQ(batched.image(), ref);
}

}  // namespace
