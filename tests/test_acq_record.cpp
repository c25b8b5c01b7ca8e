// Recording through the main window: the day file's exact content, several
// recordings in one file, midnight, the automatic offset, and files that
// cannot be created or written.
#include "test_acq_support.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <sys/resource.h>

namespace {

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
    QString dayPath(const QDate& d = QDate(2016, 11, 21)) {
        return mainfrm::workPath(QStringLiteral("DATA/TERRAVIGIL%1-%2-%3.txt").arg(d.year()).arg(d.month()).arg(d.day()));
    }
    QByteArray day(const QDate& d = QDate(2016, 11, 21)) {
        QFile f(dayPath(d));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    bool buttonRed() { return control<QPushButton>("Command10")->palette().color(QPalette::Button) == QColor(255, 0, 0); }
};

TEST_F(AcqRecord, ShortSessionExactContent) {
    // Samples before the recording are not written, and the recording
    // starts a new block whatever the position was.
    sendAndTick(packets({1, 2, 3, 4, 5}));
    ASSERT_EQ(Segnale().PosSeriale, 1);
    click("Command10");
    EXPECT_TRUE(w->state.RECORDING);
    EXPECT_TRUE(buttonRed());
    EXPECT_EQ(Segnale().PosSeriale, 0);
    sendAndTick(packets({300, 225, 222, 226, 1023, 0, 500, 400, 301, 302}));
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
    EXPECT_EQ(QDir(mainfrm::workPath("DATA")).entryList(QDir::Files).size(), 1);
}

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
    QFile blocker(mainfrm::workPath("DATA"));
    QDir(mainfrm::workPath("DATA")).removeRecursively();
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("not a folder");
    blocker.close();
    click("Command10");
    EXPECT_FALSE(w->state.RECORDING);
    EXPECT_FALSE(buttonRed());
    EXPECT_TRUE(caption("LMSG").startsWith("Registrazione non avviata")) << caption("LMSG").toStdString();
    EXPECT_TRUE(caption("LMSG").contains("DATA non è una cartella")) << caption("LMSG").toStdString();
    // Samples go on without a recording, and the next click tries again.
    sendAndTick(packets({230, 231}));
    QFile::remove(mainfrm::workPath("DATA"));
    click("Command10");
    EXPECT_TRUE(w->state.RECORDING);
    EXPECT_TRUE(buttonRed());
}

TEST_F(AcqRecord, DiskFullDuringRecordingKeepsWholeLinesAndStops) {
    click("Command10");
    sendAndTick(packets({230, 231, 232, 233}));  // a block: flushed
    const QByteArray kept = day();
    ASSERT_TRUE(kept.endsWith("-225\r\n"));

    // The file may grow by 10 more bytes only: the next block does not fit.
    struct rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = old;
    lim.rlim_cur = rlim_t(kept.size() + 10);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
    sendAndTick(packets({234, 235, 236, 237}));
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(w->state.RECORDING);
    EXPECT_FALSE(buttonRed());
    EXPECT_TRUE(caption("LMSG").startsWith("Registrazione interrotta")) << caption("LMSG").toStdString();
    EXPECT_TRUE(caption("LMSG").contains("file troppo grande")) << caption("LMSG").toStdString();
    EXPECT_EQ(day(), kept);  // nothing lost, no half line
    // Recording can start again once there is room.
    click("Command10");
    EXPECT_TRUE(w->state.RECORDING);
    click("Command10");
    EXPECT_TRUE(day().startsWith(kept + "#INIZIO REGISTRAZIONE"));
}

TEST_F(AcqRecord, ClosingTheWindowKeepsTheSamplesWithoutEndLine) {
    click("Command10");
    sendAndTick(packets({230, 231, 232, 233, 234, 235}));
    w->close();
    EXPECT_EQ(day(), QByteArray("#INIZIO REGISTRAZIONE 21/11/2016 - 15:04:47\r\n 5 \r\n 6 \r\n 7 \r\n 8 \r\n"
                                "#FINE TRASFORMATA 1 Tick 3456789 (15:04:47:0) - Offset :-225\r\n"
                                " 9 \r\n 10 \r\n"));
    EXPECT_FALSE(w->serialLink->isOpen());
}

TEST_F(AcqRecord, NoRecordingDuringPlayback) {
    w->state.STATOPlayBack = true;
    click("Command10");
    EXPECT_FALSE(w->state.RECORDING);
    EXPECT_FALSE(buttonRed());
    EXPECT_EQ(caption("LMSG"), "Registrazione non possibile durante il PlayBack!");
    EXPECT_FALSE(QFile::exists(dayPath()));
}

class AcqRecordC : public AcqRecord {
protected:
    AcqRecordC() { QLocale::setDefault(QLocale::c()); }
};

TEST_F(AcqRecordC, LinesFollowTheUsersLocale) {
    QLocale::setDefault(QLocale::c());
    click("Command10");
    sendAndTick(packets({230, 231}));
    click("Command10");
    const QString start = dayfile::startLine(QDateTime(QDate(2016, 11, 21), QTime(15, 4, 47)));
    EXPECT_TRUE(day().startsWith(start.toLatin1() + "\r\n 5 \r\n 6 \r\n#FINE REGISTRAZIONE ")) << day().toStdString();
    EXPECT_FALSE(start.section(u'-', 0, 0).contains(u'-'));
}

}  // namespace
