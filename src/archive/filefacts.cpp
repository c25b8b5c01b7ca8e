/*
 * Reads and compares what is kept of a day file: its size, its modification time, and SHA-1 hashes
 * of its first and last kFingerprintBytes. Together these show whether the file changed without
 * reading all of it.
 */
#include "archive/filefacts.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {
QByteArray hashOf(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1); }
}  // namespace

FileFacts readFileFacts(const QString& path, QString* error) {
    FileFacts facts;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = f.errorString();
        return facts;
    }
    const int64_t size = f.size();
    const QByteArray head = f.read(FileFacts::kFingerprintBytes);
    // A file shorter than kFingerprintBytes has its tail read from offset 0, so head and tail hash
    // the same bytes. A 1000-byte file hashes all 1000 bytes twice.
    const int64_t tailFrom = std::max<int64_t>(0, size - FileFacts::kFingerprintBytes);
    QByteArray tail;
    if (f.seek(tailFrom)) tail = f.read(FileFacts::kFingerprintBytes);
    // Any short read is a failure, and the facts come back with size -1.
    if (head.size() != std::min(size, FileFacts::kFingerprintBytes) || tail.size() != size - tailFrom) {
        if (error) *error = f.errorString().isEmpty() ? QStringLiteral("lettura incompleta") : f.errorString();
        return facts;
    }
    facts.size = size;
    facts.mtimeMs = QFileInfo(f).lastModified().toMSecsSinceEpoch();
    facts.head = hashOf(head);
    facts.tail = hashOf(tail);
    return facts;
}

FileChange compareFacts(const FileFacts& stored, const FileFacts& now) {
    if (stored.size == now.size && stored.mtimeMs == now.mtimeMs && stored.head == now.head && stored.tail == now.tail)
        return FileChange::Unchanged;
    // The start is fingerprinted over the same bytes only once the file was
    // at least that long.
    if (now.size > stored.size && stored.size >= FileFacts::kFingerprintBytes && stored.head == now.head)
        return FileChange::Grown;
    return FileChange::Replaced;
}
