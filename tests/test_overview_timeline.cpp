// The day's timeline at its edges, on day files written line by line: a
// hole of exactly 1.8 s between blocks is covered and one of 1.81 s is a
// gap, and a block stamped before the one it follows (the clock set back)
// starts a covered stretch of its own.
#include "overview/daysummary.h"
#include "testsupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

constexpr int64_t kTen = 10LL * 3'600'000;  // 10:00 in ms

// One recording of 1024-sample blocks (one second each at 1024 samples per
// second), each ending at the time stamp given ("10:00:04:80").
QString writeDay(const QString& dir, const std::vector<const char*>& stamps) {
    QByteArray bytes = "#INIZIO REGISTRAZIONE 21/11/2016 - 10:00:00\r\n";
    int n = 0;
    for (const char* stamp : stamps) {
        for (int i = 0; i < 1024; ++i) bytes += " 5 \r\n";
        ++n;
        bytes += "#FINE TRASFORMATA " + QByteArray::number(n) + " Tick " + QByteArray::number(1000 * n) + " (" +
                 stamp + ") - Offset :0\r\n";
    }
    const QString path = dir + "/TERRAVIGIL2016-11-21.txt";
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return path;
}

DaySummary summarize(const QString& path) {
    DaySummaryOptions options;
    options.sampleRate = 1024;
    DaySummary s = summarizeDay(path, options);
    EXPECT_EQ(s.outcome, DaySummary::Outcome::Completed) << s.error.toStdString();
    return s;
}

TEST(DayTimeline, AHoleOfExactly1800MsIsCoveredOneMoreIsAGap) {
    TestEnvironment env;
    struct Case { const char* third; size_t gaps; int64_t holeMs; };
    // Blocks end at 10:00:01 and :02; the third starts one second before its stamp.
    const Case cases[] = {
        {"10:00:04:80", 0, 0},     // starts at 03.80: a hole of 1800 ms
        {"10:00:04:81", 1, 1810},  // starts at 03.81
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.third);
        const DaySummary s = summarize(writeDay(env.dir(), {"10:00:01:0", "10:00:02:0", c.third}));
        ASSERT_EQ(s.gaps.size(), c.gaps);
        if (c.gaps) {
            EXPECT_EQ(s.gaps[0].startMs, kTen + 2000);
            EXPECT_EQ(s.gaps[0].durationMs, c.holeMs);
        }
        ASSERT_EQ(s.covered.size(), c.gaps + 1);
        EXPECT_EQ(s.covered.front().fromMs, kTen);
        EXPECT_EQ(s.covered.back().toMs, kTen + (c.gaps ? 4810 : 4800));
    }
}

TEST(DayTimeline, ClockSetBackStartsAStretchOfItsOwn) {
    TestEnvironment env;
    // Three seconds from 10:00, then the clock an hour back: the fourth
    // block covers 08:59:59 to 09:00:00 on its own.
    const DaySummary s = summarize(writeDay(env.dir(), {"10:00:01:0", "10:00:02:0", "10:00:03:0", "9:00:00:0"}));
    EXPECT_TRUE(s.gaps.empty());
    ASSERT_EQ(s.covered.size(), 2u);
    EXPECT_EQ(s.covered[0].fromMs, kTen - 3'600'000 - 1000);
    EXPECT_EQ(s.covered[0].toMs, kTen - 3'600'000);
    EXPECT_EQ(s.covered[1].fromMs, kTen);
    EXPECT_EQ(s.covered[1].toMs, kTen + 3000);
}

}  // namespace
