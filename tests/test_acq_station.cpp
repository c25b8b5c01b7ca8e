// The unattended station against the board simulator: a lost link is opened
// again every 2 s (the same USB board under a new name, or the same path),
// reception and recording go on in the same day file; "CHIUDI PORTA" and the
// "Riconnetti" box stop the retries; a board that sends nothing valid for
// 5 s is shown; the boxes are kept in the settings store.
#include "base/paths.h"
#include "acquisition/devicematch.h"
#include "base/settings.h"
#include "boardsim/streamer.h"
#include "test_acq_support.h"

#include <QCheckBox>
#include <QFile>

namespace {

const QColor kWhite(255, 255, 255), kRed(255, 0, 0), kGreen(0, 255, 0), kAmber(255, 191, 0);

SerialDevice usbDevice(const QString& path, quint16 vendor, quint16 product, const QString& serial) {
    return {path, true, vendor, product, serial};
}

TEST(DeviceMatch, TheBoardIsFoundByItsIdentityOrItsPath) {
    const auto board = usbDevice("/dev/ttyACM0", 0x2341, 0x0043, "7573");
    const auto other = usbDevice("/dev/ttyACM1", 0x0403, 0x6001, "A1");
    const SerialDevice uart{"/dev/ttyS0", false, 0, 0, {}};
    const auto id = usbIdentity("/dev/ttyACM0", {board, other, uart});
    ASSERT_TRUE(id);
    EXPECT_EQ(describe(*id), "USB 2341:0043 n. di serie 7573");
    EXPECT_FALSE(usbIdentity("/dev/ttyS0", {board, uart}));
    EXPECT_FALSE(usbIdentity("/dev/pts/3", {board}));

    struct Case {
        const char* name;
        std::vector<SerialDevice> now;
        QString target;
    };
    const Case cases[] = {
        {"back under its name", {board, other}, "/dev/ttyACM0"},
        {"back under another name", {other, usbDevice("/dev/ttyACM2", 0x2341, 0x0043, "7573")}, "/dev/ttyACM2"},
        {"its old name taken by another device", {usbDevice("/dev/ttyACM0", 0x0403, 0x6001, "A1")}, ""},
        {"a twin with another serial number", {usbDevice("/dev/ttyACM0", 0x2341, 0x0043, "9999")}, ""},
        {"not plugged in", {other}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(reconnectTarget("/dev/ttyACM0", id, c.now), c.target) << c.name;
    // Without an identity the path is tried, listed or not.
    EXPECT_EQ(reconnectTarget("/dev/ttyS0", std::nullopt, {}), "/dev/ttyS0");
}

class AcqStation : public AcqWindow {
protected:
    void SetUp() override {
        AcqWindow::SetUp();
        env.fake().clock = QDateTime(QDate(2016, 11, 21), QTime(15, 4, 47));
        Segnale().setNsamples(4);  // short blocks keep the day file short
    }
    QTimer* retryTimer() { return w->serialLink->station().TimerRiconnessione; }
    QLabel* linkLabel() { return control<QLabel>("LCollegamento"); }
    QString indicatorTip() { return control<QWidget>("SCom")->toolTip(); }
    QColor recordButton() { return control<QPushButton>("Command10")->palette().color(QPalette::Button); }
    // Unplugs the board at 16:30:05 and waits until the program notices.
    void unplug() {
        env.fake().clock = QDateTime(QDate(2016, 11, 21), QTime(16, 30, 5));
        board.hangUp();
        QElapsedTimer t;
        t.start();
        while (w->serialLink->isOpen() && t.elapsed() < 3000) processEvents(10);
        ASSERT_FALSE(w->serialLink->isOpen());
    }
    QByteArray day() {
        QFile f(workPath("DATA/TERRAVIGIL2016-11-21.txt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

TEST_F(AcqStation, AUsbBoardPluggedBackUnderAnotherNameGoesOnInTheSameRecording) {
    const QString first = qs(board.path());
    const auto unrelated = usbDevice("/dev/tv-other", 0x0403, 0x6001, "A1");
    env.fake().ports = {usbDevice(first, 0x2341, 0x0043, "7573"), unrelated};
    openBoard();
    click("Command10");
    sendAndTick(packets({10, 20, 30, 40, 50}));
    ASSERT_EQ(recordButton(), kRed);
    // Made now, so that it cannot take the old device's name.
    boardsim::BoardPort replugged = boardsim::BoardPort::createPty();

    unplug();
    EXPECT_EQ(indicator(), kAmber);
    EXPECT_TRUE(retryTimer()->isActive());
    EXPECT_EQ(retryTimer()->interval(), 2000);
    EXPECT_FALSE(w->tmrReceive->isActive());
    const QString lost = "Collegamento con " + first + " interrotto alle 16:30:05 del 21/11/2016";
    EXPECT_TRUE(linkLabel()->isVisible());
    EXPECT_EQ(linkLabel()->text(), "Riconnessione in corso… tentativi: 0; " + lost);
    EXPECT_EQ(caption("LMSG"), lost + ": riconnessione in corso…");
    // The recording goes on and shows that nothing arrives.
    EXPECT_TRUE(w->state.RECORDING);
    EXPECT_NE(recordButton(), kRed);

    // Its old name now belongs to another device: not opened.
    env.fake().ports = {usbDevice(first, 0x0403, 0x6001, "A1")};
    emitTimeout(retryTimer());
    EXPECT_EQ(indicator(), kAmber);
    EXPECT_EQ(linkLabel()->text(), "Riconnessione in corso… tentativi: 1; " + lost);
    EXPECT_TRUE(indicatorTip().contains("USB 2341:0043 n. di serie 7573 non collegata"))
        << indicatorTip().toStdString();

    // The board is back on a new device.
    board = std::move(replugged);
    ASSERT_NE(qs(board.path()), first);
    env.fake().ports = {unrelated, usbDevice(qs(board.path()), 0x2341, 0x0043, "7573")};
    env.fake().clock = QDateTime(QDate(2016, 11, 21), QTime(16, 31, 10));
    emitTimeout(retryTimer());
    EXPECT_EQ(indicator(), kGreen);
    EXPECT_TRUE(w->serialLink->isOpen());
    EXPECT_EQ(w->serialLink->device(), qs(board.path()));
    EXPECT_FALSE(retryTimer()->isActive());
    EXPECT_TRUE(w->tmrReceive->isActive());
    EXPECT_FALSE(linkLabel()->isVisible());
    EXPECT_EQ(caption("LMSG"), "");
    EXPECT_EQ(caption("LStato"), "Collegamento con " + qs(board.path()) +
                                     " ripristinato alle 16:31:10 del 21/11/2016 dopo 2 tentativi "
                                     "(interrotto alle 16:30:05 del 21/11/2016)");
    w->tmrReceive->stop();

    // Reception resumes, the counters go on, the block goes on in the same file.
    sendAndTick(packets({60, 70, 80}));
    EXPECT_EQ(caption("LOK"), "8");
    EXPECT_EQ(recordButton(), kRed);
    click("Command10");
    EXPECT_EQ(day().toStdString(),
              "#INIZIO REGISTRAZIONE 21/11/2016 - 15:04:47\r\n 10 \r\n 20 \r\n 30 \r\n 40 \r\n"
              "#FINE TRASFORMATA 1 Tick 1000 (15:04:47:0) - Offset :0\r\n"
              " 50 \r\n 60 \r\n 70 \r\n 80 \r\n"
              "#FINE TRASFORMATA 2 Tick 1000 (16:31:10:0) - Offset :0\r\n"
              "#FINE REGISTRAZIONE 21/11/2016 - 16:31:10\r\n");
}

TEST_F(AcqStation, ABoardWithoutIdentityIsOpenedAgainAtTheSamePath) {
    // A fixed name that follows the board, as udev's /dev/serial/by-id links do.
    QTemporaryDir dir;
    const QString link = dir.filePath("board");
    ASSERT_TRUE(QFile::link(qs(board.path()), link));
    setText("TCOM", link);
    click("cmdInitialize");
    ASSERT_EQ(indicator(), kGreen);
    w->tmrReceive->stop();
    sendAndTick(packets({1, 2}));

    unplug();
    EXPECT_EQ(indicator(), kAmber);
    emitTimeout(retryTimer());  // the link names nothing
    EXPECT_EQ(indicator(), kAmber);
    EXPECT_TRUE(indicatorTip().contains("Ultimo tentativo: Porta " + link + " inesistente"))
        << indicatorTip().toStdString();

    board = boardsim::BoardPort::createPty();
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(qs(board.path()), link));
    emitTimeout(retryTimer());
    EXPECT_EQ(indicator(), kGreen);
    EXPECT_EQ(w->serialLink->device(), link);
    w->tmrReceive->stop();
    sendAndTick(packets({3, 4}));
    EXPECT_EQ(caption("LOK"), "4");
    EXPECT_EQ(Segnale().ValoriCampioni[3], 3);
}

TEST_F(AcqStation, ClosingThePortOrUntickingTheBoxStopsTheRetries) {
    for (const char* how : {"CHIUDI PORTA", "Riconnetti", "APRI PORTA"}) {
        SCOPED_TRACE(how);
        control<QCheckBox>("CRiconnetti")->setChecked(true);
        board = boardsim::BoardPort::createPty();
        openBoard();
        unplug();
        ASSERT_TRUE(retryTimer()->isActive());
        const QString lostPath = w->serialLink->device();
        if (how == std::string("CHIUDI PORTA")) {
            click("cmdClose");
            EXPECT_EQ(indicator(), kWhite);
            EXPECT_FALSE(linkLabel()->isVisible());
        } else if (how == std::string("Riconnetti")) {
            QTest::mouseClick(control<QCheckBox>("CRiconnetti"), Qt::LeftButton);
            // As without reconnecting: red, the port closed for good.
            EXPECT_EQ(indicator(), kRed);
            EXPECT_EQ(caption("LMSG"), "Collegamento con " + lostPath + " interrotto alle 16:30:05 del 21/11/2016");
            EXPECT_FALSE(linkLabel()->isVisible());
        } else {
            // Opening another port by hand ends the retries too.
            board = boardsim::BoardPort::createPty();
            openBoard();
            EXPECT_FALSE(linkLabel()->isVisible());
        }
        EXPECT_FALSE(retryTimer()->isActive());
        click("cmdClose");
    }
}

TEST_F(AcqStation, TheBoxesAreKeptInTheSettingsStore) {
    QCheckBox* reconnect = control<QCheckBox>("CRiconnetti");
    QCheckBox* midnight = control<QCheckBox>("CMezzanotte");
    EXPECT_EQ(reconnect->text(), "Riconnetti");
    EXPECT_EQ(midnight->text(), "Nuovo file a mezzanotte");
    EXPECT_TRUE(reconnect->isChecked());
    EXPECT_FALSE(midnight->isChecked());
    EXPECT_EQ(GetSetting("Arduino", "Riconnetti", "<none>"), "<none>") << "loading stores nothing";
    QTest::mouseClick(reconnect, Qt::LeftButton);
    QTest::mouseClick(midnight, Qt::LeftButton);
    EXPECT_EQ(GetSetting("Arduino", "Riconnetti"), "0");
    EXPECT_EQ(GetSetting("Arduino", "NuovoFileMezzanotte"), "1");
    w->close();
    w = std::make_unique<mainfrm>();
    EXPECT_FALSE(w->serial->CRiconnetti->isChecked());
    EXPECT_TRUE(w->serial->CMezzanotte->isChecked());
    // A value that means nothing leaves the default.
    SaveSetting("Arduino", "Riconnetti", "forse");
    w->close();
    w = std::make_unique<mainfrm>();
    EXPECT_TRUE(w->serial->CRiconnetti->isChecked());
}

TEST_F(AcqStation, ASilentBoardTurnsTheIndicatorAmberUntilDataComesBack) {
    Segnale().setNsamples(1024);  // few blocks: the spectrum cycle is not what is tested here
    openBoard();
    click("Command10");
    // The simulator at the line's rate, silent for 7 s after 640 packets.
    boardsim::PacketSource source(boardsim::SignalConfig{}, boardsim::FaultConfig{});
    boardsim::StreamConfig config;
    config.pauseAt = 640;
    config.pauseMs = 7000;
    boardsim::Streamer streamer(board, source, config);
    const QDateTime start = env.fake().clock;
    const uint32_t ticks0 = env.fake().ticks;
    uint64_t sent = 0;
    std::vector<std::pair<int, bool>> amber;  // (ms, indicator amber) after each tick
    for (int ms = 0; ms <= 9000; ms += 500) {
        env.fake().ticks = ticks0 + uint32_t(ms);
        env.fake().clock = start.addMSecs(ms);
        streamer.step(ms);
        const qint64 bytes = qint64(streamer.counts().sent - sent) * 3;
        sent = streamer.counts().sent;
        QElapsedTimer t;
        t.start();
        while (w->serialLink->queuedBytes() < bytes && t.elapsed() < 3000) processEvents();
        tick();
        amber.emplace_back(ms, indicator() == kAmber);
        ASSERT_TRUE(w->serialLink->isOpen()) << "a silence never closes the link";
        if (ms == 5500) {
            // Five seconds after the last packet, both displays say since when.
            EXPECT_EQ(linkLabel()->text(), "Nessun dato valido dalla scheda dalle 15:04:47");
            EXPECT_TRUE(indicatorTip().endsWith(" - Nessun dato valido dalla scheda dalle 15:04:47"))
                << indicatorTip().toStdString();
            EXPECT_TRUE(control<QWidget>("Command10")->toolTip().contains("nessun dato in arrivo dalle 15:04:47"));
        }
    }
    // Data at 500 ms, the pause until 7500 ms, data again at 8000 ms.
    for (const auto& [ms, isAmber] : amber) EXPECT_EQ(isAmber, ms >= 5500 && ms < 8000) << ms;
    EXPECT_FALSE(linkLabel()->isVisible());
    EXPECT_EQ(indicatorTip(), "Porta aperta: " + qs(board.path()));
    EXPECT_EQ(recordButton(), kRed);
    EXPECT_EQ(caption("LOK"), QString::number(sent));
}

TEST_F(AcqStation, InvalidPacketsAreSilenceToo) {
    openBoard();
    for (int s = 0; s <= 5; ++s) {
        env.fake().ticks += 1000;
        sendAndTick({0xAA, 0x10, 0x07, 0xAA, 0x10, 0x07});
    }
    EXPECT_EQ(indicator(), kAmber);
    sendAndTick(packets({1, 2}));
    EXPECT_EQ(indicator(), kGreen);
}

}  // namespace
