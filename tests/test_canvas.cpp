// The canvas layer: units, clipping, the image backend and the recorder.
#include "canvas/canvas.h"
#include "widgets/canvaswidget.h"
#include "testsupport.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace {

// Each case sets the screen's twips per pixel before building the canvas, then maps a point to
// pixels. Pixels pass unchanged and twips divide by the setting (1500 / 15 = 100, 1500 / 12 =
// 125). Spectrum units scale x by 44.707 / t and y by 15 / t, so with t = 12 the point (12, 4)
// lands on (44.707, 5).
TEST(Canvas, UnitsConvertWithTheScreensTwipsPerPixel) {
    TestEnvironment env;
    struct { double t; CanvasUnits (*make)(); QPointF in, px; } cases[] = {
        {15, &CanvasUnits::pixels, {10, 20}, {10, 20}},
        {15, &CanvasUnits::twips, {1500, 150}, {100, 10}},
        {12, &CanvasUnits::twips, {1500, 120}, {125, 10}},
        {15, &CanvasUnits::spectrum, {15, 70}, {44.707, 70}},
        {12, &CanvasUnits::spectrum, {12, 4}, {44.707, 5}},
    };
    for (auto c : cases) {
        setTwipsPerPixel(c.t);
        RecordingCanvas canvas({100, 100}, Qt::black, c.make());
        const QPointF px = canvas.toPixel(c.in);
        EXPECT_NEAR(px.x(), c.px.x(), 1e-9);
        EXPECT_NEAR(px.y(), c.px.y(), 1e-9);
        // Mapping back must return the input to within 1e-9, so fromPixel stays the exact inverse
        // of toPixel for every kind of unit.
        const QPointF back = canvas.fromPixel(px);
        EXPECT_NEAR(back.x(), c.in.x(), 1e-9);
        EXPECT_NEAR(back.y(), c.in.y(), 1e-9);
    }
}

// The 10000-pixel line is clipped to the 50-pixel width. Both edge columns of row 10 turn red and
// row 11 stays black, which shows a one-pixel pen.
TEST(Canvas, ImageBackendClearsDrawsAndClips) {
    TestEnvironment env;
    ImageCanvas c({50, 40}, Qt::black, CanvasUnits::pixels());
    c.line({0, 10}, {10000, 10}, QColor(255, 0, 0));
    EXPECT_EQ(c.image().pixelColor(0, 10), QColor(255, 0, 0));
    EXPECT_EQ(c.image().pixelColor(49, 10), QColor(255, 0, 0));
    EXPECT_EQ(c.image().pixelColor(25, 11), QColor(Qt::black));
    // Far outside, huge and non-finite coordinates draw nothing and never fail.
    c.line({-1e12, -1e12}, {-1e12, 1e12}, Qt::green);
    c.line({0, 1e300}, {10, 1e300}, Qt::green);
    c.line({0, std::numeric_limits<double>::quiet_NaN()}, {10, 5}, Qt::green);
    c.line({5, -1e9}, {5, 1e9}, QColor(0, 0, 255));  // crosses the canvas: clipped, drawn
    // Row 0 and row 39 must both be blue, so the clipped segment spans the whole height rather
    // than being dropped.
    EXPECT_EQ(c.image().pixelColor(5, 0), QColor(0, 0, 255));
    EXPECT_EQ(c.image().pixelColor(5, 39), QColor(0, 0, 255));
    c.clear();
    for (int x = 0; x < 50; x += 7)
        for (int y = 0; y < 40; y += 7) ASSERT_EQ(c.image().pixelColor(x, y), QColor(Qt::black));
}

// A 6-pixel pen on x = 10 covers columns 8 and 12 but not column 20. The text check only asks that
// some pixel from x = 20 onward left the cyan background, not which glyphs were drawn.
TEST(Canvas, WideLinesAndText) {
    TestEnvironment env;
    ImageCanvas c({60, 20}, QColor(0, 255, 255), CanvasUnits::pixels());
    c.line({10, 0}, {10, 20}, Qt::red, 6);
    EXPECT_EQ(c.image().pixelColor(8, 5), QColor(Qt::red));
    EXPECT_EQ(c.image().pixelColor(12, 5), QColor(Qt::red));
    EXPECT_EQ(c.image().pixelColor(20, 5), QColor(0, 255, 255));
    c.text({20, 2}, QStringLiteral("12.34"), Qt::black);
    bool inked = false;
    for (int x = 20; x < 60 && !inked; ++x)
        for (int y = 0; y < 20 && !inked; ++y) inked = c.image().pixelColor(x, y) != QColor(0, 255, 255);
    EXPECT_TRUE(inked);
}

// Four ops are kept, the clear among them, while opsSinceClear holds only the two after it. Each
// op keeps both the given point and its pixel position, so x = 3 becomes 3 × 44.707 / 15. lines()
// also counts the line drawn before the clear.
TEST(Canvas, RecorderKeepsUnitsPixelsAndOrder) {
    TestEnvironment env;
    RecordingCanvas rec({1139, 251}, Qt::black, CanvasUnits::spectrum());
    rec.line({1, 70}, {2, 236.5}, Qt::green);
    rec.clear();
    rec.line({3, 4}, {5, 6}, Qt::blue, 2);
    rec.text({7, 8}, QStringLiteral("x"), Qt::white);
    ASSERT_EQ(rec.ops().size(), 4u);
    EXPECT_EQ(rec.ops()[1].kind, RecordingCanvas::Op::Clear);
    const auto since = rec.opsSinceClear();
    ASSERT_EQ(since.size(), 2u);
    EXPECT_EQ(since[0].a, QPointF(3, 4));
    EXPECT_NEAR(since[0].pa.x(), 3 * 44.707 / 15, 1e-9);
    EXPECT_EQ(since[0].width, 2);
    EXPECT_EQ(since[1].text, QStringLiteral("x"));
    EXPECT_EQ(rec.lines().size(), 2u);
}

// 20100 × 3045 twips give 1340 × 203 pixels at 15 twips per pixel. The mirror receives the same
// line op the widget draws, and y = 96.67 lands on pixel row 97.
TEST(Canvas, MirrorSeesWhatAWidgetDraws) {
    TestEnvironment env;
    CanvasWidget w(QStringLiteral("ipplot"), {20100, 3045}, Qt::black, CanvasUnits::pixels());
    EXPECT_EQ(w.size(), QSize(1340, 203));
    RecordingCanvas rec(w.canvas().pixelSize(), Qt::black, w.canvas().units());
    w.canvas().setMirror(&rec);
    w.canvas().clear();
    w.canvas().line({0, 96.67}, {10000, 96.67}, Qt::red);
    ASSERT_EQ(rec.opsSinceClear().size(), 1u);
    EXPECT_EQ(rec.opsSinceClear()[0].color, QColor(Qt::red));
    EXPECT_EQ(w.image().pixelColor(600, 97), QColor(Qt::red));
}

TEST(Canvas, KeptBackgroundIsCopiedBackExactlyAndMirrorsStillSeeIt) {
    TestEnvironment env;
    ImageCanvas c({40, 30}, Qt::black, CanvasUnits::pixels());
    RecordingCanvas rec({40, 30});
    c.setMirror(&rec);
    int drawn = 0, mirrored = 0;
    // drawn counts calls of the grid on the canvas itself; mirrored counts its calls on any other
    // canvas, here the recorder.
    auto grid = [&](Canvas& g) {
        ++(&g == &c ? drawn : mirrored);
        for (int x = 0; x < 40; x += 5) g.line({double(x), 0}, {double(x), 100}, QColor(57, 57, 57));
    };
    // With key 1 the grid is drawn once and kept. Later clearTo calls with the same key copy it
    // back instead of drawing it again.
    c.clearTo(1, grid);
    const QImage first = c.image().copy();
    for (bool batched : {false, true}) {
        if (batched) c.beginBatch();
        c.line({0, 0}, {39, 29}, Qt::green);  // erased by the next clearTo
        // QImage shares pixels implicitly, so the canvas must detach before writing. held
        // therefore keeps the green diagonal through (1, 1).
        const QImage held = c.image();  // someone holds the pixels: they stay as they were
        c.clearTo(1, grid);
        c.line({0, 29}, {39, 29}, Qt::red);  // the painter of a batch still draws into the image
        EXPECT_EQ(c.image().pixelColor(0, 0), QColor(57, 57, 57)) << batched;
        EXPECT_EQ(c.image().pixelColor(1, 1), QColor(Qt::black)) << batched;
        EXPECT_EQ(c.image().pixelColor(20, 29), QColor(Qt::red)) << batched;
        EXPECT_EQ(held.pixelColor(1, 1), QColor(Qt::green)) << batched;
        if (batched) c.endBatch();
        c.clearTo(1, grid);
        EXPECT_EQ(c.image(), first) << batched;
    }
    // There are five clearTo calls: one before the loop and two in each round. They drew the grid
    // on the canvas once but replayed it to the mirror every time. After the mirror's last clear
    // come the grid's 8 lines, at x = 0, 5, …, 35.
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(mirrored, 5);
    EXPECT_EQ(rec.opsSinceClear().size(), 8u);
    // Other units make it draw again.
    c.setUnits({2.0, 1.0});
    c.clearTo(1, grid);
    EXPECT_EQ(drawn, 2);
    // With x scaled by 2, the grid line at x = 5 lies on pixel column 10, and column 5 stays
    // black.
    EXPECT_EQ(c.image().pixelColor(10, 5), QColor(57, 57, 57));
    EXPECT_EQ(c.image().pixelColor(5, 5), QColor(Qt::black));
}

// 17085 × 3765 twips give a 1139 × 251 widget. A click at pixel (31, 70) reaches the signal as (31
// × 15 / 44.707, 70) in spectrum units.
TEST(Canvas, WidgetReportsPressesInItsUnits) {
    TestEnvironment env;
    CanvasWidget w(QStringLiteral("output"), {17085, 3765}, Qt::black, CanvasUnits::spectrum());
    EXPECT_EQ(w.size(), QSize(1139, 251));
    QSignalSpy spy(&w, &CanvasWidget::pressed);
    w.show();
    QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(31, 70));
    ASSERT_EQ(spy.count(), 1);
    const QPointF p = spy.at(0).at(0).toPointF();
    EXPECT_NEAR(p.x(), 31 * 15 / 44.707, 1e-3);
    EXPECT_NEAR(p.y(), 70, 1e-9);
}

// One-pixel lines inside the image are written straight into it: the same
// pixels as the painter's cosmetic pen, for every direction and slope, in
// and out of a batch.
TEST(Canvas, DirectLinesMatchThePainter) {
    TestEnvironment env;
    const QSize size(120, 90);
    const QColor ink(128, 255, 128);
    ImageCanvas c(size, Qt::black, CanvasUnits::pixels());
    QImage want(size, QImage::Format_RGB32);
    // compare draws the segment on the canvas and on a reference image with a 1-pixel
    // square-capped pen, and reports whether the two images are identical.
    auto compare = [&](QPoint a, QPoint b, bool batch) {
        c.clear();
        if (batch) c.beginBatch();
        c.line(a, b, ink);
        if (batch) c.endBatch();
        want.fill(Qt::black);
        QPainter p(&want);
        p.setPen(QPen(ink, 1, Qt::SolidLine, Qt::SquareCap));
        p.drawLine(a, b);
        p.end();
        return c.image() == want;
    };
    int differ = 0;
    // The 81 × 81 offsets of up to 40 pixels cover every octant, both axes and zero length. The
    // parity of dx + dy alternates batched and unbatched drawing.
    for (int dx = -40; dx <= 40; ++dx)
        for (int dy = -40; dy <= 40; ++dy) differ += !compare({60, 45}, {60 + dx, 45 + dy}, (dx + dy) % 2 == 0);
    // The fixed seed makes the 2000 random segments the same on each run. differ sums every
    // mismatch, so one count reports them all.
    std::mt19937 rng(5);
    for (int i = 0; i < 2000; ++i) {
        const QPoint a(int(rng() % 120), int(rng() % 90));
        const QPoint b(int(rng() % 120), int(rng() % 90));
        differ += !compare(a, b, i % 2 == 0);
    }
    EXPECT_EQ(differ, 0);
}

}  // namespace
