// Every reader of a day file gives one answer, whatever the read size, the
// position reading started at or the chunks the overview cut the file in.
// Damaged files with lines far longer than any the recorder writes, kept
// in tests/data, once came back differently from each path; each reader is
// held here against the plain reading of the same bytes: the file split at
// its line ends, a line longer than DayReader::kMaxLine being one bad line.
#include "analysis/datachecker.h"
#include "dayfile/dayformat.h"
#include "dayfile/dayindex.h"
#include "dayfile/dayreader.h"
#include "dayfile/dayscanner.h"
#include "dayfile/samplewindows.h"
#include "overview/daysummary.h"
#include "playback/playbacksession.h"
#include "plainday.h"
#include "summarydiff.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using dayformat::LineKind;
using plainday::Line;
using plainday::Plain;
using plainday::plain;
constexpr int64_t kMax = plainday::kMax;

QByteArray fixture(const char* name) {
    QFile f(QStringLiteral(TV_TEST_DATA "/") + QString::fromLatin1(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    QByteArray bytes = f.readAll();
    // The overview's fixture starts with the fuzzer's 4 bytes of chunking choice.
    if (QByteArray(name).endsWith(".bin")) bytes.remove(0, 4);
    return bytes;
}

// Lines near each over-long line: where a reader, a jump or a chunk may start.
std::vector<size_t> linesNearBadOnes(const Plain& p) {
    std::set<size_t> near{0};
    for (size_t i = 0; i < p.lines.size(); ++i)
        if (p.lines[i].bad())
            for (size_t k = i > 3 ? i - 3 : 0; k <= i + 3 && k < p.lines.size(); ++k) near.insert(k);
    return {near.begin(), near.end()};
}

struct Case {
    const char* name;
    QByteArray bytes;
};

// Blocks of the recorder's sample lines of every width the window
// conversion takes, and now and then one it must leave to the general
// path: 8 digits, out of the sample range, another shape, a marker.
QByteArray recorderSamples(int lines, unsigned seed) {
    std::mt19937 rng(seed);
    QByteArray out("#INIZIO REGISTRAZIONE 08/11/2016 - 10:00:00\r\n");
    for (int i = 1; i <= lines; ++i) {
        const int widths[] = {1, 10, 100, 1000, 10000, 32768, 100000, 10000000};
        const int width = widths[rng() % (rng() % 16 == 0 ? 8 : 5)];
        const int64_t v = int64_t(rng() % unsigned(width)) * (rng() % 2 ? -1 : 1);
        QByteArray line = (v < 0 ? "-" : " ") + QByteArray::number(v < 0 ? -v : v) + " \r\n";
        switch (rng() % 64) {
        case 0: line = "+" + QByteArray::number(v) + "\r\n"; break;
        case 1: line = QByteArray::number(v) + " \n"; break;
        case 2: line = "\t" + QByteArray::number(v) + "\t\r\n"; break;
        case 3: line = " 123456789 \r\n"; break;
        case 4: line = " 0" + QByteArray::number(v < 0 ? -v : v) + " \r\n"; break;
        default: break;
        }
        out += line;
        if (i % 1024 == 0) out += "#FINE TRASFORMATA 1 Tick 1000 (10:00:00:00) - Offset :0\r\n";
    }
    return out;
}

// Small files for the edges of the rule, and the fixtures.
std::vector<Case> cases() {
    const QByteArray head("#INIZIO REGISTRAZIONE 08/11/2016 - 10:00:00\r\n 5 \r\n 5 \r\n");
    const QByteArray block("#FINE TRASFORMATA 1 Tick 1000 (10:00:00:00) - Offset :0");
    auto padded = [](QByteArray line, int64_t length) { return line + QByteArray(int(length - line.size()), ' '); };
    return {
        {"at the limit", head + padded(block, kMax) + "\r\n 5 \r\n" + block + "\r\n"},
        {"one past it", head + padded(block, kMax + 1) + "\r\n 5 \r\n" + block + "\r\n"},
        {"lone CR ends", head + padded(block, 3 * kMax) + "\r 5 \r" + block + "\r"},
        {"sample of blanks", head + padded(" 5", kMax + 2) + "\n" + block + "\n"},
        {"last, unended", head + block + "\r\n" + padded(block, kMax + 7)},
        {"longmarker.txt", fixture("longmarker.txt")},
        {"longblock2.txt", fixture("longblock2.txt")},
        {"longmarker4m.txt", fixture("longmarker4m.txt")},
        {"summary-slot-order.bin", fixture("summary-slot-order.bin")},
        {"recorder samples", recorderSamples(40000, 7)},
    };
}

class ReadersAgree : public ::testing::Test {
protected:
    QString write(const QByteArray& bytes) {
        const QString path = dir_.filePath(QStringLiteral("TERRAVIGIL2016-11-08.txt"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir_;
};

// Lines one by one, or in runs of whole numbers first as a whole-day pass
// reads them, from every start near an over-long line.
TEST_F(ReadersAgree, DayReader) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const Plain p = plain(c.bytes);
        const QString path = write(c.bytes);
        for (size_t bufferSize : {size_t(1), size_t(4096), size_t(1) << 17, size_t(1) << 20, size_t(4) << 20})
            for (bool runs : {false, true})
                for (size_t from : linesNearBadOnes(p)) {
                    SCOPED_TRACE(testing::Message() << "buffer " << bufferSize << " runs " << runs << " line " << from);
                    DayReader r(bufferSize);
                    ASSERT_TRUE(r.open(path));
                    ASSERT_TRUE(r.seek(p.lines[from].start));
                    size_t i = from;
                    std::string_view line;
                    int32_t run[64];
                    for (;;) {
                        if (runs) {
                            const size_t got = r.nextIntegers(run, std::size(run), INT32_MIN, INT32_MAX);
                            for (size_t k = 0; k < got; ++k, ++i)
                                ASSERT_TRUE(i < p.lines.size() && !p.lines[i].bad() &&
                                            dayformat::parseInteger(p.text(p.lines[i])) == run[k]);
                            if (got > 0) continue;
                        }
                        if (!r.next(line)) break;
                        ASSERT_LT(i, p.lines.size());
                        const Line& l = p.lines[i++];
                        ASSERT_EQ(r.lineStart(), l.start);
                        ASSERT_EQ(r.pos(), l.next);
                        ASSERT_EQ(r.truncated(), l.bad());
                        ASSERT_EQ(line, p.text(l));
                    }
                    EXPECT_EQ(i, p.lines.size());
                    EXPECT_FALSE(r.failed());
                }
    }
}

// Every variant of the window conversion (AVX-512, AVX2, line by line)
// takes the same windows, from every line start and up to every end a
// buffer may have, with the values of the plain reading.
TEST_F(ReadersAgree, SampleWindows) {
    const QByteArray bytes = recorderSamples(3000, 11);
    const Plain p = plain(bytes);
    std::string text(bytes.constData(), size_t(bytes.size()));
    text.append(64, 'x');  // readable bytes past every end
    const char* const base = text.data();
    struct Range { int32_t lo, hi; } ranges[] = {{-32768, 32767}, {INT32_MIN, INT32_MAX}, {-5, 200}};
    int32_t out[64];
    int64_t converted = 0;
    for (size_t from = 0; from + 1 < p.lines.size(); from += 3)
        for (const int64_t length : {int64_t(63), int64_t(64), int64_t(65), int64_t(200), int64_t(1000)})
            for (const Range r : ranges)
                for (const size_t max : {size_t(5), std::size(out)}) {
                    const int64_t end = std::min<int64_t>(p.lines[from].start + length, bytes.size());
                    size_t firstGot = 0;
                    int64_t firstStop = -1;
                    for (int v = 0; v < samplewindows::detail::variantCount(); ++v) {
                        SCOPED_TRACE(testing::Message() << samplewindows::detail::variantName(v) << " from line "
                                                        << from << " length " << length << " max " << max);
                        const char* q = base + p.lines[from].start;
                        const char* last = nullptr;
                        size_t got = 0;
                        ASSERT_TRUE(samplewindows::detail::convertWith(v, got, q, base + end, out, max, r.lo, r.hi, last));
                        ASSERT_LE(got, max);
                        if (got == 0) {
                            EXPECT_EQ(q, base + p.lines[from].start);
                        } else {
                            ASSERT_LE(from + got, p.lines.size());
                            EXPECT_EQ(q - base, p.lines[from + got - 1].next);
                            EXPECT_EQ(last - base, p.lines[from + got - 1].start);
                            EXPECT_LE(q - base, end);
                        }
                        for (size_t k = 0; k < got; ++k) {
                            const auto value = dayformat::parseInteger(p.text(p.lines[from + k]));
                            ASSERT_TRUE(value && *value == out[k] && *value >= r.lo && *value <= r.hi) << "line " << from + k;
                        }
                        if (v == 0) firstGot = got, firstStop = q - base;
                        EXPECT_EQ(got, firstGot);
                        EXPECT_EQ(q - base, firstStop);
                        converted += int64_t(got);
                        if (::testing::Test::HasFailure()) return;
                    }
                }
    EXPECT_GT(converted, 0);
}

// A file cut short while it is read, within the window being read (its
// pages gone: a mapped reader would be stopped by the system), beyond it,
// and to nothing: the reader stops with the reason, having returned the
// plain reading's lines up to the cut.
TEST_F(ReadersAgree, ShrinkingFile) {
    const QByteArray bytes = recorderSamples(400000, 3);  // about 3 MB
    struct Cut {
        const char* name;
        int64_t at;    // the file's new size
        bool limited;  // read up to a limit set before (as the overview's chunks)
        bool reported; // the reader says the file shrank
    } cuts[] = {
        {"inside the window, limited", 300000, true, true},
        {"inside the window", 300000, false, true},
        {"to nothing", 0, false, true},
        {"past the window, limited", int64_t(2.5e6), true, true},
        {"past the window", int64_t(2.5e6), false, false},  // a file that ends there
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.name);
        const Plain p = plain(bytes.left(c.at));
        const QString path = write(bytes);
        DayReader r;  // large buffer: the reader maps the file
        ASSERT_TRUE(r.open(path));
        ASSERT_TRUE(r.seek(0, c.limited ? int64_t(bytes.size()) : -1));
        std::string_view line;
        int32_t run[256];
        size_t i = 0;
        for (; i < 1000; ++i) ASSERT_TRUE(r.next(line));
        ASSERT_TRUE(QFile::resize(path, c.at));
        for (;;) {
            const size_t got = r.nextIntegers(run, std::size(run), INT32_MIN, INT32_MAX);
            for (size_t k = 0; k < got; ++k, ++i)
                ASSERT_TRUE(i < p.lines.size() && dayformat::parseInteger(p.text(p.lines[i])) == run[k]) << "line " << i;
            if (got > 0) continue;
            if (!r.next(line)) break;
            // Lines up to the cut are the file's as it is now; what lay
            // past it may come as anything until the reader notices.
            if (r.pos() <= c.at) {
                ASSERT_LT(i, p.lines.size());
                ASSERT_EQ(line, p.text(p.lines[i]));
            }
            ++i;
        }
        EXPECT_GE(i, p.lines.size());
        EXPECT_EQ(r.failed(), c.reported) << r.error().toStdString();
        if (c.reported) {
            EXPECT_EQ(r.error(), DayReader::kShrunk);
        }
    }
}

#if defined(__SANITIZE_THREAD__)
constexpr bool kThreadSanitizer = true;
#elif defined(__has_feature)
constexpr bool kThreadSanitizer = __has_feature(thread_sanitizer);
#else
constexpr bool kThreadSanitizer = false;
#endif

const size_t kReadSizes[] = {1, 2, 7, 4096, 65535, 65536, 65537, 1 << 20, 4 << 20};

// Read sizes of 1 byte on megabytes take a while: 1 to 3 bytes on the small files only.
bool worthReading(size_t readSize, const QByteArray& bytes) { return readSize > 3 || bytes.size() < 300000; }

TEST_F(ReadersAgree, DayScanner) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const Plain p = plain(c.bytes);
        const QString path = write(c.bytes);
        for (size_t readSize : kReadSizes) {
            if (!worthReading(readSize, c.bytes)) continue;
            SCOPED_TRACE(testing::Message() << "read size " << readSize);
            size_t i = 0;
            int64_t since = 0;
            DayScanner scanner(readSize);
            const auto visit = [&](const DayScanner::Marker& m) {
                while (i < p.lines.size() && !p.marker(p.lines[i])) ++i, ++since;
                EXPECT_LT(i, p.lines.size());
                if (i >= p.lines.size()) return false;
                const Line& l = p.lines[i++];
                EXPECT_EQ(m.lineStart, l.start);
                EXPECT_EQ(m.next, l.next);
                EXPECT_EQ(m.line, p.text(l));
                EXPECT_EQ(m.linesBefore, since);
                EXPECT_EQ(m.lineNumber, int64_t(i));
                since = 0;
                return !::testing::Test::HasFailure();
            };
            ASSERT_EQ(scanner.scan(path, true, visit), DayScanner::Result::Completed);
            for (; i < p.lines.size(); ++i, ++since) ASSERT_FALSE(p.marker(p.lines[i]));
            EXPECT_EQ(scanner.trailingLines(), since);
        }
    }
}

// Entry 0, then the line after the first start line, every block and end line.
TEST_F(ReadersAgree, DayIndex) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const Plain p = plain(c.bytes);
        const std::vector<int64_t> expected = plainday::indexEntries(p);
        const QString path = write(c.bytes);
        for (size_t readSize : kReadSizes) {
            if (!worthReading(readSize, c.bytes)) continue;
            SCOPED_TRACE(testing::Message() << "read size " << readSize);
            DayIndex index;
            DayIndex::Options options;
            options.readSize = readSize;
            ASSERT_EQ(index.build(path, options), DayIndex::Outcome::Completed);
            std::vector<int64_t> got;
            for (int64_t k = 0; k < index.entryCount(); ++k) got.push_back(index.entry(k));
            ASSERT_EQ(got, expected);
        }
    }
}

// A jump to any entry replays from a line start: the samples up to the
// next block line, or an error at an over-long or unreadable line.
TEST_F(ReadersAgree, PlaybackJumps) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const Plain p = plain(c.bytes);
        const std::vector<int64_t> entries = plainday::indexEntries(p);
        const QString path = write(c.bytes);
        for (size_t readSize : {size_t(7), size_t(4) << 20}) {
            SCOPED_TRACE(testing::Message() << "read size " << readSize);
            PlaybackSession session;
            session.loadOptions.readSize = readSize;
            ASSERT_EQ(session.load(path, {}), DayIndex::Outcome::Completed);
            size_t i = 0;
            for (size_t k = 1; k < entries.size(); ++k) {
                while (i < p.lines.size() && p.lines[i].start < entries[k]) ++i;
                PlaybackSession::Step expected = PlaybackSession::Step::End;
                int64_t samples = 0;
                for (size_t j = i; j < p.lines.size(); ++j) {
                    const LineKind kind = p.kind(p.lines[j]);
                    if (kind == LineKind::Sample) {
                        // Playback's samples are 16-bit: a wider number stops it as well.
                        const auto value = p.lines[j].bad() ? std::nullopt : dayformat::parseNumber(p.text(p.lines[j]));
                        const bool readable = value && std::floor(*value) >= -32768 && std::floor(*value) <= 32767;
                        if (!readable) {
                            expected = PlaybackSession::Step::Error;
                            break;
                        }
                        ++samples;
                    } else if (kind == LineKind::BlockEnd) {
                        const dayformat::BlockFields f = dayformat::blockFields(p.text(p.lines[j]));
                        const bool whole = f.hasOpenParen() && f.tick && f.offset;
                        expected = whole ? PlaybackSession::Step::Block : PlaybackSession::Step::Error;
                        break;
                    }
                }
                ASSERT_EQ(session.jumpTo(int64_t(k)), PlaybackSession::Jump::Positioned) << "entry " << k;
                int64_t fed = 0;
                PlaybackSession::Block block;
                ASSERT_EQ(session.playBlock([&](int16_t) { ++fed; }, block), expected) << "entry " << k;
                ASSERT_EQ(fed, samples) << "entry " << k;
            }
        }
    }
}

// Each wrong count is the lines since the marker before, the bad ones included.
TEST_F(ReadersAgree, DataChecker) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const Plain p = plain(c.bytes);
        std::vector<std::pair<int64_t, int64_t>> wrong;  // line number, lines counted
        int64_t blocks = 0, since = 0;
        for (size_t i = 0; i < p.lines.size(); ++i) {
            const LineKind k = p.kind(p.lines[i]);
            if (k == LineKind::Sample || k == LineKind::Comment) {
                ++since;
                continue;
            }
            if (k == LineKind::BlockEnd) {
                ++blocks;
                if (since != 1024 && since != 512) wrong.push_back({int64_t(i) + 1, since});
            }
            since = 0;
        }
        const DataChecker::Outcome out = DataChecker().check(write(c.bytes));
        EXPECT_EQ(out.transforms, blocks);
        size_t w = 0;
        for (const DataChecker::Problem& pr : out.problems) {
            if (pr.kind != DataChecker::Problem::Kind::WrongCount) continue;
            ASSERT_LT(w, wrong.size());
            EXPECT_EQ(pr.line, wrong[w].first);
            EXPECT_EQ(pr.samples, wrong[w].second);
            ++w;
        }
    }
}

// One chunk, and chunks whose nominal start falls at and around each
// over-long line (every byte of the small fixture), under both locales.
TEST_F(ReadersAgree, DayOverview) {
    for (const QLocale& locale : {QLocale(QLocale::Italian, QLocale::Italy), QLocale::c()}) {
        QLocale::setDefault(locale);
        for (const Case& c : cases()) {
            // Numbers and dates follow the locale: both on the small files.
            if (locale == QLocale::c() && c.bytes.size() > 300000) continue;
            // ThreadSanitizer watches the threads, which the small files start as well.
            if (kThreadSanitizer && c.bytes.size() > 300000) continue;
            SCOPED_TRACE(c.name);
            const Plain p = plain(c.bytes);
            const QString path = write(c.bytes);
            DaySummaryOptions options;
            options.columns = 96;
            options.rows = 32;
            options.threads = 1;
            options.chunkBytes = c.bytes.size() + 1;
            const DaySummary whole = summarizeDay(path, options);
            int64_t blocks = 0, bad = 0;
            for (const Line& l : p.lines) {
                blocks += p.kind(l) == LineKind::BlockEnd;
                bad += l.bad();
            }
            EXPECT_EQ(int64_t(whole.blocks.size()), blocks);
            EXPECT_GE(whole.badLines, bad);
            std::set<int64_t> starts;
            if (c.bytes.size() < 4096) {
                for (int64_t b = 1; b <= c.bytes.size(); ++b) starts.insert(b);
            } else {
                for (size_t i : linesNearBadOnes(p)) {
                    const Line& l = p.lines[i];
                    starts.insert(l.start);
                    if (l.bad())
                        for (int64_t at : {l.start - 1, l.start + 1, l.start + kMax, l.end, l.next - 1, l.next})
                            starts.insert(at);
                }
                starts.erase(0);
                starts.erase(starts.upper_bound(c.bytes.size() - 1), starts.end());
            }
            for (int64_t chunkBytes : starts) {
                SCOPED_TRACE(testing::Message() << "chunks of " << chunkBytes);
                options.chunkBytes = chunkBytes;
                options.threads = 2;
                EXPECT_EQ(summarydiff::difference(whole, summarizeDay(path, options)), "");
                if (::testing::Test::HasFailure()) break;
            }
        }
    }
    QLocale::setDefault(QLocale::c());
}

}  // namespace
