#pragma once
// Per-user key/value store: application, section, key -> text.
// One UTF-8 file of "[section]" headers and "key=value" lines with
// backslash escapes, in $XDG_CONFIG_HOME/Terravigil/Terravigil.conf.
// Keys match without regard to case; values read back exactly as written.
// The file is read once, on first use, and kept in memory; a save updates
// memory and replaces the file atomically.
#include "base/settingsfiles.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

class SettingsStore {
public:
    // The store the program uses; tests point it elsewhere with setFilePath.
    static SettingsStore& instance();

    explicit SettingsStore(QString filePath);
    ~SettingsStore();

    QString filePath() const { return path_; }
    // Another file: it is read on next use.
    void setFilePath(const QString& path);
    // Another file layer (nullptr: the real one); the file is read again on next use.
    void setFiles(std::unique_ptr<SettingsFiles> files);

    // The stored text, or def when the key is absent or the file cannot be read.
    QString get(const QString& app, const QString& section, const QString& key,
                const QString& def = QString()) const;
    // Creates or replaces the value and writes the file. A damaged file is
    // kept beside the new one as "<name>.damaged" first. A file that exists
    // but cannot be read is never replaced. False, with the reason in
    // error(), when the file was not written; the old file and the values
    // in memory then stay as they were.
    bool save(const QString& app, const QString& section, const QString& key,
              const QString& value);
    // Several values in one replacement of the file (one "Applica" is one write).
    using Values = std::vector<std::pair<QString, QString>>;
    bool save(const QString& app, const QString& section, const Values& values);

    // Why the last save failed, in Italian; empty after a successful one.
    const QString& error() const { return error_; }
    // The file exists but is not a settings file: defaults are in use, and
    // it is kept as damagedCopyPath() (same permissions) before anything
    // replaces it: at the first save, or now by keepDamagedCopy().
    bool damaged() const;
    // True when there is nothing to keep or the copy was written; false
    // with the reason in error().
    bool keepDamagedCopy();
    QString damagedCopyPath() const { return path_ + QStringLiteral(".damaged"); }
    // Why the file could not be read when it exists but is unreadable; empty otherwise.
    QString readError() const;

    static QString defaultFilePath();

private:
    struct Entry {
        QString section;
        QString key;
        QString value;
    };
    enum class State { Missing, Ok, Damaged, Unreadable };
    using Name = std::pair<QString, QString>;  // section and key, case-folded

    void load() const;
    void unload();
    QByteArray serialize() const;

    QString path_;
    std::unique_ptr<SettingsFiles> files_;
    QString error_;
    // The file as read, filled on first use.
    mutable bool loaded_ = false;
    mutable State state_ = State::Missing;
    mutable std::vector<Entry> entries_;
    mutable QHash<Name, size_t> index_;
    mutable QByteArray damaged_;  // a damaged file's bytes, kept aside by the next save
    bool damagedKept_ = false;    // ... or already kept
    mutable QString readError_;
};

// The program's own spelling of the two calls.
QString GetSetting(const QString& section, const QString& key, const QString& def = QString());
bool SaveSetting(const QString& section, const QString& key, const QString& value);
bool SaveSettings(const QString& section, const SettingsStore::Values& values);
inline constexpr const char* kAppName = "Terravigil";
inline constexpr const char* kSection = "Arduino";
