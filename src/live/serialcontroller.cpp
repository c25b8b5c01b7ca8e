#include "live/serialcontroller.h"

#include "acquisition/portnames.h"
#include "signal/appstate.h"
#include "session/livesession.h"
#include "base/numbers.h"
#include "base/platform.h"
#include "panels/serialpanel.h"
#include "session/settingsreport.h"
#include "base/syserror.h"
#include "widgets/widgets.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

const QColor kWhite(255, 255, 255);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);

// Samples are 16-bit: an offset outside this range would push some reading
// 0..1023 out of it.
constexpr double kMinOffset = -32768.0;
constexpr double kMaxOffset = 32767.0 - 1023.0;

// Reads the device's current flow control before Qt applies its settings,
// so that the open changes speed and framing only. The descriptor stays
// open until the port is open, so no last close drops the modem lines in
// between. errno is kept for the caller when the device cannot be opened.
struct SettingsProbe {
    int fd = -1;
    int error = 0;
    bool terminal = false;
    QSerialPort::FlowControl flow = QSerialPort::NoFlowControl;
    explicit SettingsProbe(const QString& path) {
        fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            error = errno;
            return;
        }
        termios tio{};
        terminal = isatty(fd) == 1;
        if (terminal && tcgetattr(fd, &tio) == 0) {
            if (tio.c_cflag & CRTSCTS) flow = QSerialPort::HardwareControl;
            else if (tio.c_iflag & (IXON | IXOFF)) flow = QSerialPort::SoftwareControl;
        }
    }
    ~SettingsProbe() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

SerialController::SerialController(LiveSession& session, SerialPanel* panel, QTimer* receiveTimer)
    : session_(session), panel_(panel), receiveTimer_(receiveTimer), recording_(session, panel), settings_(session),
      station_(session, panel, *this) {
    SerialPanel* s = panel_;
    session_.setRecorder(&recording_);
    connect(s->cmdInitialize, &QPushButton::clicked, this, &SerialController::openLink);
    connect(s->cmdClose, &QPushButton::clicked, this, &SerialController::closeLink);
    connect(s->Command8, &QPushButton::clicked, this, &SerialController::openPortAutomatically);
    connect(s->Command9, &QPushButton::clicked, this, &SerialController::storePortAndOffset);
    connect(s->Command11, &QPushButton::clicked, this, &SerialController::requestAutomaticOffset);
    connect(s->TOffset, &QLineEdit::textChanged, this, &SerialController::offsetEdited);
    connect(receiveTimer_, &QTimer::timeout, this, &SerialController::receiveTick);
    connect(s->C512, &QCheckBox::toggled, this, [this](bool on) { session_.setBlockSize(on ? 512 : 1024); });
    // The sample buffer's automatic offset and measured rate, in the panel.
    connect(&session_, &LiveSession::offsetSuggested, s->TOffset, &QLineEdit::setText);
    connect(&session_, &LiveSession::sampleRateMeasured, s->LCampSec, &QLabel::setText);
    // After a hang-up the port reports a read error on every turn of the
    // event loop until it is closed.
    connect(&port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        if (e == QSerialPort::ReadError || e == QSerialPort::ResourceError) linkLost();
    });
    // The system queue of a pseudo-terminal holds 16 KiB, under half a
    // second at ten times the line's rate: a sender that fast is read ten
    // times a second, which keeps every byte (see DrainPace).
    drainTimer_ = new QTimer(this);
    drainTimer_->setObjectName(QStringLiteral("drainTimer"));
    drainTimer_->setInterval(100);
    connect(drainTimer_, &QTimer::timeout, this, [this] {
        if (!arrivals_.drain()) return hungUp();
        paceDrains();
    });
    offsetToolTip_ = s->TOffset->toolTip();
    s->SCom->setToolTip(QStringLiteral("Porta chiusa"));
}

SerialController::~SerialController() {
    shutdown();
    closing_ = true;
    stopReading();
    port_.close();
}

void SerialController::setIndicator(const QColor& colour, const QString& why) {
    panel_->SCom->setFillColor(colour);
    panel_->SCom->setToolTip(why);
}

// ---- "APRI PORTA", "CHIUDI PORTA", automatic search, "Memorizza" ----

void SerialController::openLink() {
    station_.stop();
    decoder_.setFirstRead();
    errorePorta_ = false;
    setIndicator(kRed, QStringLiteral("Apertura della porta in corso"));
    // An exclusive port must be released before it can be opened again.
    if (port_.isOpen()) closePort();
    device_.clear();

    const QString name = panel_->TCOM->text();
    const PortTarget target =
        resolvePortName(name, searchDevices_ ? *searchDevices_ : platform().serialDevices());
    panel_->TCOM->setToolTip(target.ok() ? name.trimmed() + QStringLiteral(" = ") + target.device
                                               : target.error);
    if (!target.ok()) return failOpen(target.error);
    if (const QString why = openDevice(target.device); !why.isEmpty()) return failOpen(why);
    connected();
}

QString SerialController::openDevice(const QString& path) {
    if (const QString why = checkSerialDevice(path); !why.isEmpty()) return why;
    const SettingsProbe probe(path);
    if (probe.fd < 0) {
        const auto kind = probe.error == EBUSY ? QSerialPort::PermissionError
                          : probe.error == ENOENT ? QSerialPort::DeviceNotFoundError
                                                  : QSerialPort::OpenError;
        return openFailureText(path, kind, systemErrorReason(probe.error),
                               probe.error == EACCES || probe.error == EPERM);
    }
    if (!probe.terminal) return path + QStringLiteral(" non è un dispositivo seriale");
    port_.setPortName(path);
    port_.setBaudRate(QSerialPort::Baud38400);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(probe.flow);
    // Bounded, so that memory stays flat whatever the sender does: what does
    // not fit waits in the system queue. 256 KiB is over a minute of line
    // data, far more than a tick ever leaves behind.
    port_.setReadBufferSize(256 * 1024);
    if (!port_.open(QIODevice::ReadWrite)) {
        const bool denied = ::access(QFile::encodeName(path).constData(), R_OK | W_OK) != 0 &&
                            (errno == EACCES || errno == EPERM);
        return openFailureText(path, port_.error(), port_.errorString(), denied);
    }
    device_ = path;
    readAtTicks();
    return {};
}

void SerialController::readAtTicks() {
    // The port would read, and wake the program, on every arrival (hundreds
    // of times a second) although the bytes are decoded only at the tick.
    // Its read watch is switched off and the descriptor is read at the tick
    // and by the drain timer; the port is never asked to read, so it never
    // turns its watch back on.
    portReads_ = true;
    const int fd = int(port_.handle());
    for (QSocketNotifier* n : port_.findChildren<QSocketNotifier*>()) {
        if (n->type() == QSocketNotifier::Read && n->socket() == fd) {
            n->setEnabled(false);
            portReads_ = false;
        }
    }
    if (portReads_) return;  // unknown port internals: read through the port as before
    arrivals_.attach(fd);
    linkClock_.start();
    drainPace_.restart(0, 0);
    // A watch for exceptional conditions fires on a hung-up device, not on
    // data: an unplugged board is noticed at once, as before; any other
    // read failure by the next drain.
    hangupWatch_ = new QSocketNotifier(fd, QSocketNotifier::Exception, this);
    connect(hangupWatch_, &QSocketNotifier::activated, this, &SerialController::hungUp);
    drainTimer_->start();
}

void SerialController::stopReading() {
    drainTimer_->stop();
    if (hangupWatch_) {  // may be closing from inside its own signal
        hangupWatch_->setEnabled(false);
        hangupWatch_->deleteLater();
        hangupWatch_ = nullptr;
    }
    arrivals_.attach(-1);
}

void SerialController::hungUp() {
    if (hangupWatch_) hangupWatch_->setEnabled(false);  // it would fire on every turn until closed
    drainTimer_->stop();
    arrivals_.markLost();
    // A running tick (the block processing lets events run) ends the link
    // when it is done; otherwise a tick now takes the last bytes and ends it.
    if (!inTick_) receiveTick();
}

qint64 SerialController::queuedBytes() {
    if (!port_.isOpen()) return 0;
    if (portReads_) return port_.bytesAvailable();
    arrivals_.drain();
    return qint64(arrivals_.held());
}

int SerialController::readArrived() {
    if (portReads_) return int(port_.read(reinterpret_cast<char*>(decoder_.tail()), decoder_.room()));
    if (arrivals_.drain()) paceDrains();
    return arrivals_.take(decoder_.tail(), decoder_.room());
}

void SerialController::paceDrains() {
    const bool often = drainPace_.update(linkClock_.elapsed(), arrivals_.total());
    if (often && !drainTimer_->isActive()) drainTimer_->start();
    else if (!often && drainTimer_->isActive()) drainTimer_->stop();
}

void SerialController::connected() {
    receiveTimer_->start();
    setIndicator(kGreen, QStringLiteral("Porta aperta: ") + device_);
    // An earlier link problem no longer holds.
    if (!linkMessage_.isEmpty()) session_.clearMessage(linkMessage_);
    linkMessage_.clear();
    station_.opened(device_, uint64_t(ok_));
    platform().beep(770, 100);
    platform().beep(880, 100);
}

bool SerialController::reopen(const QString& path, QString& why) {
    decoder_.setFirstRead();
    why = openDevice(path);
    if (!why.isEmpty()) return false;
    connected();
    return true;
}

void SerialController::failOpen(const QString& why) {
    errorePorta_ = true;
    setIndicator(kRed, why);
    // The automatic search tells only its outcome.
    if (!searchDevices_) showLinkProblem(QStringLiteral("Porta non aperta: ") + why);
}

void SerialController::showLinkProblem(const QString& text) {
    showLinkMessage(text);
    session_.reportProblem(text);
}

void SerialController::showLinkMessage(const QString& text) {
    linkMessage_ = text;
    session_.showMessage(text);
}

void SerialController::closePort() {
    receiveTimer_->stop();
    closing_ = true;  // closing may report errors that are not a lost link
    stopReading();
    port_.close();
    closing_ = false;
}

void SerialController::closeLink() {
    station_.stop();
    closePort();
    device_.clear();
    setIndicator(kWhite, QStringLiteral("Porta chiusa"));
}

void SerialController::openPortAutomatically() {
    // One listing of the devices for the whole search, so COMn means the
    // same device throughout.
    searchDevices_ = platform().serialDevices();
    int n = 1;
    panel_->TCOM->setText(QStringLiteral("COM1"));
    for (;;) {
        openLink();
        if (!errorePorta_) break;
        errorePorta_ = false;
        ++n;
        panel_->TCOM->setText(QStringLiteral("COM") + QString::number(n));
        if (n == 255) break;
    }
    searchDevices_.reset();
    decoder_.setFirstRead();
    if (n == 255)
        showLinkProblem(QStringLiteral("Apertura automatica: nessuna porta seriale si apre (COM1 ... COM254)"));
}

void SerialController::storePortAndOffset() {
    settings_.save(panel_->window(), {{QStringLiteral("TCOM"), panel_->TCOM->text()},
                            {QStringLiteral("Offset"), panel_->TOffset->text()}});
}

void SerialController::linkLost() {
    if (closing_ || !port_.isOpen()) return;
    closePort();
    const QDateTime now = platform().now();
    if (!station_.lost(device_, now)) linkDown(now);
    recording_.linkLost();
}

void SerialController::linkDown(const QDateTime& when) {
    setIndicator(kRed, QStringLiteral("Collegamento interrotto: ") + device_ +
                           QStringLiteral(" scollegato o non raggiungibile. Premere CHIUDI PORTA, poi "
                                          "APRI PORTA quando la scheda è di nuovo collegata."));
    showLinkProblem(linkLostText(device_, when));
}

// ---- Offset ----

void SerialController::offsetEdited(const QString& text) {
    const auto v = num::toDouble(text);
    QLineEdit* box = panel_->TOffset;
    const bool usable = v && *v >= kMinOffset && *v <= kMaxOffset;
    if (usable) {
        offset_ = *v;
        session_.useOffset(text);
    }
    // Decoding goes on with the last offset that was a number; the box is
    // red until it holds one again.
    markBadBox(box, !usable);
    const QString tip = usable ? offsetToolTip_ : QStringLiteral("Offset non valido: in uso ") + session_.offsetText();
    if (box->toolTip() != tip) box->setToolTip(tip);
}

void SerialController::requestAutomaticOffset() { session_.state.OFFSET_AUTOMATICO = true; }

// ---- Receive tick ----

void SerialController::packet(int reading) {
    ++ok_;
    const float v = float(offset_ + double(reading));
    const auto sample = int16_t(std::floor(v));  // in range: the offset is bounded
    FunctionGenerator& buffer = Segnale();
    // The counters are on screen before a block is drawn.
    if (buffer.PosSeriale + 1 >= buffer.nsamples()) writeCounters();
    buffer.InserisciDatoSeriale(sample);
}

void SerialController::receiveTick() {
    // The block processing lets events run, so a tick can fall due while
    // one is decoding: it is skipped, the bytes wait in the port's queue.
    if (inTick_ || !port_.isOpen()) return;
    inTick_ = true;
    offsetEdited(panel_->TOffset->text());  // the locale may have changed
    bool decoded = false;
    // One read per tick takes what fits; once the link is lost, the bytes
    // already read are all decoded before the port closes.
    do {
        const int n = readArrived();
        if (n <= 0) break;
        decoder_.commit(n);
        decoder_.decode([this](int reading) { packet(reading); }, [this] { ++nok_; });
        decoded = true;
    } while (arrivals_.lost() && arrivals_.held() > 0);
    if (decoded) writeCounters();
    recording_.flush();
    const bool lost = arrivals_.lost();
    if (port_.isOpen() && !lost) station_.watch(uint64_t(ok_));
    inTick_ = false;
    if (lost) linkLost();
}

void SerialController::writeCounters() {
    SerialPanel* s = panel_;
    const QString ok = QString::number(ok_);
    if (s->LOK->text() != ok) s->LOK->setText(ok);
    const QString nok = QString::number(nok_);
    if (s->LNOK->text() != nok) s->LNOK->setText(nok);
}
