// Anomalies: the rule on hand-made levels, a tone planted in generated days
// found in its band and slot and nothing else, and the days' CSV checked
// against the overview's own band powers of the same blocks.
#include "archive/archiveupdate.h"
#include "archive/archivetables.h"
#include "overview/bandcsv.h"
#include "test_archive_fixture.h"

#include <QStringList>
#include <cmath>

namespace {

using namespace archive;
using namespace archivetest;

constexpr int kSlot = 10, kBand = 3;

// Days with one level each in (kSlot, kBand); NaN leaves the slot empty.
std::vector<DayRecord> days(const std::vector<double>& levels) {
    std::vector<DayRecord> out;
    for (size_t i = 0; i < levels.size(); ++i) {
        DayRecord d;
        d.station = QStringLiteral("S");
        d.date = kFirst.addDays(qint64(i));
        d.slotBlocks.assign(kSlots, 0);
        d.slotCoverage.assign(kSlots, 0.0);
        d.levels.assign(size_t(kSlots) * kBands, std::nan(""));
        if (!std::isnan(levels[i])) {
            d.slotBlocks[kSlot] = 5;
            d.levels[size_t(kSlot) * kBands + kBand] = levels[i];
        }
        out.push_back(d);
    }
    return out;
}

std::vector<double> repeat(std::vector<double> pattern, size_t n) {
    std::vector<double> out;
    while (out.size() < n) out.push_back(pattern[out.size() % pattern.size()]);
    return out;
}

std::vector<double> then(std::vector<double> a, const std::vector<double>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(ArchiveAnomalyRule, Cases) {
    const double nan = std::nan("");
    const auto steady = repeat({59.5, 60.5}, 14);  // median 60, MAD 0.5: robust deviation 0.74 dB
    struct Case {
        const char* name;
        std::vector<double> levels;  // the last one is judged
        double k;
        bool flagged;
    };
    const Case cases[] = {
        {"well above a steady baseline", then(steady, {66}), 3, true},
        {"many deviations but under 3 dB", then(steady, {62.9}), 3, false},
        {"3 dB above a flat baseline", then(repeat({60}, 14), {63}), 3, true},
        {"6 dB within a spread baseline", then(repeat({50, 70, 55, 65, 60}, 14), {66}), 3, false},
        {"a higher threshold", then(steady, {66}), 10, false},
        {"six days are too few", then(repeat({59.5, 60.5}, 6), {66}), 3, false},
        {"seven days are enough", then(repeat({59.5, 60.5}, 7), {66}), 3, true},
        {"days without data are passed over", then(repeat({59.5, nan, 60.5}, 21), {66}), 3, true},
        {"only the last 14 days with data count", then(then(repeat({80}, 6), steady), {66}), 3, true},
        {"below the median is not an anomaly", then(steady, {50}), 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnomalyRule rule;
        rule.k = c.k;
        const auto found = findAnomalies(days(c.levels), rule);
        const bool last = !found.empty() && found.back().date == kFirst.addDays(qint64(c.levels.size()) - 1);
        EXPECT_EQ(last, c.flagged);
        EXPECT_EQ(found.size(), c.flagged ? 1u : 0u);
        if (!found.empty()) {
            EXPECT_EQ(found.back().slot, kSlot);
            EXPECT_EQ(found.back().band, kBand);
        }
    }
    const auto found = findAnomalies(days(then(steady, {66})));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_DOUBLE_EQ(found[0].median, 60);
    EXPECT_DOUBLE_EQ(found[0].excess, 6);
    EXPECT_NEAR(found[0].score, 6 / (1.4826 * 0.5), 1e-9);
    EXPECT_EQ(bandName(kBand), QStringLiteral("30-40 Hz"));
    EXPECT_EQ(slotTime(kSlot), QStringLiteral("01:40"));
}

class ArchiveGeneratedDays : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        writeDays(folder(), kFirst, 15, kToneDay);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static QString folder() { return dir_->path() + QStringLiteral("/NORD"); }
    static inline QTemporaryDir* dir_ = nullptr;
    static inline const QDate kToneDay = kFirst.addDays(11);
};

// A 25 Hz tone in one day's 11:00 recording, among days otherwise alike:
// found in the 20-30 Hz band and the 11:00 slot, and nothing else flagged,
// neither on that day nor on the days after it.
TEST_F(ArchiveGeneratedDays, PlantedToneIsTheOnlyAnomaly) {
    TestEnvironment env;
    Catalog c;
    ASSERT_TRUE(c.open(env.dir() + QStringLiteral("/a.sqlite")));
    EXPECT_EQ(updateCatalog(c, {{QStringLiteral("NORD"), folder()}}).count(DayChange::New), 15);
    const auto all = c.days(QStringLiteral("NORD"), {}, {}, true, true);
    const auto found = findAnomalies(all);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].date, kToneDay);
    EXPECT_EQ(slotTime(found[0].slot), QStringLiteral("11:00"));
    EXPECT_EQ(bandName(found[0].band), QStringLiteral("20-30 Hz"));
    EXPECT_GT(found[0].excess, 10);
    // The tone is in the slot's spectrum at 25 Hz, not at 35 Hz.
    const DayRecord& day = all[11];
    EXPECT_GT(day.slotSpectrum(66)[25] - day.slotSpectrum(66)[35], 20);
    EXPECT_LT(std::abs(all[10].slotSpectrum(66)[25] - all[10].slotSpectrum(66)[35]), 3);

    const QStringList rows = anomaliesCsv(found).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], QStringLiteral("stazione,data,inizio,banda,livello_dB,mediana_dB,eccesso_dB,punteggio"));
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("NORD,2016-11-12,11:00,20-30 Hz,"))) << rows[1].toStdString();
}

// The days' CSV, under the Italian and the C locale alike: its daily band
// means and a slot's level are the means of the overview's band powers of
// the same blocks (its band CSV), in dB.
TEST_F(ArchiveGeneratedDays, CsvAgainstTheOverviewsBandPowers) {
    for (const QLocale& locale : {QLocale(QLocale::Italian, QLocale::Italy), QLocale::c()}) {
        SCOPED_TRACE(locale.name().toStdString());
        TestEnvironment env(locale);
        const QString path = folder() + u'/' + dayName(kToneDay);
        const DayRecord r = summariseDayFile(path, QStringLiteral("NORD"));
        ASSERT_EQ(r.state, DayState::Summarised) << r.error.toStdString();

        // The overview's series: one row per block, its end time and ten powers.
        const QStringList series = QString::fromStdString(bandCsv(summarizeDay(path))).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(series.size(), 1 + 180);
        std::vector<double> day(kBands, 0.0), slot(kBands, 0.0);
        int inSlot = 0;
        for (int i = 1; i < series.size(); ++i) {
            const QStringList cells = series[i].split(u',');
            ASSERT_EQ(cells.size(), 1 + kBands);
            const bool eleven = cells[0].mid(11, 2) == QLatin1String("11");
            inSlot += eleven;
            for (int b = 0; b < kBands; ++b) {
                const double p = QLocale::c().toDouble(cells[b + 1]);
                day[size_t(b)] += p / 180;
                if (eleven) slot[size_t(b)] += p;
            }
        }
        ASSERT_EQ(inSlot, 60);

        const QStringList csv = daysCsv({r}).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(csv.size(), 2);
        EXPECT_EQ(csv[0], QStringLiteral("stazione,data,copertura_%,blocchi,buchi,0-10 Hz,10-20 Hz,20-30 Hz,30-40 Hz,"
                                         "40-50 Hz,50-60 Hz,60-70 Hz,70-80 Hz,80-90 Hz,90-100 Hz"));
        const QStringList cells = csv[1].split(u',');
        ASSERT_EQ(cells.size(), 5 + kBands);
        EXPECT_EQ(cells[1], QStringLiteral("2016-11-12"));
        EXPECT_EQ(cells[2], QStringLiteral("0.21"));  // 180 s of the 86,400
        EXPECT_EQ(cells[3], QStringLiteral("180"));
        EXPECT_EQ(cells[4], QStringLiteral("2"));  // between the three recordings
        for (int b = 0; b < kBands; ++b) {
            EXPECT_NEAR(QLocale::c().toDouble(cells[5 + b]), 10 * std::log10(day[size_t(b)]), 0.0006) << b;
            EXPECT_NEAR(r.level(66, b), 10 * std::log10(slot[size_t(b)] / 60), 1e-9) << b;
        }
    }
}

// Each slot's spectrum lies on the 1 Hz grid whatever the blocks' bins:
// 1 Hz bins taken as they are, 1.25 Hz bins interpolated, 0.5 Hz bins
// averaged; a tone and the line stay at their frequencies. A recording
// across a slot boundary covers each slot for its part.
TEST(ArchiveSlots, SpectrumGridAndCoverage) {
    TestEnvironment env;
    struct Case {
        double rate;
        int block;
    };
    for (const Case c : {Case{1024, 1024}, Case{1280, 1024}, Case{1024, 2048}}) {
        SCOPED_TRACE(c.rate + c.block / 1e4);
        daygen::Plan p = recording(kFirst, QTime(9, 5), 600, true);
        p.signal.sampleRate = c.rate;
        p.blockLength = c.block;
        const QString path = env.dir() + u'/' + dayName(kFirst);
        QFile::remove(path);
        ASSERT_TRUE(daygen::write(path, p));
        const DayRecord r = summariseDayFile(path, QStringLiteral("S"));
        ASSERT_EQ(r.state, DayState::Summarised) << r.error.toStdString();
        EXPECT_NEAR(r.slotCoverage[54], 0.5, 0.01);
        EXPECT_NEAR(r.slotCoverage[55], 0.5, 0.01);
        EXPECT_EQ(r.slotCoverage[56], 0.0);
        EXPECT_NEAR(r.slotBlocks[54], r.slotBlocks[55], 1);
        const float* sp = r.slotSpectrum(54);
        ASSERT_NE(sp, nullptr);
        for (int f : {25, 50}) {
            EXPECT_GT(sp[f], sp[f - 3] + 15) << f;
            EXPECT_GT(sp[f], sp[f + 3] + 15) << f;
        }
        EXPECT_EQ(r.slotSpectrum(60), r.spectrum.data() + 60 * kBins);
        EXPECT_TRUE(std::isnan(r.slotSpectrum(60)[10]));  // no block in that slot
    }
}

}  // namespace
