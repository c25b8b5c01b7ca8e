#pragma once
// What the catalogue remembers of a day file to tell, without reading it
// again, whether it changed: its size, its modification time and a
// fingerprint of its first and last few kilobytes. A file that only grew
// (today's, while the station records) keeps its start.
#include <QByteArray>
#include <QString>
#include <cstdint>

struct FileFacts {
    int64_t size = -1;  // -1: no such file
    int64_t mtimeMs = 0;  // milliseconds since the epoch, UTC
    QByteArray head;    // SHA-1 of the first kFingerprintBytes (all of a shorter file)
    QByteArray tail;    // SHA-1 of the last kFingerprintBytes

    static constexpr int64_t kFingerprintBytes = 4096;
    bool exists() const { return size >= 0; }
};

// Empty facts (size -1) with the reason in *error when the file cannot be
// read.
FileFacts readFileFacts(const QString& path, QString* error = nullptr);

enum class FileChange {
    Unchanged,
    Grown,     // longer, with the same start
    Replaced,  // anything else that differs
};

FileChange compareFacts(const FileFacts& stored, const FileFacts& now);
