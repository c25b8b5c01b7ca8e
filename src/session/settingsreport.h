#pragma once
// Saving settings from a window: a save that fails is told to the user in
// a message box naming the file and the reason, and in the status bar.
#include "base/settings.h"

class LiveSession;
class QWidget;

class SettingsReport {
public:
    // Every failed save shows a box, or only the first one until a save
    // succeeds again (for windows that save on every edit of a box).
    enum class Boxes { Every, Once };

    explicit SettingsReport(LiveSession& session, Boxes boxes = Boxes::Every) : session_(session), boxes_(boxes) {}

    // Saves the values in the program's section. On failure warns, adding
    // `note` (what the failure means for the user) to the box, and returns false.
    bool save(QWidget* parent, const SettingsStore::Values& values, const QString& note = QString());

private:
    LiveSession& session_;
    Boxes boxes_;
    bool warned_ = false;
};
