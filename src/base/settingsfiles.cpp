/*
 * Reads and replaces the settings file with POSIX calls, turning errno into an Italian reason
 * through systemErrorReason. read collects the whole file in 64 KiB chunks and tells a missing
 * file apart from one that exists but fails. write puts the bytes in a unique temporary file
 * beside the target, flushes it to disk and renames it over the target, so a reader sees either
 * the old file or the new one.
 */
#include "base/settingsfiles.h"

#include "base/syserror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Loops because write may store fewer bytes than asked; EINTR retries, and a zero-byte write is
// reported as EIO so the caller still has an errno.
bool writeAll(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t w = ::write(fd, p, size_t(left));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            if (w == 0) errno = EIO;
            return false;
        }
        p += w;
        left -= w;
    }
    return true;
}

}  // namespace

SettingsFiles::Read SettingsFiles::read(const QString& path, QByteArray& bytes, QString& why) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A path through something that is not a folder also counts as missing.
        if (errno == ENOENT || errno == ENOTDIR) return Read::Missing;
        why = systemErrorReason(errno);
        return Read::Failed;
    }
    struct stat st{};
    // open succeeds on a directory, so a directory is rejected here.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        why = systemErrorReason(EISDIR);
        return Read::Failed;
    }
    bytes.clear();
    bytes.reserve(st.st_size > 0 ? qsizetype(st.st_size) : 0);
    char buf[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = systemErrorReason(errno);
            ::close(fd);
            return Read::Failed;
        }
        if (n == 0) break;
        bytes.append(buf, qsizetype(n));
    }
    ::close(fd);
    return Read::Ok;
}

bool SettingsFiles::write(const QString& path, const QByteArray& bytes, QString& why) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray tmp = QFile::encodeName(path) + ".XXXXXX";
    // mkostemp replaces the six X's in tmp with a unique suffix.
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        why = systemErrorReason(errno);
        return false;
    }
    // The replacement keeps the old file's permissions.
    struct stat st{};
    // Without an existing file, mkostemp's owner-only mode stays.
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) (void)::fchmod(fd, st.st_mode & 07777);
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    int err = ok ? 0 : errno;
    // A close error is reported only when nothing failed before, so err keeps the first cause.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmp.constData(), QFile::encodeName(path).constData()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        // The temporary file is removed on every failure, so none is left beside the target.
        why = systemErrorReason(err);
        ::unlink(tmp.constData());
    }
    return ok;
}
