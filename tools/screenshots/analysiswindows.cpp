// The pictures of the analysis window, drawn by the program itself from
// generated days: the whole window in the spectrum view, and the band chart
// of a day.
#include "screenshots/shots.h"

#include "analysiswindow/analisicontroller.h"
#include "analysiswindow/formanalisi.h"
#include "app/mainfrm.h"
#include "widgets/canvaswidget.h"
#include "daygen/daygenerator.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstdio>

namespace {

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

// One picture: the day written, "Load" pressed, the steps taken, the
// window (or its chart alone) grabbed.
bool shoot(const QString& path, bool (*write)(const QString&), void (*step)(FormAnalisi*), bool chartOnly) {
    const QString dayPath = QDir(platform().workDir()).filePath(QStringLiteral("DATA/TERRAVIGIL2016-11-21.txt"));
    QFile::remove(dayPath);
    QDir(platform().workDir()).mkpath(QStringLiteral("DATA"));
    if (!write(dayPath)) {
        std::fprintf(stderr, "cannot write the day %s\n", qPrintable(dayPath));
        return false;
    }
    mainfrm main;
    FormAnalisi* w = main.formAnalisi.show();
    w->TFile->setText(QStringLiteral("TERRAVIGIL2016-11-21.txt"));
    w->Command5->click();  // "Load"
    step(w);
    QApplication::processEvents();
    return savePicture(chartOnly ? static_cast<QWidget*>(w->output) : w, path);
}

}  // namespace

bool shootAnalysisWindow(const QString& out) {
    const bool whole = shoot(out + QStringLiteral("/analisi.png"), writeAnalisi, stepAnalisi, false);
    return shoot(out + QStringLiteral("/serie.png"), writeSerie, stepSerie, true) && whole;
}
