// terravigil-archivio: the archive of days on the command line (archiviocli.h).
#include "archive/archiviocli.h"

#include <QGuiApplication>
#include <unistd.h>

int main(int argc, char** argv) {
    // Drawing the picture needs fonts, not a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    return archivio::run(app.arguments().mid(1), out, err, isatty(STDERR_FILENO) == 1);
}
