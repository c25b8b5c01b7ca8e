#pragma once
// Per-user key/value store: application, section, key -> text.
// One UTF-8 file of "[section]" headers and "key=value" lines with
// backslash escapes, in $XDG_CONFIG_HOME/Terravigil/Terravigil.conf.
// Keys match without regard to case; values read back exactly as written.
#include <QString>
#include <utility>
#include <vector>

class SettingsStore {
public:
    // The store the program uses; tests point it elsewhere with setFilePath.
    static SettingsStore& instance();

    explicit SettingsStore(QString filePath);

    QString filePath() const { return path_; }
    void setFilePath(const QString& path) { path_ = path; }

    // The stored text, or def when the key is absent or the file cannot be read.
    QString get(const QString& app, const QString& section, const QString& key,
                const QString& def = QString()) const;
    // Creates or replaces the value; the file is replaced atomically. A damaged
    // file is kept beside the new one as "<name>.damaged". False when the file
    // could not be written (the old file then stays as it was).
    bool save(const QString& app, const QString& section, const QString& key,
              const QString& value);
    // Several values in one replacement of the file (one "Applica" is one write).
    using Values = std::vector<std::pair<QString, QString>>;
    bool save(const QString& app, const QString& section, const Values& values);

    static QString defaultFilePath();

private:
    QString path_;
};

// The program's own spelling of the two calls.
QString GetSetting(const QString& section, const QString& key, const QString& def = QString());
bool SaveSetting(const QString& section, const QString& key, const QString& value);
bool SaveSettings(const QString& section, const SettingsStore::Values& values);
inline constexpr const char* kAppName = "Terravigil";
inline constexpr const char* kSection = "Arduino";
