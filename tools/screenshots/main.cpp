// screenshots: renders the README pictures of the program's windows
// offscreen from simulated data (Italian locale, 96 dpi), so that they can be
// drawn again whenever a window changes:
//   build/tools/screenshots [folder]     (default: docs)
#include "canvas/canvas.h"
#include "screenshots/shots.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <memory>

int main(int argc, char** argv) {
    QTemporaryDir scratch;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // A full-HD screen: every window at its design size, none cut to fit.
        QFile screen(scratch.filePath(QStringLiteral("screen.json")));
        if (screen.open(QIODevice::WriteOnly))
            screen.write(R"({"screens": [{"name": "shots", "x": 0, "y": 0, "width": 1920, "height": 1080}]})");
        screen.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screen.fileName().toLocal8Bit());
    }
    qputenv("XDG_CONFIG_HOME", scratch.path().toLocal8Bit());  // never the user's own settings
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Terravigil"));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs");
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(out));
        return 1;
    }
    auto shotPlatform = std::make_unique<ShotPlatform>(scratch.path());
    ShotPlatform& clock = *shotPlatform;
    setPlatform(std::move(shotPlatform));
    setTwipsPerPixel(15.0);  // the 96-dpi geometry whatever the screen
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));

    bool ok = shootLiveWindows(out, clock);
    ok = shootAnalysisWindow(out) && ok;
    ok = shootArchiveWindow(out) && ok;
    setPlatform(nullptr);
    return ok ? 0 : 1;
}
