/*
 * Saves settings in the program's section and reports each failure to the status bar with the file
 * and the error. The warning box appears on every failure, or with Boxes::Once only on the first
 * failure since the last successful save.
 */
#include "session/settingsreport.h"

#include "base/platform.h"
#include "session/livesession.h"

bool SettingsReport::save(QWidget* parent, const SettingsStore::Values& values, const QString& note) {
    SettingsStore& store = SettingsStore::instance();
    if (store.save(QString::fromLatin1(kAppName), QString::fromLatin1(kSection), values)) {
        warned_ = false;
        return true;
    }
    session_.reportProblem(QStringLiteral("Impostazioni non memorizzate in ") + store.filePath() +
                        QStringLiteral(": ") + store.error());
    if (boxes_ == Boxes::Every || !warned_) {
        QString text = QStringLiteral("Impossibile memorizzare le impostazioni nel file\n") + store.filePath() +
                       QStringLiteral("\n\nMotivo: ") + store.error() + u'.';
        if (!note.isEmpty()) text += QStringLiteral("\n\n") + note;
        platform().message(parent, Platform::Icon::Warning, QStringLiteral("Impostazioni non memorizzate"), text);
    }
    // Set after every failure and cleared only by a successful save.
    warned_ = true;
    return false;
}
