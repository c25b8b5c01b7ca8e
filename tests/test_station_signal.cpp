// SIGTERM, SIGINT and SIGHUP stop a running program as closing its main
// window does: the port closed with its lock file gone, the day file ending
// on a whole line (without its end line, as at every shutdown), the
// settings kept. The program runs as a child process with a recording from
// the board simulator on a pseudo-terminal.
#include "boardsim/boardport.h"
#include "boardsim/packetsource.h"
#include "boardsim/streamer.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <csignal>
#include <cstring>
#include <thread>

namespace {

// QSerialPort's lock file for a device: "LCK.." and the name under /dev
// with "/" as "_", in the first lock folder it may write.
QStringList lockFiles(const QString& device) {
    QString name = device.startsWith(QLatin1String("/dev/")) ? device.mid(5) : device;
    name.replace(u'/', u'_');
    QStringList found;
    for (const char* dir : {"/run/lock", "/var/lock", "/var/spool/lock", "/tmp"}) {
        const QFileInfo f(QString::fromLatin1(dir) + QStringLiteral("/LCK..") + name);
        if (f.exists()) found << f.canonicalFilePath();
    }
    found.removeDuplicates();  // /var/lock is often /run/lock
    return found;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(StationSignal, ASignalStopsTheProgramAsClosingItsWindowDoes) {
    for (const int signo : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signo));
        QTemporaryDir work;
        boardsim::BoardPort board = boardsim::BoardPort::createPty();
        ASSERT_TRUE(board.ok()) << board.error();
        const QString device = QString::fromStdString(board.path());
        boardsim::PacketSource source(boardsim::SignalConfig{}, boardsim::FaultConfig{});
        boardsim::Streamer streamer(board, source, boardsim::StreamConfig{});  // the line's rate
        std::atomic<bool> stopFeeding{false};
        std::thread feeder([&] { streamer.run(stopFeeding); });
        struct Join {
            std::atomic<bool>& stop;
            std::thread& t;
            ~Join() {
                stop = true;
                t.join();
            }
        } join{stopFeeding, feeder};

        QProcess child;
        child.setWorkingDirectory(work.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), work.filePath(QStringLiteral("config")));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(STATION_CHILD), {device});
        ASSERT_TRUE(child.waitForStarted(5000));
        QByteArray out;
        QElapsedTimer t;
        t.start();
        while (!out.contains("pronto") && child.state() == QProcess::Running && t.elapsed() < 10000) {
            child.waitForReadyRead(100);
            out += child.readAllStandardOutput();
        }
        ASSERT_TRUE(out.contains("pronto")) << "child ended with " << child.exitCode();

        const QStringList locks = lockFiles(device);
        ASSERT_FALSE(locks.isEmpty()) << "the open port holds a lock file";
        // Samples on disk: the first receive ticks have run.
        const QString dataDir = work.filePath(QStringLiteral("DATA"));
        auto dayFiles = [&] { return QDir(dataDir).entryList(QDir::Files, QDir::Name); };
        auto recorded = [&] {
            qint64 n = 0;
            for (const QString& f : dayFiles()) n += QFileInfo(dataDir + u'/' + f).size();
            return n;
        };
        while (recorded() < 200 && t.elapsed() < 10000) QThread::msleep(20);
        ASSERT_GE(recorded(), 200);

        ASSERT_EQ(::kill(pid_t(child.processId()), signo), 0);
        QElapsedTimer stopping;
        stopping.start();
        ASSERT_TRUE(child.waitForFinished(2000)) << "still running 2 s after the signal";
        EXPECT_LT(stopping.elapsed(), 2000);
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0);

        for (const QString& lock : locks) EXPECT_FALSE(QFile::exists(lock)) << lock.toStdString();
        // Whole lines only: the start line, samples, block lines; no end line
        // (a shutdown closes the recording without it).
        static const QRegularExpression sample(QStringLiteral("^(?: [0-9]+|-[0-9]+) $"));
        const QStringList files = dayFiles();
        ASSERT_FALSE(files.isEmpty());
        for (const QString& f : files) {
            const QByteArray day = readAll(dataDir + u'/' + f);
            EXPECT_TRUE(day.endsWith("\r\n")) << f.toStdString();
            QList<QByteArray> lines = day.split('\n');
            lines.removeLast();
            EXPECT_TRUE(lines.first().startsWith("#INIZIO REGISTRAZIONE "));
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QString line = QString::fromLatin1(lines[i].chopped(1));
                EXPECT_TRUE(sample.match(line).hasMatch() || line.startsWith(QLatin1String("#FINE TRASFORMATA ")))
                    << f.toStdString() << " line " << i << ": " << line.toStdString();
            }
        }
        EXPECT_TRUE(readAll(work.filePath(QStringLiteral("config/Terravigil/Terravigil.conf")))
                        .contains("NuovoFileMezzanotte=1"));
    }
}

}  // namespace
