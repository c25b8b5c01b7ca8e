#include "app/mainfrm.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Terravigil"));
    mainfrm w;
    w.fitScreen();
    w.show();
    return app.exec();
}
