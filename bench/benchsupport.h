#pragma once
// Platform for benchmarks: no tones, no message boxes, a private working folder.
#include "widgets/desktopplatform.h"

#include <QString>

class QuietPlatform : public DesktopPlatform {
public:
    explicit QuietPlatform(QString dir) : dir_(std::move(dir)) {}
    void beep(int, int) override {}
    void message(QWidget*, Icon, const QString&, const QString&) override {}
    QString workDir() override { return dir_; }
    QStringList serialDevices() override { return {}; }

private:
    QString dir_;
};
