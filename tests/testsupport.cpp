/*
 * Builds and tears down the per-test environment and pumps the Qt event loop for a set time. The
 * constructor saves the settings path and locale before replacing them, and the destructor
 * restores both.
 */
#include "testsupport.h"

#include "base/settings.h"
#include "canvas/canvas.h"
#include "signal/samplebuffer.h"
#include "signal/spectrumstore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>

TestEnvironment::TestEnvironment(const QLocale& locale) : oldLocale_(QLocale()) {
    auto fake = std::make_unique<FakePlatform>();
    // The raw pointer is taken before ownership moves into setPlatform, so fake() still reaches
    // the object afterwards.
    fake_ = fake.get();
    fake_->folder = tmp_.path();
    setPlatform(std::move(fake));
    oldSettings_ = SettingsStore::instance().filePath();
    SettingsStore::instance().setFilePath(settingsPath());
    QLocale::setDefault(locale);
    setTwipsPerPixel(15.0);
    // The program's globals start fresh for every test.
    Segnale() = FunctionGenerator();
    Spettro() = SpectrumStore();
}

TestEnvironment::~TestEnvironment() {
    setPlatform(nullptr);
    SettingsStore::instance().setFiles(nullptr);
    SettingsStore::instance().setFilePath(oldSettings_);
    QLocale::setDefault(oldLocale_);
    setTwipsPerPixel(0.0);
}

QString TestEnvironment::settingsPath() const { return tmp_.path() + QStringLiteral("/config/Terravigil.conf"); }

void processEvents(int ms) {
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Objects released with deleteLater are not deleted by processEvents alone outside a
        // running loop, so they are delivered here. The do-while runs once even when ms is 0.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (t.elapsed() < ms);
}

QString makePlainFile(const QTemporaryDir& dir, const QString& name) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    return path;
}
