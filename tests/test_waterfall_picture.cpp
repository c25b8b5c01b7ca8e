// The waterfall picture: rows drawn one block at a time into the ring
// images give the same picture as drawing them all at once, newest row on
// top, also after the ring wrapped; gaps grey, rows before the first block
// blank; the band chart's traces; the cell under a click.
#include "test_waterfall_fixture.h"
#include "testsupport.h"

#include "waterfall/waterfallpicture.h"

#include <QPainter>
#include <array>
#include <cmath>
#include <functional>

namespace {

// Block k: every bin at 10 + k % 30 dB, so that neighbouring rows differ.
double powerOf(int k) { return std::pow(10.0, 1.0 + (k % 30) / 10.0); }

class WaterfallPictureTest : public ::testing::Test {
protected:
    TestEnvironment env;
    WaterfallRing ring{1000};
    WaterfallPicture picture;
    const DbScale scale{0, 40};

    void SetUp() override {
        picture.show(&ring, 60'000);
        picture.setScale(scale);
    }
    // Colour in the middle of plot row `row` (from the top), column x.
    QRgb plotPixel(const QImage& img, int row, int x = 100) const {
        const QRect& p = picture.layout().plot;
        return img.pixel(p.left() + x, p.top() + row);
    }
    QRgb chartPixel(const QImage& img, int row, int x) const {
        const QRect& c = picture.layout().chart;
        return img.pixel(c.left() + x, c.top() + row);
    }
    QRgb colourOf(double power) const { return PowerColors(ColorMap::viridis(), scale).at(power); }
};

TEST_F(WaterfallPictureTest, DefaultSizeGivesOnePixelPerRowAndTwoPerBin) {
    EXPECT_EQ(picture.layout().plot.size(), QSize(514, 480));
    EXPECT_EQ(picture.layout().chart.width(), 257);
}

TEST_F(WaterfallPictureTest, RowsDrawnPerBlockMatchAWholeDrawingAfterTheRingWrapped) {
    const int blocks = 600;  // 120 more than the ring holds
    ring.add(0, flat(powerOf(0)), bandsOf(100), false);
    picture.render();  // everything drawn once, then one row per block
    for (int k = 1; k < blocks; ++k) {
        ring.add(1000 * k, flat(powerOf(k)), bandsOf(100), false);
        ASSERT_TRUE(picture.update()) << "block " << k;
    }
    const QImage perBlock = picture.render();
    WaterfallPicture whole;
    whole.show(&ring, 60'000);
    whole.setScale(scale);
    EXPECT_EQ(perBlock, whole.render());
    for (int row : {0, 1, 2, 119, 120, 300, 479}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(plotPixel(perBlock, row), colourOf(powerOf(blocks - 1 - row)));
        EXPECT_EQ(plotPixel(perBlock, row, 513), colourOf(powerOf(blocks - 1 - row)));
    }
}

TEST_F(WaterfallPictureTest, RepaintingWhatEachBlockChangedShowsTheWholePicture) {
    // As the window does: after each change only changedArea() is painted.
    ring.add(0, flat(powerOf(1)), bandsOf(100), false);
    QImage shown = picture.render();
    const QRect plot = picture.layout().plot;
    struct Step {
        const char* name;
        std::function<void()> change;
        QRect area;  // empty: the whole picture
    };
    const QRect topRow(plot.left(), plot.top(), picture.layout().chart.right() - plot.left() + 1, 1);
    const QRect rowsAndTimes(0, plot.top() - 10, picture.layout().chart.right() + 1, plot.height() + 20);
    const Step steps[] = {
        {"one more block in the newest row", [&] { ring.add(500, flat(powerOf(9)), bandsOf(100), false); }, topRow},
        {"a new row", [&] { ring.add(1000, flat(powerOf(4)), bandsOf(100), false); }, rowsAndTimes},
        {"rows of gap", [&] { ring.add(70'000, flat(powerOf(2)), bandsOf(100), true); }, rowsAndTimes},
        {"other colour limits", [&] { picture.setScale({10, 50}); }, {}},
        {"the band chart's range moved", [&] { ring.add(71'000, flat(powerOf(2)), bandsOf(1e6), false); }, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        picture.update();
        const QRect area = picture.changedArea();
        EXPECT_EQ(area, s.area.isNull() ? QRect(QPoint(0, 0), picture.size()) : s.area);
        {
            QPainter p(&shown);
            p.setClipRect(area);
            picture.paint(p);
        }
        WaterfallPicture whole;
        whole.show(&ring, 60'000);
        whole.setScale(picture.scale());
        EXPECT_EQ(shown, whole.render());
    }
}

TEST_F(WaterfallPictureTest, GapsAreAGreyBandAndRowsBeforeTheFirstBlockBlank) {
    ring.add(0, flat(powerOf(5)), bandsOf(100), false);
    ring.add(10'000, flat(powerOf(7)), bandsOf(100), true);
    const QImage img = picture.render();
    const QRgb grey = WaterfallPicture::kGap.rgb(), blank = WaterfallPicture::kBlank.rgb();
    EXPECT_EQ(plotPixel(img, 0), colourOf(powerOf(7)));
    for (int row = 1; row <= 9; ++row) {
        EXPECT_EQ(plotPixel(img, row), grey) << row;
        EXPECT_EQ(chartPixel(img, row, 5), grey) << row;
    }
    EXPECT_EQ(plotPixel(img, 10), colourOf(powerOf(5)));
    for (int row : {11, 200, 479}) {
        EXPECT_EQ(plotPixel(img, row), blank) << row;
        EXPECT_EQ(chartPixel(img, row, 5), blank) << row;
    }
}

TEST_F(WaterfallPictureTest, BandTracesRunFromTheRowBelowAtTheirLevel) {
    // Band j at 31 + 2 j dB: the chart spans 30..50 dB over 257 pixels,
    // band j at x = (1 + 2 j) * 12.8.
    Bands b;
    for (int j = 0; j < WaterfallRing::kBands; ++j) b[size_t(j)] = std::pow(10.0, 3.1 + 0.2 * j);
    ring.add(0, flat(1), b, false);
    QImage img = picture.render();
    ASSERT_EQ(picture.bandRange().low, 30);
    ASSERT_EQ(picture.bandRange().high, 50);
    for (int j = 0; j < WaterfallRing::kBands; ++j)
        EXPECT_EQ(chartPixel(img, 0, int(std::lround(12.8 + 25.6 * j))), WaterfallPicture::bandColour(j).rgb()) << j;
    EXPECT_EQ(chartPixel(img, 0, 20), WaterfallPicture::kBlank.rgb());
    // Band 0 rises to 39.5 dB: its new row runs from x 13 to x 122.
    b[0] = std::pow(10.0, 3.95);
    ring.add(1000, flat(1), b, false);
    img = picture.render();
    for (int x : {13, 20, 60, 122}) EXPECT_EQ(chartPixel(img, 0, x), WaterfallPicture::bandColour(0).rgb()) << x;
    EXPECT_EQ(chartPixel(img, 0, 130), WaterfallPicture::kBlank.rgb());
    EXPECT_EQ(chartPixel(img, 1, 20), WaterfallPicture::kBlank.rgb()) << "the row below keeps its dots";
}

TEST_F(WaterfallPictureTest, CellUnderAPoint) {
    EXPECT_FALSE(picture.cellAt(picture.layout().plot.center())) << "before any block";
    for (int k = 0; k < 3; ++k) ring.add(5000 + 1000 * k, flat(1), bandsOf(1), false);
    const QRect p = picture.layout().plot;
    struct Case { QPoint at; int64_t slice; int bin; };
    const Case cases[] = {
        {p.topLeft(), 7, 0},
        {p.topLeft() + QPoint(16, 0), 7, 8},  // two pixels a bin
        {p.topLeft() + QPoint(17, 2), 5, 8},
        {p.bottomRight(), 7 - 479, 256},
    };
    for (const Case& c : cases) {
        const auto cell = picture.cellAt(c.at);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->slice, c.slice);
        EXPECT_EQ(cell->bin, c.bin);
    }
    EXPECT_FALSE(picture.cellAt(p.topLeft() - QPoint(1, 0)));
    EXPECT_FALSE(picture.cellAt(picture.layout().chart.center()));
}

}  // namespace
