// terravigil-giornata: the day overview on the command line (giornatacli.h).
#include "overview/giornatacli.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    // Drawing the picture needs fonts, not a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    return giornata::run(app.arguments().mid(1), out, err);
}
