// windowshot: the picture of the analysis window in the README, drawn by the
// program itself on the offscreen platform from a generated day (Italian
// locale, 96 dpi). Run from the source folder:
//   build/tools/windowshot docs/analisi.png
#include "analysis/analisicontroller.h"
#include "analysis/formanalisi.h"
#include "app/mainfrm.h"
#include "app/platform.h"
#include "daygen/daygenerator.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {
// Tones and message boxes off, a private working folder.
class ShotPlatform : public Platform {
public:
    explicit ShotPlatform(QString dir) : dir_(std::move(dir)) {}
    void beep(int, int) override {}
    void message(QWidget*, Icon, const QString&, const QString& text) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
    QString workDir() override { return dir_; }

private:
    QString dir_;
};
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());  // never the user's own settings
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: windowshot FILE.png\n");
        return 2;
    }
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    setPlatform(std::make_unique<ShotPlatform>(dir.path()));

    // Ten minutes of a 10 Hz and a 50 Hz tone with a little noise.
    QDir(dir.path()).mkpath(QStringLiteral("DATA"));
    daygen::Plan plan;
    plan.start = QDateTime(QDate(2016, 11, 21), QTime(9, 30, 0));
    plan.seconds = 600;
    plan.signal.sampleRate = 1024;
    plan.signal.frequency = 10;
    plan.signal.frequency2 = 50;
    plan.signal.amplitude2 = 80;
    plan.signal.noise = 5;
    QString error;
    if (!daygen::write(dir.filePath(QStringLiteral("DATA/TERRAVIGIL2016-11-21.txt")), plan, nullptr, &error)) {
        std::fprintf(stderr, "cannot write the day: %s\n", qPrintable(error));
        return 1;
    }

    int status = 0;
    {
        mainfrm main;
        FormAnalisi* w = main.formAnalisi.show();
        w->TFile->setText(QStringLiteral("TERRAVIGIL2016-11-21.txt"));
        w->Command5->click();                     // "Load"
        w->OElem[2]->click();                     // 2048 samples per transform
        for (int i = 0; i < 12; ++i) w->Command16->click();  // ">"
        w->TTasformata->setText(QStringLiteral("120"));
        w->Command23->click();                    // "Vai Alla trasformata"
        QApplication::processEvents();
        if (!w->grab().save(QString::fromLocal8Bit(argv[1]))) {
            std::fprintf(stderr, "cannot write %s\n", argv[1]);
            status = 1;
        }
    }
    setPlatform(nullptr);
    return status;
}
