// The miniSEED export read back: by libmseed's reader (traces, every
// sample, start times, rate, record format) and by the outside mseed2sac;
// a day across the autumn clock change; bad lines skipped and counted.
// The process runs with TZ=Europe/Rome (tests/mseed.cmake).
#include "mseed/mseedexport.h"
#include "test_mseed_fixture.h"
#include "test_overview_fixture.h"

#include <QTemporaryDir>

namespace {

using namespace mseedtest;

// The zone in which the clock-change tests have their local times read.
const QTimeZone kRome("Europe/Rome");

// A zero means unset and gets a small size; callers that set a nonzero chunk or run size keep
// theirs.
MseedResult exportDay(const QString& day, const QString& out, MseedOptions o = {}) {
    if (o.chunkBytes == 0) o.chunkBytes = 20'000;  // many chunks, so that their joins are crossed
    if (o.runSamples == 0) o.runSamples = 3000;    // and many runs of records
    return exportMiniSeed(day, out, o);
}

// Each test gets a fresh temporary folder and a day file written from the two recordings, under an
// Italian locale.
class MseedExport : public ::testing::Test {
protected:
    // Two recordings: the first with a 4 s hole inside its block 40 and a
    // partial block at its end, the second with a partial block of 7.
    void SetUp() override {
        Recording a;
        a.startUtc = QDateTime(QDate(2016, 11, 21), QTime(9, 0, 0, 250), QTimeZone::utc());
        a.blocks = 120;
        a.tail = 300;
        a.holeInBlock = 40;
        a.holeSeconds = 4;
        Recording b;
        b.startUtc = QDateTime(QDate(2016, 11, 21), QTime(9, 20, 0), QTimeZone::utc());
        b.blocks = 30;
        b.tail = 7;
        b.firstValue = 100'000;
        b.startTick = 70'000;
        recs = {a, b};
        day = writeDay(tmp.path(), recs);
    }

    // What the file must hold: per trace, its true start and samples.
    std::vector<Trace> expected() const {
        // A recording with a hole splits after the block that holds it, and the second part starts
        // later by the hole's length; the samples keep their numbering across the hole, as
        // value(firstValue + i).
        std::vector<Trace> t;
        for (const Recording& r : recs) {
            const int64_t total = int64_t(r.blocks) * r.blockLength + r.tail;
            // A negative holeInBlock makes split equal to total, so the second range is empty and
            // skipped below.
            const int64_t split = r.holeInBlock >= 0 ? int64_t(r.holeInBlock + 1) * r.blockLength : total;
            // Milliseconds times 1000 gives microseconds, the unit of startUs.
            const int64_t t0 = r.startUtc.toMSecsSinceEpoch() * 1000;
            for (auto [from, to] : {std::pair{int64_t(0), split}, std::pair{split, total}}) {
                if (from == to) continue;
                Trace tr;
                // Start = recording start + from / rate seconds, plus the hole's seconds for the
                // part after it.
                tr.startUs = t0 + int64_t(std::llround(double(from) * 1e6 / r.rate)) + (from > 0 ? int64_t(r.holeSeconds * 1e6) : 0);
                tr.rate = r.rate;
                for (int64_t i = from; i < to; ++i) tr.samples.push_back(value(r.firstValue + i));
                t.push_back(tr);
            }
        }
        return t;
    }

    TestEnvironment env{QLocale(QLocale::Italian, QLocale::Italy)};
    QTemporaryDir tmp;
    std::vector<Recording> recs;
    QString day;
};

// Exported at both record lengths with an empty location, which shows as two adjacent dots in the
// id.
TEST_F(MseedExport, LibmseedReadsEveryTraceSampleStartAndRate) {
    for (int reclen : {4096, 512}) {
        SCOPED_TRACE(reclen);
        MseedOptions o;
        o.recordLength = reclen;
        o.codes = SeedCodes{"IV", "TERRA", "", "GFZ"};
        const QString out = tmp.filePath(QString("day%1.mseed").arg(reclen));
        const MseedResult r = exportDay(day, out, o);
        ASSERT_EQ(r.outcome, MseedResult::Outcome::Done) << r.error.toStdString();
        EXPECT_EQ(r.badLines, 0);
        EXPECT_EQ(r.recordings, 2);

        const std::vector<Trace> want = expected();
        const std::vector<Trace> got = readBack(out);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].id, "IV.TERRA..GFZ");
            EXPECT_EQ(got[i].samples, want[i].samples);
            // Jittered ticks and clock, one reading a second off: the fit
            // lands within a few ms, far inside one block.
            EXPECT_NEAR(double(got[i].startUs - want[i].startUs), 0, 15'000);
            EXPECT_NEAR(got[i].rate, want[i].rate, 0.05);
        }

        // The records: Steim-2, big-endian, blockette 1000, numbered in order.
        MSRecord* msr = nullptr;
        MSFileParam* fp = nullptr;
        int records = 0;
        // Every record must be Steim-2, big-endian (byteorder 1), carry blockette 1000 and be
        // numbered 1, 2, 3 … in file order.
        while (ms_readmsr_r(&fp, &msr, QFile::encodeName(out).constData(), 0, nullptr, nullptr, 1, 0, 0) == MS_NOERROR) {
            ++records;
            EXPECT_EQ(msr->reclen, reclen);
            EXPECT_EQ(msr->encoding, DE_STEIM2);
            EXPECT_EQ(msr->byteorder, 1);
            EXPECT_NE(msr->Blkt1000, nullptr);
            EXPECT_EQ(msr->sequence_number, records);
        }
        // A null file name releases the reader.
        ms_readmsr_r(&fp, &msr, nullptr, 0, nullptr, nullptr, 0, 0, 0);
        EXPECT_EQ(records, r.records);
        // The file holds whole records only, so its size is the record count times the record
        // length.
        EXPECT_EQ(QFileInfo(out).size(), r.records * reclen);
    }
}

// The outside converter must read the same traces: delta is the sample interval, so delta x rate ≈
// 1, and each sample compares exactly as a float.
TEST_F(MseedExport, Mseed2sacReadsTheSameSamples) {
    const QString out = tmp.filePath("day.mseed");
    ASSERT_EQ(exportDay(day, out).outcome, MseedResult::Outcome::Done);
    const std::vector<SacFile> sac = mseed2sac(out, tmp.filePath("sac"));
    const std::vector<Trace> want = expected();
    ASSERT_EQ(sac.size(), want.size());
    for (size_t i = 0; i < sac.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(sac[i].delta * want[i].rate, 1.0, 5e-5);
        ASSERT_EQ(sac[i].samples.size(), want[i].samples.size());
        for (size_t k = 0; k < sac[i].samples.size(); ++k)
            ASSERT_EQ(sac[i].samples[k], float(want[i].samples[k])) << "sample " << k;
    }
}

// One thread with a run size of a million samples against four threads with the default 3000: the
// samples must match, and the starts may differ by at most 100 µs.
TEST_F(MseedExport, ParallelPackingWritesTheSameFileAsOneThread) {
    MseedOptions one;
    one.threads = 1;
    one.runSamples = 1'000'000;
    ASSERT_EQ(exportDay(day, tmp.filePath("one.mseed"), one).outcome, MseedResult::Outcome::Done);
    MseedOptions many;
    many.threads = 4;
    ASSERT_EQ(exportDay(day, tmp.filePath("many.mseed"), many).outcome, MseedResult::Outcome::Done);
    const std::vector<Trace> a = readBack(tmp.filePath("one.mseed")), b = readBack(tmp.filePath("many.mseed"));
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].samples, b[i].samples);
        EXPECT_LE(std::abs(a[i].startUs - b[i].startUs), 100);
    }
}

TEST(MseedClockChange, UtcRunsOnAcrossTheChangeOfTheClocks) {
    ASSERT_EQ(QTimeZone::systemTimeZone().id(), "Europe/Rome") << "the test runs with TZ=Europe/Rome";
    TestEnvironment env;
    struct Case {
        QDate date;
        QTime localStart;
        int seconds;
        QDateTime utcStart;
    };
    const Case cases[] = {
        // 01:30 CEST to 02:30 CET: the clock reads 02:00 to 03:00 twice.
        {QDate(2016, 10, 30), QTime(1, 30), 2 * 3600, QDateTime(QDate(2016, 10, 29), QTime(23, 30), QTimeZone::utc())},
        // 01:30 CET to 03:30 CEST: the clock skips from 02:00 to 03:00.
        {QDate(2016, 3, 27), QTime(1, 30), 3600, QDateTime(QDate(2016, 3, 27), QTime(0, 30), QTimeZone::utc())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        QTemporaryDir tmp;
        daygen::Plan p = overviewtest::plan(c.localStart, c.seconds);
        // A local date-time in the system zone, which the test has checked is Rome.
        p.start = QDateTime(c.date, c.localStart);
        const QString day = overviewtest::writeDay(tmp.path(), p, "TERRAVIGIL" + c.date.toString("yyyy-M-d") + ".txt");
        MseedOptions o;
        o.zone = kRome;
        // Nonzero sizes, so exportDay keeps them instead of its small defaults.
        o.chunkBytes = 1 << 20;
        o.runSamples = 1 << 18;
        const MseedResult r = exportDay(day, tmp.filePath("dst.mseed"), o);
        ASSERT_EQ(r.outcome, MseedResult::Outcome::Done) << r.error.toStdString();
        const std::vector<Trace> got = readBack(tmp.filePath("dst.mseed"));
        ASSERT_EQ(got.size(), 1u);  // no hole, no jump
        EXPECT_EQ(got[0].startUs, c.utcStart.toMSecsSinceEpoch() * 1000);
        EXPECT_EQ(int64_t(got[0].samples.size()), int64_t(c.seconds) * 1024);
        EXPECT_DOUBLE_EQ(got[0].rate, 1024);
    }
}

TEST(MseedClockChange, ARecordingInsideTheRepeatedHourFollowsItsTicks) {
    TestEnvironment env;
    QTemporaryDir tmp;
    // 02:40 CEST to 02:20 CET: every reading is ambiguous until 02:40 CET
    // never comes; the clock going back inside the recording tells the two.
    daygen::Plan p = overviewtest::plan(QTime(2, 40), 40 * 60);
    // 00:40 UTC is 02:40 CEST; forty minutes later it is 01:20 UTC, which the clock shows as 02:20
    // CET. The expected start is the CEST reading.
    p.start = QDateTime(QDate(2016, 10, 30), QTime(0, 40), QTimeZone::utc()).toLocalTime();
    const QString day = overviewtest::writeDay(tmp.path(), p, "TERRAVIGIL2016-10-30.txt");
    MseedOptions o;
    o.zone = kRome;
    ASSERT_EQ(exportDay(day, tmp.filePath("amb.mseed"), o).outcome, MseedResult::Outcome::Done);
    const std::vector<Trace> got = readBack(tmp.filePath("amb.mseed"));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].startUs, QDateTime(QDate(2016, 10, 30), QTime(0, 40), QTimeZone::utc()).toMSecsSinceEpoch() * 1000);
}

TEST(MseedBadLines, AreSkippedCountedAndNeverWritten) {
    TestEnvironment env{QLocale::c()};
    QTemporaryDir tmp;
    const QString day = overviewtest::writeDay(tmp.path(), overviewtest::plan(QTime(10, 0), 20));
    QList<QByteArray> lines = overviewtest::readLines(day);
    lines[5] = "abc";                  // not a number
    lines[10] = " 40000 ";             // beyond 16 bits
    lines.insert(20, "#commento");     // a comment line
    const int block = overviewtest::lineOf(lines, "#FINE TRASFORMATA", 3000);
    lines[block - 1] = "#FINE TRASFORMATA 3 (10:00:03:00) - Offset :-512";  // no tick
    overviewtest::writeLines(day, lines);
    // What the file holds as samples, read the plain way.
    std::vector<int32_t> want;
    // The expected samples: lines not starting with # that parse as integers within 16 bits.
    for (const QByteArray& l : lines) {
        bool ok = false;
        const int v = l.trimmed().toInt(&ok);
        if (!l.startsWith('#') && ok && v >= -32768 && v <= 32767) want.push_back(v);
    }

    const MseedResult r = exportDay(day, tmp.filePath("bad.mseed"));
    ASSERT_EQ(r.outcome, MseedResult::Outcome::Done) << r.error.toStdString();
    EXPECT_EQ(r.badLines, 4);
    EXPECT_EQ(r.firstBadLines, (std::vector<int64_t>{6, 11, 21, block}));
    EXPECT_EQ(r.samplesWritten, int64_t(want.size()));
    EXPECT_EQ(r.samplesInFile, int64_t(want.size()));
    // The report prints line numbers in the current locale, so the block's number may carry a
    // group separator.
    EXPECT_TRUE(mseedReport(r).contains("Righe errate saltate: 4 (righe 6, 11, 21, " + QLocale().toString(block) + ")"));
    const std::vector<Trace> got = readBack(tmp.filePath("bad.mseed"));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].samples, want);
}

// A missing input, an output folder that does not exist (only a non-empty message is required) and
// an output equal to the input must each give Unusable, leave no output file and leave the day
// file's bytes unchanged.
TEST(MseedFailures, UnusableInputsAndOutputsSayWhy) {
    TestEnvironment env;
    QTemporaryDir tmp;
    const QString day = overviewtest::writeDay(tmp.path(), overviewtest::plan(QTime(10, 0), 5));
    QFile original(day);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();
    struct Case { QString in, out; QString error; };
    const Case cases[] = {
        {tmp.filePath("missing.txt"), tmp.filePath("a.mseed"), "file inesistente"},
        {day, tmp.filePath("no/such/folder/a.mseed"), ""},
        {day, day, "il file miniSEED non può prendere il posto del file giornaliero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out.toStdString());
        const MseedResult r = exportDay(c.in, c.out);
        EXPECT_EQ(r.outcome, MseedResult::Outcome::Unusable);
        EXPECT_FALSE(r.error.isEmpty());
        if (!c.error.isEmpty()) {
            EXPECT_EQ(r.error, c.error);
        }
        // In the third case the output is the day file itself, which is expected to exist.
        EXPECT_FALSE(QFileInfo::exists(c.out) && c.out != day);
    }
    QFile f(day);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);  // the day file is never overwritten
}

// The progress callback returns false once three quarters are reported, which cancels the export;
// no partial file may remain.
TEST(MseedFailures, ACancelledExportLeavesNoFile) {
    TestEnvironment env;
    QTemporaryDir tmp;
    const QString day = overviewtest::writeDay(tmp.path(), overviewtest::plan(QTime(10, 0), 30));
    MseedOptions o;
    o.progress = [](double part) { return part < 0.75; };
    const MseedResult r = exportDay(day, tmp.filePath("c.mseed"), o);
    EXPECT_EQ(r.outcome, MseedResult::Outcome::Cancelled);
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("c.mseed")));
}

}  // namespace
