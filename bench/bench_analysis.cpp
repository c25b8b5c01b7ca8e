// The analysis window over a 24-hour day, in a shown window on the
// offscreen platform: "Load" (index, throttled repaints, pending events)
// against grep on the same file in the same run, and one transform step at
// 16384 samples with the signal drawn (read, plot, FFT, labels, power), and
// steps at 1024 samples without drawing and with each chart.
#include "analysiswindow/analisicontroller.h"
#include "analysiswindow/formanalisi.h"
#include "app/mainfrm.h"
#include "benchsupport.h"
#include "daybench.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <chrono>
#include <ctime>
#include <functional>

namespace {
double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}
}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());  // never the user's own settings
    QApplication app(argc, argv);
    setPlatform(std::make_unique<QuietPlatform>(dir.path()));

    const QString day = daybench::dayFile();
    QDir(dir.path()).mkpath(QStringLiteral("DATA"));
    QFile::link(day, dir.filePath(QStringLiteral("DATA/day24.txt")));
    const int runs = 5;
    const double grep = daybench::grepReference(day, runs);

    {
        mainfrm main;
        FormAnalisi* w = main.formAnalisi.show();
        QApplication::processEvents();
        w->TFile->setText(QStringLiteral("day24.txt"));
        const double load = daybench::median(runs, [&] { w->Command5->click(); });
        daybench::report("\"Load\" in the window", load, grep);
        std::printf("  Trasformate %s, %lld index entries\n", qPrintable(w->Ltrasformate->text()),
                    (long long)w->controller().index().entryCount());

        // One step at the longest transform, drawing the signal. The machine
        // may be shared: the thread's own CPU time is reported beside the
        // wall time.
        w->TN->setText(QStringLiteral("16384"));
        w->CDraw->setChecked(true);
        w->Command16->click();  // opens the file
        auto measure = [&](const char* what, const std::function<void()>& f) {
            const int steps = 200;
            std::vector<double> wall, cpu;
            for (int i = 0; i < steps; ++i) {
                const double c0 = threadCpuMs();
                const auto a = std::chrono::steady_clock::now();
                f();
                wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
                cpu.push_back(threadCpuMs() - c0);
                QApplication::processEvents();  // the repaint the step scheduled, outside the step
            }
            std::sort(wall.begin(), wall.end());
            std::sort(cpu.begin(), cpu.end());
            std::printf("%-34s %8.3f ms wall, %.3f ms CPU (medians)\n", what, wall[steps / 2], cpu[steps / 2]);
        };
        measure("step at TN 16384 with drawing", [&] { w->Command16->click(); });
        std::printf("  FFT alone (LElaborazione)      %s\n", qPrintable(w->LElaborazione->text()));
        measure("  signal plot alone", [&] { w->controller().plotip(); });
        measure("  reading the transform alone", [&] { w->controller().CaricaDati(); });

        // The charts at the usual length: a step without drawing, with the
        // band chart (its full scale stored at every column) and with the
        // spectrum view.
        w->TN->setText(QStringLiteral("1024"));
        w->CDraw->setChecked(false);
        measure("step at TN 1024 without drawing", [&] { w->Command16->click(); });
        w->CDraw->setChecked(true);
        w->Option3->click();
        measure("step at TN 1024, band chart", [&] { w->Command16->click(); });
        w->OFFT->click();
        measure("step at TN 1024, spectrum view", [&] { w->Command16->click(); });
    }
    setPlatform(nullptr);
    return 0;
}
