// The settings file on any bytes: the store reads it, saves one value (its
// key and text taken from the input, line ends and backslashes included),
// and a second store reading what was written finds every value the first
// one holds. Input: the settings file.
#include "base/settings.h"
#include "base/settingsfiles.h"

#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

namespace {

// Files in memory.
class MemoryFiles : public SettingsFiles {
public:
    explicit MemoryFiles(QMap<QString, QByteArray>& files) : files_(files) {}
    Read read(const QString& path, QByteArray& bytes, QString&) override {
        if (!files_.contains(path)) return Read::Missing;
        bytes = files_.value(path);
        return Read::Ok;
    }
    bool write(const QString& path, const QByteArray& bytes, QString&) override {
        files_[path] = bytes;
        return true;
    }

private:
    QMap<QString, QByteArray>& files_;
};

void require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "settings: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = QStringLiteral("/nonexistent/Terravigil.conf");
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QMap<QString, QByteArray> files{{path, bytes}};
    SettingsStore first(path);
    first.setFiles(std::make_unique<MemoryFiles>(files));

    // Every section and key the file seems to name, read the plain way.
    QList<std::pair<QString, QString>> names;
    QString section;
    for (const QString& line : QString::fromUtf8(bytes).split(QRegularExpression(QStringLiteral("\r?\n")))) {
        if (line.startsWith(u'[') && line.endsWith(u']')) section = line.mid(1, line.size() - 2);
        else if (line.contains(u'=')) names.append({section, line.left(line.indexOf(u'='))});
    }
    const QString text = QString::fromUtf8(bytes.left(200));
    const QString key = QStringLiteral("k") + text.left(12);
    names.append({QStringLiteral("Prova"), key});

    const QString app = QStringLiteral("Terravigil");
    require(first.save(app, QStringLiteral("Prova"), key, text), "save");
    require(first.get(app, QStringLiteral("Prova"), key) == text, "saved value");
    SettingsStore second(path);
    second.setFiles(std::make_unique<MemoryFiles>(files));
    const QString none = QStringLiteral("\x01none");
    for (const auto& [s, k] : names)
        require(first.get(app, s, k, none) == second.get(app, s, k, none), "value read back");
    return 0;
}
