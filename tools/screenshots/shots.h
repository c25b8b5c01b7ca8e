#pragma once
// The platform the pictures are drawn under: no tones, no message boxes (their
// text goes to stderr), day files and settings in a scratch folder, and a
// clock that runs on signal time, so every run draws the same pictures.
#include "widgets/desktopplatform.h"

#include <QDateTime>
#include <QString>
#include <cstdio>

class ShotPlatform : public DesktopPlatform {
public:
    explicit ShotPlatform(QString dir) : dir_(std::move(dir)) {}
    void beep(int, int) override {}
    void message(QWidget*, Icon, const QString& title, const QString& text) override {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    }
    QString workDir() override { return dir_; }
    // Signal time, not the machine's: the blocks arrive far faster than the line's rate.
    uint32_t tickCount() override { return ticks; }
    QDateTime now() override { return QDateTime(QDate(2024, 5, 14), QTime(9, 50)).addMSecs(ticks); }
    uint32_t ticks = 0;

private:
    QString dir_;
};

class QWidget;
// Grabs the window (or control) into path; says so on stdout.
bool savePicture(QWidget* window, const QString& path);
// The main and meter windows, then the waterfall, from the board simulator.
bool shootLiveWindows(const QString& folder, ShotPlatform& clock);
// The analysis window over a generated day, and its band chart over another.
bool shootAnalysisWindow(const QString& folder);
// The archive window over generated days of two stations.
bool shootArchiveWindow(const QString& folder);
