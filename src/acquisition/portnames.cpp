/*
 * Turns a typed port name into a device path or an Italian reason, and words why a device check or
 * an open failed. resolvePortName tries these in order: an absolute path as given, COMn as an
 * index into the listed devices, then a bare name under /dev.
 */
#include "acquisition/portnames.h"

#include <QFile>
#include <QRegularExpression>
#include <sys/stat.h>

PortTarget resolvePortName(const QString& text, const QStringList& devices) {
    const QString name = text.trimmed();
    if (name.isEmpty()) return {{}, QStringLiteral("Nessuna porta indicata")};
    // Absolute paths pass unchecked here, and checkSerialDevice reports whether they exist.
    if (name.startsWith(u'/')) return {name, {}};

    static const QRegularExpression com(QStringLiteral("^COM([0-9]+)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto m = com.match(name);
    if (m.hasMatch()) {
        bool ok = false;
        const int n = m.captured(1).toInt(&ok);
        // toInt fails on digits beyond the int range, so a very long COM number lands here, as
        // does COM0.
        if (!ok || n < 1 || n > 254)
            return {{}, name + QStringLiteral(": nome di porta non valido (COM1 ... COM254)")};
        // COMn is one-based: with devices {A, B}, COM2 gives B and COM3 gives the count message.
        if (n > devices.size()) {
            if (devices.isEmpty())
                return {{}, name + QStringLiteral(": nessuna porta seriale presente")};
            return {{}, name + QStringLiteral(": porta inesistente, porte seriali presenti: ") +
                            QString::number(devices.size())};
        }
        return {devices.at(n - 1), {}};
    }
    // A bare name with a slash, or . or .., would leave /dev once prefixed, so it is refused.
    if (name.contains(u'/') || name == QLatin1String(".") || name == QLatin1String(".."))
        return {{}, name + QStringLiteral(": nome di porta non valido")};
    return {QStringLiteral("/dev/") + name, {}};
}

QString checkSerialDevice(const QString& path) {
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("Porta ") + path + QStringLiteral(" inesistente");
    if (!S_ISCHR(st.st_mode)) return path + QStringLiteral(" non è un dispositivo seriale");
    return {};
}

QString openFailureText(const QString& device, QSerialPort::SerialPortError error,
                        const QString& systemText, bool accessDenied) {
    // This is checked before the error code, because Qt reports missing permission as
    // PermissionError, which below is worded as in use.
    if (accessDenied)
        return QStringLiteral("Accesso negato a ") + device +
               QStringLiteral(": l'utente deve avere accesso al dispositivo seriale "
                              "(su Debian: gruppo dialout, poi uscire e rientrare)");
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral("Porta ") + device + QStringLiteral(" inesistente");
    case QSerialPort::PermissionError:
        return device + QStringLiteral(" è già in uso da un altro programma");
    case QSerialPort::UnsupportedOperationError:
        return device + QStringLiteral(": impostazioni di linea non accettate (38400 baud 8N1)");
    default:
        return QStringLiteral("Apertura di ") + device + QStringLiteral(" non riuscita: ") + systemText;
    }
}
