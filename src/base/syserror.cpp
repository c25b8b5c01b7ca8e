/*
 * Maps the errno values the settings file code meets to short Italian phrases, and any other
 * number to itself followed by the C library's own text.
 */
#include "base/syserror.h"

#include <cerrno>
#include <cstring>

QString systemErrorReason(int err) {
    switch (err) {
    case ENOSPC: return QStringLiteral("disco pieno");
    case EDQUOT: return QStringLiteral("spazio disco esaurito per l'utente");
    case EFBIG: return QStringLiteral("file troppo grande");
    case EACCES:
    case EPERM: return QStringLiteral("permesso negato");
    case EROFS: return QStringLiteral("disco di sola lettura");
    case ENOENT: return QStringLiteral("file o cartella inesistente");
    case ENOTDIR: return QStringLiteral("una parte del percorso non è una cartella");
    case EISDIR: return QStringLiteral("al posto del file c'è una cartella");
    case EIO: return QStringLiteral("errore di lettura/scrittura del disco");
    // strerror's text is in the locale's encoding, hence fromLocal8Bit.
    default: return QStringLiteral("errore di sistema ") + QString::number(err) + QStringLiteral(" (") +
                    QString::fromLocal8Bit(std::strerror(err)) + u')';
    }
}
