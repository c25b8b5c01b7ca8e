// The waterfall's history on small fixtures: rows per block and the ring's
// wrap, the mean power of several blocks in one row, held rows and gap
// rows, the automatic and typed dB limits, the band chart's range, the time
// labels and the read-out of a cell, with exact numbers.
#include "test_waterfall_fixture.h"
#include "testsupport.h"

#include "waterfall/waterfallring.h"
#include "waterfall/waterfallscale.h"

#include <array>
#include <cmath>

namespace {

using Kind = WaterfallRing::Kind;

// Every bin at `noise`, bin `toneBin` at `tone`.
Power tone(double noise, int toneBin, double tone) {
    Power p = flat(noise);
    p[size_t(toneBin)] = tone;
    return p;
}

TEST(WaterfallRing, OneRowPerBlockNewestOnTopAndTheRingWraps) {
    WaterfallRing ring(1000, 4);
    EXPECT_TRUE(ring.empty());
    EXPECT_EQ(ring.kind(0), Kind::Empty);
    for (int k = 0; k < 6; ++k) {
        ring.add(10'000 + 1000 * k, flat(k + 1), bandsOf(10 * (k + 1)), false);
        EXPECT_EQ(ring.head(), 10 + k) << "block " << k;
    }
    // Slices 12..15 are held; 10 and 11 scrolled out.
    struct Case { int64_t slice; Kind kind; float power; float band; };
    const Case cases[] = {
        {15, Kind::Data, 6, 60}, {14, Kind::Data, 5, 50}, {13, Kind::Data, 4, 40}, {12, Kind::Data, 3, 30},
        {11, Kind::Empty, 0, 0}, {10, Kind::Empty, 0, 0}, {16, Kind::Empty, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slice);
        EXPECT_EQ(ring.kind(c.slice), c.kind);
        if (c.kind != Kind::Data) {
            EXPECT_EQ(ring.power(c.slice), nullptr);
            continue;
        }
        EXPECT_EQ(ring.power(c.slice)[0], c.power);
        EXPECT_EQ(ring.power(c.slice)[256], c.power);
        EXPECT_EQ(ring.bands(c.slice)[9], c.band);
        EXPECT_EQ(ring.blocks(c.slice), 1);
    }
}

TEST(WaterfallRing, SeveralBlocksInARowGiveTheirMeanPower) {
    // A 7.5 s row (the 1 h span) takes the blocks of 7.5 s.
    WaterfallRing ring(7500, 4);
    const double bin3[] = {1, 2, 3, 6};
    for (int k = 0; k < 4; ++k) {
        Power p = flat(4);
        p[3] = bin3[k];
        Bands b = bandsOf(0);
        b[1] = 100.0 * (k + 1);
        ring.add(15'000 + 1800 * k, p, b, false);
    }
    ASSERT_EQ(ring.head(), 2);
    EXPECT_EQ(ring.blocks(2), 4);
    EXPECT_EQ(ring.power(2)[3], 3.0f);   // (1 + 2 + 3 + 6) / 4
    EXPECT_EQ(ring.power(2)[4], 4.0f);
    EXPECT_EQ(ring.bands(2)[1], 250.0f); // (100 + 200 + 300 + 400) / 4
    EXPECT_EQ(ring.peak(2), 4.0f);
    EXPECT_EQ(ring.floor(2), 4.0f);      // 10th percentile: 256 bins at 4, one at 3
    // The next block opens the next row with its own values only.
    ring.add(22'500, flat(8), bandsOf(1), false);
    EXPECT_EQ(ring.head(), 3);
    EXPECT_EQ(ring.blocks(3), 1);
    EXPECT_EQ(ring.power(3)[3], 8.0f);
    EXPECT_EQ(ring.power(2)[3], 3.0f);
}

TEST(WaterfallHistory, EverySpanAveragesItsOwnStretchOfTime) {
    // 225 blocks of 0.8 s fill 180 s: a 3-minute row of the 24 h span, 24
    // rows of the 1 h span (7.5 s each) and 144 of the 10 min span.
    WaterfallHistory h;
    const int64_t start = 1'000'000 * 180'000LL;  // a multiple of every row length
    for (int k = 0; k < 225; ++k) h.add(start + 800 * k, flat(k % 2 ? 3.0 : 1.0), bandsOf(k % 2 ? 30 : 10));
    const WaterfallRing& day = h.ring(3);
    EXPECT_EQ(day.rowMs(), 180'000);
    EXPECT_EQ(day.head(), 1'000'000);
    EXPECT_EQ(day.blocks(day.head()), 225);
    // 113 blocks at 1 and 112 at 3.
    EXPECT_FLOAT_EQ(day.power(day.head())[100], float((113 * 1.0 + 112 * 3.0) / 225));
    EXPECT_FLOAT_EQ(day.bands(day.head())[0], float((113 * 10.0 + 112 * 30.0) / 225));
    const WaterfallRing& hour = h.ring(1);
    EXPECT_EQ(hour.head() - hour.sliceOf(start) + 1, 24);
    // 7.5 s holds blocks at 0, 0.8 … 7.2 s: ten blocks, five of each.
    EXPECT_EQ(hour.blocks(hour.sliceOf(start)), 10);
    EXPECT_FLOAT_EQ(hour.power(hour.sliceOf(start))[0], 2.0f);
    const WaterfallRing& ten = h.ring(0);
    EXPECT_EQ(ten.head() - ten.sliceOf(start) + 1, 144);
    EXPECT_EQ(h.ring(7).rowMs(), 180'000) << "span index clamped";
    EXPECT_EQ(WaterfallHistory::spanOfMinutes(360), 2);
    EXPECT_EQ(WaterfallHistory::spanOfMinutes(30), std::nullopt);
}

TEST(WaterfallHistory, MoreThanTwoSecondsWithoutBlocksIsAGapShorterPausesHoldTheRow) {
    struct Case {
        const char* name;
        int64_t pauseMs;  // from the first block to the second
        std::vector<Kind> between;
    };
    // 10 min span: rows of 1.25 s from t = 0; the first block at 1.24 s.
    const Case cases[] = {
        {"next row", 1250, {}},
        {"2 s: one row held", 2000, {Kind::Data}},
        {"2.001 s: a gap", 2001, {Kind::Gap}},
        {"10 s: seven rows of gap", 10'000, std::vector<Kind>(7, Kind::Gap)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaterfallHistory h;
        h.add(1240, flat(5), bandsOf(7));
        h.add(1240 + c.pauseMs, flat(9), bandsOf(1));
        const WaterfallRing& r = h.ring(0);
        ASSERT_EQ(r.head(), int64_t(c.between.size()) + 1);
        EXPECT_EQ(r.kind(0), Kind::Data);
        for (size_t i = 0; i < c.between.size(); ++i) {
            const int64_t s = int64_t(i) + 1;
            EXPECT_EQ(r.kind(s), c.between[i]) << "row " << s;
            if (c.between[i] == Kind::Data) {
                EXPECT_EQ(r.power(s)[0], 5.0f) << "repeats the row before";
                EXPECT_EQ(r.bands(s)[0], 7.0f);
                EXPECT_EQ(r.blocks(s), 0);
            }
        }
        EXPECT_EQ(r.power(r.head())[0], 9.0f);
    }
}

TEST(WaterfallHistory, IdleScrollsOnWithAGapAndTheBlocksResumeInItsLastRow) {
    WaterfallHistory h;
    h.idle(50'000);
    EXPECT_TRUE(h.ring(0).empty()) << "nothing before the first block";
    h.add(0, flat(5), bandsOf(1));
    h.idle(2000);  // 2 s: no gap yet
    EXPECT_EQ(h.ring(0).head(), 0);
    h.idle(6300);  // rows 1..5 a gap (5 holds 6.25 s)
    const WaterfallRing& r = h.ring(0);
    ASSERT_EQ(r.head(), 5);
    for (int64_t s = 1; s <= 5; ++s) EXPECT_EQ(r.kind(s), Kind::Gap) << s;
    EXPECT_EQ(h.ring(3).head(), 0) << "the 3-minute row still holds the block";
    h.add(6400, flat(2), bandsOf(1));
    EXPECT_EQ(r.head(), 5);
    EXPECT_EQ(r.kind(5), Kind::Data);
    EXPECT_EQ(r.blocks(5), 1);
    EXPECT_EQ(r.power(5)[0], 2.0f);
}

TEST(WaterfallRing, LongPausesAndAClockSetBack) {
    WaterfallRing ring(1000, 4);
    ring.add(0, flat(1), bandsOf(1), false);
    ring.add(1000, flat(2), bandsOf(1), false);
    // Hours later: every row but the newest is a gap, in one pass over the ring.
    ring.add(3'600'000, flat(3), bandsOf(1), true);
    EXPECT_EQ(ring.head(), 3600);
    for (int64_t s = 3597; s < 3600; ++s) EXPECT_EQ(ring.kind(s), Kind::Gap) << s;
    EXPECT_EQ(ring.kind(1), Kind::Empty) << "scrolled out";
    // A time before the newest row counts for the newest row.
    ring.add(5000, flat(5), bandsOf(1), false);
    EXPECT_EQ(ring.head(), 3600);
    EXPECT_EQ(ring.blocks(3600), 2);
    EXPECT_EQ(ring.power(3600)[0], 4.0f);
}

TEST(WaterfallScale, AutomaticLimitsFromTheNoiseFloorToThePeak) {
    struct Case {
        const char* name;
        std::vector<Power> rows;
        double low, high;
    };
    const Case cases[] = {
        // Floors 2e3, 5e3, 3e4: median 5e3 (37 dB) -> 30; peak 4e7 (76 dB) -> 80.
        {"tone over noise", {tone(2e3, 8, 4e7), tone(5e3, 8, 1e6), tone(3e4, 20, 2e5)}, 30, 80},
        // 1e-3 (-30 dB) up to 5e9 (97 dB): 130 dB cut to the top 100.
        {"wider than 100 dB", {tone(1e-3, 1, 5e9)}, 0, 100},
        // Everything at 500 (27 dB): at least 10 dB wide.
        {"flat", {flat(500)}, 20, 30},
        {"zeros only", {flat(0)}, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaterfallRing ring(1000, 8);
        for (size_t i = 0; i < c.rows.size(); ++i) ring.add(1000 * int64_t(i), c.rows[i], bandsOf(1), false);
        const DbScale s = waterfall::automaticScale(ring);
        EXPECT_EQ(s.low, c.low);
        EXPECT_EQ(s.high, c.high);
    }
    EXPECT_EQ(waterfall::automaticScale(WaterfallRing(1000, 8)).high, 10) << "empty";
}

TEST(WaterfallScale, BandRangeOverTheRowsShown) {
    WaterfallRing ring(1000, 3);
    Bands b = bandsOf(2e3);  // 33 dB
    b[4] = 0;                // no power: left out
    ring.add(0, flat(1), b, false);
    b[2] = 7e5;  // 58.5 dB
    ring.add(1000, flat(1), b, false);
    DbScale s = waterfall::bandScale(ring);
    EXPECT_EQ(s.low, 30);
    EXPECT_EQ(s.high, 60);
    // Rows scrolled out no longer count.
    for (int64_t t : {2000, 3000, 4000}) ring.add(t, flat(1), bandsOf(40), false);
    s = waterfall::bandScale(ring);
    EXPECT_EQ(s.low, 10);
    EXPECT_EQ(s.high, 20);
}

TEST(WaterfallScale, TypedLimitsAndBoxesThatCannotBeUsed) {
    const DbScale automatic{30, 80};
    struct Case {
        const char* name;
        QLocale locale;
        bool automaticMode;
        const char* low;
        const char* high;
        double expectLow, expectHigh;
        bool badLow, badHigh;
    };
    const QLocale it(QLocale::Italian, QLocale::Italy), c = QLocale::c();
    const Case cases[] = {
        {"automatic ignores the boxes", it, true, "abc", "", 30, 80, false, false},
        {"fixed", it, false, "20", "90", 20, 90, false, false},
        {"decimal comma", it, false, "-12,5", "87,5", -12.5, 87.5, false, false},
        {"decimal point, C locale", c, false, "-12.5", "87.5", -12.5, 87.5, false, false},
        {"low not a number", it, false, "abc", "90", 30, 90, true, false},
        {"high empty", it, false, "50", "", 50, 80, false, true},
        {"both empty", it, false, "", "", 30, 80, true, true},
        {"crossed", it, false, "90", "20", 30, 80, true, true},
        {"equal", it, false, "40", "40", 30, 80, true, true},
        {"low above the automatic high", it, false, "85", "x", 30, 80, true, true},
        {"less than 1 dB apart", it, false, "40", "40,5", 30, 80, true, true},
        {"1 dB apart", it, false, "40", "41", 40, 41, false, false},
        {"beyond 300 dB", it, false, "-301", "1e17", 30, 80, true, true},
        {"300 dB", it, false, "-300", "300", -300, 300, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TestEnvironment env(k.locale);
        const waterfall::Limits l = waterfall::limits(k.automaticMode, automatic, QString::fromUtf8(k.low),
                                                      QString::fromUtf8(k.high));
        EXPECT_EQ(l.scale.low, k.expectLow);
        EXPECT_EQ(l.scale.high, k.expectHigh);
        EXPECT_EQ(l.badLow, k.badLow);
        EXPECT_EQ(l.badHigh, k.badHigh);
    }
}

TEST(WaterfallScale, TimeLabelsEveryMinuteOfLocalTime) {
    TestEnvironment env;
    // 15:04:47.370 lies in the row from 15:04:46.250 to 15:04:47.500.
    const int64_t t = QDateTime(QDate(2016, 11, 21), QTime(15, 4, 47, 370)).toMSecsSinceEpoch();
    WaterfallRing ring(1250);
    ring.add(t, flat(1), bandsOf(1), false);
    const std::vector<waterfall::TimeLabel> labels = waterfall::timeLabels(ring, 60'000);
    // The picture spans 600 s down to 14:54:47.500: ten labels.
    ASSERT_EQ(labels.size(), 10u);
    EXPECT_EQ(labels[0].text, QStringLiteral("15:04:00"));
    EXPECT_DOUBLE_EQ(labels[0].rowsFromTop, 38.0);  // 47.5 s
    EXPECT_EQ(labels[1].text, QStringLiteral("15:03:00"));
    EXPECT_DOUBLE_EQ(labels[1].rowsFromTop, 86.0);
    EXPECT_EQ(labels[9].text, QStringLiteral("14:55:00"));
    EXPECT_DOUBLE_EQ(labels[9].rowsFromTop, 470.0);
    // Three-hour labels over the 24 h span land on whole hours of local time.
    WaterfallRing day(180'000);
    day.add(t, flat(1), bandsOf(1), false);
    const std::vector<waterfall::TimeLabel> hours = waterfall::timeLabels(day, 10'800'000);
    ASSERT_EQ(hours.size(), 8u);
    EXPECT_EQ(hours[0].text, QStringLiteral("15:00:00"));
    EXPECT_DOUBLE_EQ(hours[0].rowsFromTop, 2.0);  // the row 15:03-15:06 is on top
    EXPECT_EQ(hours[7].text, QStringLiteral("18:00:00"));
    EXPECT_TRUE(waterfall::timeLabels(WaterfallRing(1250), 60'000).empty());
}

TEST(WaterfallScale, ReadOutOfACell) {
    const int64_t t = QDateTime(QDate(2016, 11, 21), QTime(15, 4, 47, 370)).toMSecsSinceEpoch();
    struct Case {
        const char* name;
        QLocale locale;
        double hzPerBin;
        int bin;
        int64_t rowsBack;  // from the newest row
        const char* expect;
    };
    const QLocale it(QLocale::Italian, QLocale::Italy), c = QLocale::c();
    const Case cases[] = {
        {"tone, Italian", it, 2, 8, 0, "15:04:46 - 16 Hz: 46,0 dB (media di 2 blocchi)"},
        {"tone, C locale", c, 2, 8, 0, "15:04:46 - 16 Hz: 46.0 dB (media di 2 blocchi)"},
        {"512: bins of 1 Hz", it, 1, 8, 0, "15:04:46 - 8 Hz: 46,0 dB (media di 2 blocchi)"},
        {"no power", it, 2, 0, 0, "15:04:46 - 0 Hz: potenza nulla (media di 2 blocchi)"},
        {"one block", it, 2, 8, 4, "15:04:41 - 16 Hz: 30,0 dB"},
        {"gap", it, 2, 8, 1, "15:04:45: nessun dato (collegamento perso o riproduzione in pausa)"},
        {"before the first block", it, 2, 8, 6, "15:04:38: nessun dato"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TestEnvironment env(k.locale);
        WaterfallRing ring(1250);
        Power first = tone(1, 8, 1000);
        first[0] = 0;
        ring.add(t - 5000, first, bandsOf(1), false);
        Power p = tone(1, 8, 30'000);
        p[0] = 0;
        Power q = tone(1, 8, 50'000);  // mean 40000: 46,0 dB
        q[0] = 0;
        ring.add(t - 100, p, bandsOf(1), true);
        ring.add(t, q, bandsOf(1), false);
        EXPECT_EQ(waterfall::readOut(ring, ring.head() - k.rowsBack, k.bin, k.hzPerBin), QString::fromUtf8(k.expect));
    }
}

}  // namespace
