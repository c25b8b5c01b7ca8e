// The data check on day files written by the recorder's writer (daygen) or
// by hand: counts, gaps, which message is left, the sample count it leaves
// in TAcqSec, where the problems are, and the files it cannot read.
#include "analysis/datachecker.h"
#include "daygen/daygenerator.h"
#include "dayfile/dayreader.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <functional>

// Placed in Qt's namespace so gtest finds it by argument lookup and prints colours as RGB in
// failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QColor& c, std::ostream* os) { *os << "RGB(" << c.red() << ',' << c.green() << ',' << c.blue() << ')'; }
QT_END_NAMESPACE

inline void PrintTo(DataChecker::Status s, std::ostream* os) {
    // Indexed by the enum's value, so the names follow the order of its members.
    const char* names[] = {"Ok", "Errors", "Missing", "Unreadable", "Cancelled"};
    *os << names[int(s)];
}

namespace {

using Kind = DataChecker::Problem::Kind;
using Status = DataChecker::Status;

// A day file by hand, line by line.
struct Day {
    QByteArray bytes;
    // Changing eol before adding lines gives files with LF-only or CR-only endings.
    QByteArray eol = "\r\n";
    Day& line(const QByteArray& l) {
        bytes += l + eol;
        return *this;
    }
    Day& start() { return line("#INIZIO REGISTRAZIONE 21/11/2016 - 10:00:00"); }
    Day& end() { return line("#FINE REGISTRAZIONE 21/11/2016 - 11:00:00"); }
    Day& samples(int k) {
        // Alternates two sample texts; the checker only counts these lines.
        for (int i = 0; i < k; ++i) line(i % 2 ? " 75 " : "-3 ");
        return *this;
    }
    Day& block(int32_t tick) {
        // Only the tick changes between markers; the time in parentheses and the offset are the
        // same on every line.
        return line("#FINE TRASFORMATA 7 Tick " + QByteArray::number(tick) + " (10:00:01:37) - Offset :-225");
    }
    // Whole blocks of 1024 samples, 1000 ms apart from `tick` on.
    Day& blocks(int k, int32_t tick) {
        // Each block takes 1025 lines, 1024 samples and a marker, which is where the 1025s in the
        // expected line numbers come from.
        for (int i = 0; i < k; ++i) samples(1024).block(tick + 1000 * i);
        return *this;
    }
};

// The block length equals the sample rate, so each block holds one second of samples.
daygen::Plan plan(double seconds, int rate = 1024) {
    daygen::Plan p;
    p.seconds = seconds;
    p.signal.sampleRate = rate;
    p.blockLength = rate;
    return p;
}

struct Expected {
    Kind kind;
    int64_t line;
    int64_t samples;
    int64_t gapMs;
};

// If generated is set the writer makes the file and hand is never called; otherwise hand supplies
// the bytes.
struct Case {
    const char* name;
    std::function<QByteArray()> hand;           // the file's bytes, or
    std::optional<daygen::Plan> generated;      // a recording by the writer
    Status status;
    QString message;
    const char* acqSec;                         // nullptr: TAcqSec untouched
    int64_t gaps, wrongCounts;
    std::vector<Expected> problems;
};

// Problem line numbers are 1-based and count the start line, so every expected line starts from
// it.
const int kHead = 1;  // the start line

std::vector<Case> cases() {
    // A five-second recording with one gap at `at` seconds lasting `seconds`; newRecording starts
    // a new recording after the gap.
    auto gapPlan = [](double at, double seconds, bool newRecording) {
        daygen::Plan p = plan(5);
        p.gaps = {{at, seconds, newRecording}};
        return p;
    };
    daygen::Plan wrap = plan(6);
    wrap.startTick = 0x7FFFF000u;  // the signed tick wraps after ~4 s
    daygen::Plan tail = plan(5.5);  // half a block before the end line

    return {
        {"OkWithMarkers1000msApart", {}, tail, Status::Ok, DataChecker::kOk, "1024", 0, 0, {}},
        {"TickCounterWrapIsNoGap", {}, wrap, Status::Ok, DataChecker::kOk, "1024", 0, 0, {}},
        {"BlocksOf512", {}, plan(4, 512), Status::Ok, DataChecker::kOk, "512", 0, 0, {}},
        {"LastCorrectCountWins", [] { return Day().start().blocks(2, 1000).samples(512).block(3000).bytes; }, {},
         Status::Ok, DataChecker::kOk, "512", 0, 0, {}},
        {"TransformOf1000Samples", [] { return Day().start().blocks(1, 1000).samples(1000).block(2000).blocks(1, 3000).bytes; },
         {}, Status::Errors, DataChecker::kWrongCount, "1024", 0, 1, {{Kind::WrongCount, kHead + 1025 + 1001, 1000, 0}}},
        {"Gap2500ms", {}, gapPlan(2, 1.5, false), Status::Errors, DataChecker::kGap, "1024", 1, 0,
         {{Kind::Gap, kHead + 3 * 1025, 1024, 2500}}},
        {"SecondRecordingAnHourLater", {}, gapPlan(2, 3600, true), Status::Errors, DataChecker::kGap, "1024", 1, 0,
         {{Kind::Gap, kHead + 2 * 1025 + 2 + 1025, 1024, 3601000}}},
        {"GapAndWrongCountOnOneMarkerLeaveTheCount",
         [] { return Day().start().blocks(1, 1000).samples(1000).block(3500).bytes; }, {}, Status::Errors,
         DataChecker::kWrongCount, "1024", 1, 1,
         {{Kind::Gap, kHead + 1025 + 1001, 1000, 2500}, {Kind::WrongCount, kHead + 1025 + 1001, 1000, 0}}},
        {"LaterMessageReplacesEarlier",
         [] { return Day().start().samples(100).block(1000).blocks(1, 2000).blocks(1, 5000).bytes; }, {},
         Status::Errors, DataChecker::kGap, "1024", 1, 1,
         {{Kind::WrongCount, kHead + 101, 100, 0}, {Kind::Gap, kHead + 101 + 2 * 1025, 1024, 3000}}},
        // 66,560 lines would read as 1024 in a 16-bit counter.
        {"CountIsNot16Bits", [] { return Day().start().samples(65536 + 1024).block(1000).bytes; }, {}, Status::Errors,
         DataChecker::kWrongCount, nullptr, 0, 1, {{Kind::WrongCount, kHead + 66561, 66560, 0}}},
        // The check goes on after a block line without "Tick": the next
        // marker is not measured against the tick before it, a later gap is.
        {"BlockLineWithoutTick",
         [] {
             return Day().start().blocks(1, 1000).samples(1024).line("#FINE TRASFORMATA 8 (10:00:02:37) - Offset :0")
                 .blocks(1, 3000).blocks(1, 6000).bytes;
         },
         {}, Status::Errors, DataChecker::kGap, "1024", 1, 1,
         {{Kind::Malformed, kHead + 2 * 1025, 1024, 0}, {Kind::Gap, kHead + 4 * 1025, 1024, 3000}}},
        {"BlockLineWithoutParenthesis",
         [] { return Day().start().blocks(1, 1000).samples(1024).line("#FINE TRASFORMATA 8 Tick 2000 - Offset :0").bytes; },
         {}, Status::Errors, DataChecker::kWrongCount, "1024", 0, 1, {{Kind::Malformed, kHead + 2 * 1025, 1024, 0}}},
        {"TickThatIsNoNumber",
         [] { return Day().start().blocks(1, 1000).samples(1024).line("#FINE TRASFORMATA 8 Tick x (t) - Offset :0").bytes; },
         {}, Status::Errors, DataChecker::kWrongCount, "1024", 0, 1, {{Kind::Malformed, kHead + 2 * 1025, 1024, 0}}},
        // Any other "#" line is counted like a sample line; start and end
        // lines reset the count.
        {"OtherHashLinesCount",
         [] { return Day().start().samples(1000).line("# nota").samples(23).block(1000).end().bytes; }, {}, Status::Ok,
         DataChecker::kOk, "1024", 0, 0, {}},
        {"PartialBlockBeforeEndAndNewStart",
         [] { return Day().start().samples(300).end().start().blocks(2, 1000).bytes; }, {}, Status::Ok, DataChecker::kOk,
         "1024", 0, 0, {}},
        {"LfOnly",
         [] {
             Day d;
             d.eol = "\n";
             return d.start().blocks(1, 1000).samples(1023).block(2000).bytes;
         },
         {}, Status::Errors, DataChecker::kWrongCount, "1024", 0, 1, {{Kind::WrongCount, kHead + 1025 + 1024, 1023, 0}}},
        {"CrOnly",
         [] {
             Day d;
             d.eol = "\r";
             return d.start().blocks(1, 1000).samples(1025).block(2000).bytes;
         },
         {}, Status::Errors, DataChecker::kWrongCount, "1024", 0, 1, {{Kind::WrongCount, kHead + 1025 + 1026, 1025, 0}}},
        {"CrOnlyCorrect",
         [] {
             Day d;
             d.eol = "\r";
             return d.start().blocks(3, 1000).end().bytes;
         },
         {}, Status::Ok, DataChecker::kOk, "1024", 0, 0, {}},
        // No transform at all is no correct day, whatever else the file holds.
        {"EmptyFile", [] { return QByteArray(); }, {}, Status::Errors, DataChecker::kNoTransforms, nullptr, 0, 0, {}},
        {"SamplesWithoutBlockLine", [] { return Day().start().samples(700).end().bytes; }, {}, Status::Errors,
         DataChecker::kNoTransforms, nullptr, 0, 0, {}},
        {"RandomBytes",
         [] {
             QByteArray b;
             uint32_t x = 12345;
             // A fixed seed gives the same bytes on every run; each step keeps the top byte of the
             // state.
             for (int i = 0; i < 300000; ++i) b += char((x = x * 1103515245u + 12345u) >> 24);
             return b;
         },
         {}, Status::Errors, DataChecker::kNoTransforms, nullptr, 0, 0, {}},
        {"OneLongLine", [] { return QByteArray(3 << 20, 'x'); }, {}, Status::Errors, DataChecker::kNoTransforms, nullptr,
         0, 0, {}},
    };
}

class CheckDati : public ::testing::TestWithParam<QLocale::Language> {};

TEST_P(CheckDati, Table) {
    // The same table must give the same results whether numbers are read in Italian or in the C
    // locale.
    TestEnvironment env{QLocale(GetParam(), GetParam() == QLocale::Italian ? QLocale::Italy : QLocale::AnyTerritory)};
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // Each case gets its own file, named after the case, in the environment's directory.
        const QString path = QDir(env.dir()).filePath(QString::fromLatin1(c.name) + ".txt");
        if (c.generated) {
            ASSERT_TRUE(daygen::write(path, *c.generated));
        } else {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // The QFile closes at the end of this block, so the bytes are on disk before the check
            // opens the path.
            f.write(c.hand());
        }
        const auto out = DataChecker().check(path);
        EXPECT_EQ(out.status, c.status);
        EXPECT_EQ(out.message, c.message);
        // Dark green for Ok; every other status gives red.
        EXPECT_EQ(out.colour, c.status == Status::Ok ? QColor(0, 127, 0) : QColor(255, 0, 0));
        EXPECT_EQ(out.acqSec.has_value(), c.acqSec != nullptr);
        if (out.acqSec && c.acqSec) {
            EXPECT_EQ(*out.acqSec, QString::fromLatin1(c.acqSec));
        }
        EXPECT_EQ(out.gaps, c.gaps);
        EXPECT_EQ(out.wrongCounts, c.wrongCounts);
        ASSERT_EQ(out.problems.size(), c.problems.size());
        for (size_t i = 0; i < c.problems.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(out.problems[i].kind, c.problems[i].kind);
            EXPECT_EQ(out.problems[i].line, c.problems[i].line);
            EXPECT_EQ(out.problems[i].samples, c.problems[i].samples);
            EXPECT_EQ(out.problems[i].gapMs, c.problems[i].gapMs);
        }
        // The tooltip text is empty exactly when no problem was recorded.
        EXPECT_EQ(out.details().isEmpty(), c.problems.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, CheckDati, ::testing::Values(QLocale::Italian, QLocale::C));

// A missing file changes only the colour; the window shows the box.
TEST(CheckDatiFile, MissingUnreadableAndCancelled) {
    TestEnvironment env;
    // Nothing creates this path, so the file does not exist.
    const auto missing = DataChecker().check(env.dir() + "/DATA/TERRAVIGIL2016-11-21.txt");
    EXPECT_EQ(missing.status, Status::Missing);
    EXPECT_EQ(missing.colour, QColor(255, 0, 0));
    EXPECT_TRUE(missing.message.isEmpty());
    EXPECT_FALSE(missing.acqSec);

    // A directory with a .txt name exists but cannot be read as a file, which gives Unreadable
    // rather than Missing.
    ASSERT_TRUE(QDir(env.dir()).mkdir("folder.txt"));
    const auto unreadable = DataChecker().check(env.dir() + "/folder.txt");
    EXPECT_EQ(unreadable.status, Status::Unreadable);
    EXPECT_TRUE(unreadable.message.startsWith("ERRORE DI LETTURA: ")) << unreadable.message.toStdString();
    EXPECT_NE(unreadable.message, DataChecker::kOk);

    const QString path = env.dir() + "/day.txt";
    ASSERT_TRUE(daygen::write(path, plan(3)));
    int calls = 0;
    // Returning false from the progress callback cancels the check at its first report. By then it
    // has read some bytes and reports the file's full size.
    const auto cancelled = DataChecker().check(path, [&](int64_t done, int64_t size) {
        ++calls;
        EXPECT_EQ(size, QFileInfo(path).size());
        EXPECT_GT(done, 0);
        return false;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(cancelled.status, Status::Cancelled);
    EXPECT_EQ(cancelled.colour, QColor(255, 0, 0));
    EXPECT_FALSE(cancelled.acqSec);
}

// The check reads with its own handle: a reader in the middle of the file
// goes on where it was.
TEST(CheckDatiFile, LeavesAnOpenReaderWhereItWas) {
    TestEnvironment env;
    const QString path = env.dir() + "/day.txt";
    ASSERT_TRUE(daygen::write(path, plan(3)));
    DayReader reader;
    ASSERT_TRUE(reader.open(path));
    std::string_view line;
    // Leaves the reader in the middle of the file, after 1500 lines.
    for (int i = 0; i < 1500; ++i) ASSERT_TRUE(reader.next(line));
    const int64_t at = reader.pos();
    EXPECT_EQ(DataChecker().check(path).status, Status::Ok);
    // The check opened its own handle, so this reader's position is unchanged and its next line
    // starts exactly there.
    EXPECT_EQ(reader.pos(), at);
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(reader.lineStart(), at);
}

// The tooltip names the first problems with their lines and times and
// counts the rest.
TEST(CheckDatiFile, DetailsNameTheFirstProblems) {
    TestEnvironment env;
    Day d;
    d.start();
    // Fifteen blocks of 1000 samples, each a wrong count, with ticks 1000 apart, so there are no
    // gaps.
    for (int i = 0; i < 15; ++i) d.samples(1000).block(1000 * (i + 1));
    const QString path = env.dir() + "/day.txt";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(d.bytes);
    // Closed so the bytes are flushed before the check reads the file.
    f.close();
    const auto out = DataChecker().check(path);
    EXPECT_EQ(out.wrongCounts, 15);
    // Only the first kMaxProblems problems are kept, while wrongCounts still counts all 15.
    ASSERT_EQ(out.problems.size(), DataChecker::kMaxProblems);
    EXPECT_EQ(out.problems[0].time, "10:00:01:37");
    const QStringList lines = out.details().split('\n');
    // A summary line, ten problem lines and a line counting the remaining five.
    ASSERT_EQ(lines.size(), 1 + 10 + 1);
    EXPECT_EQ(lines[0], "Trasformate: 15, salti: 0, campionamenti errati: 15");
    EXPECT_EQ(lines[1], "Riga 1002 (10:00:01:37): 1000 campioni");
    EXPECT_EQ(lines[2], "Riga 2003 (10:00:01:37): 1000 campioni");
    EXPECT_EQ(lines.last(), "... e altri 5");
}

}  // namespace
