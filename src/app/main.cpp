#include "app/mainfrm.h"
#include "app/signalwatcher.h"
#include "widgets/desktopplatform.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Terravigil"));
    setPlatform(std::make_unique<DesktopPlatform>());
    mainfrm w;
    w.fitScreen();
    // A stop by the system or the terminal is the same shutdown as closing the window.
    closeOnSignals(&w);
    w.show();
    return app.exec();
}
