#pragma once
// The settings store's access to its file: read it whole, replace it in
// one step, with the reason of a failure in Italian.
#include <QByteArray>
#include <QString>

// Replaceable, so that tests can make reads and writes fail whoever runs them.
class SettingsFiles {
public:
    enum class Read { Ok, Missing, Failed };
    virtual ~SettingsFiles() = default;
    // The whole file. Missing when there is none; Failed, with the reason in
    // `why`, when it exists but cannot be read.
    virtual Read read(const QString& path, QByteArray& bytes, QString& why);
    // Replaces the file with `bytes` in one step (a new file renamed over the
    // old one), creating its folder when missing. False with the reason in `why`.
    virtual bool write(const QString& path, const QByteArray& bytes, QString& why);
};
