/*
 * Keeps the settings file in memory as a list of entries (section, key, value) in file order, plus
 * a hash from the case-folded section and key to each entry's position. Every reader and save call
 * load() first, which reads the file once through the SettingsFiles layer, parses it, and records
 * whether it was missing, unreadable or damaged. save() changes memory, serializes all entries
 * back to escaped text and hands the bytes to the file layer in one write, undoing the changes in
 * memory if that write fails. unload() drops everything so the next call reads again, which
 * setFilePath and setFiles rely on.
 */
#include "base/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringConverter>
#include <optional>

namespace {

// Backslash, newline, carriage return and NUL are escaped everywhere so each entry stays on one
// line; '=' is escaped only in keys, since load splits at the first unescaped '='. A key starting
// with '[' or '#' gets a leading backslash so it is not read back as a header or comment: key "#a"
// is written as "\#a".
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

// Reverses escape(). A trailing lone backslash, or a backslash before any character escape() does
// not produce, gives nullopt, which load treats as a damaged file.
std::optional<QString> unescape(QStringView s) {
    if (!s.contains(u'\\')) return s.toString();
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
    // Skipping the character after a backslash makes "a\=b=c" split at index 4, the second '='; -1
    // means no separator.
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'\\') { ++i; continue; }
        if (line[i] == u'=') return i;
    }
    return -1;
}

// load, get, save and the undo in save all build index_ keys this way, so lookups ignore case.
std::pair<QString, QString> folded(const QString& section, const QString& key) {
    return {section.toCaseFolded(), key.toCaseFolded()};
}

}  // namespace

// Built on the first call, at the default path.
SettingsStore& SettingsStore::instance() {
    static SettingsStore store(defaultFilePath());
    return store;
}

SettingsStore::SettingsStore(QString filePath)
    : path_(std::move(filePath)), files_(std::make_unique<SettingsFiles>()) {}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::defaultFilePath() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Terravigil/Terravigil.conf");
}

void SettingsStore::setFilePath(const QString& path) {
    path_ = path;
    unload();
}

void SettingsStore::setFiles(std::unique_ptr<SettingsFiles> files) {
    // A null argument falls back to the default layer, so files_ is never null.
    files_ = files ? std::move(files) : std::make_unique<SettingsFiles>();
    unload();
}

void SettingsStore::unload() {
    // state_ is left as it is because load() sets it on every path once loaded_ is false.
    loaded_ = false;
    entries_.clear();
    index_.clear();
    damaged_.clear();
    damagedKept_ = false;
    readError_.clear();
    error_.clear();
}

bool SettingsStore::keepDamagedCopy() {
    load();
    // A copy already written since the last load is not written again.
    if (state_ != State::Damaged || damagedKept_) return true;
    QString why;
    if (!files_->write(damagedCopyPath(), damaged_, why)) {
        error_ = QStringLiteral("il file è danneggiato e non se ne può conservare una copia in ") + damagedCopyPath() +
                 QStringLiteral(" (") + why + u')';
        return false;
    }
    // The copy is as private as the original was.
    QFile::setPermissions(damagedCopyPath(), QFile::permissions(path_));
    damagedKept_ = true;
    return true;
}

bool SettingsStore::damaged() const {
    load();
    return state_ == State::Damaged;
}

QString SettingsStore::readError() const {
    load();
    return readError_;
}

void SettingsStore::load() const {
    if (loaded_) return;
    // Set before reading, so a failed or damaged read is not retried on each call; only unload()
    // makes it read again.
    loaded_ = true;
    QByteArray bytes;
    QString why;
    switch (files_->read(path_, bytes, why)) {
    case SettingsFiles::Read::Missing: state_ = State::Missing; return;
    case SettingsFiles::Read::Failed:
        state_ = State::Unreadable;
        readError_ = why;
        return;
    case SettingsFiles::Read::Ok: break;
    }
    // On any parse error the entries read so far are dropped, so the store behaves as empty and
    // keeps the raw bytes for keepDamagedCopy.
    auto damaged = [&] {
        state_ = State::Damaged;
        entries_.clear();
        index_.clear();
        damaged_ = bytes;
    };
    auto decoder = QStringDecoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    if (decoder.hasError()) return damaged();
    QString section;
    QString foldedSection;
    std::vector<Name> names;  // folded, shared with the section's own text
    for (QStringView line : QStringView(text).split(u'\n')) {
        // Accepts lines that end in CRLF as well as LF.
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[')) {
            // "[]" gives an empty section, which makes any key line after it damaged.
            if (!line.endsWith(u']')) return damaged();
            section = line.mid(1, line.size() - 2).toString();
            foldedSection = section.toCaseFolded();
            continue;
        }
        const qsizetype eq = separator(line);
        // eq is 0 for an empty key and -1 when there is no '='; both, and a key line before any
        // header, count as damage.
        if (eq <= 0 || section.isEmpty()) return damaged();
        auto key = unescape(line.left(eq));
        auto value = unescape(line.mid(eq + 1));
        if (!key || !value) return damaged();
        names.emplace_back(foldedSection, key->toCaseFolded());
        entries_.push_back({section, std::move(*key), std::move(*value)});
    }
    // Built from the end: of a key written twice by hand, the first one counts.
    index_.reserve(qsizetype(entries_.size()));
    // QHash::insert replaces, so with entries 0 and 1 both named "a", index 1 is inserted first
    // and then overwritten by 0.
    for (size_t i = names.size(); i-- > 0;) index_.insert(names[i], i);
    state_ = State::Ok;
}

// The application name is the file itself: one file per application.
QString SettingsStore::get(const QString&, const QString& section, const QString& key,
                           const QString& def) const {
    load();
    const auto it = index_.constFind(folded(section, key));
    // Missing, unreadable and damaged files all leave index_ empty, so def is returned.
    return it == index_.constEnd() ? def : entries_[*it].value;
}

bool SettingsStore::save(const QString& app, const QString& section, const QString& key,
                         const QString& value) {
    return save(app, section, Values{{key, value}});
}

bool SettingsStore::save(const QString&, const QString& section, const Values& values) {
    load();
    error_.clear();
    // Saving is refused here because writing would replace contents that were never read.
    if (state_ == State::Unreadable) {
        error_ = QStringLiteral("il file esiste ma non si può leggere (") + readError_ +
                 QStringLiteral("), quindi non viene sostituito");
        return false;
    }
    // Keep what the user had before it is replaced.
    if (!keepDamagedCopy()) return false;
    // Changes are undone when the file cannot be written, so memory keeps
    // matching the file.
    struct Undo {
        size_t index;
        QString key;
        QString value;
    };
    std::vector<Undo> undo;
    const size_t oldSize = entries_.size();
    for (const auto& [key, value] : values) {
        const Name name = folded(section, key);
        if (const auto it = index_.constFind(name); it != index_.constEnd()) {
            // An existing entry keeps its position and its section's spelling; only the key's
            // spelling and the value change.
            Entry& e = entries_[*it];
            undo.push_back({*it, e.key, e.value});
            e.key = key;
            e.value = value;
        } else {
            // If values names one key twice, the second pair finds this new entry in index_ and
            // overwrites it.
            index_.insert(name, entries_.size());
            entries_.push_back({section, key, value});
        }
    }
    QString why;
    if (!files_->write(path_, serialize(), why)) {
        error_ = why;
        // Undone in reverse, so a key changed twice in one call gets back the value it had before
        // the call.
        for (auto u = undo.rbegin(); u != undo.rend(); ++u) {
            entries_[u->index].key = u->key;
            entries_[u->index].value = u->value;
        }
        // Appended entries leave index_ before the vector is cut, so no index points past its end.
        for (size_t i = oldSize; i < entries_.size(); ++i)
            index_.remove(folded(entries_[i].section, entries_[i].key));
        entries_.resize(oldSize);
        return false;
    }
    // The file now holds exactly these entries, so a missing or damaged state becomes Ok and the
    // kept bytes are no longer needed.
    state_ = State::Ok;
    damaged_.clear();
    return true;
}

QByteArray SettingsStore::serialize() const {
    // Grouped by section, sections in order of first appearance.
    QHash<QString, size_t> sectionIndex;
    std::vector<std::vector<size_t>> groups;
    for (size_t i = 0; i < entries_.size(); ++i) {
        // Grouping by folded name puts "Arduino" and "arduino" under one header, spelled as in the
        // first entry of the group.
        const QString name = entries_[i].section.toCaseFolded();
        auto it = sectionIndex.constFind(name);
        if (it == sectionIndex.constEnd()) {
            it = sectionIndex.insert(name, groups.size());
            groups.emplace_back();
        }
        groups[*it].push_back(i);
    }
    // A comment line, which load skips.
    QString text = QStringLiteral("# Terravigil settings\n");
    for (const auto& group : groups) {
        text += u'[' + entries_[group.front()].section + QStringLiteral("]\n");
        for (size_t i : group)
            text += escape(entries_[i].key, true) + u'=' + escape(entries_[i].value, false) + u'\n';
    }
    return text.toUtf8();
}

QString GetSetting(const QString& section, const QString& key, const QString& def) {
    // SettingsStore::get and save do not use the application name passed here.
    return SettingsStore::instance().get(QString::fromLatin1(kAppName), section, key, def);
}

bool SaveSetting(const QString& section, const QString& key, const QString& value) {
    return SettingsStore::instance().save(QString::fromLatin1(kAppName), section, key, value);
}

bool SaveSettings(const QString& section, const SettingsStore::Values& values) {
    return SettingsStore::instance().save(QString::fromLatin1(kAppName), section, values);
}
