// The spectrogram's drawing rules: each pixel shows the strongest cell
// under it (a line one bin wide and one loud block show however small the
// picture), colour limits from the percentiles of the powers shown or
// typed, the frequencies shown, and a stretch of the day read again from
// the file at one column per block.
#include "overview/daystretch.h"
#include "overview/spectrogramimage.h"
#include "test_overview_fixture.h"

#include <QImage>
#include <cmath>

namespace {

using namespace overviewtest;
constexpr int64_t kHour = 3600000;

double db(double power) { return 10 * std::log10(power); }

// Half an hour from 10:00 with a 51 Hz tone (bins of 1 Hz); one block at
// 10:20 holds a weak 150 Hz tone instead, among the 60 blocks of its minute.
class PictureRulesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        files = new QTemporaryDir;
        daygen::Plan p = plan(QTime(10, 0, 0), 1800);
        p.signal.frequency = 51;
        p.signal.amplitude2 = 0;
        p.signal.noise = 20;
        path = writeDay(files->path(), p);
        daygen::Plan loud = plan(QTime(10, 0, 0), 1);
        loud.signal.frequency = 150;
        loud.signal.amplitude = 20;
        loud.signal.amplitude2 = 0;
        loud.signal.noise = 20;
        QList<QByteArray> lines = readLines(path);
        const QList<QByteArray> block = readLines(writeDay(files->path(), loud, "loud.txt")).mid(1, 1024);
        const int end = lineOf(lines, "#FINE TRASFORMATA 1200 ");
        for (int i = 0; i < 1024; ++i) lines[end - 1025 + i] = block[i];
        writeLines(path, lines);
        DaySummaryOptions options;
        fitToPicture(options, SpectrogramLayout::kDefaultSize);
        summary = new DaySummary(summarizeDay(path, options));
    }
    static void TearDownTestSuite() {
        delete summary;
        delete files;
    }
    // The pixel showing `hz` at time `ms` in a picture of `size`.
    static QPoint pixel(QSize size, int64_t ms, double hz, double topHz = 512) {
        const SpectrogramLayout l = SpectrogramLayout::forSize(size);
        const int h = l.plot.height();
        return {l.xAt(ms), l.plot.top() + h - 1 - int(std::floor(hz * h / topHz))};
    }

    static inline QTemporaryDir* files = nullptr;
    static inline QString path;
    static inline DaySummary* summary = nullptr;
    TestEnvironment env{QLocale(QLocale::Italian, QLocale::Italy)};
};

// 513 rows and 1440 columns drawn into 190 × 240 pixels: the tone's pixel
// and the loud block's are far hotter than their neighbours.
TEST_F(PictureRulesTest, OneBinLineAndOneBlockShowWhenDrawnSmallerThanTheDay) {
    ASSERT_EQ(summary->outcome, DaySummary::Outcome::Completed);
    ASSERT_EQ(summary->spectrogram.rows, 513);
    const QSize size(400, 300);
    const QImage image = renderSpectrogram(*summary, size);
    for (int64_t ms : {10 * kHour + 300000, 10 * kHour + 1500000}) {
        const int line = qGray(image.pixel(pixel(size, ms, 51)));
        for (double hz : {30.0, 45.0, 60.0, 300.0}) EXPECT_GT(line, qGray(image.pixel(pixel(size, ms, hz))) + 60) << hz;
    }
    const int64_t loud = 10 * kHour + 1199500;
    const int block = qGray(image.pixel(pixel(size, loud, 150)));
    EXPECT_GT(block, qGray(image.pixel(pixel(size, loud, 140))) + 40);
    EXPECT_GT(block, qGray(image.pixel(pixel(size, loud + 7 * 60000, 150))) + 40);
}

TEST_F(PictureRulesTest, AutomaticLimitsFromThePercentilesShown) {
    struct Case {
        std::vector<float> powers;
        double low, high;
    } cases[] = {
        {{}, 0, 10},
        {{1e5f, 1e5f, 1e5f}, 40, 50},           // at least 10 dB apart
        {{0.0f, NAN, INFINITY, 100.0f}, 10, 20},  // only powers above zero count
    };
    // 0,0 … 99,9 dB: the 5th percentile is 4,9 dB, the 99.9th 99,8 dB.
    Case ramp{{}, 4, 100};
    for (int i = 0; i < 1000; ++i) ramp.powers.push_back(float(std::pow(10.0, i / 100.0)));
    for (const Case& c : {cases[0], cases[1], cases[2], ramp}) {
        const DbScale s = automaticLimits(c.powers);
        EXPECT_EQ(s.low, c.low) << c.powers.size();
        EXPECT_EQ(s.high, c.high) << c.powers.size();
    }

    // The simulated day: the top is the tone's level ((200 × 512)² is
    // 100,2 dB), the bottom at most 10 dB under the typical noise pixel.
    const DbScale day = drawSpectrogram(*summary, {800, 500}).scale;
    EXPECT_GE(day.high, db(std::pow(200.0 * 512, 2)) - 1);
    EXPECT_LE(day.high, db(std::pow(200.0 * 512, 2)) + 2);
    std::vector<float> noise;
    for (int c = 0; c < summary->spectrogram.columns; ++c)
        if (const float* peaks = summary->spectrogram.peakColumn(c))
            for (int r = 200; r < 400; ++r) noise.push_back(peaks[r]);
    std::nth_element(noise.begin(), noise.begin() + noise.size() / 2, noise.end());
    const double typical = db(noise[noise.size() / 2]);
    EXPECT_LT(day.low, typical);
    EXPECT_GT(day.low, typical - 10);
}

// Typed limits colour everything below them with the map's bottom colour
// and above them with its top; the 0-100 Hz range puts 51 Hz mid-plot.
TEST_F(PictureRulesTest, TypedLimitsAndFrequencyRange) {
    const QSize size(500, 300);
    const SpectrogramLayout l = SpectrogramLayout::forSize(size);
    struct Case {
        double low, high;
        QRgb everywhere;
    } cases[] = {{200, 210, ColorMap::viridis().at(0)}, {-20, -10, ColorMap::viridis().at(1)}};
    for (const Case& c : cases) {
        PictureOptions o;
        o.limits = DbScale{c.low, c.high};
        const SpectrogramPicture picture = drawSpectrogram(*summary, size, o);
        EXPECT_EQ(picture.scale.low, c.low);
        for (int y = l.plot.top(); y <= l.plot.bottom(); y += 7)
            ASSERT_EQ(picture.image.pixel(l.xAt(10 * kHour + 600000), y), c.everywhere) << y;
    }
    PictureOptions band;
    band.topHz = 100;
    const QImage image = renderSpectrogram(*summary, size, band);
    const int64_t ms = 10 * kHour + 600000;
    EXPECT_GT(qGray(image.pixel(pixel(size, ms, 51, 100))), qGray(image.pixel(pixel(size, ms, 40, 100))) + 60);
}

// Twenty minutes read again at 1200 columns hold one block each, the same
// cells as a summary of the whole day at one column a second; read in
// pieces on three threads.
TEST_F(PictureRulesTest, StretchReadAgainAtOneColumnPerBlock) {
    const int64_t from = 10 * kHour + 300000, to = from + 1200000;
    EXPECT_EQ(shortestStretchMs(*summary, 1200), 1200000);
    DayStretchOptions options;
    options.threads = 3;
    const DayStretch stretch = readDayStretch(*summary, from, to, 1200, options);
    ASSERT_EQ(stretch.outcome, DayStretch::Outcome::Completed) << stretch.error.toStdString();
    const DaySpectrogram& sg = stretch.picture;
    ASSERT_EQ(sg.blocks.size(), 1200u);
    for (int32_t n : sg.blocks) ASSERT_EQ(n, 1);

    DaySummaryOptions fine;
    fine.columns = 86400;
    fine.rows = 512;
    const DaySummary second = summarizeDay(path, fine);
    for (int c = 0; c < 1200; c += 37) {
        const float* a = sg.peakColumn(c);
        const float* b = second.spectrogram.peakColumn(int(from / 1000) + c);
        ASSERT_TRUE(a && b) << c;
        for (int r = 0; r < sg.rows; ++r) ASSERT_EQ(a[r], b[r]) << c << " row " << r;
    }

    EXPECT_EQ(readDayStretch(*summary, 3 * kHour, 3 * kHour + 1200000, 1200).outcome, DayStretch::Outcome::Empty);
}

// A file rewritten since it was summarised is not read at the old offsets.
TEST_F(PictureRulesTest, StretchOfAChangedFileFails) {
    const QString copy = env.dir() + "/TERRAVIGIL2016-11-21.txt";
    ASSERT_TRUE(QFile::copy(path, copy));
    DaySummary s = summarizeDay(copy);
    ASSERT_EQ(s.outcome, DaySummary::Outcome::Completed);
    daygen::Plan other = plan(QTime(10, 0, 0), 1800);
    other.blockLength = 512;
    writeDay(env.dir(), other);
    const DayStretch stretch = readDayStretch(s, 10 * kHour, 10 * kHour + 1200000, 1200);
    EXPECT_EQ(stretch.outcome, DayStretch::Outcome::Failed);
    EXPECT_TRUE(stretch.error.contains("il file è cambiato")) << stretch.error.toStdString();
}

}  // namespace
