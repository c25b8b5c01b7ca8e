// Serial link through the main window against the board simulator on a
// pseudo-terminal: open, receive, close, automatic search, exclusive open,
// unplugging.
#include "session/livesession.h"
#include "base/paths.h"
#include "acquisition/decoder.h"
#include "base/settings.h"
#include "test_acq_support.h"

#include <QCheckBox>
#include <QSerialPort>
#include <termios.h>

namespace {

const QColor kWhite(255, 255, 255), kRed(255, 0, 0), kGreen(0, 255, 0);

using AcqLink = AcqWindow;

std::vector<std::pair<int, int>> tones(FakePlatform& f) {
    std::vector<std::pair<int, int>> out;
    for (const auto& t : f.tones) out.emplace_back(t.frequency, t.duration);
    return out;
}

TEST_F(AcqLink, OpenReceiveClose) {
    setText("TOffset", "-225");
    // Flow control is left as the device had it.
    termios before{};
    ASSERT_EQ(tcgetattr(board.slaveFd(), &before), 0);
    before.c_cflag |= CRTSCTS;
    ASSERT_EQ(tcsetattr(board.slaveFd(), TCSANOW, &before), 0);
    openBoard(true);
    EXPECT_EQ(tones(env.fake()), (std::vector<std::pair<int, int>>{{770, 100}, {880, 100}}));
    EXPECT_TRUE(w->tmrReceive->isActive());
    EXPECT_EQ(w->tmrReceive->interval(), 500);
    EXPECT_TRUE(control<QWidget>("SCom")->toolTip().contains(qs(board.path())));

    // The line settings the program applied, read from the device itself.
    termios tio{};
    ASSERT_EQ(tcgetattr(board.slaveFd(), &tio), 0);
    EXPECT_EQ(cfgetispeed(&tio), speed_t(B38400));
    EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_FALSE(tio.c_cflag & PARENB);
    EXPECT_FALSE(tio.c_cflag & CSTOPB);
    EXPECT_TRUE(tio.c_cflag & CRTSCTS);

    // Two stray bytes first: the alignment skips them without counting.
    Bytes bytes = {0x01, 0x02};
    const Bytes good = packets({300, 0, 1023, 225});
    bytes.insert(bytes.end(), good.begin(), good.end());
    bytes.insert(bytes.end(), {0xAA, 0x2C, 0x05});  // invalid third byte
    const Bytes more = packets({400});
    bytes.insert(bytes.end(), more.begin(), more.end());
    send(bytes);
    // The receive timer does the work.
    QElapsedTimer t;
    t.start();
    while (caption("LOK") != "5" && t.elapsed() < 3000) processEvents(10);
    EXPECT_EQ(caption("LOK"), "5");
    EXPECT_EQ(caption("LNOK"), "1");
    const auto& v = Segnale().ValoriCampioni;
    EXPECT_EQ(Segnale().PosSeriale, 5);
    EXPECT_EQ((std::vector<double>{v[1], v[2], v[3], v[4], v[5]}),
              (std::vector<double>{75, -225, 798, 0, 175}));

    env.fake().tones.clear();
    click("cmdClose");
    EXPECT_EQ(indicator(), kWhite);
    EXPECT_FALSE(w->tmrReceive->isActive());
    EXPECT_FALSE(w->serialLink->isOpen());
    EXPECT_TRUE(env.fake().tones.empty());
    EXPECT_TRUE(env.fake().boxes.empty());
    // Counters are never reset.
    EXPECT_EQ(caption("LOK"), "5");
}

TEST_F(AcqLink, OffsetChangesApplyFromTheNextPacketAndBadTextKeepsTheLastNumber) {
    openBoard();
    // Two packets per tick: a tick with fewer than four bytes decodes nothing.
    setText("TOffset", "0");
    sendAndTick(packets({500, 500}));
    setText("TOffset", "100");
    sendAndTick(packets({500, 500}));
    setText("TOffset", "abc");
    QLineEdit* box = control<QLineEdit>("TOffset");
    EXPECT_FALSE(box->styleSheet().isEmpty());
    EXPECT_EQ(w->session->offsetText(), "100");
    sendAndTick(packets({500, 500}));
    setText("TOffset", "1,5");  // the user's locale: a decimal comma
    EXPECT_TRUE(box->styleSheet().isEmpty());
    sendAndTick(packets({500, 500}));
    setText("TOffset", "-40000");  // would push readings out of 16 bits
    EXPECT_FALSE(box->styleSheet().isEmpty());
    sendAndTick(packets({500, 1}));
    const auto& v = Segnale().ValoriCampioni;
    EXPECT_EQ(std::vector<double>(v.begin() + 1, v.begin() + 11),
              (std::vector<double>{500, 500, 600, 600, 600, 600, 501, 501, 501, 2}));
    EXPECT_EQ(caption("LOK"), "10");
    EXPECT_EQ(caption("LNOK"), "0");
}

TEST_F(AcqLink, ReadTakesWhatFitsAndLeavesTheRestQueued) {
    openBoard();
    std::vector<int> readings;
    for (int i = 0; i < 2000; ++i) readings.push_back(i % 1024);
    send(packets(readings));  // 6000 bytes
    tick();
    EXPECT_EQ(caption("LOK"), QString::number(StreamDecoder::kBufferSize / 3));
    EXPECT_EQ(w->serialLink->queuedBytes(), 6000 - StreamDecoder::kBufferSize);
    tick();
    EXPECT_EQ(caption("LOK"), "2000");
    EXPECT_EQ(caption("LNOK"), "0");
    EXPECT_EQ(Segnale().ContaTrasformate, 1);  // 1024 samples make one block
    EXPECT_EQ(Segnale().PosSeriale, 2000 - 1024);
    EXPECT_EQ(Segnale().ValoriCampioni[976], 1999 % 1024);
}

TEST_F(AcqLink, ATickDueDuringBlockProcessingIsSkipped) {
    openBoard();
    std::vector<int> readings;
    for (int i = 0; i < 1500; ++i) readings.push_back((i * 7) % 1024);
    const std::vector<int> first(readings.begin(), readings.begin() + 1100);
    const std::vector<int> later(readings.begin() + 1100, readings.end());
    send(packets(first));
    // The spectrum cycle lets pending events run once per block: a tick
    // falling due then, with new bytes queued, must not decode inside the
    // running one.
    bool ran = false;
    QTimer::singleShot(0, w.get(), [&] {
        ran = true;
        send(packets(later));
        tick();
    });
    tick();
    EXPECT_TRUE(ran);
    EXPECT_EQ(caption("LOK"), "1100");
    EXPECT_EQ(w->serialLink->queuedBytes(), qint64(later.size() * 3));
    tick();
    EXPECT_EQ(caption("LOK"), "1500");
    EXPECT_EQ(caption("LNOK"), "0");
    for (int i = 1024; i < 1500; ++i) ASSERT_EQ(Segnale().ValoriCampioni[size_t(i - 1023)], readings[size_t(i)]) << i;
}

TEST_F(AcqLink, FailedOpensAreSilent) {
    QTemporaryDir dir;
    const QString plain = makePlainFile(dir, "notaport");
    env.fake().devices = {qs(board.path())};
    struct Case { QString name; const char* why; };
    const Case cases[] = {
        {"/dev/tv-no-such-port", "inesistente"},
        {"COM2", "porte seriali presenti: 1"},
        {plain, "non è un dispositivo seriale"},
        {"/dev/null", "/dev/null non è un dispositivo seriale"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        setText("TCOM", c.name);
        click("cmdInitialize");
        EXPECT_EQ(indicator(), kRed);
        EXPECT_TRUE(w->serialLink->ErrorePorta());
        EXPECT_FALSE(w->tmrReceive->isActive());
        EXPECT_TRUE(control<QWidget>("SCom")->toolTip().contains(QString::fromUtf8(c.why)))
            << control<QWidget>("SCom")->toolTip().toStdString();
        // The reason is in the message line and the status bar too.
        EXPECT_EQ(caption("LMSG"), "Porta non aperta: " + control<QWidget>("SCom")->toolTip());
        EXPECT_TRUE(caption("LStato").startsWith(caption("LMSG"))) << caption("LStato").toStdString();
    }
    EXPECT_TRUE(env.fake().tones.empty());
    EXPECT_TRUE(env.fake().boxes.empty());
    // A COM name shows which device it stands for.
    setText("TCOM", "COM1");
    click("cmdInitialize");
    EXPECT_EQ(indicator(), kGreen);
    EXPECT_EQ(control<QWidget>("TCOM")->toolTip(), "COM1 = " + qs(board.path()));
    EXPECT_TRUE(caption("LMSG").isEmpty()) << "a port that opens clears the failure";
}

TEST_F(AcqLink, CloseWithoutOpen) {
    click("cmdClose");
    EXPECT_EQ(indicator(), kWhite);
    EXPECT_TRUE(env.fake().tones.empty());
    EXPECT_FALSE(w->tmrReceive->isActive());
}

TEST_F(AcqLink, OpenIsExclusiveAndReopeningReleasesTheEarlierPort) {
    openBoard();
    QSerialPort other;
    other.setPortName(qs(board.path()));
    EXPECT_FALSE(other.open(QIODevice::ReadWrite));
    // "APRI PORTA" again on the same port: the earlier handle is released first.
    click("cmdInitialize");
    EXPECT_EQ(indicator(), kGreen);
    w->tmrReceive->stop();
    sendAndTick(packets({1, 2}));
    EXPECT_EQ(caption("LOK"), "2");

    // A port held by someone else does not open.
    click("cmdClose");
    ASSERT_TRUE(other.open(QIODevice::ReadWrite));
    click("cmdInitialize");
    EXPECT_EQ(indicator(), kRed);
    EXPECT_TRUE(control<QWidget>("SCom")->toolTip().contains("in uso")) << control<QWidget>("SCom")->toolTip().toStdString();
}

TEST_F(AcqLink, AutomaticSearchStopsAtTheFirstPortThatOpens) {
    boardsim::BoardPort busy = boardsim::BoardPort::createPty();
    QSerialPort holder;
    holder.setPortName(qs(busy.path()));
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
    boardsim::BoardPort spare = boardsim::BoardPort::createPty();
    env.fake().devices = {"/dev/tv-missing-1", qs(busy.path()), qs(board.path()), qs(spare.path())};

    // A failed "APRI PORTA" first, then the search.
    setText("TCOM", "COM9");
    click("cmdInitialize");
    EXPECT_EQ(indicator(), kRed);
    click("Command8");
    EXPECT_EQ(control<QLineEdit>("TCOM")->text(), "COM3");
    EXPECT_EQ(indicator(), kGreen);
    EXPECT_EQ(w->serialLink->device(), qs(board.path()));
    EXPECT_FALSE(w->serialLink->ErrorePorta());
    EXPECT_EQ(tones(env.fake()), (std::vector<std::pair<int, int>>{{770, 100}, {880, 100}}));
    EXPECT_TRUE(w->serialLink->decoder().firstRead());
}

TEST_F(AcqLink, AutomaticSearchWithNoPort) {
    env.fake().devices = {};
    click("Command8");
    EXPECT_EQ(control<QLineEdit>("TCOM")->text(), "COM255");
    EXPECT_EQ(indicator(), kRed);
    EXPECT_FALSE(w->tmrReceive->isActive());
    EXPECT_TRUE(env.fake().tones.empty());
    EXPECT_TRUE(env.fake().boxes.empty());
    // One message for the whole search, not one per name tried.
    EXPECT_EQ(caption("LMSG"), "Apertura automatica: nessuna porta seriale si apre (COM1 ... COM254)");
    EXPECT_EQ(caption("LStato"), caption("LMSG"));
}

TEST_F(AcqLink, UnplugDuringReceptionWithoutReconnecting) {
    control<QCheckBox>("CRiconnetti")->setChecked(false);  // the port closes for good
    Segnale().setNsamples(4);  // short blocks: the recording is under way after one
    env.fake().clock = QDateTime(QDate(2016, 11, 21), QTime(15, 4, 47));
    openBoard(true);
    click("Command10");  // recording on
    ASSERT_TRUE(w->state.RECORDING);
    QPushButton* rec = control<QPushButton>("Command10");
    send(packets({10, 20, 30, 40, 50}));
    QElapsedTimer t;
    t.start();
    while (caption("LOK") != "5" && t.elapsed() < 3000) processEvents(10);
    ASSERT_EQ(caption("LOK"), "5");
    ASSERT_EQ(rec->palette().color(QPalette::Button), kRed);
    w->session->showMessage("Acquisizione dati da seriale!");

    env.fake().clock = QDateTime(QDate(2016, 11, 21), QTime(16, 30, 5));
    board.hangUp();
    t.restart();
    while (w->serialLink->isOpen() && t.elapsed() < 3000) processEvents(10);
    EXPECT_FALSE(w->serialLink->isOpen());
    EXPECT_EQ(indicator(), kRed);
    EXPECT_FALSE(w->tmrReceive->isActive());
    EXPECT_TRUE(control<QWidget>("SCom")->toolTip().contains("interrotto"));
    // The message line and the status bar say what happened and when.
    const QString lost = "Collegamento con " + qs(board.path()) + " interrotto alle 16:30:05 del 21/11/2016";
    EXPECT_EQ(caption("LMSG"), lost);
    EXPECT_EQ(caption("LStato"), lost);
    // The recording goes on with its samples on disk, and its button shows
    // at once that nothing arrives.
    processEvents(100);
    EXPECT_TRUE(w->state.RECORDING);
    EXPECT_NE(rec->palette().color(QPalette::Button), kRed);
    EXPECT_TRUE(rec->toolTip().contains("nessun dato in arrivo dalle 15:04:47")) << rec->toolTip().toStdString();
    QFile day(workPath("DATA/TERRAVIGIL2016-11-21.txt"));
    ASSERT_TRUE(day.open(QIODevice::ReadOnly));
    EXPECT_TRUE(day.readAll().endsWith(" 40 \r\n#FINE TRASFORMATA 1 Tick 1000 (15:04:47:0) - Offset :0\r\n 50 \r\n"));

    // The board comes back (as a new device): close, open, receive again.
    click("cmdClose");
    EXPECT_EQ(indicator(), kWhite);
    board = boardsim::BoardPort::createPty();
    openBoard();
    EXPECT_EQ(caption("LMSG"), "") << "the link works again";
    sendAndTick(packets({60, 70}));
    EXPECT_EQ(caption("LOK"), "7");
    EXPECT_EQ(Segnale().ValoriCampioni[2], 60);
    EXPECT_EQ(Segnale().ValoriCampioni[3], 70);
    EXPECT_EQ(rec->palette().color(QPalette::Button), kRed);
}

TEST_F(AcqLink, MemorizzaStoresPortAndOffset) {
    setText("TCOM", "COM3");
    setText("TOffset", "-310");
    click("Command9");
    EXPECT_EQ(GetSetting("Arduino", "TCOM"), "COM3");
    EXPECT_EQ(GetSetting("Arduino", "OFFSET"), "-310");
    w->close();
    w = std::make_unique<mainfrm>();
    EXPECT_EQ(w->findChild<QLineEdit*>("TOffset")->text(), "-310");
    EXPECT_EQ(w->findChild<QLineEdit*>("TCOM")->text(), "COM3");
}

TEST_F(AcqLink, AutoOffsetRaisesTheFlag) {
    click("Command11");
    EXPECT_TRUE(w->state.OFFSET_AUTOMATICO);
}

}  // namespace
