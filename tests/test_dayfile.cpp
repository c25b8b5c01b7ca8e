// The day-file layer on its own: line kinds and marker fields, the
// buffered reader, the fast marker pass and the index, on small files
// written by the recorder's writer or by hand (CR-only and LF-only line
// ends, files cut in the middle of a line, junk lines).
#include "daygen/daygenerator.h"
#include "dayfile/dayformat.h"
#include "dayfile/dayindex.h"
#include "dayfile/dayreader.h"
#include "dayfile/dayscanner.h"
#include "dayfile/daytime.h"
#include "testsupport.h"

#include <QFile>
#include <random>
#include <string>

namespace {

using dayformat::LineKind;

// Truncate lets a later call with the same name shrink an existing file. The QFile closes when it
// leaves scope, so the bytes are on disk before the path is used.
QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes, const QString& name = "day.txt") {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return path;
}

// The reference: lines and the position after each, found the slow way.
struct RefLine {
    std::string text;
    // start is the offset of the line's first byte; next is the offset just past its line end, or
    // the file's end for a last line without one.
    int64_t start, next;
};
// A line ends at CR, at LF, or at CR LF taken as one end, while LF followed by CR is two ends with
// an empty line between. For a\r\nbb\n\rccc this gives a at 0–3, bb at 3–6, an empty line at 6–7
// and ccc at 7–10. Empty input gives no lines.
std::vector<RefLine> referenceLines(const QByteArray& bytes) {
    std::vector<RefLine> out;
    const std::string b = bytes.toStdString();
    int64_t i = 0, n = int64_t(b.size());
    while (i < n) {
        int64_t e = i;
        while (e < n && b[e] != '\n' && b[e] != '\r') ++e;
        int64_t next = e;
        if (e < n) {
            next = e + 1;
            if (b[e] == '\r' && next < n && b[next] == '\n') ++next;
        }
        out.push_back({b.substr(size_t(i), size_t(e - i)), i, next});
        i = next;
    }
    return out;
}

// lineStart and pos are read right after each next(), so each pair belongs to the line just
// returned.
std::vector<RefLine> readAll(DayReader& r) {
    std::vector<RefLine> out;
    std::string_view line;
    while (r.next(line)) out.push_back({std::string(line), r.lineStart(), r.pos()});
    return out;
}

// Only the exact, case-sensitive prefix at the first byte counts. A lowercase or shortened marker
// is a comment, a leading space makes the line a sample, and an empty line is a sample too.
TEST(DayFormat, ClassifiesByLeadingText) {
    struct { const char* line; LineKind kind; } cases[] = {
        {" 75 ", LineKind::Sample},
        {"-3 ", LineKind::Sample},
        {"", LineKind::Sample},
        {"#FINE TRASFORMATA 58 Tick 1 (a) - Offset :0", LineKind::BlockEnd},
        {"#FINE TRASFORMATA", LineKind::BlockEnd},
        {"#INIZIO REGISTRAZIONE 21/11/2016 - 15:04:47", LineKind::RecordingStart},
        {"#FINE REGISTRAZIONE 21/11/2016 - 15:04:52", LineKind::RecordingEnd},
        {"#fine trasformata 1", LineKind::Comment},  // exact, with letter case
        {"#FINE TRASFORMAT", LineKind::Comment},
        {"# a note", LineKind::Comment},
        {" #FINE TRASFORMATA", LineKind::Sample},
    };
    for (const auto& c : cases) EXPECT_EQ(dayformat::classify(c.line), c.kind) << c.line;
}

// blockFields takes the tick after the word Tick, the time between the parentheses, and the offset
// after the colon that follows the ')'.
TEST(DayFormat, BlockLineFields) {
    const auto f = dayformat::blockFields("#FINE TRASFORMATA 58 Tick 3456789 (15:04:50:37) - Offset :-225");
    EXPECT_EQ(f.tick, 3456789);
    EXPECT_EQ(f.time, "15:04:50:37");
    EXPECT_EQ(f.offset, "-225");

    // Without '(' every field is lost, even the tick text. Without Tick the time and offset are
    // still found. A tick that does not fit in 32 bits keeps its text but has no number, while -5
    // is accepted.
    struct {
        const char* line;
        bool tickText, tick, time, offset;
    } cases[] = {
        {"#FINE TRASFORMATA 1 Tick 12 (10:00:00:5) - Offset :7", true, true, true, true},
        {"#FINE TRASFORMATA 1 Tick 12 10:00:00:5) - Offset :7", false, false, false, false},  // no "("
        {"#FINE TRASFORMATA 1 (10:00:00:5) - Offset :7", false, false, true, true},          // no "Tick"
        {"#FINE TRASFORMATA 1 Tick x (10:00:00:5) - Offset :7", true, false, true, true},     // not a number
        {"#FINE TRASFORMATA 1 Tick 99999999999 (t) - Offset :7", true, false, true, true},   // beyond 32 bits
        {"#FINE TRASFORMATA 1 Tick -5 (10:00:00:5 - Offset :7", true, true, true, false},    // no ")"
        {"#FINE TRASFORMATA 1 Tick 5 (t) - Offset 7", true, true, true, false},              // no ":" after ")"
    };
    for (const auto& c : cases) {
        const auto g = dayformat::blockFields(c.line);
        EXPECT_EQ(g.tickText.has_value(), c.tickText) << c.line;
        EXPECT_EQ(g.tick.has_value(), c.tick) << c.line;
        EXPECT_EQ(g.time.has_value(), c.time) << c.line;
        EXPECT_EQ(g.offset.has_value(), c.offset) << c.line;
    }
    // The time reaches to the end of the line without a ")".
    EXPECT_EQ(dayformat::blockFields("#FINE TRASFORMATA 1 Tick 5 (10:00").time, "10:00");
}

// markerTime returns the second field when the line is split at '-', with its spaces kept. With
// dashes in the date, the second piece of the split is '11'. With no dash there is no second
// field.
TEST(DayFormat, MarkerTimeIsTheSecondDashField) {
    EXPECT_EQ(dayformat::markerTime("#INIZIO REGISTRAZIONE 21/11/2016 - 15:04:47"), " 15:04:47");
    EXPECT_EQ(dayformat::markerTime("#FINE REGISTRAZIONE 21-11-2016 - 15:04:47"), "11");
    EXPECT_FALSE(dayformat::markerTime("#FINE REGISTRAZIONE 21/11/2016 15:04:47").has_value());
}

// parseNumber follows the default locale; under Italian the comma is the decimal separator.
// Spaces, tabs and a leading '+' are allowed, a sign split from its digits is not, and a 22-digit
// number still parses as a double.
TEST(DayFormat, SampleNumbers) {
    TestEnvironment env(QLocale(QLocale::Italian, QLocale::Italy));
    struct { const char* line; std::optional<double> value; } cases[] = {
        {" 75 ", 75}, {"-3 ", -3}, {" 0 ", 0}, {"+12", 12}, {"\t8\t", 8}, {"2,5", 2.5}, {" -2,5 ", -2.5},
        {"", std::nullopt}, {"  ", std::nullopt}, {"abc", std::nullopt}, {"7x", std::nullopt},
        {"- 4", std::nullopt}, {"1234567890123456789012", 1234567890123456789012.0},
    };
    for (const auto& c : cases) EXPECT_EQ(dayformat::parseNumber(c.line), c.value) << c.line;
    // Under the C locale the same texts flip: '2.5' parses and '2,5' does not.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(dayformat::parseNumber("2.5"), 2.5);
    EXPECT_EQ(dayformat::parseNumber("2,5"), std::nullopt);
}

// The files cover each line end, mixed ends, a missing last end, an empty file and a file that is
// just one empty line.
TEST(DayReader, LinesAndPositionsForEveryLineEnd) {
    QTemporaryDir dir;
    const QByteArray files[] = {
        "a\r\nbb\r\n\r\nccc\r\n",
        "a\nbb\n\nccc\n",
        "a\rbb\r\rccc\r",
        "a\r\nbb\n\rccc",   // mixed, the last line without its line end
        "",
        "\r\n",
        "#FINE TRASFORMATA 1 Tick 2 (x) - Offset :0\r\n 5 ",
    };
    for (const QByteArray& bytes : files) {
        // A tiny buffer makes every line end fall on a buffer boundary at some point.
        for (size_t buffer : {size_t(1 << 20), size_t(1)}) {
            DayReader r(buffer);
            ASSERT_TRUE(r.open(writeFile(dir, bytes)));
            const auto got = readAll(r);
            const auto want = referenceLines(bytes);
            // For both buffer sizes, the lines, their starts and the offsets after them must equal
            // the reference.
            ASSERT_EQ(got.size(), want.size()) << bytes.toStdString();
            for (size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i].text, want[i].text);
                EXPECT_EQ(got[i].start, want[i].start);
                EXPECT_EQ(got[i].next, want[i].next);
            }
        }
    }
}

// The fast path for runs of whole numbers reads exactly the lines, values
// and positions the plain reader does, whatever the shapes, line ends and
// buffer boundaries; it stops at every other line and leaves it to next().
TEST(DayReader, IntegerRunsAgreeWithThePlainReader) {
    QTemporaryDir dir;
    std::mt19937 rng(11);
    const char* pieces[] = {" 75 ", "-3 ", " 0 ", " 1023 ", "-1023 ", " 32767 ", "-32768 ", " 32768 ", " 1234567 ",
                            " 12345678 ", "+5", "\t8\t", "7", "  42  ", "- 4", "7x", "", " ", "abc", "2,5",
                            "1234567890123456789", "123456789012345678", " 7x ", "-1a3 ", " 1:3 ", " /5 ", "--5 ",
                            " 755", "x75 ", "+75 ", " 75 5", " 75  ", "\t75 ",
                            "#FINE TRASFORMATA 1 Tick 5 (t) - Offset :0"};
    const char* ends[] = {"\r\n", "\n", "\r"};
    // Sixty rounds are fixed by seed 11. The 40000-line files come on rounds 9, 19, …, 59. The
    // buffer is 1 byte when round is a multiple of 3, else 2^(7 + round % 8), from 128 to 16384
    // bytes.
    for (int round = 0; round < 60; ++round) {
        QByteArray bytes;
        // Some files longer than the reader's buffer.
        const int lines = int(round % 10 == 9 ? 40000 : rng() % 400);
        for (int i = 0; i < lines; ++i) {
            // Mostly the recorder's own lines, so that runs form.
            bytes += rng() % 3 ? pieces[rng() % 5] : pieces[rng() % std::size(pieces)];
            // Every fourth file mixes line ends, mostly CR LF so that whole
            // windows of the recorder's lines still form around the others.
            if (i + 1 < lines || rng() % 2) bytes += ends[round % 4 == 0 && rng() % 4 == 0 ? rng() % 3 : 0];
        }
        const QString path = writeFile(dir, bytes);
        const auto want = referenceLines(bytes);
        DayReader r(round % 3 == 0 ? size_t(1) : size_t(1) << (7 + round % 8));
        ASSERT_TRUE(r.open(path));
        size_t k = 0;
        int32_t values[7];
        for (;;) {
            // nextIntegers fills up to 1–7 values with whole numbers in -32768..32767 and returns
            // how many it read. A 0 means the next line is something else, such as ' 32768 ' or
            // '2,5', which next() must take.
            const size_t got = r.nextIntegers(values, 1 + rng() % 7, -32768, 32767);
            for (size_t i = 0; i < got; ++i, ++k) {
                ASSERT_LT(k, want.size());
                const auto v = dayformat::parseInteger(want[k].text);
                // Every value returned must come from a line the reference also parses as an
                // integer in range, so a run never swallows a line that is not one.
                ASSERT_TRUE(v && *v >= -32768 && *v <= 32767) << want[k].text;
                EXPECT_EQ(values[i], *v) << want[k].text;
            }
            // After a run the reader stands on its last integer line, so lineStart and pos must be
            // that line's start and next.
            if (got > 0) {
                EXPECT_EQ(r.lineStart(), want[k - 1].start);
                EXPECT_EQ(r.pos(), want[k - 1].next);
                continue;
            }
            // When no run forms, next() takes exactly one line. This keeps k in step with the
            // reference, and the loop ends only at end of file.
            std::string_view line;
            if (!r.next(line)) break;
            ASSERT_LT(k, want.size());
            EXPECT_EQ(line, want[k].text);
            EXPECT_EQ(r.pos(), want[k].next);
            ++k;
        }
        EXPECT_EQ(k, want.size()) << round;
    }
}

// timeOfDayMs accepts an AM/PM suffix, where 12 AM is hour 0 and 12 PM is hour 12, so ' 12:00:01
// AM' gives 1000 ms. It rejects hour 24, minute 60, two or four fields, and 13 with PM.
TEST(DayTime, MarkerTimesAndStamps) {
    struct { const char* text; std::optional<int32_t> ms; } times[] = {
        {" 15:04:47", ((15 * 60 + 4) * 60 + 47) * 1000},
        {" 3:04:47 PM", ((15 * 60 + 4) * 60 + 47) * 1000},
        {" 12:00:01 AM", 1000},
        {" 12:00:01 p.m.", (12 * 3600 + 1) * 1000},
        {" 00:00:00", 0},
        {" 24:00:00", std::nullopt},
        {" 15:60:00", std::nullopt},
        {" 15:04", std::nullopt},
        {" 15:04:47:10", std::nullopt},
        {" 13:04:47 PM", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : times) EXPECT_EQ(dayformat::timeOfDayMs(c.text), c.ms) << c.text;
    // stampMs reads a fourth field of one or two digits as hundredths, so '37' is 370 ms and '5'
    // is 50 ms. Three fields, or a three-digit fourth field, give nothing.
    struct { const char* text; std::optional<int32_t> ms; } stamps[] = {
        {"15:04:50:37", ((15 * 60 + 4) * 60 + 50) * 1000 + 370},
        {"15:04:50:5", ((15 * 60 + 4) * 60 + 50) * 1000 + 50},  // hundredths without a leading zero
        {"3:04:50 PM:5", ((15 * 60 + 4) * 60 + 50) * 1000 + 50},
        {"15:04:50", std::nullopt},
        {"15:04:50:100", std::nullopt},
    };
    for (const auto& c : stamps) EXPECT_EQ(dayformat::stampMs(c.text), c.ms) << c.text;
}

TEST(DayReader, SeekLimitAndShrunkFile) {
    QTemporaryDir dir;
    // The three lines start at 0, 5 and 10, and the file ends at 17.
    const QString path = writeFile(dir, "one\r\ntwo\r\nthree\r\n");
    DayReader r;
    ASSERT_TRUE(r.open(path));
    ASSERT_TRUE(r.seek(5));
    std::string_view line;
    ASSERT_TRUE(r.next(line));
    EXPECT_EQ(line, "two");
    ASSERT_TRUE(r.seek(0, 10));  // stops at the limit
    // With limit 10 only 'one' and 'two' are read, since 'three' starts at the limit.
    EXPECT_EQ(readAll(r).size(), 2u);
    EXPECT_TRUE(r.seek(17));     // the end itself: nothing more to read
    EXPECT_FALSE(r.next(line));
    EXPECT_FALSE(r.seek(18));    // beyond the end of the file
    writeFile(dir, "one\r\n");   // the file shrank after it was indexed
    EXPECT_FALSE(r.seek(10));
    EXPECT_FALSE(DayReader().open(dir.filePath("missing.txt")));
    DayReader d;
    EXPECT_FALSE(d.open(dir.path()));  // a folder
    EXPECT_FALSE(d.error().isEmpty());
}

// Every way a read can fail says why: a file that got shorter than a
// position or a limit it had, a reader never opened.
TEST(DayReader, EveryFailureHasAReason) {
    // Each failing call must leave a reason in error(). The shrink message is compared exactly.
    QTemporaryDir dir;
    const QString path = writeFile(dir, "one\r\ntwo\r\nthree\r\n");
    const QString shrunk = QStringLiteral("il file si è accorciato durante la lettura");
    DayReader r;
    EXPECT_FALSE(r.seek(0));
    EXPECT_FALSE(r.error().isEmpty()) << "not open";
    ASSERT_TRUE(r.open(path));
    // Position 18 is past the 17-byte file, and seek reports it with the shrink message.
    EXPECT_FALSE(r.seek(18));
    EXPECT_EQ(r.error(), shrunk);
    // A chunk's limit was the file's size when the day was split.
    ASSERT_TRUE(r.seek(5, 17));
    // The file drops to 10 bytes under a reader whose limit is 17, so reading stops short and
    // failed() is set.
    writeFile(dir, "one\r\ntwo\r\n");
    std::string_view line;
    while (r.next(line)) {
    }
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.error(), shrunk);
    // Reading to a limit that holds is no failure.
    ASSERT_TRUE(r.seek(0, 10));
    while (r.next(line)) {
    }
    EXPECT_FALSE(r.failed());
}

// The middle line is three times kMaxLine long. It comes back cut to kMaxLine characters, the rest
// is skipped up to its line end, and ' 2' starts four bytes before the end (its two characters
// plus CR LF).
TEST(DayReader, OverlongLineIsCutAndSkipped) {
    QTemporaryDir dir;
    QByteArray bytes(" 1\r\n");
    bytes += QByteArray(int(DayReader::kMaxLine) * 3, 'x');
    bytes += "\r\n 2\r\n";
    DayReader r(1 << 16);
    ASSERT_TRUE(r.open(writeFile(dir, bytes)));
    const auto got = readAll(r);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1].text.size(), DayReader::kMaxLine);
    EXPECT_EQ(got[2].text, " 2");
    EXPECT_EQ(got[2].start, bytes.size() - 4);
}

// The fast pass finds the same marker lines, positions and line counts as
// the slow reference, on files with every kind of line end and junk.
TEST(DayScanner, AgreesWithTheReference) {
    // A marker is any line whose first byte is '#', so 'junk # not a marker' is a plain line.
    // linesBefore counts the plain lines since the previous marker, and trailingLines those after
    // the last one.
    QTemporaryDir dir;
    std::mt19937 rng(7);
    const char* pieces[] = {" 75 ", "-3 ", "", "junk # not a marker", "#FINE TRASFORMATA 3 Tick 9 (t) - Offset :1",
                            "#INIZIO REGISTRAZIONE 1/1/2017 - 10:00:00", "#FINE REGISTRAZIONE 1/1/2017 - 10:00:01",
                            "# comment", "##"};
    const char* ends[] = {"\r\n", "\n", "\r"};
    for (int round = 0; round < 40; ++round) {
        QByteArray bytes;
        const int lines = int(rng() % 300);
        for (int i = 0; i < lines; ++i) {
            bytes += pieces[rng() % std::size(pieces)];
            // Rounds that are multiples of 4 draw CR, LF or CR LF; the others use CR LF only.
            if (i + 1 < lines || rng() % 2) bytes += ends[rng() % (round % 4 == 0 ? 3 : 1)];
        }
        const QString path = writeFile(dir, bytes);
        const auto ref = referenceLines(bytes);
        std::vector<RefLine> wantMarkers;
        std::vector<int64_t> wantBefore;
        int64_t since = 0;
        for (const RefLine& l : ref) {
            if (!l.text.empty() && l.text[0] == '#') {
                wantMarkers.push_back(l);
                wantBefore.push_back(since);
                since = 0;
            } else {
                ++since;
            }
        }
        std::vector<DayScanner::Marker> got;
        std::vector<std::string> texts;
        // Odd rounds use buffers of 1 to 7 bytes, so markers and line ends cross buffer
        // boundaries.
        DayScanner s(round % 2 ? size_t(1 + round % 7) : size_t(1 << 20));
        ASSERT_EQ(s.scan(path, true, [&](const DayScanner::Marker& m) {
            got.push_back(m);
            texts.emplace_back(m.line);
            return true;
        }), DayScanner::Result::Completed);
        // Before the count assertion fails, the first marker whose text or start differs is
        // reported, which locates a miss better than the counts alone.
        if (got.size() != wantMarkers.size()) {
            for (size_t i = 0; i < std::min(got.size(), wantMarkers.size()); ++i)
                if (texts[i] != wantMarkers[i].text || got[i].lineStart != wantMarkers[i].start) {
                    ADD_FAILURE() << "first difference at marker " << i << ": got " << texts[i] << " at " << got[i].lineStart
                                  << ", want " << wantMarkers[i].text << " at " << wantMarkers[i].start;
                    break;
                }
        }
        ASSERT_EQ(got.size(), wantMarkers.size()) << round;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(texts[i], wantMarkers[i].text) << round;
            EXPECT_EQ(got[i].lineStart, wantMarkers[i].start) << round;
            EXPECT_EQ(got[i].next, wantMarkers[i].next) << round;
            EXPECT_EQ(got[i].linesBefore, wantBefore[i]) << round << " marker " << i;
        }
        EXPECT_EQ(s.trailingLines(), since) << round;
    }
}

// A marker callback returning false stops the scan after the first of the two markers. A progress
// callback returning false cancels it. A missing file fails with a reason.
TEST(DayScanner, StopsCancelsAndFails) {
    QTemporaryDir dir;
    const QString path = writeFile(dir, "#A\r\n#B\r\n");
    DayScanner s;
    int seen = 0;
    EXPECT_EQ(s.scan(path, false, [&](const DayScanner::Marker&) { return ++seen < 1; }), DayScanner::Result::Stopped);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(s.scan(path, false, [](const DayScanner::Marker&) { return true; },
                     [](int64_t, int64_t) { return false; }),
              DayScanner::Result::Cancelled);
    EXPECT_EQ(s.scan(dir.filePath("none"), false, [](const DayScanner::Marker&) { return true; }),
              DayScanner::Result::Failed);
    EXPECT_FALSE(s.error().isEmpty());
}

class DayIndexTest : public ::testing::Test {
protected:
    // Every index test builds under the Italian locale.
    TestEnvironment env{QLocale(QLocale::Italian, QLocale::Italy)};
    QString path = env.dir() + "/TERRAVIGIL2016-11-21.txt";
};

// One recording of three whole blocks and a partial fourth, written by the
// recorder's writer: five entries after entry 0.
TEST_F(DayIndexTest, ThreeBlocksAndAPartialFourth) {
    // 3.5 s at 1024 samples per second is 3584 samples: three whole blocks of 1024 plus 512 left
    // over, so 3 blocks count. Entry 0, plus one after the start line, three after the block lines
    // and one after the end line, make 6.
    daygen::Plan plan;
    plan.start = QDateTime(QDate(2016, 11, 21), QTime(15, 4, 47));
    plan.signal.sampleRate = 1024;
    plan.seconds = 3.5;
    ASSERT_TRUE(daygen::write(path, plan));
    DayIndex index;
    std::vector<int64_t> counts;
    // The callback receives progress counts and must return true for the build to go on.
    ASSERT_EQ(index.build(path, {}, [&](int64_t b) { counts.push_back(b); return true; }),
              DayIndex::Outcome::Completed);
    EXPECT_EQ(index.blocks(), 3);
    EXPECT_EQ(index.startTime(), " 15:04:47");
    EXPECT_EQ(index.endTime(), " 15:04:50");
    ASSERT_EQ(index.entryCount(), 6);
    EXPECT_FALSE(counts.empty());

    // Every entry is where the line after its marker starts.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto lines = referenceLines(f.readAll());
    std::vector<int64_t> want{0};
    bool started = false;
    // Expected entries follow each block line and each end line, but only the first start line; a
    // later start line is not an entry.
    for (const RefLine& l : lines) {
        const auto kind = dayformat::classify(l.text);
        if (kind == LineKind::BlockEnd || kind == LineKind::RecordingEnd || (kind == LineKind::RecordingStart && !started))
            want.push_back(l.next);
        started = started || kind == LineKind::RecordingStart;
    }
    for (int64_t k = 0; k < index.entryCount(); ++k) EXPECT_EQ(index.entry(k), want[size_t(k)]) << k;
    EXPECT_EQ(index.entry(1), lines[0].next);
    EXPECT_EQ(index.entry(5), f.size());
    // Past the last entry, entry() gives -1.
    EXPECT_EQ(index.entry(6), -1);
}

TEST_F(DayIndexTest, SecondRecordingKeepsTheFirstStartTime) {
    daygen::Plan plan;
    plan.start = QDateTime(QDate(2016, 11, 21), QTime(10, 0, 0));
    plan.signal.sampleRate = 1024;
    plan.seconds = 4;
    // The expected counts show two recordings of two blocks each, the second ending at 11:00:04.
    // The index keeps the first start time and the last end time.
    plan.gaps = {{2, 3600, true}};
    ASSERT_TRUE(daygen::write(path, plan));
    DayIndex index;
    ASSERT_EQ(index.build(path, {}), DayIndex::Outcome::Completed);
    EXPECT_EQ(index.blocks(), 4);
    EXPECT_EQ(index.startTime(), " 10:00:00");
    EXPECT_EQ(index.endTime(), " 11:00:04");
    EXPECT_EQ(index.entryCount(), 1 + 1 + 2 + 1 + 2 + 1);  // start, 2 blocks, end, 2 blocks, end
}

TEST_F(DayIndexTest, MalformedBlockLineEndsThePassKeepingEntries) {
    // The second block line has 'x' where the tick number goes.
    const QByteArray bytes = "#INIZIO REGISTRAZIONE 21/11/2016 - 10:00:00\r\n 1 \r\n"
                             "#FINE TRASFORMATA 1 Tick 5 (10:00:01:0) - Offset :0\r\n 2 \r\n"
                             "#FINE TRASFORMATA 2 Tick x (10:00:02:0) - Offset :0\r\n 3 \r\n"
                             "#FINE TRASFORMATA 3 Tick 7 (10:00:03:0) - Offset :0\r\n";
    QTemporaryDir dir;
    const QString p = writeFile(dir, bytes);
    DayIndex index;
    // The pass stops there as Malformed. It keeps entry 0, the entry after the start line and the
    // one after block 1: 3 entries and 1 block. errorPosition is the offset of the bad line.
    EXPECT_EQ(index.build(p, {}), DayIndex::Outcome::Malformed);
    EXPECT_EQ(index.blocks(), 1);
    EXPECT_EQ(index.entryCount(), 3);
    EXPECT_EQ(index.errorPosition(), bytes.indexOf("#FINE TRASFORMATA 2"));
    // Only the word "Tick" is asked for when the number does not matter.
    EXPECT_EQ(index.build(p, {.requireTickNumber = false}), DayIndex::Outcome::Completed);
    // Without the number check, all three block lines are accepted.
    EXPECT_EQ(index.blocks(), 3);
    // A missing file gives Missing rather than Malformed.
    EXPECT_EQ(index.build(dir.filePath("none.txt"), {}), DayIndex::Outcome::Missing);
}

}  // namespace
