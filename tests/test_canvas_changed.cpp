// What the image backend reports as changed: every pixel that differs from
// the last report lies inside it (else the screen would show stale pixels),
// and a plot drawn again over the same background reports only where the
// old and the new drawing lie.
#include "canvas/canvas.h"
#include "widgets/canvaswidget.h"
#include "testsupport.h"

#include <QLabel>
#include <QPaintEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <random>

namespace {

// The first pixel that differs between two images of one size and lies
// outside `reported`, or (-1, -1).
QPoint unreported(const QImage& a, const QImage& b, const QRegion& reported) {
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && !reported.contains(QPoint(x, y))) return {x, y};
    return {-1, -1};
}

void grid(Canvas& g) {
    for (int x = 0; x < 120; x += 10) g.line({double(x), 0}, {double(x), 80}, QColor(57, 57, 57));
}

void otherGrid(Canvas& g) { g.line({0, 40}, {120, 40}, QColor(90, 0, 0), 3); }

TEST(CanvasChanged, EveryChangedPixelIsReported) {
    TestEnvironment env;
    ImageCanvas c({120, 80}, Qt::black, CanvasUnits::pixels());
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> coord(-30, 150);
    std::uniform_int_distribution<int> kind(0, 9), width(1, 4);
    QImage shown = c.image().copy();
    c.takeChanged();
    // What each clear must leave, drawn on canvases of their own.
    auto fresh = [](int key) {
        ImageCanvas f({120, 80}, Qt::black, CanvasUnits::pixels());
        if (key == 1) f.clearTo(1, grid);
        if (key == 2) f.clearTo(2, otherGrid);
        return f.image().copy();
    };
    const QImage laid[3] = {fresh(0), fresh(1), fresh(2)};
    for (int step = 0; step < 600; ++step) {
        const bool batched = step % 7 == 3;
        if (batched) c.beginBatch();
        int what = 0;
        for (int k = 0; k < (batched ? 5 : 1); ++k) {
            what = kind(rng);
            const QPointF a(coord(rng), coord(rng)), b(coord(rng), coord(rng));
            if (what == 0) c.clear();
            else if (what == 1) c.clearTo(1, grid);
            else if (what == 2) c.clearTo(2, otherGrid);
            else if (what == 3) c.text(a, QStringLiteral("Hz 12,5"), Qt::yellow);
            else if (what == 4) c.line(a, b, Qt::red, width(rng));
            else if (what == 5) c.line({a.x(), a.y()}, {b.x(), a.y()}, Qt::white);  // along an axis
            else c.line(a, {a.x() + 3, a.y() + 2}, QColor(0, 255, 0));  // a short trace segment
        }
        if (batched) c.endBatch();
        const QImage now = c.image().copy();
        // A clear leaves nothing of the earlier drawing.
        if (what <= 2) {
            ASSERT_EQ(now, laid[what]) << "step " << step;
        }
        const QPoint missed = unreported(shown, now, c.takeChanged());
        ASSERT_EQ(missed, QPoint(-1, -1)) << "step " << step << ": a changed pixel not reported";
        shown = now;
    }
}

TEST(CanvasChanged, ATraceDrawnAgainOverItsBackgroundReportsOnlyItsBand) {
    TestEnvironment env;
    ImageCanvas c({120, 80}, Qt::black, CanvasUnits::pixels());
    auto trace = [&](double y) {
        Canvas::Batch batch(c);
        c.clearTo(1, grid);
        for (int x = 0; x < 119; ++x) c.line({double(x), y + (x % 5)}, {double(x + 1), y + ((x + 1) % 5)}, Qt::green);
    };
    trace(30);
    c.takeChanged();
    trace(32);
    const QRect r = c.takeChanged().boundingRect();
    EXPECT_EQ(r.width(), 120);
    EXPECT_LE(r.top(), 30);
    EXPECT_GE(r.bottom(), 36);
    EXPECT_LT(r.height(), 20) << "the whole canvas reported for a trace";
    // Nothing drawn, nothing to show; another background changes all of it.
    EXPECT_TRUE(c.takeChanged().isEmpty());
    c.clearTo(2, otherGrid);
    EXPECT_EQ(c.takeChanged(), QRegion(0, 0, 120, 80));
}

// A spectrum is low but for a few peaks: drawn again over its grid, only
// the strips of columns it reaches are erased and shown again, not the
// rectangle from the highest peak down across the whole width.
TEST(CanvasChanged, APeakedPlotReportsLittleMoreThanItsPeaks) {
    TestEnvironment env;
    const QSize size(640, 200);
    auto spectrum = [&](ImageCanvas& c, int peakAt) {
        Canvas::Batch batch(c);
        c.clearTo(1, [&](Canvas& g) {
            for (int x = 0; x < size.width(); x += 25) g.line({double(x), 0}, {double(x), 200}, QColor(17, 17, 17));
        });
        double prev = 195;
        for (int x = 1; x < size.width(); ++x) {
            const double y = std::abs(x - peakAt) < 3 ? 10.0 : 190.0 + (x % 4);
            c.line({double(x - 1), prev}, {double(x), y}, Qt::green);
            prev = y;
        }
    };
    ImageCanvas c(size, Qt::black, CanvasUnits::pixels());
    spectrum(c, 100);
    c.takeChanged();
    spectrum(c, 400);
    const QRegion r = c.takeChanged();
    qint64 area = 0;
    for (const QRect& rect : r) area += qint64(rect.width()) * rect.height();
    EXPECT_LT(area, qint64(size.width()) * size.height() / 5) << "the peaks' bounding rectangle reported";
    EXPECT_LE(r.rectCount(), 30) << "each piece is copied to the screen on its own";
    // Nothing of the first peak is left.
    ImageCanvas fresh(size, Qt::black, CanvasUnits::pixels());
    spectrum(fresh, 400);
    EXPECT_EQ(c.image(), fresh.image());
}

// The widget asks for a repaint of the changed pixels only, so controls
// placed on the canvas away from the drawing are not painted again.
class PaintCounter : public QLabel {
public:
    using QLabel::QLabel;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* e) override {
        ++paints;
        QLabel::paintEvent(e);
    }
};

TEST(CanvasChanged, AControlAwayFromTheDrawingIsNotPaintedAgain) {
    TestEnvironment env;
    CanvasWidget w(QStringLiteral("w"), {120 * 15.0, 80 * 15.0}, Qt::black, CanvasUnits::pixels());
    auto* label = new PaintCounter(QStringLiteral("Max"), &w);
    label->setGeometry(80, 60, 30, 15);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    processEvents(20);
    label->paints = 0;
    w.canvas().line({0, 10}, {119, 20}, Qt::green);
    processEvents(20);
    EXPECT_EQ(label->paints, 0);
    w.canvas().line({0, 70}, {119, 70}, Qt::green);  // under the control
    processEvents(20);
    EXPECT_GE(label->paints, 1);
}

}  // namespace
