/*
 * Saves a small workbook into a DATA folder by writing a hidden temporary file beside the target
 * and renaming it over the target. The name is checked, a folder is chosen and an existing target
 * is checked for being replaceable before libxlsxwriter writes. The written file must end with a
 * zip directory record; it then takes the old file's permissions, is flushed and renamed, and the
 * result is checked on the disk. Each failure becomes a Result whose message names the file and
 * the reason.
 */
#include "analysis/workbook.h"

#include "base/syserror.h"
#include "base/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

namespace {

QByteArray native(const QString& path) { return QFile::encodeName(path); }

// Closes the descriptor on every path out.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// A folder we may write into, created when missing (its parent must exist).
bool usableFolder(const QString& dir, QString* why) {
    const QByteArray p = native(dir);
    struct stat st {};
    if (::stat(p.constData(), &st) != 0) {
        // A missing folder is created with mode 0777 less the umask; a missing parent makes mkdir
        // fail with ENOENT.
        if (::mkdir(p.constData(), 0777) == 0) return true;
        const int err = errno;
        *why = (err == ENOENT || err == ENOTDIR) ? QStringLiteral("il percorso non esiste") : systemErrorReason(err);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        *why = QStringLiteral("non è una cartella");
        return false;
    }
    // Write and search permission are both needed to create and rename files inside it.
    if (::access(p.constData(), W_OK | X_OK) != 0) {
        *why = systemErrorReason(errno);
        return false;
    }
    return true;
}

// Another program holds a lock on the open file (an office suite that has
// the workbook open, say).
bool lockedElsewhere(int fd) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    // The zeroed struct asks about the whole file; l_type comes back F_UNLCK when no conflicting
    // lock exists, and a failing fcntl counts as not locked.
    return ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

// Why an existing target may not be replaced; empty when it may.
QString replaceProblem(const QByteArray& target) {
    struct stat st {};
    // lstat does not follow a symbolic link, so a link at the target is refused as not a regular
    // file.
    if (::lstat(target.constData(), &st) != 0) return {};  // not there: nothing to replace
    if (S_ISDIR(st.st_mode)) return QStringLiteral("al posto del file c'è una cartella");
    if (!S_ISREG(st.st_mode)) return QStringLiteral("al posto del file c'è qualcosa che non è un file");
    if ((st.st_mode & 0222) == 0 || ::access(target.constData(), W_OK) != 0)
        return QStringLiteral("il file esistente è di sola lettura");
    Fd f{::open(target.constData(), O_RDONLY | O_CLOEXEC)};
    // When the file cannot be opened for reading, the lock check is skipped and replacement is
    // allowed.
    if (f.fd >= 0 && lockedElsewhere(f.fd)) return QStringLiteral("il file è aperto in un altro programma");
    return {};
}

// The workbook's content, written by libxlsxwriter to `file`.
QString writeContent(const QByteArray& file) {
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb) return QStringLiteral("libxlsxwriter non ha potuto creare il foglio");
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* point = workbook_add_format(wb);
    // Creation failures skip the writes but still reach workbook_close, which frees the workbook.
    lxw_error err = (ws && point) ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;
    if (err == LXW_NO_ERROR) {
        format_set_font_name(point, "Arial");
        format_set_font_size(point, 10);
        format_set_bold(point);
        format_set_font_color(point, LXW_COLOR_BLUE);  // index 5 of the classic palette
        err = worksheet_write_string(ws, 0, 0, "Point", point);
    }
    if (err == LXW_NO_ERROR) err = worksheet_set_column(ws, 0, 0, 35, nullptr);
    // Cells A2..A11 hold the numbers 1 to 10 under the bold header in A1, in a column 35
    // characters wide.
    for (int i = 1; i <= 10 && err == LXW_NO_ERROR; ++i) err = worksheet_write_number(ws, lxw_row_t(i), 0, i, nullptr);
    if (err == LXW_NO_ERROR) worksheet_set_selection(ws, 10, 0, 10, 0);  // the last cell written, A11
    // errno is cleared so that a code left by earlier calls is not read as workbook_close's.
    errno = 0;
    const lxw_error closed = workbook_close(wb);  // writes the file and frees the workbook
    const int sysErr = errno;
    if (err == LXW_NO_ERROR) err = closed;
    if (err == LXW_NO_ERROR) return {};
    // errno values that name a disk or permission cause are reported as system reasons; anything
    // else gets the library's own message.
    switch (sysErr) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EIO:
    case EACCES:
    case EPERM:
    case EROFS:
        return systemErrorReason(sysErr);
    default:
        return QStringLiteral("errore di libxlsxwriter (") + QString::fromUtf8(lxw_strerror(err)) + u')';
    }
}

// The written file is whole (a zip that ends with its directory record) and
// on the disk. Returns its size, or -1 with the reason.
int64_t settle(const QByteArray& file, mode_t mode, bool setMode, QString* why) {
    Fd f{::open(file.constData(), O_RDWR | O_CLOEXEC)};
    struct stat st {};
    if (f.fd < 0 || ::fstat(f.fd, &st) != 0) {
        *why = systemErrorReason(errno);
        return -1;
    }
    char tail[4] = {};
    // A zip's end-of-central-directory record is at least 22 bytes and, with no archive comment,
    // starts 22 bytes before the end; a shorter file, or one without the signature there, is
    // refused.
    if (st.st_size < 22 || ::pread(f.fd, tail, 4, st.st_size - 22) != 4 || std::memcmp(tail, "PK\5\6", 4) != 0) {
        *why = QStringLiteral("il file scritto è incompleto");
        return -1;
    }
    // Permissions are copied only when replacing; fsync puts the content on the disk before the
    // rename makes it visible.
    if ((setMode && ::fchmod(f.fd, mode) != 0) || ::fsync(f.fd) != 0) {
        *why = systemErrorReason(errno);
        return -1;
    }
    return int64_t(st.st_size);
}

// A fresh hidden file beside the target, made with the usual permissions.
QByteArray createBeside(const QFileInfo& target, QString* why) {
    static int serial = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Names look like .<target name>.<pid>-<serial>.tmp. O_EXCL makes each created file new,
        // and an existing name moves on to the next serial. After 100 taken names it gives up with
        // EEXIST.
        const QString name = u'.' + target.fileName() + QStringLiteral(".%1-%2.tmp").arg(::getpid()).arg(++serial);
        const QByteArray p = native(target.dir().filePath(name));
        const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return p;
        }
        if (errno != EEXIST) {
            *why = systemErrorReason(errno);
            return {};
        }
    }
    *why = systemErrorReason(EEXIST);
    return {};
}

Workbook::Result failure(const QString& path, const QString& why) {
    return {false, path, QStringLiteral("Il file ") + path + QStringLiteral(" non è stato salvato: ") + why + u'.'};
}

}  // namespace

QString Workbook::dataFolder(const QString& programDir, const QString& workDir, QString* error) {
    QString whyProgram, whyWork;
    // The program's own DATA folder is preferred and the work folder's is the fallback; when both
    // fail, the message gives each path with its reason.
    const QString own = QDir(programDir).filePath(QStringLiteral("DATA"));
    if (usableFolder(own, &whyProgram)) return own;
    const QString work = QDir(workDir).filePath(QStringLiteral("DATA"));
    if (usableFolder(work, &whyWork)) return work;
    if (error)
        *error = QStringLiteral("Nessuna cartella DATA utilizzabile: ") + own + QStringLiteral(" (") + whyProgram +
                 QStringLiteral("), ") + work + QStringLiteral(" (") + whyWork + QStringLiteral(").");
    return {};
}

QString Workbook::nameError(const QString& typedName) {
    // Names of only spaces are refused; other names are used untrimmed.
    if (typedName.trimmed().isEmpty()) return QStringLiteral("Scrivi il nome del file.");
    // The name is a file in the data folder; it may not lead out of it.
    if (typedName.contains(u'/') || typedName.contains(u'\\') || typedName.contains(QChar(0)))
        return QStringLiteral("Il nome del file non può contenere / o \\: il file va sempre nella cartella DATA.");
    if (typedName == u"." || typedName == u"..") return QStringLiteral("Il nome del file non può essere . o ..");
    return {};
}

Workbook::Result Workbook::SaveExcel(const QString& typedName) {
    return SaveExcel(typedName, QCoreApplication::applicationDirPath(), platform().workDir());
}

Workbook::Result Workbook::SaveExcel(const QString& typedName, const QString& programDir, const QString& workDir) {
    if (const QString why = nameError(typedName); !why.isEmpty()) return {false, {}, why};
    QString why;
    const QString folder = dataFolder(programDir, workDir, &why);
    if (folder.isEmpty()) return {false, {}, why};
    return save_file_excel(QDir(folder).filePath(typedName));
}

Workbook::Result Workbook::save_file_excel(const QString& NomeFile) {
    const QFileInfo target(NomeFile);
    const QByteArray dest = native(target.absoluteFilePath());
    QString why = replaceProblem(dest);
    if (!why.isEmpty()) return failure(NomeFile, why);
    struct stat old {};
    // Only a successful stat marks a replacement, so a new file keeps the mode it was created
    // with.
    const bool replacing = ::stat(dest.constData(), &old) == 0;

    const QByteArray temp = createBeside(target, &why);
    if (temp.isEmpty()) return failure(NomeFile, why);
    // Each failure between creating the temporary file and the rename removes it.
    auto drop = [&](const QString& reason) {
        ::unlink(temp.constData());
        return failure(NomeFile, reason);
    };
    why = writeContent(temp);
    if (!why.isEmpty()) return drop(why);
    // A replaced file keeps its permissions.
    const int64_t size = settle(temp, old.st_mode & 07777, replacing, &why);
    if (size < 0) return drop(why);
    // Because the temporary file sits in the same folder, one rename replaces the target.
    if (::rename(temp.constData(), dest.constData()) != 0) return drop(systemErrorReason(errno));
    // A folder that cannot be opened skips this flush without failing the save.
    if (Fd dir{::open(native(target.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)}; dir.fd >= 0)
        ::fsync(dir.fd);  // the rename itself on the disk

    struct stat now {};
    // The target must be a regular file of the size settle measured.
    if (::stat(dest.constData(), &now) != 0 || !S_ISREG(now.st_mode) || int64_t(now.st_size) != size)
        return failure(NomeFile, QStringLiteral("il file non risulta sul disco"));
    return {true, NomeFile, {}};
}
