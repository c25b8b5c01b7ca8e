// The meter update and the two meter windows: band sums, full scales, bar
// levels and peak marks, gray and green bars, the pen chart with its minute
// marks and clearing, the read-out of a clicked bar, and the meter state
// that outlives the windows.
#include "test_meters_fixture.h"

#include "panels/generatorpanel.h"
#include "panels/canvaspanel.h"
#include "panels/playbackpanel.h"
#include "panels/serialpanel.h"
#include "widgets/widgets.h"
#include "signal/samplebuffer.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Lines of a given colour among recorded operations.
std::vector<RecordingCanvas::Op> linesIn(const std::vector<RecordingCanvas::Op>& ops, QColor c) {
    // Matches on exact kind and colour and keeps the recorded order, so index 0 is the first such
    // line drawn; the pen tests rely on that order to tell one update's segment from the next.
    std::vector<RecordingCanvas::Op> out;
    for (const auto& op : ops)
        if (op.kind == RecordingCanvas::Op::Line && op.color == c) out.push_back(op);
    return out;
}

// Band 3 (bins 15..19) strong, every other bin 1.
double strongBand3(int i, double perBin) { return (i >= 15 && i <= 19) ? perBin : 1.0; }

}  // namespace

// Constructing the fixture alone creates neither window; the first update() makes both but leaves
// them hidden. The ASSERTs stop the test before peek() is used on a window that is not there.
TEST(MeterUpdate, FirstUpdateCreatesBothWindowsHidden) {
    MeterWindow m;
    EXPECT_FALSE(m.w->formVuMeter.exists());
    EXPECT_FALSE(m.w->formVuMeter010Hz.exists());
    m.update();
    ASSERT_TRUE(m.w->formVuMeter.exists());
    ASSERT_TRUE(m.w->formVuMeter010Hz.exists());
    EXPECT_FALSE(m.w->formVuMeter.peek()->isVisible());
    EXPECT_FALSE(m.w->formVuMeter010Hz.peek()->isVisible());
    EXPECT_EQ(m.w->formVuMeter.peek()->windowTitle(), QStringLiteral("VU METER 0Hz - 100Hz"));
    EXPECT_EQ(m.w->formVuMeter010Hz.peek()->windowTitle(), QStringLiteral("VU METER 00Hz - 10 Hz"));
}

// Pins the captions, geometry and canvas each window has before any spectrum arrives, so later
// tests can put every difference down to update(), a click or a reset.
TEST(MeterUpdate, WindowsLoadInTheirDesignState) {
    MeterWindow m;
    FormVuMeter* vu = m.vu();
    FormVuMeter010Hz* v10 = m.vu010();
    EXPECT_EQ(vu->TMaxLevel->text(), QStringLiteral("10000"));
    EXPECT_FALSE(vu->CVM->isChecked());
    EXPECT_EQ(vu->CVM->text(), QStringLiteral("Max"));
    EXPECT_EQ(vu->frame->LLevelMax->text(), QStringLiteral("-"));
    EXPECT_EQ(vu->frame->Label4->text(), QStringLiteral("- 0"));
    EXPECT_EQ(vu->LValueMsg->text(), QStringLiteral("Premi il mouse per visualizzare il valore del livello"));
    EXPECT_EQ(v10->LValueMsg->text(), QStringLiteral("Premi per vredere il livello"));
    EXPECT_EQ(v10->TValMax->text(), QStringLiteral("0"));
    EXPECT_EQ(vu->frame->Label1->text(), QStringLiteral("Level"));
    EXPECT_EQ(vu->frame->Label2->text(), QStringLiteral("Hz"));
    EXPECT_EQ(vu->frame->Label3->text(),
              QStringLiteral("00-09   10-19   20-29   30-39   40-49   50-59   60-69   70-79   80-89  90-99"));
    EXPECT_EQ(v10->frame->Label3->text(), QStringLiteral("0       1     2    3    4     5    6    7    8    9   10"));
    EXPECT_EQ(vu->Command1->text(), QStringLiteral("Reset"));
    EXPECT_EQ(v10->Command1->text(), QStringLiteral("Reset"));
    // The 0-10 Hz frame has five bars but ten peak marks; the loop below expects only the first
    // five marks visible, one per bar.
    EXPECT_EQ(v10->frame->LevelVmeter.size(), 5u);
    EXPECT_EQ(v10->frame->LMax.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        auto* mark = v10->findChild<ShapeWidget*>(QStringLiteral("LMax_%1").arg(i));
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->isVisibleTo(v10), i < 5) << i;
    }
    // Bars: a 5-twip sliver at 4140 with the peak mark on it; slot frames at
    // 120 + 540 i, 240, 555 x 3975 twips (t = 15).
    for (int i = 0; i < 10; ++i) {
        auto* bar = vu->findChild<ShapeWidget*>(QStringLiteral("LevelVmeter_%1").arg(i));
        auto* slot = vu->findChild<ShapeWidget*>(QStringLiteral("Shape1_%1").arg(i));
        ASSERT_TRUE(bar && slot);
        EXPECT_EQ(bar->geometry().y(), 276) << i;
        EXPECT_EQ(bar->fillColor(), QColor(0, 255, 0)) << i;
        // The 555-twip frames become 37 px but are spaced 36 px apart, so neighbouring slots share
        // their edge pixel.
        EXPECT_EQ(slot->geometry(), QRect(8 + 36 * i, 16, 37, 265)) << i;
        // The bar state holds twips: each peak sits on the sliver top of 4140, which is the 276 px
        // checked above.
        EXPECT_EQ(vu->frame->bars.peakTop[size_t(i)], 4140);
        auto* freq = vu->PPennini->findChild<QLabel*>(QStringLiteral("LFreq_%1").arg(i));
        ASSERT_NE(freq, nullptr);
        // Each band caption sits 15 px above its pen baseline at 30 (i + 1) + 25, and is a child
        // label rather than something drawn into the image.
        EXPECT_EQ(freq->pos(), QPoint(360, 30 * (i + 1) + 10));
        EXPECT_EQ(freq->text(), vu->NomiBande[i]);
    }
    // Pen baselines in light gray from x = 0 to 500 at 30 (i + 1) + 25.
    const QImage& img = vu->PPennini->image();
    // Rows 55 and 325 are the baselines of bands 0 and 9. Column 600 lies past the 500 px line
    // end. Row 40, where the first caption label sits, is white in the image, so both of those
    // checks read white.
    EXPECT_EQ(img.pixelColor(100, 55), QColor(227, 227, 227));
    EXPECT_EQ(img.pixelColor(100, 325), QColor(227, 227, 227));
    EXPECT_EQ(img.pixelColor(600, 55), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(100, 40), QColor(Qt::white));
}

// Band 3 sums five bins of 200 = 1000 and every other band 5 x 1 = 5, so 1000 becomes the full
// scale and band 3 fills the whole 3915-twip height from top 270 down to the baseline 4185.
TEST(MeterUpdate, StrongBandFillsItsBarAndLeavesThePeakMark) {
    MeterWindow m;
    m.spectrum([](int i) { return strongBand3(i, 200.0); });
    m.update();
    MeterBars& b = m.bars();
    EXPECT_DOUBLE_EQ(m.w->state.maxvaluemeter, 1000.0);
    EXPECT_EQ(m.vu()->TMaxLevel->text(), QStringLiteral("1000"));
    EXPECT_EQ(m.vu()->frame->LLevelMax->text(), QStringLiteral("-1000"));
    EXPECT_EQ(b.height[3], 3915);
    EXPECT_EQ(b.top[3], 270);
    EXPECT_EQ(b.peakTop[3], 270);
    EXPECT_EQ(b.height[0], 20);  // 5 / 1000 * 3915 = 19.575
    EXPECT_DOUBLE_EQ(m.w->session->meters.DammiVUmeterValue(3), 1000.0);
    EXPECT_DOUBLE_EQ(m.w->session->meters.DammiVUmeterValue(10), 5.0);  // the band without a bar

    // Halving the bins gives 500 against the kept full scale of 1000: the bar drops while the peak
    // mark stays at the earlier top.
    m.spectrum([](int i) { return strongBand3(i, 100.0); });
    m.update();
    EXPECT_DOUBLE_EQ(m.w->state.maxvaluemeter, 1000.0);  // full scales only rise
    EXPECT_EQ(b.height[3], 1958);                         // 1957.5, half to even
    // The bar keeps its bottom on the baseline, so its top is 270 + 3915 - 1958 = 2227.
    EXPECT_EQ(b.top[3], 270 - 1958 + 3915);
    EXPECT_EQ(b.peakTop[3], 270);
    // On screen, at 15 twips per pixel: bar from 2227 to the baseline 4185,
    // the peak mark at the top of the bar area.
    auto* bar = m.vu()->findChild<ShapeWidget*>(QStringLiteral("LevelVmeter_3"));
    auto* mark = m.vu()->findChild<ShapeWidget*>(QStringLiteral("LMax_3"));
    // 2227 / 15 ≈ 148.47 and 1958 / 15 ≈ 130.53 give y 148 and height 131 in pixels; the peak's
    // 270 twips give the mark's y of 18.
    EXPECT_EQ(bar->geometry(), QRect(118, 148, 33, 131));
    EXPECT_EQ(mark->geometry().topLeft(), QPoint(118, 18));
    EXPECT_EQ(mark->width(), 32);

    // Reset zeroes the full scale and brings each peak down to its bar's current top, moving the
    // mark widget with it; the Max box keeps the last value it showed.
    m.click(m.vu()->Command1);  // "Reset"
    EXPECT_EQ(m.w->state.maxvaluemeter, 0.0);
    EXPECT_EQ(b.peakTop[3], b.top[3]);
    EXPECT_EQ(mark->geometry().y(), bar->geometry().y());
    EXPECT_EQ(m.vu()->TMaxLevel->text(), QStringLiteral("1000"));  // reset keeps the box
}

// After both Resets set the full scales to 0, a zero spectrum must not raise them, and every bar
// drops to height 0 with its top on the baseline 4185.
TEST(MeterUpdate, AllZeroSpectrumAfterResetLeavesEveryBarEmpty) {
    MeterWindow m;
    m.spectrum([](int i) { return 3.0 + i; });
    m.update();
    // The 0-10 Hz meter shows single bins 0..4, here the values 3..7, so its full scale and
    // caption come from the largest bin, 7.
    EXPECT_EQ(m.vu010()->frame->LLevelMax->text(), QStringLiteral("-7"));
    m.click(m.vu()->Command1);
    m.click(m.vu010()->Command1);
    m.spectrum([](int) { return 0.0; });
    m.update();
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(m.bars().height[size_t(i)], 0) << i;
        EXPECT_EQ(m.bars().top[size_t(i)], 4185) << i;
    }
    for (int i = 0; i < 5; ++i) EXPECT_EQ(m.bars010().height[size_t(i)], 0) << i;
    EXPECT_EQ(m.vu()->frame->LLevelMax->text(), QStringLiteral("-0"));
    // The 0-10 Hz caption changes only when its full scale rises.
    EXPECT_EQ(m.vu010()->frame->LLevelMax->text(), QStringLiteral("-7"));
}

// A spectrum never written behaves as all zeros: the full scale stays 0 and, since it never rises,
// the Max box keeps its design text 10000.
TEST(MeterUpdate, SpectrumNeverWrittenCountsAsZero) {
    MeterWindow m;
    m.update();
    EXPECT_EQ(m.w->state.maxvaluemeter, 0.0);
    EXPECT_EQ(m.bars().height[0], 0);
    EXPECT_EQ(m.vu()->frame->LLevelMax->text(), QStringLiteral("-0"));
    EXPECT_EQ(m.vu()->TMaxLevel->text(), QStringLiteral("10000"));
}

TEST(MeterUpdate, BandWidthFollowsThe512Box) {
    struct Case { bool c512; double band0; double band10; std::vector<int> levels010; };
    const Case cases[] = {
        // bins of value b + 1: bands of 5 bins sum 25 j + 15, bins 0..4 are 1..5
        {false, 15.0, 265.0, {783, 1566, 2349, 3132, 3915}},
        // bands of 10 bins sum 100 j + 55; the 0-10 Hz meter shows bins 0..4 of 0..9
        {true, 55.0, 1055.0, {392, 783, 1174, 1566, 1958}},
    };
    // Each case gets a fresh fixture, so the full scales start from 0; C512 switches the bands
    // from 5 to 10 bins before the first update.
    for (const Case& c : cases) {
        MeterWindow m;
        m.w->serial->C512->setChecked(c.c512);
        m.spectrum([](int i) { return i + 1.0; });
        m.update();
        EXPECT_DOUBLE_EQ(m.w->session->meters.DammiVUmeterValue(0), c.band0) << c.c512;
        EXPECT_DOUBLE_EQ(m.w->session->meters.DammiVUmeterValue(10), c.band10) << c.c512;
        EXPECT_DOUBLE_EQ(m.w->state.maxvaluemeter, c.band10) << c.c512;
        // With C512 the 0-10 Hz full scale is bin 9's value 10, so bins 0..4 give 391.5 → 392,
        // 783, 1174.5 → 1174, 1566 and 1957.5 → 1958, rounded half to even; without it the scale
        // is 5 and the levels are exact multiples of 783.
        for (int b = 0; b < 5; ++b) EXPECT_EQ(m.bars010().height[size_t(b)], c.levels010[size_t(b)]) << b;
        const int bins = c.c512 ? 10 : 5;
        for (int b = 0; b <= 10; ++b)
            EXPECT_DOUBLE_EQ(m.w->session->meters.DammiVUmeter010Value(b), b < bins ? b + 1.0 : 0.0) << b;
        EXPECT_DOUBLE_EQ(m.w->state.maxvaluemeter_010hz, double(bins));
    }
}

// Once CVM is ticked, the typed Max value serves as full scale while no band exceeds it; a larger
// band replaces it and rewrites the box.
TEST(MeterUpdate, ManualFullScaleFromTheMaxBox) {
    MeterWindow m;
    m.spectrum([](int i) { return i < 5 ? 200.0 : 0.0; });  // band 0 sums 1000
    m.update();
    m.vu()->CVM->setChecked(true);
    m.vu()->TMaxLevel->setText(QStringLiteral("2000"));
    m.spectrum([](int i) { return i < 5 ? 100.0 : 0.0; });  // 500
    m.update();
    EXPECT_DOUBLE_EQ(m.w->state.maxvaluemeter, 2000.0);
    EXPECT_EQ(m.bars().height[0], 979);  // 500 / 2000 * 3915 = 978.75
    EXPECT_EQ(m.vu()->frame->LLevelMax->text(), QStringLiteral("-2000"));

    // A band above the typed value raises the full scale and the box.
    m.spectrum([](int i) { return i < 5 ? 1000.0 : 0.0; });
    m.update();
    // Band 0 now sums 5 x 1000 = 5000, above the typed 2000.
    EXPECT_DOUBLE_EQ(m.w->state.maxvaluemeter, 5000.0);
    EXPECT_EQ(m.vu()->TMaxLevel->text(), QStringLiteral("5000"));

    // Text that is not a number leaves the full scale as it is.
    m.vu()->TMaxLevel->setText(QStringLiteral("abc"));
    m.spectrum([](int i) { return i < 5 ? 100.0 : 0.0; });
    m.update();
    EXPECT_DOUBLE_EQ(m.w->state.maxvaluemeter, 5000.0);
    EXPECT_EQ(m.vu()->TMaxLevel->text(), QStringLiteral("abc"));
    // With the full scale held at 5000, band 0's 500 gives 391.5, rounded to the even 392.
    EXPECT_EQ(m.bars().height[0], 392);  // 500 / 5000 * 3915 = 391.5
}

// Typing into TValMax sets the 0-10 Hz full scale and its caption at once, without an update; this
// caption has no leading minus, unlike the ones update() writes.
TEST(MeterUpdate, TypedFullScaleOfTheTenHertzMeter) {
    MeterWindow m;
    FormVuMeter010Hz* v = m.vu010();
    v->TValMax->selectAll();
    QTest::keyClicks(v->TValMax, QStringLiteral("250"));
    EXPECT_DOUBLE_EQ(m.w->state.maxvaluemeter_010hz, 250.0);
    EXPECT_EQ(v->frame->LLevelMax->text(), QStringLiteral("250"));
    m.spectrum([](int i) { return i == 2 ? 50.0 : 0.0; });
    m.update();
    EXPECT_EQ(m.bars010().height[2], 783);  // 50 / 250 * 3915

    // While the box holds no number the full scale and its caption stay.
    v->TValMax->setText(QString());
    v->TValMax->setText(QStringLiteral("x"));
    EXPECT_DOUBLE_EQ(m.w->state.maxvaluemeter_010hz, 250.0);
    EXPECT_EQ(v->frame->LLevelMax->text(), QStringLiteral("250"));
}

// The ten 0-100 Hz bars are shaded in steps of 25, green 230 down to 5. A redraw while Genera is
// enabled paints them all gray, and the next processed spectrum restores the shades.
TEST(MeterUpdate, GrayWhileGeneraIsEnabledGreenAfterTheNextSpectrum) {
    MeterWindow m;
    GeneratorPanel* g = m.w->generator;
    m.w->serial->hide();  // uncover the generator controls
    m.click(g->opt_sin);
    g->txtfreq->setText(QStringLiteral("30"));
    m.click(g->btn_generate);
    m.click(m.w->canvases->Command4);  // "FFT ELABORA!" disables "Genera"
    auto* bar = m.vu()->findChild<ShapeWidget*>(QStringLiteral("LevelVmeter_1"));
    // Colour c is (0, 255 - 25 (c + 1), 0): bar 1 gets 205 and bar 9 gets 5.
    for (int c = 0; c < 10; ++c) EXPECT_EQ(m.bars().colour[size_t(c)], QColor(0, 255 - 25 * (c + 1), 0)) << c;
    EXPECT_EQ(bar->fillColor(), QColor(0, 205, 0));

    m.click(g->btn_clr);  // "Azzera Segnale" redraws with "Genera" enabled
    for (int c = 0; c < 10; ++c) EXPECT_EQ(m.bars().colour[size_t(c)], QColor(127, 127, 127)) << c;
    EXPECT_EQ(bar->fillColor(), QColor(127, 127, 127));
    // The 0-10 Hz bars keep their green.
    for (int c = 0; c < 5; ++c) EXPECT_EQ(m.bars010().colour[size_t(c)], QColor(0, 255, 0)) << c;

    m.click(g->btn_generate);
    m.click(m.w->canvases->Command4);
    EXPECT_EQ(m.bars().colour[9], QColor(0, 5, 0));
    EXPECT_EQ(bar->fillColor(), QColor(0, 205, 0));
}

// Each update draws one segment per pen, from the previous level to the new one, and then advances
// the shared x counter by 0.3; a level of L twips is drawn L / 100 px above the pen's baseline.
TEST(PenChart, PensAdvanceFromTheirPreviousLevel) {
    MeterWindow m;
    RecordingCanvas& rec = m.watchPens();
    m.spectrum([](int i) { return strongBand3(i, 200.0); });
    m.update();
    m.spectrum([](int i) { return strongBand3(i, 100.0); });
    m.update();
    // Pen 3 uses the same green as bar 3: 255 - 25 x 4 = 155.
    const QColor c3(0, 155, 0);
    const auto pen3 = linesIn(rec.ops(), c3);
    ASSERT_EQ(pen3.size(), 2u);
    // y of band 3's baseline: 30 * 4 + 25 = 145; level 3915 stands 39.15 above it.
    EXPECT_NEAR(pen3[0].a.x(), 0.0, 1e-9);
    EXPECT_NEAR(pen3[0].a.y(), 145 - 39.15, 1e-9);
    // The first segment reaches 0.3 back from x 0 to the previous level 0, so each segment ends
    // one step behind the counter.
    EXPECT_NEAR(pen3[0].b.x(), -0.3, 1e-9);
    EXPECT_NEAR(pen3[0].b.y(), 145.0, 1e-9);
    EXPECT_NEAR(pen3[1].a.x(), 0.3, 1e-6);
    EXPECT_NEAR(pen3[1].a.y(), 145 - 19.58, 1e-9);
    EXPECT_NEAR(pen3[1].b.x(), 0.0, 1e-6);
    EXPECT_NEAR(pen3[1].b.y(), 145 - 39.15, 1e-9);
    // Band 10 has no pen, so two updates of ten pens give 20 lines.
    EXPECT_EQ(rec.lines().size(), 20u);  // ten pens per update, no other drawing
    // Two steps of 0.3 from 0.
    EXPECT_NEAR(m.w->state.PuntPenninoCnt, 0.6f, 1e-6);
    // The stored levels are the bar heights just drawn: 1958 after the second update.
    EXPECT_EQ(m.levels().LivelloPrecedente[3], 1958);
    EXPECT_EQ(m.levels().LivelloPrecedente[10], 20);  // band 10 keeps its level too
}

// From 2399.5 one step reaches 2399.8 and draws normally. The next step passes 2400, so that
// update ends with a Clear and the counter restarts at 0, where the following segment is drawn.
TEST(PenChart, ClearsWhenThePensPass2400) {
    MeterWindow m;
    RecordingCanvas& rec = m.watchPens();
    m.w->state.PuntPenninoCnt = 2399.5f;
    m.update();
    EXPECT_NEAR(m.w->state.PuntPenninoCnt, 2399.8f, 1e-3);
    EXPECT_TRUE(rec.opsSinceClear().size() == rec.ops().size());  // not yet
    m.update();
    ASSERT_FALSE(rec.ops().empty());
    EXPECT_EQ(rec.ops().back().kind, RecordingCanvas::Op::Clear);
    EXPECT_EQ(m.w->state.PuntPenninoCnt, 0.0f);
    // The captions stay; the baselines go with the clearing.
    EXPECT_EQ(m.vu()->PPennini->image().pixelColor(100, 55), QColor(Qt::white));
    EXPECT_TRUE(m.vu()->LFreq[0]->isVisibleTo(m.vu()));
    m.update();
    EXPECT_NEAR(rec.lines().back().a.x(), 0.0, 1e-9);
}

// A double click clears at once, without waiting for an update, and resets the counter.
TEST(PenChart, DoubleClickClearsAndRestartsThePens) {
    MeterWindow m;
    RecordingCanvas& rec = m.watchPens();
    m.w->state.PuntPenninoCnt = 120.0f;
    QTest::mouseDClick(m.vu()->PPennini, Qt::LeftButton);
    ASSERT_FALSE(rec.ops().empty());
    EXPECT_EQ(rec.ops().back().kind, RecordingCanvas::Op::Clear);
    EXPECT_EQ(m.w->state.PuntPenninoCnt, 0.0f);
}

// A mark is drawn only for a dotted caption whose seconds are 00 and which differs from the last
// one marked. Its label is the first five characters at x = counter - 10, with y alternating
// between 25 and 5 by the parity of the count.
TEST(PenChart, MinuteMarksFromTheTimeCaption) {
    MeterWindow m;
    RecordingCanvas& rec = m.watchPens();
    QLabel* orario = m.w->playback->LOrario;
    EXPECT_EQ(orario->text(), QStringLiteral("00:00:00"));
    const QColor gray(100, 100, 100);
    struct Step { const char* caption; bool mark; double textY; };
    const Step steps[] = {
        {"00:00:00", false, 0},     // outside playback: no dots
        {"12.34.00", true, 25},     // first mark, count 1 (odd)
        {"12.34.00", false, 0},     // same caption: no second mark
        {"12.35.00", true, 5},      // count 2 (even)
        {"12.35.01", false, 0},
        {"12.36.00:37", false, 0},  // hundredths after the seconds
        {"12.36", false, 0},
    };
    int marks = 0;
    for (const Step& s : steps) {
        m.w->session->setBlockTime(QString::fromLatin1(s.caption));
        EXPECT_EQ(orario->text(), QString::fromLatin1(s.caption));
        // The counter is read before update(), because the mark goes at the x where this update's
        // pens start.
        const double p = m.w->state.PuntPenninoCnt;
        // Clearing the recording at each step means each step sees only its own update's
        // operations.
        rec.reset();
        m.update();
        const auto lines = linesIn(rec.ops(), gray);
        const auto texts = rec.texts();
        if (!s.mark) {
            EXPECT_TRUE(lines.empty() && texts.empty()) << s.caption;
            continue;
        }
        ++marks;
        ASSERT_EQ(lines.size(), 1u) << s.caption;
        EXPECT_NEAR(lines[0].a.x(), p, 1e-9);
        EXPECT_EQ(lines[0].a.y(), 0.0);
        EXPECT_EQ(lines[0].b.y(), 1000.0);
        ASSERT_EQ(texts.size(), 1u) << s.caption;
        EXPECT_EQ(texts[0].text, QString::fromLatin1(s.caption).left(5));
        EXPECT_EQ(texts[0].a.x(), std::nearbyint(p - 10));
        EXPECT_EQ(texts[0].a.y(), s.textY) << s.caption;
        EXPECT_EQ(texts[0].color, QColor(Qt::black));
    }
    // Two marks were drawn; the repeated 12.34.00 did not count.
    EXPECT_EQ(m.levels().ContaMinuti, marks);
    EXPECT_EQ(m.levels().UltimoOrarioMarcato, QStringLiteral("12.35.00"));
}

// The decimal separator follows the fixture's locale, with three decimals and no thousands
// grouping even in Italian: 1234.5678 prints as 1234,568 or 1234.568.
TEST(ReadOut, ClickedBarShowsItsBandAndValue) {
    struct Case { QLocale locale; const char* v010; const char* v100; };
    const Case cases[] = {
        {QLocale(QLocale::Italian, QLocale::Italy), "Frequenza 03-05 Hz -->1234,568", "Frequenza 20-29 Hz -->12,500"},
        {QLocale::c(), "Frequenza 03-05 Hz -->1234.568", "Frequenza 20-29 Hz -->12.500"},
    };
    for (const Case& c : cases) {
        MeterWindow m(c.locale);
        // Bin 2 feeds the 0-10 Hz bar 2 directly, while bins 10..14 at 2.5 each sum to 12.5 for
        // the 0-100 Hz band 2.
        m.spectrum([](int i) { return i == 2 ? 1234.5678 : (i >= 10 && i < 15 ? 2.5 : 0.0); });
        m.update();
        m.click(m.vu010()->frame->LValue[2]);
        EXPECT_EQ(m.vu010()->LValueMsg->text(), QString::fromLatin1(c.v010));
        m.click(m.vu()->findChild<QLabel*>(QStringLiteral("LValue_2")));
        EXPECT_EQ(m.vu()->LValueMsg->text(), QString::fromLatin1(c.v100));
    }
}

// The full scale, the pen counter and the previous levels are kept outside the windows, so closing
// them loses only the drawing and the peaks.
TEST(MeterState, SurvivesTheClosingOfTheWindows) {
    MeterWindow m;
    m.spectrum([](int i) { return strongBand3(i, 200.0); });
    m.update();
    // A second identical update only moves the counter on to 0.6 and keeps 3915 as the previous
    // level.
    m.update();
    m.closeWindow(m.w->formVuMeter);
    m.closeWindow(m.w->formVuMeter010Hz);
    EXPECT_FALSE(m.w->formVuMeter.exists());
    EXPECT_DOUBLE_EQ(m.w->state.maxvaluemeter, 1000.0);
    EXPECT_NEAR(m.w->state.PuntPenninoCnt, 0.6f, 1e-6);

    // The next update recreates the windows in their design state: the
    // drawing is gone, the stored state goes on.
    RecordingCanvas& rec = m.watchPens();
    m.spectrum([](int i) { return strongBand3(i, 100.0); });
    m.update();
    EXPECT_FALSE(m.w->formVuMeter.peek()->isVisible());
    EXPECT_EQ(m.bars().height[3], 1958);
    EXPECT_EQ(m.bars().peakTop[3], m.bars().top[3]);  // the old peak went with the window
    // The box is back to its design text even though the stored full scale is still 1000; the
    // recreated window does not write the kept value into it.
    EXPECT_EQ(m.vu()->TMaxLevel->text(), QStringLiteral("10000"));
    const auto pen3 = linesIn(rec.ops(), QColor(0, 155, 0));
    ASSERT_EQ(pen3.size(), 1u);
    // Only this update's segment is recorded, starting at the kept counter 0.6.
    EXPECT_NEAR(pen3[0].a.x(), 0.6, 1e-6);
    EXPECT_NEAR(pen3[0].b.y(), 145 - 39.15, 1e-9);  // from the level before the closing
}
