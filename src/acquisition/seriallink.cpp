#include "acquisition/seriallink.h"

#include "acquisition/portnames.h"
#include "app/appstate.h"
#include "app/mainfrm.h"
#include "app/numbers.h"
#include "app/platform.h"
#include "app/serialpanel.h"
#include "app/settings.h"
#include "app/widgets.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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

SerialController::SerialController(mainfrm& main) : main_(main) {
    SerialPanel* s = main_.serial;
    connect(s->cmdInitialize, &QPushButton::clicked, this, &SerialController::cmdInitialize_Click);
    connect(s->cmdClose, &QPushButton::clicked, this, &SerialController::cmdClose_Click);
    connect(s->Command8, &QPushButton::clicked, this, &SerialController::Command8_Click);
    connect(s->Command9, &QPushButton::clicked, this, &SerialController::Command9_Click);
    connect(s->Command10, &QPushButton::clicked, this, [this] { Segnale().afterBlock(this, [this] { Command10_Click(); }); });
    connect(s->Command11, &QPushButton::clicked, this, &SerialController::Command11_Click);
    connect(s->TOffset, &QLineEdit::textChanged, this, &SerialController::offsetEdited);
    connect(main_.tmrReceive, &QTimer::timeout, this, &SerialController::tmrReceive_Timer);
    // After a hang-up the port reports a read error on every turn of the
    // event loop until it is closed.
    connect(&port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        if (e == QSerialPort::ReadError || e == QSerialPort::ResourceError) linkLost();
    });
    offsetToolTip_ = s->TOffset->toolTip();
    recordIdlePalette_ = s->Command10->palette();
    s->SCom->setToolTip(QStringLiteral("Porta chiusa"));
}

SerialController::~SerialController() {
    shutdown();
    closing_ = true;
    port_.close();
}

void SerialController::setIndicator(const QColor& colour, const QString& why) {
    main_.serial->SCom->setFillColor(colour);
    main_.serial->SCom->setToolTip(why);
}

// ---- "APRI PORTA", "CHIUDI PORTA", automatic search, "Memorizza" ----

void SerialController::cmdInitialize_Click() {
    decoder_.setFirstRead();
    errorePorta_ = false;
    setIndicator(kRed, QStringLiteral("Apertura della porta in corso"));
    // An exclusive port must be released before it can be opened again.
    if (port_.isOpen()) closePort();
    device_.clear();

    const QString name = main_.serial->TCOM->text();
    const PortTarget target =
        resolvePortName(name, searchDevices_ ? *searchDevices_ : platform().serialDevices());
    main_.serial->TCOM->setToolTip(target.ok() ? name.trimmed() + QStringLiteral(" = ") + target.device
                                               : target.error);
    if (!target.ok()) return failOpen(target.error);
    if (const QString why = checkSerialDevice(target.device); !why.isEmpty()) return failOpen(why);

    const SettingsProbe probe(target.device);
    if (probe.fd < 0) {
        const auto kind = probe.error == EBUSY ? QSerialPort::PermissionError
                          : probe.error == ENOENT ? QSerialPort::DeviceNotFoundError
                                                  : QSerialPort::OpenError;
        return failOpen(openFailureText(target.device, kind, systemErrorText(probe.error),
                                        probe.error == EACCES || probe.error == EPERM));
    }
    if (!probe.terminal) return failOpen(target.device + QStringLiteral(" non è un dispositivo seriale"));
    port_.setPortName(target.device);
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
        const bool denied = ::access(QFile::encodeName(target.device).constData(), R_OK | W_OK) != 0 &&
                            (errno == EACCES || errno == EPERM);
        return failOpen(openFailureText(target.device, port_.error(), port_.errorString(), denied));
    }
    device_ = target.device;
    main_.tmrReceive->start();
    setIndicator(kGreen, QStringLiteral("Porta aperta: ") + device_);
    platform().beep(770, 100);
    platform().beep(880, 100);
}

void SerialController::failOpen(const QString& why) {
    errorePorta_ = true;
    setIndicator(kRed, why);
}

void SerialController::closePort() {
    main_.tmrReceive->stop();
    closing_ = true;  // closing may report errors that are not a lost link
    port_.close();
    closing_ = false;
}

void SerialController::cmdClose_Click() {
    closePort();
    device_.clear();
    setIndicator(kWhite, QStringLiteral("Porta chiusa"));
}

void SerialController::Command8_Click() {
    // One listing of the devices for the whole search, so COMn means the
    // same device throughout.
    searchDevices_ = platform().serialDevices();
    int n = 1;
    main_.serial->TCOM->setText(QStringLiteral("COM1"));
    for (;;) {
        cmdInitialize_Click();
        if (!errorePorta_) break;
        errorePorta_ = false;
        ++n;
        main_.serial->TCOM->setText(QStringLiteral("COM") + QString::number(n));
        if (n == 255) break;
    }
    searchDevices_.reset();
    decoder_.setFirstRead();
}

void SerialController::Command9_Click() {
    SaveSettings(QString::fromLatin1(kSection), {{QStringLiteral("TCOM"), main_.serial->TCOM->text()},
                                                 {QStringLiteral("Offset"), main_.serial->TOffset->text()}});
}

void SerialController::linkLost() {
    if (closing_ || !port_.isOpen()) return;
    closePort();
    setIndicator(kRed, QStringLiteral("Collegamento interrotto: ") + device_ +
                           QStringLiteral(" scollegato o non raggiungibile. Premere CHIUDI PORTA, poi "
                                          "APRI PORTA quando la scheda è di nuovo collegata."));
    // What has arrived so far is on disk even if nothing more comes.
    if (recorder_.isRecording() && !recorder_.flush()) recordingFailed();
}

// ---- Offset ----

void SerialController::offsetEdited(const QString& text) {
    const auto v = num::toDouble(text);
    QLineEdit* box = main_.serial->TOffset;
    const bool usable = v && *v >= kMinOffset && *v <= kMaxOffset;
    if (usable) {
        offset_ = *v;
        offsetText_ = text;
    }
    // Decoding goes on with the last offset that was a number; the box is
    // red until it holds one again.
    markBadBox(box, !usable);
    const QString tip = usable ? offsetToolTip_ : QStringLiteral("Offset non valido: in uso ") + offsetText_;
    if (box->toolTip() != tip) box->setToolTip(tip);
}

void SerialController::Command11_Click() { main_.state.OFFSET_AUTOMATICO = true; }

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

void SerialController::tmrReceive_Timer() {
    // The block processing lets events run, so a tick can fall due while
    // one is decoding: it is skipped, the bytes wait in the port's queue.
    if (inTick_ || !port_.isOpen()) return;
    inTick_ = true;
    offsetEdited(main_.serial->TOffset->text());  // the locale may have changed
    const qint64 n = port_.read(reinterpret_cast<char*>(decoder_.tail()), decoder_.room());
    if (n > 0) {
        decoder_.commit(int(n));
        decoder_.decode([this](int reading) { packet(reading); }, [this] { ++nok_; });
        writeCounters();
    }
    if (recorder_.isRecording() && !recorder_.flush()) recordingFailed();
    inTick_ = false;
}

void SerialController::writeCounters() {
    SerialPanel* s = main_.serial;
    const QString ok = QString::number(ok_);
    if (s->LOK->text() != ok) s->LOK->setText(ok);
    const QString nok = QString::number(nok_);
    if (s->LNOK->text() != nok) s->LNOK->setText(nok);
}

// ---- Recording ----

void SerialController::Command10_Click() {
    if (recorder_.isRecording()) stopRecording();
    else startRecording();
}

void SerialController::setRecordButton(bool recording) {
    QPushButton* b = main_.serial->Command10;
    if (recording) {
        QPalette p = recordIdlePalette_;
        p.setColor(QPalette::Button, kRed);
        b->setPalette(p);
        b->setToolTip(QStringLiteral("Registrazione in corso: ") + recorder_.shownName());
    } else {
        b->setPalette(recordIdlePalette_);
    }
}

void SerialController::startRecording() {
    if (main_.state.STATOPlayBack) {
        // The day file holds what the antenna received on that day only.
        main_.LMSG->setText(QStringLiteral("Registrazione non possibile durante il PlayBack!"));
        return;
    }
    const QDateTime now = platform().now();
    mainfrm::CreaDir(QStringLiteral("DATA"));
    const QString rel = dayfile::relativePath(now.date());
    if (!recorder_.start(mainfrm::workPath(rel), rel, now)) return recordingFailed();
    setRecordButton(true);
    main_.state.RECORDING = true;
    Segnale().PosSeriale = 0;  // the first recorded sample opens a block
}

void SerialController::stopRecording() {
    setRecordButton(false);
    main_.state.RECORDING = false;
    if (!recorder_.stop(platform().now())) {
        showRecorderMessage();
    } else {
        main_.serial->Command10->setToolTip(QStringLiteral("Registrazione chiusa: ") + recorder_.shownName());
    }
}

void SerialController::recordLine(const QString& line) {
    if (!recorder_.line(line)) recordingFailed();
}

void SerialController::recordingFailed() {
    main_.state.RECORDING = false;
    setRecordButton(false);
    showRecorderMessage();
}

void SerialController::showRecorderMessage() {
    main_.LMSG->setText(recorder_.message());
    main_.serial->Command10->setToolTip(recorder_.message());
}

void SerialController::shutdown() {
    recorder_.abandon();
    main_.state.RECORDING = false;
}
