// windowshot: the pictures of the analysis window in the README, drawn by
// the program itself on the offscreen platform from generated days (Italian
// locale, 96 dpi). Run from the source folder:
//   build/tools/windowshot docs/analisi.png          the whole window
//   build/tools/windowshot --serie docs/serie.png    the band chart of a day
#include "analysis/analisicontroller.h"
#include "analysis/formanalisi.h"
#include "app/mainfrm.h"
#include "app/platform.h"
#include "canvas/canvaswidget.h"
#include "daygen/daygenerator.h"

#include <QApplication>
#include <QCheckBox>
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

// Ten minutes of a 10 Hz and a 50 Hz tone with a little noise; a few steps,
// then a jump to transform 120 in the spectrum view.
bool writeAnalisi(const QString& dayPath) {
    daygen::Plan plan;
    plan.start = QDateTime(QDate(2016, 11, 21), QTime(9, 30, 0));
    plan.seconds = 600;
    plan.signal.sampleRate = 1024;
    plan.signal.frequency = 10;
    plan.signal.frequency2 = 50;
    plan.signal.amplitude2 = 80;
    plan.signal.noise = 5;
    return daygen::write(dayPath, plan);
}

void stepAnalisi(FormAnalisi* w) {
    w->OElem[2]->click();                                // 2048 samples per transform
    for (int i = 0; i < 12; ++i) w->Command16->click();  // ">"
    w->OFFT->click();                                    // the spectrum view
    w->TTasformata->setText(QStringLiteral("120"));
    w->Command23->click();                               // "Vai Alla trasformata"
}

// Two and a half minutes in recordings of 30 s, each with two tones among
// the first ten bins and some noise; charted against a fixed full scale.
bool writeSerie(const QString& dayPath) {
    const struct { double f1, a1, f2, a2; } pieces[] = {
        {3, 60, 7, 25}, {3, 90, 5, 40}, {2, 70, 5, 60}, {4, 50, 8, 80}, {3, 40, 8, 100}};
    QDateTime start(QDate(2016, 11, 21), QTime(9, 30, 0));
    uint32_t tick = 1000000;
    int32_t block = 1;
    for (const auto& p : pieces) {
        daygen::Plan plan;
        plan.start = start;
        plan.seconds = 30;
        plan.startTick = tick;
        plan.firstBlock = block;
        plan.signal.sampleRate = 1024;
        plan.signal.frequency = p.f1;
        plan.signal.amplitude = p.a1;
        plan.signal.frequency2 = p.f2;
        plan.signal.amplitude2 = p.a2;
        plan.signal.noise = 30;
        if (!daygen::write(dayPath, plan)) return false;
        start = start.addSecs(30);
        tick += 30000;
        block += 30;
    }
    return true;
}

void stepSerie(FormAnalisi* w) {
    w->TSecondiAggData->setText(QStringLiteral("30"));
    w->ValoreMAxFFT->click();
    w->TMaxValueFFT->setText(QStringLiteral("3000000000"));
    w->CPARTI->click();  // "GO" opens the day and takes the first step
    w->CSTOP->click();
    for (int i = 0; i < 145; ++i) w->Command16->click();
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());  // never the user's own settings
    QApplication app(argc, argv);
    const bool serie = argc == 3 && qstrcmp(argv[1], "--serie") == 0;
    if (argc != 2 && !serie) {
        std::fprintf(stderr, "usage: windowshot [--serie] FILE.png\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[argc - 1]);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    setPlatform(std::make_unique<ShotPlatform>(dir.path()));

    QDir(dir.path()).mkpath(QStringLiteral("DATA"));
    const QString dayPath = dir.filePath(QStringLiteral("DATA/TERRAVIGIL2016-11-21.txt"));
    if (!(serie ? writeSerie(dayPath) : writeAnalisi(dayPath))) {
        std::fprintf(stderr, "cannot write the day %s\n", qPrintable(dayPath));
        return 1;
    }

    int status = 0;
    {
        mainfrm main;
        FormAnalisi* w = main.formAnalisi.show();
        w->TFile->setText(QStringLiteral("TERRAVIGIL2016-11-21.txt"));
        w->Command5->click();  // "Load"
        if (serie) stepSerie(w);
        else stepAnalisi(w);
        QApplication::processEvents();
        QWidget* shot = serie ? static_cast<QWidget*>(w->output) : w;
        if (!shot->grab().save(out)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
            status = 1;
        }
    }
    setPlatform(nullptr);
    return status;
}
