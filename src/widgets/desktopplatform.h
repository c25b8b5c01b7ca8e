#pragma once
// The platform of the desktop program: tones through ALSA, message boxes,
// save dialogs and the serial devices the system lists.
#include "base/platform.h"

class DesktopPlatform : public Platform {
public:
    void beep(int frequencyHz, int durationMs) override;
    void message(QWidget* parent, Icon icon, const QString& title, const QString& text) override;
    QString saveFileName(QWidget* parent, const QString& title, const QString& suggested,
                         const QString& filter) override;
    std::vector<SerialDevice> serialPorts() override;
};
