// Recording through the main window: the day file's exact content, several
// recordings in one file, midnight, the automatic offset, and files that
// cannot be created or written.
#include "session/livesession.h"
#include "base/paths.h"
#include "test_acq_support.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <set>
#include <sys/resource.h>

namespace {

// Fixture like the midnight one, but pinned to 21 November 2016 15:04:47, the time that appears in
// the expected start lines and file names.
class AcqRecord : public AcqWindow {
protected:
    void SetUp() override {
        AcqWindow::SetUp();
        env.fake().clock = QDateTime(QDate(2016, 11, 21), QTime(15, 4, 47));
        env.fake().ticks = 3456789;
        Segnale().setNsamples(4);  // short blocks keep the expected files short
        openBoard();
        setText("TOffset", "-225");
    }
    // The default date is the fixture clock's date.
    QString dayPath(const QDate& d = QDate(2016, 11, 21)) {
        return workPath(QStringLiteral("DATA/TERRAVIGIL%1-%2-%3.txt").arg(d.year()).arg(d.month()).arg(d.day()));
    }
    QByteArray day(const QDate& d = QDate(2016, 11, 21)) {
        QFile f(dayPath(d));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QColor button() { return control<QPushButton>("Command10")->palette().color(QPalette::Button); }
    // Red marks a recording with a block line on disk. Amber is expected while a recording starts
    // and while no data arrives.
    bool buttonRed() { return button() == QColor(255, 0, 0); }
    bool buttonAmber() { return button() == QColor(255, 191, 0); }
    QString buttonTip() { return control<QPushButton>("Command10")->toolTip(); }
    QString statusBar() { return caption("LStato"); }
    // The file may grow by `bytes` more only, until the guard goes.
    struct FileSizeLimit {
        rlimit old{};
        void (*oldHandler)(int);
        explicit FileSizeLimit(qint64 size) {
            getrlimit(RLIMIT_FSIZE, &old);
            oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit lim = old;
            lim.rlim_cur = rlim_t(size);
            EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
        }
        ~FileSizeLimit() {
            setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, oldHandler);
        }
    };
};

// Before the click, readings 1..5 complete block 1 and leave one sample (PosSeriale 1); starting
// resets the position to 0. Then 300, 225, 222, 226 give 75, 0, -3, 1 (block 2), and 1023, 0, 500,
// 400 give 798, -225, 275, 175 (block 3). 301 and 302 stay as the partial 76, 77. Block numbers
// follow the running count, not the recording.
TEST_F(AcqRecord, ShortSessionExactContent) {
    // Samples before the recording are not written, and the recording
    // starts a new block whatever the position was.
    sendAndTick(packets({1, 2, 3, 4, 5}));
    ASSERT_EQ(Segnale().PosSeriale, 1);
    click("Command10");
    EXPECT_TRUE(w->state.RECORDING);
    // Starting: red only once the first block line is on disk.
    EXPECT_TRUE(buttonAmber());
    EXPECT_TRUE(buttonTip().contains("in avvio")) << buttonTip().toStdString();
    EXPECT_EQ(Segnale().PosSeriale, 0);
    sendAndTick(packets({300, 225, 222, 226, 1023, 0, 500, 400, 301, 302}));
    EXPECT_TRUE(buttonRed());
    // The clock moves only after the block lines, so those keep 15:04:47 while the end line reads
    // 15:04:52.
    env.fake().clock = env.fake().clock.addSecs(5);
    click("Command10");
    EXPECT_FALSE(w->state.RECORDING);
    EXPECT_FALSE(buttonRed());
    const int before = Segnale().ContaTrasformate;
    EXPECT_EQ(before, 3);  // one block before the recording, two during it
    EXPECT_EQ(day(), QByteArray("#INIZIO REGISTRAZIONE 21/11/2016 - 15:04:47\r\n"
                                " 75 \r\n 0 \r\n-3 \r\n 1 \r\n"
                                "#FINE TRASFORMATA 2 Tick 3456789 (15:04:47:0) - Offset :-225\r\n"
                                " 798 \r\n-225 \r\n 275 \r\n 175 \r\n"
                                "#FINE TRASFORMATA 3 Tick 3456789 (15:04:47:0) - Offset :-225\r\n"
                                " 76 \r\n 77 \r\n"
                                "#FINE REGISTRAZIONE 21/11/2016 - 15:04:52\r\n"));
    // Nothing is written once stopped.
    sendAndTick(packets({1, 2}));
    EXPECT_TRUE(day().endsWith("15:04:52\r\n"));
}

// Each recording sends only 2 samples, so neither has a block line. The second start line follows
// the first end line in the same file.
TEST_F(AcqRecord, TwoRecordingsAppendToOneDayFile) {
    click("Command10");
    sendAndTick(packets({230, 231}));
    click("Command10");
    env.fake().clock = env.fake().clock.addSecs(60);
    click("Command10");
    sendAndTick(packets({232, 233}));
    click("Command10");
    EXPECT_EQ(day(), QByteArray("#INIZIO REGISTRAZIONE 21/11/2016 - 15:04:47\r\n 5 \r\n 6 \r\n"
                                "#FINE REGISTRAZIONE 21/11/2016 - 15:04:47\r\n"
                                "#INIZIO REGISTRAZIONE 21/11/2016 - 15:05:47\r\n 7 \r\n 8 \r\n"
                                "#FINE REGISTRAZIONE 21/11/2016 - 15:05:47\r\n"));
    EXPECT_EQ(QDir(workPath("DATA")).entryList(QDir::Files).size(), 1);
}

// The box is unticked by default: the block completed after midnight stays in the 8 January file,
// whose end line carries the 9 January time.
TEST_F(AcqRecord, RecordingAcrossMidnightStaysInTheFirstDaysFile) {
    env.fake().clock = QDateTime(QDate(2017, 1, 8), QTime(23, 59, 58));
    click("Command10");
    sendAndTick(packets({230, 231}));
    env.fake().clock = QDateTime(QDate(2017, 1, 9), QTime(0, 0, 3));
    sendAndTick(packets({232, 233}));
    click("Command10");
    EXPECT_EQ(day(QDate(2017, 1, 8)),
              QByteArray("#INIZIO REGISTRAZIONE 08/01/2017 - 23:59:58\r\n 5 \r\n 6 \r\n 7 \r\n 8 \r\n"
                         "#FINE TRASFORMATA 1 Tick 3456789 (00:00:03:0) - Offset :-225\r\n"
                         "#FINE REGISTRAZIONE 09/01/2017 - 00:00:03\r\n"));
    EXPECT_FALSE(QFile::exists(dayPath(QDate(2017, 1, 9))));
}

// With offset 0 and the automatic offset on, the first block is written raw (300, 700, 500, 400).
// The offset computed from it, -500, already appears in that block's line. The next readings 500
// and 501 are then written as 0 and 1, and the flag is cleared.
TEST_F(AcqRecord, AutomaticOffsetIsInTheBlockLineOfItsBlock) {
    setText("TOffset", "0");
    click("Command10");
    click("Command11");
    sendAndTick(packets({300, 700, 500, 400}));
    EXPECT_FALSE(w->state.OFFSET_AUTOMATICO);
    EXPECT_EQ(control<QLineEdit>("TOffset")->text(), "-500");
    sendAndTick(packets({500, 501}));
    click("Command10");
    EXPECT_EQ(day(), QByteArray("#INIZIO REGISTRAZIONE 21/11/2016 - 15:04:47\r\n"
                                " 300 \r\n 700 \r\n 500 \r\n 400 \r\n"
                                "#FINE TRASFORMATA 1 Tick 3456789 (15:04:47:0) - Offset :-500\r\n"
                                " 0 \r\n 1 \r\n"
                                "#FINE REGISTRAZIONE 21/11/2016 - 15:04:47\r\n"));
}

// A box holding "-2x5" leaves the earlier -225 in force, so 300..303 are written as 75..78.
TEST_F(AcqRecord, BlockLineCarriesTheOffsetInForceWhenTheBoxHoldsNoNumber) {
    click("Command10");
    setText("TOffset", "-2x5");
    sendAndTick(packets({300, 301, 302, 303}));
    click("Command10");
    EXPECT_TRUE(day().contains(" 75 \r\n 76 \r\n 77 \r\n 78 \r\n#FINE TRASFORMATA 1 Tick 3456789 (15:04:47:0) - Offset :-225\r\n"))
        << day().toStdString();
}

TEST_F(AcqRecord, UnwritableDataFolder) {
    // A file where the folder should be (permissions do not stop root).
    QFile blocker(workPath("DATA"));
    // The folder made by setup is removed first, so that a plain file can take its name.
    QDir(workPath("DATA")).removeRecursively();
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("not a folder");
    blocker.close();
    click("Command10");
    EXPECT_FALSE(w->state.RECORDING);
    EXPECT_FALSE(buttonRed());
    EXPECT_TRUE(caption("LMSG").startsWith("Registrazione non avviata")) << caption("LMSG").toStdString();
    EXPECT_TRUE(caption("LMSG").contains("DATA non è una cartella")) << caption("LMSG").toStdString();
    // The same refusal text appears in LMSG and in the status bar.
    EXPECT_EQ(statusBar(), caption("LMSG"));
    // Samples go on without a recording, and the next click tries again.
    sendAndTick(packets({230, 231}));
    // Once the blocking file is gone, the next click starts a recording. It shows amber until the
    // first block line, and the status bar is cleared.
    QFile::remove(workPath("DATA"));
    click("Command10");
    EXPECT_TRUE(w->state.RECORDING);
    EXPECT_TRUE(buttonAmber());
    EXPECT_TRUE(statusBar().isEmpty()) << statusBar().toStdString();
}

TEST_F(AcqRecord, DiskFullDuringRecordingKeepsWholeLinesAndStops) {
    click("Command10");
    sendAndTick(packets({230, 231, 232, 233}));  // a block: flushed
    const QByteArray kept = day();
    // kept ends on the first block line.
    ASSERT_TRUE(kept.endsWith("-225\r\n"));

    {
        // The file may grow by 10 more bytes only: the next block does not fit.
        FileSizeLimit limit(kept.size() + 10);
        sendAndTick(packets({234, 235, 236, 237}));
    }
    EXPECT_FALSE(w->state.RECORDING);
    EXPECT_FALSE(buttonRed());
    EXPECT_TRUE(caption("LMSG").startsWith("Registrazione interrotta")) << caption("LMSG").toStdString();
    EXPECT_TRUE(caption("LMSG").contains("file troppo grande")) << caption("LMSG").toStdString();
    EXPECT_EQ(day(), kept);  // nothing lost, no half line
    // The failure stays in the status bar while other messages come and go.
    w->session->showMessage("Acquisizione dati da seriale!");
    // An hour of fake ticks plus a refresh does not clear the failure text.
    env.fake().ticks += 3600 * 1000;
    w->status->refresh();
    EXPECT_EQ(statusBar(), "Registrazione interrotta: impossibile scrivere DATA/TERRAVIGIL2016-11-21.txt "
                           "(file troppo grande)");
    EXPECT_FALSE(control<QWidget>("LRegFile")->isVisible());
    // Recording can start again once there is room.
    click("Command10");
    EXPECT_TRUE(w->state.RECORDING);
    click("Command10");
    EXPECT_TRUE(day().startsWith(kept + "#INIZIO REGISTRAZIONE"));
    EXPECT_TRUE(statusBar().isEmpty()) << statusBar().toStdString();
}

TEST_F(AcqRecord, ARecordingThatCannotWriteItsFirstBlockLeavesNoTrace) {
    // An earlier recording of the day, then a disk that takes the start line
    // and a few samples but not the first block line.
    click("Command10");
    sendAndTick(packets({230, 231, 232, 233, 234}));
    click("Command10");
    const QByteArray earlier = day();
    ASSERT_TRUE(earlier.endsWith("15:04:47\r\n"));
    // 45 bytes is the length of "#INIZIO REGISTRAZIONE 21/11/2016 - 15:04:47\r\n", the same size
    // the status bar shows right after a start.
    const qint64 startLine = 45;
    struct Case { const char* name; std::vector<int> first, second; };
    const Case cases[] = {
        {"block line", {230, 231}, {232, 233}},  // samples on disk at the first tick, the block fails
        {"samples", {}, {230, 231, 232}},        // the tick's samples fail before any block
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The cap leaves room for the start line plus 12 bytes. In "block line", the first
            // tick's " 5 \r\n 6 \r\n" (10 bytes) fits and the second tick overruns. In "samples",
            // three sample lines (15 bytes) overrun at once.
            FileSizeLimit limit(earlier.size() + startLine + 12);
            click("Command10");
            ASSERT_TRUE(w->state.RECORDING);
            EXPECT_TRUE(buttonAmber());
            if (!c.first.empty()) sendAndTick(packets(c.first));
            EXPECT_TRUE(w->state.RECORDING);
            sendAndTick(packets(c.second));
        }
        EXPECT_FALSE(w->state.RECORDING);
        EXPECT_FALSE(buttonRed());
        EXPECT_FALSE(buttonAmber());
        // Since no block line reached the disk, the start line and samples are gone, and the
        // failure reads "non avviata" rather than "interrotta".
        EXPECT_EQ(day(), earlier);  // no stub of a start line, the earlier recording whole
        EXPECT_TRUE(statusBar().startsWith("Registrazione non avviata")) << statusBar().toStdString();
        EXPECT_TRUE(statusBar().contains("file troppo grande")) << statusBar().toStdString();
        EXPECT_EQ(buttonTip(), statusBar());
        // A minute later, after a refresh, the message is still shown.
        env.fake().ticks += 60 * 1000;
        w->status->refresh();
        EXPECT_TRUE(statusBar().startsWith("Registrazione non avviata"));
    }
}

// 250'000'000'000 free bytes show as "Libero 250,00 GB". Then 3725 s later the duration reads
// 01:02:05 (1 h, 2 min, 5 s). 900'000'000 bytes show as "Libero 900,0 MB", drawn red with a
// tooltip because that is under 1 GB.
TEST_F(AcqRecord, StatusBarShowsTheRecording) {
    env.fake().free = 250'000'000'000;
    click("Command10");
    QLabel* file = control<QLabel>("LRegFile");
    QLabel* free = control<QLabel>("LRegSpazio");
    EXPECT_TRUE(file->isVisible());
    EXPECT_EQ(file->text(), "Registrazione: DATA/TERRAVIGIL2016-11-21.txt");
    EXPECT_EQ(caption("LRegDurata"), "Durata 00:00:00");
    EXPECT_EQ(caption("LRegDimensione"), "File 45 B");  // the start line
    EXPECT_EQ(free->text(), "Libero 250,00 GB");
    EXPECT_NE(free->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    sendAndTick(packets({230, 231, 232, 233}));
    env.fake().clock = env.fake().clock.addSecs(3725);
    env.fake().free = 900'000'000;
    // The refresh is called directly instead of waiting for the timer.
    w->serialLink->recording().refresh();
    EXPECT_EQ(caption("LRegDurata"), "Durata 01:02:05");
    EXPECT_EQ(caption("LRegDimensione"), QString("File %1 B").arg(day().size()));
    EXPECT_EQ(free->text(), "Libero 900,0 MB");
    EXPECT_EQ(free->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_TRUE(free->toolTip().contains("meno di 1 GB")) << free->toolTip().toStdString();
    EXPECT_TRUE(w->serialLink->recording().TimerRegistrazione->isActive());

    // Stopping hides the recording labels and stops their once-a-second timer.
    click("Command10");
    EXPECT_FALSE(file->isVisible());
    EXPECT_FALSE(free->isVisible());
    EXPECT_FALSE(w->serialLink->recording().TimerRegistrazione->isActive());
}

TEST_F(AcqRecord, ButtonShowsWhenNoDataArrives) {
    click("Command10");
    sendAndTick(packets({230, 231, 232, 233}));
    ASSERT_TRUE(buttonRed());
    // Two seconds without a sample.
    env.fake().clock = env.fake().clock.addSecs(2);
    env.fake().ticks += 2000;
    tick();
    EXPECT_FALSE(buttonRed());
    EXPECT_TRUE(buttonTip().contains("nessun dato in arrivo dalle 15:04:47")) << buttonTip().toStdString();
    // It blinks with the once-a-second refresh.
    std::set<QRgb> colours;
    // Each timer timeout switches between amber and the default button colour, read from
    // Command11, so two timeouts show both colours.
    for (int i = 0; i < 2; ++i) {
        emitTimeout(w->serialLink->recording().TimerRegistrazione);
        colours.insert(button().rgb());
    }
    EXPECT_EQ(colours, (std::set<QRgb>{QColor(255, 191, 0).rgb(), control<QWidget>("Command11")->palette().color(QPalette::Button).rgb()}));
    // Data again: red at the next tick.
    sendAndTick(packets({234, 235}));
    EXPECT_TRUE(buttonRed());
    EXPECT_EQ(buttonTip(), "Registrazione in corso: DATA/TERRAVIGIL2016-11-21.txt");
}

TEST_F(AcqRecord, ClosingTheWindowKeepsTheSamplesWithoutEndLine) {
    click("Command10");
    sendAndTick(packets({230, 231, 232, 233, 234, 235}));
    // Closing without a stop leaves no end line, but the block line and the partial 9, 10 are on
    // disk and the port is closed.
    w->close();
    EXPECT_EQ(day(), QByteArray("#INIZIO REGISTRAZIONE 21/11/2016 - 15:04:47\r\n 5 \r\n 6 \r\n 7 \r\n 8 \r\n"
                                "#FINE TRASFORMATA 1 Tick 3456789 (15:04:47:0) - Offset :-225\r\n"
                                " 9 \r\n 10 \r\n"));
    EXPECT_FALSE(w->serialLink->isOpen());
}

TEST_F(AcqRecord, NoRecordingDuringPlayback) {
    // The playback flag is set directly. The click is refused with the message in both places, and
    // no day file is created.
    w->state.STATOPlayBack = true;
    click("Command10");
    EXPECT_FALSE(w->state.RECORDING);
    EXPECT_FALSE(buttonRed());
    EXPECT_EQ(caption("LMSG"), "Registrazione non possibile durante il PlayBack!");
    EXPECT_EQ(statusBar(), "Registrazione non possibile durante il PlayBack!");
    EXPECT_FALSE(QFile::exists(dayPath()));
}

class AcqRecordC : public AcqRecord {
protected:
    // The C locale is set in the constructor, so it already holds when SetUp builds the window.
    AcqRecordC() { QLocale::setDefault(QLocale::c()); }
};

TEST_F(AcqRecordC, LinesFollowTheUsersLocale) {
    QLocale::setDefault(QLocale::c());
    click("Command10");
    sendAndTick(packets({230, 231}));
    click("Command10");
    // The expected start line comes from dayfile::startLine for the fixture's start time under the
    // C locale, not from the literal 21/11/2016 form used by the other tests.
    const QString start = dayfile::startLine(QDateTime(QDate(2016, 11, 21), QTime(15, 4, 47)));
    EXPECT_TRUE(day().startsWith(start.toLatin1() + "\r\n 5 \r\n 6 \r\n#FINE REGISTRAZIONE ")) << day().toStdString();
    EXPECT_FALSE(start.section(u'-', 0, 0).contains(u'-'));
}

}  // namespace
