// Import of "inp.txt" from the working folder.
#include "session/livesession.h"
#include "test_sim_fixture.h"

#include "panels/canvaspanel.h"
#include "simulation/signalimport.h"

#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace {

// The sentinel marks every sample the import is not allowed to write.
constexpr double kUntouched = -9.0;

// ASSERT_TRUE in a void helper only returns from the helper, so the test goes on after a failed
// open.
void writeInp(const SimWindow& s, const QByteArray& content) {
    QFile f(s.env.dir() + QStringLiteral("/inp.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

std::vector<double> upTo(int n) {
    std::vector<double> v;
    for (int i = 1; i <= n; ++i) v.push_back(i);
    return v;
}

// Writes the numbers from..to, one per CRLF-ended line.
QByteArray values(int from, int to) {
    QByteArray out;
    for (int i = from; i <= to; ++i) out += QByteArray::number(i) + "\r\n";
    return out;
}

}  // namespace

// The last line of the file is always dropped: after "1 2 3" a final comment or empty line lets 3
// through, and without either, 3 itself is the last line and is lost.
TEST(SimImport, ValueLinesBecomeSamplesAndTheLastLineIsNeverUsed) {
    struct Case {
        const char* name;
        QLocale locale;
        QByteArray file;
        std::vector<double> loaded;  // samples 1.. that the file sets
    };
    const QLocale it(QLocale::Italian, QLocale::Italy);
    const Case cases[] = {
        {"leading comment, then 1 2 3", it, "# prova\r\n1\r\n2\r\n3\r\n", {1, 2}},
        {"1 2 3 and a final comment", it, "1\r\n2\r\n3\r\n# fine\r\n", {1, 2, 3}},
        {"final empty line", it, "1\n2\n3\n\n", {1, 2, 3}},
        {"no line end after the last value", it, "1\n2\n3", {1, 2}},
        {"comments between values", it, "#a\n-1,5\n#b\n#c\n 2,25 \n#\n", {-1.5, 2.25}},
        {"decimal point under the C locale", QLocale::c(), "0.5\n1e3\n#\n", {0.5, 1000}},
        {"empty file", it, "", {}},
        {"one line only", it, "42\n", {}},
        {"exactly 4000 values", it, values(1, 4000) + "#\n", upTo(4000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimWindow s(c.locale);
        // Sample 0 and everything after the loaded values must keep the sentinel, since the import
        // starts at sample 1.
        s.buf().ValoriCampioni.fill(kUntouched);
        s.w->session->showMessage(QStringLiteral("1,0 x Seno 10 Hz;"));
        writeInp(s, c.file);

        s.click(s.g->Command6);

        EXPECT_TRUE(s.fake->boxes.empty());
        const std::vector<double>& want = c.loaded;
        EXPECT_EQ(s.buf().ValoriCampioni[0], kUntouched);
        for (size_t i = 1; i <= 4000; ++i)
            ASSERT_EQ(s.buf().ValoriCampioni[i], i <= want.size() ? want[i - 1] : kUntouched) << i;
        // The block length stays 1024 whatever number of values the file holds.
        EXPECT_EQ(s.buf().nsamples(), 1024);
        // On success " INP.TXT ;" is appended to the message already shown.
        EXPECT_EQ(s.w->LMSG->text(), QStringLiteral("1,0 x Seno 10 Hz; INP.TXT ;"));
        EXPECT_TRUE(s.w->canvases->Command4->isEnabled());
    }
}

// Every failure, including a missing file, shows the same critical box; values stored before the
// failing line remain, for example 1 and 2 before "abc".
TEST(SimImport, AFailureWhileReadingShowsTheBoxAndKeepsWhatWasStored) {
    struct Case {
        const char* name;
        std::optional<QByteArray> file;  // none: no inp.txt at all
        int stored;                      // samples 1..stored hold their line number
    };
    const Case cases[] = {
        {"missing file", std::nullopt, 0},
        {"bad value in the middle", QByteArray("1\n2\nabc\n4\n#\n"), 2},
        {"empty value line", QByteArray("1\n\n3\n#\n"), 1},
        {"decimal point under the Italian locale", QByteArray("1\n2.5\n#\n"), 1},
        {"more than 4000 values", values(1, 4001) + "#\n", 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimWindow s;
        s.buf().ValoriCampioni.fill(kUntouched);
        s.w->session->showMessage(QStringLiteral("prima;"));
        if (c.file) writeInp(s, *c.file);

        s.click(s.g->Command6);

        ASSERT_EQ(s.fake->boxes.size(), 1u);
        EXPECT_EQ(s.fake->boxes[0].icon, Platform::Icon::Critical);
        EXPECT_EQ(s.fake->boxes[0].title, QStringLiteral("File inp.txt non presente!"));
        EXPECT_EQ(s.fake->boxes[0].text, QStringLiteral("File inp.txt non presente!"));
        for (int i = 1; i <= 4000; ++i)
            ASSERT_EQ(s.buf().ValoriCampioni[size_t(i)], i <= c.stored ? double(i) : kUntouched) << i;
        EXPECT_EQ(s.w->LMSG->text(), QStringLiteral("prima;"));
        // A failed import leaves the message as it was and does not enable Command4.
        EXPECT_FALSE(s.w->canvases->Command4->isEnabled());
    }
}

// importSamples reads any QIODevice: a 100000-character comment and CRLF ends are handled, and the
// final empty line lets 8 count, giving two values.
TEST(SimImport, CrLfLineEndsAndLongCommentLinesOnADevice) {
    TestEnvironment env;
    QByteArray data = "#" + QByteArray(100000, 'x') + "\r\n7\r\n8\r\n\r\n";
    QBuffer dev(&data);
    ASSERT_TRUE(dev.open(QIODevice::ReadOnly));
    const ImportResult r = importSamples(dev, Segnale());
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.values, 2);
    EXPECT_EQ(Segnale().ValoriCampioni[1], 7.0);
    EXPECT_EQ(Segnale().ValoriCampioni[2], 8.0);
}
