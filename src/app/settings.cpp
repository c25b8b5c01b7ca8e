/*
 * Reads and writes the settings file with no cache: every get and save parses the whole file
 * through load. save merges the new values into the parsed entries and rewrites every section
 * through QSaveFile. Sections and keys match without regard to case, and escape and unescape
 * round-trip any text.
 */
#include "app/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringConverter>
#include <optional>
#include <vector>

namespace {

// One key line together with the section it was read under.
struct Entry {
    QString section;
    QString key;
    QString value;
};

// Backslash, CR, LF and NUL are always escaped. '=' is escaped only in keys, because the reader
// splits at the first unescaped '='. A leading '[' or '#' in a key is escaped so the line is not
// read as a header or comment. For example, the key "#a=b" becomes "\#a\=b".
QString escape(const QString& s, bool isKey) {
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\0': out += QLatin1String("\\0"); break;
        case '=':
            if (isKey) { out += QLatin1String("\\="); break; }
            out += c;
            break;
        case '[': case '#':
            if (isKey && out.isEmpty()) { out += u'\\'; }
            out += c;
            break;
        default: out += c;
        }
    }
    return out;
}

// A trailing lone backslash or an unknown escape yields nullopt, which makes the whole file count
// as damaged.
std::optional<QString> unescape(QStringView s) {
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != u'\\') { out += s[i]; continue; }
        if (++i >= s.size()) return std::nullopt;
        switch (s[i].unicode()) {
        case '\\': out += u'\\'; break;
        case 'n': out += u'\n'; break;
        case 'r': out += u'\r'; break;
        case '0': out += QChar(0); break;
        case '=': case '[': case '#': out += s[i]; break;
        default: return std::nullopt;
        }
    }
    return out;
}

// Index of the first "=" not escaped by a backslash.
qsizetype separator(QStringView line) {
    for (qsizetype i = 0; i < line.size(); ++i) {
        // The character after a backslash is skipped, so "\=" never splits.
        if (line[i] == u'\\') { ++i; continue; }
        if (line[i] == u'=') return i;
    }
    return -1;
}

enum class Load { Missing, Ok, Damaged };

// Appends to entries as it goes, so on Damaged the vector may hold part of the file; get then
// ignores it and save clears it.
Load load(const QString& path, std::vector<Entry>& entries) {
    QFile f(path);
    if (!f.exists()) return Load::Missing;
    if (!f.open(QIODevice::ReadOnly)) return Load::Damaged;
    const QByteArray bytes = f.readAll();
    auto decoder = QStringDecoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    if (decoder.hasError()) return Load::Damaged;
    QString section;
    for (QStringView line : QStringView(text).split(u'\n')) {
        // Tolerates CRLF line ends.
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[')) {
            // The section name is the text between the brackets, untrimmed.
            if (!line.endsWith(u']')) return Load::Damaged;
            section = line.mid(1, line.size() - 2).toString();
            continue;
        }
        const qsizetype eq = separator(line);
        // A line with no '=', with an empty key, or before any section header is damage.
        if (eq <= 0 || section.isEmpty()) return Load::Damaged;
        auto key = unescape(line.left(eq));
        auto value = unescape(line.mid(eq + 1));
        if (!key || !value) return Load::Damaged;
        // Duplicates stay in file order; get returns the first match.
        entries.push_back({section, *key, *value});
    }
    return Load::Ok;
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

SettingsStore& SettingsStore::instance() {
    static SettingsStore store(defaultFilePath());
    return store;
}

SettingsStore::SettingsStore(QString filePath) : path_(std::move(filePath)) {}

QString SettingsStore::defaultFilePath() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // Falls back to ~/.config when Qt gives no writable configuration location.
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Terravigil/Terravigil.conf");
}

// The application name is the file itself: one file per application.
QString SettingsStore::get(const QString&, const QString& section, const QString& key,
                           const QString& def) const {
    std::vector<Entry> entries;
    // Any status but Ok gives def, so a damaged file reads as all defaults.
    if (load(path_, entries) != Load::Ok) return def;
    for (const Entry& e : entries)
        if (sameName(e.section, section) && sameName(e.key, key)) return e.value;
    return def;
}

bool SettingsStore::save(const QString& app, const QString& section, const QString& key,
                         const QString& value) {
    return save(app, section, Values{{key, value}});
}

bool SettingsStore::save(const QString&, const QString& section, const Values& values) {
    std::vector<Entry> entries;
    const Load state = load(path_, entries);
    if (state == Load::Damaged) {
        // Whatever load appended before the failure is dropped.
        entries.clear();
        // Keep what the user had; a later save must not lose it a second time.
        const QString keep = path_ + QStringLiteral(".damaged");
        // QFile::copy does not overwrite, so the older copy is removed first.
        QFile::remove(keep);
        QFile::copy(path_, keep);
    }
    for (const auto& [key, value] : values) {
        bool found = false;
        for (Entry& e : entries) {
            if (sameName(e.section, section) && sameName(e.key, key)) {
                // The key takes the caller's spelling, so a case change is written back.
                e.key = key;
                e.value = value;
                found = true;
                break;
            }
        }
        // A new key goes to the end of the list; the grouping below still writes it under its
        // section.
        if (!found) entries.push_back({section, key, value});
    }

    QDir().mkpath(QFileInfo(path_).absolutePath());
    QSaveFile out(path_);
    // If the file cannot be opened the old one stays untouched; QSaveFile writes a temporary file
    // and only commit replaces the original.
    if (!out.open(QIODevice::WriteOnly)) return false;
    QString text = QStringLiteral("# Terravigil settings\n");
    QString current;
    // Group by section, in order of first appearance.
    std::vector<QString> sections;
    for (const Entry& e : entries) {
        bool seen = false;
        // The first spelling met for a section becomes its header.
        for (const QString& s : sections) seen = seen || sameName(s, e.section);
        if (!seen) sections.push_back(e.section);
    }
    for (const QString& s : sections) {
        // Section names are written without escaping.
        text += u'[' + s + QStringLiteral("]\n");
        for (const Entry& e : entries)
            if (sameName(e.section, s))
                text += escape(e.key, true) + u'=' + escape(e.value, false) + u'\n';
    }
    out.write(text.toUtf8());
    return out.commit();
}

QString GetSetting(const QString& section, const QString& key, const QString& def) {
    // The app name is passed but the store ignores it.
    return SettingsStore::instance().get(QString::fromLatin1(kAppName), section, key, def);
}

bool SaveSetting(const QString& section, const QString& key, const QString& value) {
    return SettingsStore::instance().save(QString::fromLatin1(kAppName), section, key, value);
}

bool SaveSettings(const QString& section, const SettingsStore::Values& values) {
    return SettingsStore::instance().save(QString::fromLatin1(kAppName), section, values);
}
