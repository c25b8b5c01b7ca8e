// The program as a station runs it, for the signal test: the main window
// with the program's own signal handling, the port given as the only
// argument opened and a recording started. Prints "pronto" once recording,
// then runs until a signal stops it.
#include "app/mainfrm.h"
#include "panels/serialpanel.h"
#include "app/signalwatcher.h"
#include "widgets/widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Terravigil"));
    if (argc != 2) return 2;
    mainfrm w;
    closeOnSignals(&w);
    w.show();
    w.serial->CMezzanotte->setChecked(true);  // a setting to keep
    w.serial->TCOM->setText(QString::fromLocal8Bit(argv[1]));
    w.serial->cmdInitialize->click();
    if (w.serial->SCom->fillColor() != QColor(0, 255, 0)) return 3;
    w.serial->Command10->click();
    if (!w.state.RECORDING) return 4;
    std::puts("pronto");
    std::fflush(stdout);
    return app.exec();
}
