// "Nuovo file a mezzanotte": a recording that runs past midnight goes on in
// the new day's file at the first block line of that day; each file holds
// whole blocks and every sample is in exactly one of them, across the
// daylight-saving changes too.
#include "base/paths.h"
#include "test_acq_support.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>

namespace {

// Fixture for the day-file switch: each test starts with the board open, 4-sample blocks and a
// -225 offset, then moves the fake clock and reads the DATA folder back through the helpers below.
class AcqMidnight : public AcqWindow {
protected:
    // The base setup runs first. The fake tick count is set before anything is written, so every
    // block line reads "Tick 3456789". With the -225 offset, a reading of 230 is written as 5.
    void SetUp() override {
        AcqWindow::SetUp();
        env.fake().ticks = 3456789;
        Segnale().setNsamples(4);  // short blocks keep the files short
        openBoard();
        setText("TOffset", "-225");
    }
    // Date parts are not zero-padded: 9 January 2017 gives TERRAVIGIL2017-1-9.txt.
    static QString name(const QDate& d) {
        return QStringLiteral("TERRAVIGIL%1-%2-%3.txt").arg(d.year()).arg(d.month()).arg(d.day());
    }
    // A file that cannot be opened reads as "<missing>", so a comparison fails and shows that text
    // rather than matching an empty expectation.
    QByteArray day(const QDate& d) {
        QFile f(workPath("DATA/" + name(d)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Folders are listed as well as files, so a folder left under a day file's name also shows up.
    // Entries are sorted by name, which for the dates used here is also date order.
    QStringList files() {
        return QDir(workPath("DATA")).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    void midnightBox(bool on) { control<QCheckBox>("CMezzanotte")->setChecked(on); }

    // The samples of a file that holds exactly one recording: start line,
    // whole blocks each closed by a block line, a last partial block, end line.
    std::vector<int> samplesOf(const QByteArray& file) {
        std::vector<int> out;
        QList<QByteArray> lines = file.split('\n');
        // A file that ends with CRLF splits into a trailing empty element. That element is checked
        // and dropped, so the last element is the end line.
        EXPECT_TRUE(lines.size() >= 2 && lines.last().isEmpty()) << "ends on a whole line";
        lines.removeLast();
        EXPECT_TRUE(lines.first().startsWith("#INIZIO REGISTRAZIONE ")) << lines.first().toStdString();
        EXPECT_TRUE(lines.last().startsWith("#FINE REGISTRAZIONE ")) << lines.last().toStdString();
        int inBlock = 0;
        // Only the lines between the start line and the end line are walked.
        for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
            const QByteArray line = lines[i].chopped(1);  // CR
            if (line.startsWith("#FINE TRASFORMATA ")) {
                EXPECT_EQ(inBlock, 4) << "a block line closes a whole block";
                inBlock = 0;
            } else {
                bool ok = false;
                // Samples are written with padding, as in " 5 " or "-3 ", so the spaces are
                // trimmed before the number is read.
                out.push_back(line.trimmed().toInt(&ok));
                EXPECT_TRUE(ok) << line.toStdString();
                ++inBlock;
            }
        }
        // After the last block line fewer than 4 samples may remain; 4 or more would mean a block
        // without its block line.
        EXPECT_LT(inBlock, 4);
        return out;
    }
};

// With the box ticked, 230..232 become 5, 6, 7 before midnight. At 00:00:03, 233 completes block 1
// (5..8). Its block line closes the 8 January file with an end line at that moment, and the 9
// January file starts at the same time. Block 2 (9..12) and the partial 13 go there, and the block
// count goes on across the two files.
TEST_F(AcqMidnight, TheFirstBlockLineAfterMidnightMovesToTheNewDaysFile) {
    midnightBox(true);
    env.fake().clock = QDateTime(QDate(2017, 1, 8), QTime(23, 59, 58));
    click("Command10");
    sendAndTick(packets({230, 231, 232}));
    env.fake().clock = QDateTime(QDate(2017, 1, 9), QTime(0, 0, 3));
    sendAndTick(packets({233, 234, 235, 236, 237, 238}));
    EXPECT_EQ(caption("LRegFile"), "Registrazione: DATA/TERRAVIGIL2017-1-9.txt");
    env.fake().clock = QDateTime(QDate(2017, 1, 9), QTime(0, 0, 9));
    click("Command10");
    EXPECT_EQ(day(QDate(2017, 1, 8)),
              QByteArray("#INIZIO REGISTRAZIONE 08/01/2017 - 23:59:58\r\n 5 \r\n 6 \r\n 7 \r\n 8 \r\n"
                         "#FINE TRASFORMATA 1 Tick 3456789 (00:00:03:0) - Offset :-225\r\n"
                         "#FINE REGISTRAZIONE 09/01/2017 - 00:00:03\r\n"));
    EXPECT_EQ(day(QDate(2017, 1, 9)),
              QByteArray("#INIZIO REGISTRAZIONE 09/01/2017 - 00:00:03\r\n 9 \r\n 10 \r\n 11 \r\n 12 \r\n"
                         "#FINE TRASFORMATA 2 Tick 3456789 (00:00:03:0) - Offset :-225\r\n 13 \r\n"
                         "#FINE REGISTRAZIONE 09/01/2017 - 00:00:09\r\n"));
    // Exactly the two day files exist, and nothing else.
    EXPECT_EQ(files(), (QStringList{name(QDate(2017, 1, 8)), name(QDate(2017, 1, 9))}));
}

TEST_F(AcqMidnight, DaylightSavingChangesAndTheMidnightsAroundThem) {
    const QTimeZone rome("Europe/Rome");
    // Without zone data Europe/Rome is invalid and the local times below mean nothing, so the test
    // stops here.
    ASSERT_TRUE(rome.isValid()) << "time zone data (tzdata) missing";
    midnightBox(true);
    struct Case {
        const char* name;
        QDateTime start;
        int stepSeconds;  // between blocks
        int steps;
        std::vector<QDate> files;
    };
    // addSecs counts elapsed seconds. In "short day", the first hourly block falls at midnight of
    // the 26th, the 24th at midnight of the 27th and the last at 02:00. In "long day", the 29th
    // takes 25 steps, so the 26th and last block lands exactly on midnight of the 30th, and that
    // file holds only the partial block.
    const Case cases[] = {
        // 02:00 CET becomes 03:00 CEST: the same day.
        {"spring change", QDateTime(QDate(2017, 3, 26), QTime(1, 59, 57), rome), 2, 4, {QDate(2017, 3, 26)}},
        // 03:00 CEST becomes 02:00 CET: the hour again, the same day.
        {"autumn change", QDateTime(QDate(2017, 10, 29), QTime(2, 59, 57), rome), 2, 4, {QDate(2017, 10, 29)}},
        {"midnight before spring change",
         QDateTime(QDate(2017, 3, 25), QTime(23, 59, 57), rome),
         2,
         4,
         {QDate(2017, 3, 25), QDate(2017, 3, 26)}},
        {"midnight before autumn change",
         QDateTime(QDate(2017, 10, 28), QTime(23, 59, 57), rome),
         2,
         4,
         {QDate(2017, 10, 28), QDate(2017, 10, 29)}},
        // A day of 23 hours and one of 25, crossed whole: every local midnight.
        {"short day",
         QDateTime(QDate(2017, 3, 25), QTime(23, 0), rome),
         3600,
         26,
         {QDate(2017, 3, 25), QDate(2017, 3, 26), QDate(2017, 3, 27)}},
        {"long day",
         QDateTime(QDate(2017, 10, 28), QTime(23, 0), rome),
         3600,
         26,
         {QDate(2017, 10, 28), QDate(2017, 10, 29), QDate(2017, 10, 30)}},
    };
    // reading keeps counting across cases and cycles the readings through 300..999, so the written
    // samples range over 75..774.
    int reading = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty DATA folder, so files() shows only that case's day files.
        QDir(workPath("DATA")).removeRecursively();
        env.fake().clock = c.start;
        click("Command10");
        ASSERT_TRUE(w->state.RECORDING);
        std::vector<int> sent;
        for (int i = 0; i < c.steps; ++i) {
            // The clock moves before each block, so each block line carries the time of its own
            // step.
            env.fake().clock = env.fake().clock.addSecs(c.stepSeconds);
            std::vector<int> block;
            for (int k = 0; k < 4; ++k) block.push_back(300 + (reading++ % 700));
            sendAndTick(packets(block));
            for (int r : block) sent.push_back(r - 225);
        }
        sendAndTick(packets({300, 301}));  // a last partial block
        // 300 and 301 less the 225 offset.
        sent.insert(sent.end(), {75, 76});
        click("Command10");
        QStringList expected;
        std::vector<int> got;
        // Joining the files' samples in date order must give back exactly the sent sequence.
        for (const QDate& d : c.files) {
            expected << name(d);
            const std::vector<int> s = samplesOf(day(d));
            got.insert(got.end(), s.begin(), s.end());
        }
        EXPECT_EQ(files(), expected);
        EXPECT_EQ(got, sent) << "every sample once, in order";
    }
}

// The box is unticked by default. Three blocks of 4, sent a day apart, give 12 samples and three
// block lines, all in the first day's file.
TEST_F(AcqMidnight, UntickedTheRecordingStaysInTheFileOfItsFirstDay) {
    EXPECT_FALSE(control<QCheckBox>("CMezzanotte")->isChecked());
    env.fake().clock = QDateTime(QDate(2017, 1, 8), QTime(23, 59, 58));
    click("Command10");
    for (int i = 0; i < 3; ++i) {
        env.fake().clock = env.fake().clock.addSecs(86400);
        sendAndTick(packets({230, 231, 232, 233}));
    }
    click("Command10");
    EXPECT_EQ(files(), QStringList{name(QDate(2017, 1, 8))});
    EXPECT_EQ(samplesOf(day(QDate(2017, 1, 8))).size(), 12u);
}

// The block line falls at 23:59:59 on 8 January, a date before that of the open file. The 9
// January file stays in use, and no 8 January file appears.
TEST_F(AcqMidnight, AClockSetBackOverMidnightKeepsTheFile) {
    midnightBox(true);
    env.fake().clock = QDateTime(QDate(2017, 1, 9), QTime(0, 0, 2));
    click("Command10");
    env.fake().clock = QDateTime(QDate(2017, 1, 8), QTime(23, 59, 59));
    sendAndTick(packets({230, 231, 232, 233}));
    click("Command10");
    EXPECT_EQ(files(), QStringList{name(QDate(2017, 1, 9))});
}

// A folder under the new day's name makes that file impossible to open. 230..233 complete block 1
// at 00:00:03 on the 9th, the switch fails, the recording stops, and 234 lands in no file.
TEST_F(AcqMidnight, ANewDaysFileThatCannotBeOpenedEndsTheRecordingWithTheOldFileWhole) {
    midnightBox(true);
    ASSERT_TRUE(QDir().mkpath(workPath("DATA/" + name(QDate(2017, 1, 9)))));  // a folder in its place
    env.fake().clock = QDateTime(QDate(2017, 1, 8), QTime(23, 59, 58));
    click("Command10");
    env.fake().clock = QDateTime(QDate(2017, 1, 9), QTime(0, 0, 3));
    sendAndTick(packets({230, 231, 232, 233, 234}));
    EXPECT_FALSE(w->state.RECORDING);
    EXPECT_TRUE(
        caption("LStato").startsWith("Registrazione interrotta: impossibile aprire DATA/TERRAVIGIL2017-1-9.txt"))
        << caption("LStato").toStdString();
    // samplesOf also checks the start and end lines, so the old file must still be closed by its
    // end line after the block line.
    EXPECT_EQ(samplesOf(day(QDate(2017, 1, 8))), (std::vector<int>{5, 6, 7, 8}));
}

}  // namespace
