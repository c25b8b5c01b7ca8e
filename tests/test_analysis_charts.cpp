// The analysis window's two charts on a recording canvas in the units of
// the chart canvas (one bin across, 15 twips down, t = 15): the band chart's
// columns, wrap, time marks, full scale and hidden bands; the spectrum
// view's growing full scale, "ValMax", trace, stems, grid and labels.
#include "analysis/analisistate.h"
#include "analysis/serieschart.h"
#include "analysis/spectrumchart.h"
#include "canvas/canvas.h"
#include "testsupport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

using Op = RecordingCanvas::Op;

const QColor kText(128, 255, 128);

std::vector<Op> coloured(const std::vector<Op>& ops, const QColor& c) {
    std::vector<Op> out;
    for (const Op& op : ops)
        if (op.kind == Op::Line && op.color == c) out.push_back(op);
    return out;
}

class ChartTest : public ::testing::Test {
protected:
    TestEnvironment env;  // t = 15 before the canvas takes its units
    RecordingCanvas canvas{{1353, 257}, Qt::black, CanvasUnits::spectrum()};
    std::unique_ptr<AnalisiState> s = std::make_unique<AnalisiState>();
    std::array<QColor, 32> colours;
    SeriesChart::Inputs series;
    QColor textColour = kText;

    void SetUp() override {
        s->BandaVisibile.fill(true);
        for (int k = 0; k < 32; ++k) colours[size_t(k)] = QColor(k, 100, 200);
        series = {};
        series.tn = "1024";
        series.acqSec = "1024";
        series.secondsPerMark = "60";
        series.bands = "10";
        series.step = "3";
        series.maxValue = "1000000";
        series.time = "10:00:00";
        series.colours = colours;
        series.textColour = kText;
    }
    QString column() { return SeriesChart::DisegnaSerie(canvas, *s, series); }
    // The segments of band k since the canvas was reset.
    std::vector<Op> band(int k) { return coloured(canvas.ops(), colours[size_t(k)]); }
};

// Band chart --------------------------------------------------------------

// Defaults: one column every 3 units, a grey mark with the time at the
// bottom every 61st column (more than 60 seconds of data), the chart
// cleared when a column would start beyond x = 450 (151 columns a screen).
TEST_F(ChartTest, MarksEvery61stColumnAndWrapAfterTheRightEdge) {
    s->Potenza[0] = 100;
    std::vector<int> marked, cleared;
    for (int i = 0; i < 400; ++i) {
        canvas.reset();
        const int x = s->ColonnaSerie;
        column();
        for (const Op& op : canvas.ops()) {
            if (op.kind == Op::Clear) cleared.push_back(i);
            if (op.kind == Op::Line && op.color == SeriesChart::markColour()) {
                marked.push_back(i);
                EXPECT_EQ(op.a, QPointF(x, 0));
                EXPECT_EQ(op.b, QPointF(x, 300));
            }
            if (op.kind == Op::Text) {
                EXPECT_EQ(op.text, "10:00:00");
                EXPECT_EQ(op.color, kText);
                EXPECT_NEAR(op.pa.x(), 3.0 * x, 1e-9);  // device pixels, 3 a unit
                EXPECT_NEAR(op.pa.y(), 240, 1e-9);
            }
        }
        const auto segment = band(0);
        ASSERT_EQ(segment.size(), 1u) << i;
        EXPECT_EQ(segment[0].b.x(), 3 * (i % 151)) << i;
    }
    EXPECT_EQ(marked, (std::vector<int>{60, 121, 182, 243, 304, 365}));
    EXPECT_EQ(cleared, (std::vector<int>{151, 302}));
    // After a wrap the first segment comes in from x = -3.
    EXPECT_EQ(s->ColonnaSerie, 3 * (400 - 302));
}

// Every column is scaled to its largest visible band, which reaches
// 2500 / t above the baseline at y = 240.
TEST_F(ChartTest, AutoscaleAndValMax) {
    for (int k = 0; k < 10; ++k) s->Potenza[size_t(k)] = 100.0 * (k + 1);
    s->Potenza[12] = 1e9;  // beyond TElementiSerie: never counted
    EXPECT_EQ(column(), "1000");
    for (int k = 0; k < 10; ++k) EXPECT_NEAR(band(k).at(0).b.y(), 240 - 166.6667 * (k + 1) / 10, 1e-3) << k;
    EXPECT_TRUE(band(12).empty());

    // Band 9 hidden: band 8 is the largest.
    s->BandaVisibile[9] = false;
    canvas.reset();
    EXPECT_EQ(column(), "900");
    EXPECT_NEAR(band(8).at(0).b.y(), 240 - 166.6667, 1e-3);
    EXPECT_TRUE(band(9).empty());

    // "ValMax": 1000 reaches 73.3, 2000 goes above the top; the box text
    // is read in the user's locale and comes back formatted "0".
    struct { QLocale locale; const char* max; const char* shown; double y0; } cases[] = {
        {QLocale(QLocale::Italian, QLocale::Italy), "1000", "1000", 240 - 166.6667},
        {QLocale(QLocale::Italian, QLocale::Italy), "2000,5", "2001", 240 - 166.6667 * 1000 / 2000.5},
        {QLocale::c(), "2000.5", "2001", 240 - 166.6667 * 1000 / 2000.5},
        {QLocale::c(), "500", "500", 240 - 333.3333},
    };
    series.autoscale = false;
    s->Potenza[0] = 1000;
    for (const auto& c : cases) {
        QLocale::setDefault(c.locale);
        series.maxValue = c.max;
        canvas.reset();
        EXPECT_EQ(column(), c.shown) << c.max;
        EXPECT_NEAR(band(0).at(0).b.y(), c.y0, 1e-3) << c.max;
        EXPECT_NEAR(s->AltezzaPrecedente[0], c.y0 - 240.0, 1e-3) << c.max;
    }
}

// A hidden band keeps its height; shown again, its next segment starts there.
TEST_F(ChartTest, HiddenBandResumesFromItsOldHeight) {
    s->Potenza[0] = 1000;  // fixes the scale
    s->Potenza[3] = 500;
    column();
    const double before = band(3).at(0).b.y();
    s->BandaVisibile[3] = false;
    for (int p : {100, 200}) {
        s->Potenza[3] = p;
        canvas.reset();
        column();
        EXPECT_TRUE(band(3).empty());
        EXPECT_EQ(band(0).size(), 1u);
    }
    s->BandaVisibile[3] = true;
    s->Potenza[3] = 250;
    canvas.reset();
    column();
    const auto seg = band(3).at(0);
    EXPECT_EQ(seg.a.x(), 6);
    EXPECT_NEAR(seg.a.y(), before, 1e-4);  // the height is kept in single precision
    EXPECT_EQ(seg.b.x(), 9);
    EXPECT_NEAR(seg.b.y(), 240 - 166.6667 / 4, 1e-3);
}

// "Load" skips drawing once: the column advances without segments, and the
// next one starts from the heights of before.
TEST_F(ChartTest, SkippedColumnAndOneBand) {
    s->Potenza[0] = 1000;
    column();
    const float h0 = s->AltezzaPrecedente[0];
    s->SaltaDisegno = true;
    s->Potenza[0] = 10;
    canvas.reset();
    EXPECT_EQ(column(), "10");
    EXPECT_TRUE(canvas.lines().empty());
    EXPECT_FALSE(s->SaltaDisegno);
    EXPECT_EQ(s->AltezzaPrecedente[0], h0);
    EXPECT_EQ(s->ColonnaSerie, 6);
    canvas.reset();
    column();
    EXPECT_EQ(band(0).at(0).a, QPointF(3, double(h0) + 240));

    // TElementiSerie 1: only the constant component.
    series.bands = "1";
    for (int k = 0; k < 10; ++k) s->Potenza[size_t(k)] = 1000;
    canvas.reset();
    column();
    EXPECT_EQ(canvas.lines().size(), 1u);
    EXPECT_EQ(band(0).size(), 1u);
}

// "Scrivi Orario": the time at the top (device row 30) at the next column,
// and the 60 seconds count again from there. Unticked automatic marks
// leave only the requested ones.
TEST_F(ChartTest, TimeMarksOnRequest) {
    for (int i = 0; i < 30; ++i) column();
    s->RichiestaOrario = true;
    canvas.reset();
    column();
    ASSERT_EQ(canvas.texts().size(), 1u);
    EXPECT_NEAR(canvas.texts()[0].pa.x(), 3 * 90, 1e-9);
    EXPECT_NEAR(canvas.texts()[0].pa.y(), 30, 1e-9);
    EXPECT_FALSE(s->RichiestaOrario);
    canvas.reset();
    for (int i = 0; i < 61; ++i) column();
    ASSERT_EQ(canvas.texts().size(), 1u);
    EXPECT_NEAR(canvas.texts()[0].pa.x(), 3 * 3 * (31 + 60), 1e-9);
    EXPECT_NEAR(canvas.texts()[0].pa.y(), 240, 1e-9);

    series.automaticMarks = false;
    canvas.reset();
    for (int i = 0; i < 200; ++i) column();
    EXPECT_TRUE(canvas.texts().empty());
    s->RichiestaOrario = true;
    column();
    EXPECT_EQ(canvas.texts().size(), 1u);
}

// Texts that are not numbers, a rate of 0 and a full scale of 0 leave out
// only what needs them.
TEST_F(ChartTest, FailuresSkipOnlyWhatNeedsThem) {
    struct Case {
        const char* name;
        std::function<void(SeriesChart::Inputs&, AnalisiState&)> set;
        const char* shown;
        bool segments;    // band 0 drawn
        bool advances;    // ColonnaSerie moves on
        bool heightSet;   // band 0's height updated
        float seconds;    // SecondiTrascorsi after the column
    };
    const Case cases[] = {
        {"all good", [](auto&, auto&) {}, "1000", true, true, true, 1},
        {"step not a number", [](auto& in, auto&) { in.step = "tre"; }, "1000", false, false, true, 1},
        {"step beyond 16 bits", [](auto& in, auto&) { in.step = "40000"; }, "1000", true, false, true, 1},
        {"rate 0", [](auto& in, auto&) { in.acqSec = "0"; }, "1000", true, true, true, 0},
        {"TN not a number", [](auto& in, auto&) { in.tn = ""; }, "1000", true, true, true, 0},
        {"bands not a number: the autoscale start stays", [](auto& in, auto&) { in.bands = "x"; }, "-1000", false,
         true, false, 1},
        {"every visible band 0", [](auto&, auto& s) { s.Potenza[0] = 0; }, "0", false, true, false, 1},
        {"ValMax not a number: the largest of the last scale and the bands",
         [](auto& in, auto& s) {
             in.autoscale = false;
             in.maxValue = "molto";
             s.FondoScala = 4000;
         },
         "4000", true, true, true, 1},
        {"seconds per mark not a number", [](auto& in, auto&) { in.secondsPerMark = "x"; }, "1000", true, true, true,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s = std::make_unique<AnalisiState>();
        SetUp();  // fresh inputs, every band visible
        s->ColonnaSerie = 30;
        s->AltezzaPrecedente[0] = -5;
        s->Potenza[0] = 1000;
        c.set(series, *s);
        canvas.reset();
        EXPECT_EQ(column(), c.shown);
        EXPECT_EQ(band(0).size(), c.segments ? 1u : 0u);
        EXPECT_EQ(s->ColonnaSerie, c.advances ? 33 : 30);
        EXPECT_EQ(s->AltezzaPrecedente[0] != -5.0f, c.heightSet);
        EXPECT_EQ(s->SecondiTrascorsi, c.seconds);
        EXPECT_TRUE(std::isfinite(s->AltezzaPrecedente[0]));
    }
    // Without a number of seconds a requested mark is still written.
    series.secondsPerMark = "x";
    s->RichiestaOrario = true;
    canvas.reset();
    column();
    EXPECT_EQ(canvas.texts().size(), 1u);
}

// Spectrum view ------------------------------------------------------------

class SpectrumTest : public ChartTest {
protected:
    SpectrumChart::Inputs in;
    void SetUp() override {
        ChartTest::SetUp();
        in.maxValue = "1000000";
        in.tn = "1024";
        in.acqSec = "1024";
    }
    QString draw() { return SpectrumChart::DisegnaSpettro(canvas, *s, in, textColour); }
    std::vector<Op> trace() { return coloured(canvas.opsSinceClear(), SpectrumChart::traceColour()); }
    std::vector<Op> stems() { return coloured(canvas.opsSinceClear(), SpectrumChart::stemColour()); }
    static constexpr double kBase = 150 + 1300.0 / 15;
};

// TN 1024: dim lines every 5 bins up to 510, bright ones every 25 up to
// 500, labels 0, 50, 100 ... 1000 under every 25th line at device pixels
// 5.95 x - 8 halved to even; the text colour turns white.
TEST_F(SpectrumTest, GridAndLabels) {
    SpectrumChart::DisegnaAssi(canvas, 1024, "1024", "1024", textColour);
    EXPECT_EQ(textColour, QColor(255, 255, 255));
    const auto dim = coloured(canvas.ops(), SpectrumChart::dimGrid());
    const auto bright = coloured(canvas.ops(), SpectrumChart::brightGrid());
    ASSERT_EQ(dim.size(), 103u);
    ASSERT_EQ(bright.size(), 21u);
    for (size_t i = 0; i < dim.size(); ++i) {
        EXPECT_EQ(dim[i].a, QPointF(5.0 * i, 0));
        EXPECT_EQ(dim[i].b, QPointF(5.0 * i, 300));
    }
    for (size_t i = 0; i < bright.size(); ++i) EXPECT_EQ(bright[i].a.x(), 25.0 * i);
    const auto labels = canvas.texts();
    ASSERT_EQ(labels.size(), 21u);
    const int firstPixels[] = {-8, 141, 290, 438};
    for (size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(labels[i].text, QString::number(50 * i));
        EXPECT_EQ(labels[i].color, QColor(255, 255, 255));
        EXPECT_NEAR(labels[i].pa.y(), 240, 1e-9);
        if (i < 4) {
            EXPECT_NEAR(labels[i].pa.x(), firstPixels[i], 1e-9) << i;
        }
        const double exact = 5.95 * 25 * double(i) - 8;
        EXPECT_LE(std::fabs(labels[i].pa.x() - exact), 0.5) << i;
    }

    // TN 512: the grid ends at 255. Labels follow TN and TAcqSec in the
    // user's locale.
    struct { QLocale locale; int n; const char* tn; const char* acq; int lines; const char* second; } cases[] = {
        {QLocale(QLocale::Italian, QLocale::Italy), 512, "512", "1024", 52, "100"},
        {QLocale(QLocale::Italian, QLocale::Italy), 2048, "2048", "1024", 205, "25"},
        {QLocale(QLocale::Italian, QLocale::Italy), 1024, "1024", "1000", 103, "48,828125"},
        {QLocale::c(), 1024, "1024", "1000", 103, "48.828125"},
        {QLocale::c(), 1024, "1024", "0", 103, nullptr},
        {QLocale::c(), 1024, "x", "1024", 103, nullptr},
    };
    for (const auto& c : cases) {
        QLocale::setDefault(c.locale);
        canvas.reset();
        SpectrumChart::DisegnaAssi(canvas, c.n, c.tn, c.acq, textColour);
        const auto d = coloured(canvas.ops(), SpectrumChart::dimGrid());
        EXPECT_EQ(d.size(), size_t(c.lines)) << c.tn;
        EXPECT_EQ(d.back().a.x(), 5.0 * (c.lines - 1)) << c.tn;
        if (c.second) EXPECT_EQ(canvas.texts().at(1).text, c.second) << c.acq;
        else EXPECT_TRUE(canvas.texts().empty()) << c.acq;
    }
}

// With "Autoscale" the full scale only grows: a loud transform fixes it for
// the quiet ones after it. The entry one past the block counts.
TEST_F(SpectrumTest, GrowingFullScale) {
    in.axes = false;
    s->Potenza[7] = 1000;
    EXPECT_EQ(draw(), "1000");
    EXPECT_NEAR(trace().at(7).b.y(), kBase - 2500.0 / 15, 1e-9);
    s->Potenza[7] = 4000;
    EXPECT_EQ(draw(), "4000");
    EXPECT_NEAR(trace().at(7).b.y(), kBase - 2500.0 / 15, 1e-9);
    s->Potenza[7] = 100;
    EXPECT_EQ(draw(), "4000");
    EXPECT_NEAR(trace().at(7).b.y(), kBase - 2500.0 / 15 / 40, 1e-9);
    s->Potenza[1024] = 8000;  // one past the block: scanned, never drawn
    EXPECT_EQ(draw(), "8000");
    EXPECT_EQ(trace().size(), 513u);
    EXPECT_EQ(trace().back().b.x(), 512);
}

// "ValMax" 10000: a bin of 5000 is 1250 / t above the baseline; the trace
// comes in from x = -1 at the height of bin 1.
TEST_F(SpectrumTest, ValMaxAndTrace) {
    in.autoscale = false;
    in.maxValue = "10000";
    s->Potenza[0] = 2500;
    s->Potenza[1] = 5000;
    s->FondoScala = 1e12;  // replaced, not grown from
    EXPECT_EQ(draw(), "10000");
    EXPECT_EQ(s->FondoScala, 10000);
    const auto t = trace();
    ASSERT_EQ(t.size(), 513u);
    EXPECT_NEAR(t[0].a.x(), -1, 1e-12);
    EXPECT_NEAR(t[0].a.y(), kBase - 1250.0 / 15, 1e-9);
    EXPECT_NEAR(t[0].b.y(), kBase - 625.0 / 15, 1e-9);
    EXPECT_EQ(t[1].a, t[0].b);
    EXPECT_NEAR(t[1].b.y(), kBase - 1250.0 / 15, 1e-9);
    EXPECT_NEAR(s->YPrecedente, 1300.0 / 15, 1e-9);  // bin 512's height
    EXPECT_TRUE(stems().empty());
    // The grid comes first, after the clear.
    in.axes = true;
    draw();
    EXPECT_EQ(canvas.opsSinceClear().front().color, SpectrumChart::dimGrid());
    // TN 512: the trace ends at bin 256.
    s->NElementi = 512;
    draw();
    EXPECT_EQ(trace().back().b.x(), 256);
}

// "Solo Punti ": a stem per bin down to two units above the baseline.
TEST_F(SpectrumTest, Stems) {
    in.stems = true;
    s->Potenza[10] = 300;
    draw();
    const auto st = stems();
    ASSERT_EQ(st.size(), 513u);
    EXPECT_TRUE(trace().empty());
    for (size_t i = 0; i < st.size(); ++i) {
        EXPECT_EQ(st[i].a.x(), double(i));
        EXPECT_EQ(st[i].b, QPointF(double(i), kBase - 2));
        EXPECT_NEAR(st[i].a.y(), i == 10 ? kBase - 2500.0 / 15 : kBase, 1e-9) << i;
    }
}

// No power above 0 yet: the grid only, and the box shows 0.
TEST_F(SpectrumTest, FullScaleOfZeroDrawsNoSpectrum) {
    EXPECT_EQ(draw(), "0");
    EXPECT_TRUE(trace().empty());
    EXPECT_FALSE(coloured(canvas.ops(), SpectrumChart::dimGrid()).empty());
    // "ValMax" with a box that is no number: the scan's value stays.
    in.autoscale = false;
    in.maxValue = "";
    s->Potenza[3] = 50;
    EXPECT_EQ(draw(), "50");
    EXPECT_EQ(trace().size(), 513u);
}

}  // namespace
