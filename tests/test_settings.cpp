// The per-user settings store: case-insensitive keys, exact values,
// atomic replacement, and damaged files that cost the user nothing.
#include "base/settings.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

class Settings : public ::testing::Test {
protected:
    // Declared before store, so the directory exists when the store is built from its path;
    // members are initialised in declaration order.
    QTemporaryDir dir;
    // The two folders under the temporary directory do not exist until a save or writeRaw creates
    // them.
    QString path() const { return dir.path() + QStringLiteral("/cfg/Terravigil/Terravigil.conf"); }
    SettingsStore store{path()};
    const QString app = QStringLiteral("Terravigil");
    const QString sec = QStringLiteral("Arduino");

    QString get(const QString& key, const QString& def = QStringLiteral("<none>")) const {
        return store.get(app, sec, key, def);
    }
    // Writes exact bytes past the store, creating the folders first, to build hand-made or damaged
    // files.
    void writeRaw(const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Returns an empty array when the file cannot be opened, as when it is missing.
    QByteArray readRaw(const QString& p) const {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// With no file, get returns the default; save creates the folders and the file; a key not saved
// still gives its default.
TEST_F(Settings, MissingFileAndMissingKeyGiveTheDefault) {
    EXPECT_EQ(get(QStringLiteral("TCOM"), QStringLiteral("COM1")), QStringLiteral("COM1"));
    EXPECT_TRUE(store.save(app, sec, QStringLiteral("TCOM"), QStringLiteral("COM3")));
    EXPECT_EQ(get(QStringLiteral("OFFSET"), QStringLiteral("0")), QStringLiteral("0"));
}

// "Offset" and then "OFFSET" update the same row, and the file ends up with a single offset= line.
TEST_F(Settings, KeysMatchWithoutRegardToCase) {
    ASSERT_TRUE(store.save(app, sec, QStringLiteral("Offset"), QStringLiteral("-310")));
    EXPECT_EQ(get(QStringLiteral("OFFSET")), QStringLiteral("-310"));
    EXPECT_EQ(get(QStringLiteral("offset")), QStringLiteral("-310"));
    ASSERT_TRUE(store.save(app, sec, QStringLiteral("OFFSET"), QStringLiteral("12")));
    EXPECT_EQ(get(QStringLiteral("Offset")), QStringLiteral("12"));
    EXPECT_EQ(readRaw(path()).toLower().count("offset="), 1) << "one value, not two spellings";
}

// Empty text, padding, separators, quotes, non-ASCII, backslashes, line breaks and text shaped
// like a section header or a comment must all come back unchanged after going through the file.
TEST_F(Settings, EveryValueReadsBackExactly) {
    const QString values[] = {
        QStringLiteral(""), QStringLiteral("  padded  "), QStringLiteral("a,b;c"), QStringLiteral("k=v=w"),
        QStringLiteral("\"quoted\" 'single'"), QStringLiteral("città àèìòù €"), QStringLiteral("back\\slash\\n"),
        QStringLiteral("line1\nline2\r\nline3"), QStringLiteral("[Arduino]"), QStringLiteral("#not a comment"),
        QStringLiteral("\\"), QStringLiteral("1,5")};
    int i = 0;
    for (const QString& v : values) {
        const QString key = QStringLiteral("Key") + QString::number(i++);
        ASSERT_TRUE(store.save(app, sec, key, v));
    }
    i = 0;
    for (const QString& v : values) {
        EXPECT_EQ(get(QStringLiteral("Key") + QString::number(i++)), v) << v.toStdString();
    }
    // Odd keys too.
    ASSERT_TRUE(store.save(app, sec, QStringLiteral("a=b"), QStringLiteral("x")));
    ASSERT_TRUE(store.save(app, sec, QStringLiteral("#k"), QStringLiteral("y")));
    EXPECT_EQ(get(QStringLiteral("A=B")), QStringLiteral("x"));
    EXPECT_EQ(get(QStringLiteral("#K")), QStringLiteral("y"));
}

// Saving one key leaves keys saved earlier in the same section untouched.
TEST_F(Settings, SavingOneRowLeavesTheOthers) {
    ASSERT_TRUE(store.save(app, sec, QStringLiteral("StatoFiltro0"), QStringLiteral("1")));
    ASSERT_TRUE(store.save(app, sec, QStringLiteral("StatoFiltro3"), QStringLiteral("0")));
    EXPECT_EQ(get(QStringLiteral("StatoFiltro0")), QStringLiteral("1"));
    EXPECT_EQ(get(QStringLiteral("StatoFiltro3")), QStringLiteral("0"));
}

TEST_F(Settings, SeveralValuesInOneSave) {
    ASSERT_TRUE(store.save(app, sec, QStringLiteral("TAmpl"), QStringLiteral("1")));
    // One save stores several values; "tampl" replaces the earlier "TAmpl", since keys ignore
    // case.
    ASSERT_TRUE(store.save(app, sec, SettingsStore::Values{{QStringLiteral("TPreAmpl"), QStringLiteral("2,5")},
                                                           {QStringLiteral("tampl"), QStringLiteral("10")}}));
    EXPECT_EQ(get(QStringLiteral("TPREAMPL")), QStringLiteral("2,5"));
    EXPECT_EQ(get(QStringLiteral("TAmpl")), QStringLiteral("10"));
}

TEST_F(Settings, ReplacementIsAtomic) {
    ASSERT_TRUE(store.save(app, sec, QStringLiteral("TCOM"), QStringLiteral("COM1")));
    // The new file is written beside the old one and renamed over it: no
    // temporary file is left behind and the folder holds only the store.
    ASSERT_TRUE(store.save(app, sec, QStringLiteral("TCOM"), QStringLiteral("COM2")));
    // After the second save the folder must hold only the store file, with no temporary file left
    // beside it.
    const QStringList files = QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files);
    EXPECT_EQ(files, QStringList{QStringLiteral("Terravigil.conf")});
    EXPECT_EQ(get(QStringLiteral("TCOM")), QStringLiteral("COM2"));
}

// With the folder read-only, the save fails and the old file keeps its exact bytes.
TEST_F(Settings, UnwritableFolderFailsAndKeepsTheOldFile) {
    ASSERT_TRUE(store.save(app, sec, QStringLiteral("TCOM"), QStringLiteral("COM1")));
    const QByteArray before = readRaw(path());
    const QString folder = QFileInfo(path()).absolutePath();
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (QFileInfo(folder).isWritable()) GTEST_SKIP() << "running as a user who writes anywhere";
    EXPECT_FALSE(store.save(app, sec, QStringLiteral("TCOM"), QStringLiteral("COM9")));
    // Write permission is given back before the check, so the temporary directory can be removed
    // afterwards.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(readRaw(path()), before);
}

// Each damaged form reads as defaults and is left untouched by reading. The first save copies the
// original bytes to a ".damaged" file beside the store before replacing it, and later saves leave
// that copy alone.
TEST_F(Settings, DamagedFileGivesDefaultsAndIsKeptWhenTheUserSaves) {
    const QByteArray damaged[] = {
        QByteArray("\xff\xfe\x00garbage", 10),       // not UTF-8
        QByteArray("[Arduino]\nno separator here\n"),  // a line that is not key=value
        QByteArray("TCOM=COM7\n"),                    // a value outside every section
        QByteArray("[Arduino]\nTCOM=bad\\q\n")};       // an unknown escape
    for (const QByteArray& bytes : damaged) {
        writeRaw(bytes);
        // A new store reads the file again, as at a new start of the program.
        SettingsStore fresh(path());  // a new start of the program
        EXPECT_EQ(fresh.get(app, sec, QStringLiteral("TCOM"), QStringLiteral("COM1")), QStringLiteral("COM1"));
        EXPECT_EQ(readRaw(path()), bytes) << "reading never rewrites the file";
        ASSERT_TRUE(fresh.save(app, sec, QStringLiteral("TCOM"), QStringLiteral("COM4")));
        EXPECT_EQ(fresh.get(app, sec, QStringLiteral("TCOM")), QStringLiteral("COM4"));
        EXPECT_EQ(readRaw(path() + QStringLiteral(".damaged")), bytes);
        // Later saves leave the kept copy alone.
        ASSERT_TRUE(fresh.save(app, sec, QStringLiteral("TCOM"), QStringLiteral("COM5")));
        EXPECT_EQ(readRaw(path() + QStringLiteral(".damaged")), bytes);
        // Only the store file is removed; the previous case's ".damaged" copy stays, and the next
        // case's first save overwrites it with the new bytes.
        QFile::remove(path());
    }
}

// When the ".damaged" copy cannot be written, the save fails; the error names the copy and the
// reason, the damaged file stays, and the value is not kept in memory.
TEST_F(Settings, DamagedFileIsNotReplacedWhenItsCopyCannotBeKept) {
    const QByteArray bytes("[Arduino]\nno separator here\n");
    writeRaw(bytes);
    // The store takes ownership of the injected file layer; here only writes to paths ending in
    // ".damaged" fail.
    auto files = std::make_unique<FailingSettingsFiles>();
    files->writeError = ENOSPC;
    files->failWritesEndingIn = QStringLiteral(".damaged");
    store.setFiles(std::move(files));
    EXPECT_FALSE(store.save(app, sec, QStringLiteral("TCOM"), QStringLiteral("COM4")));
    EXPECT_TRUE(store.error().contains(QStringLiteral(".damaged"))) << store.error().toStdString();
    EXPECT_TRUE(store.error().contains(QStringLiteral("disco pieno"))) << store.error().toStdString();
    EXPECT_EQ(readRaw(path()), bytes);
    EXPECT_EQ(get(QStringLiteral("TCOM")), QStringLiteral("<none>"));
}

// A file that exists but cannot be read gives defaults and a readError text, and every save is
// refused without a single write, so no copy and no replacement are made; the loop shows the
// refusal repeats.
TEST_F(Settings, FileThatExistsButCannotBeReadIsNeverReplaced) {
    writeRaw("[Arduino]\nTCOM=COM5\n");
    auto owned = std::make_unique<FailingSettingsFiles>();
    // A raw pointer is kept so the counters can still be read after ownership moves to the store.
    FailingSettingsFiles* files = owned.get();
    files->readError = EACCES;
    store.setFiles(std::move(owned));
    EXPECT_EQ(get(QStringLiteral("TCOM"), QStringLiteral("COM1")), QStringLiteral("COM1"));
    EXPECT_EQ(store.readError(), QStringLiteral("permesso negato"));
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(store.save(app, sec, QStringLiteral("TCOM"), QStringLiteral("COM9")));
        EXPECT_TRUE(store.error().contains(QStringLiteral("non si può leggere"))) << store.error().toStdString();
        EXPECT_TRUE(store.error().contains(QStringLiteral("permesso negato"))) << store.error().toStdString();
    }
    EXPECT_EQ(files->writes, 0);
    EXPECT_EQ(readRaw(path()), QByteArray("[Arduino]\nTCOM=COM5\n"));
    EXPECT_FALSE(QFile::exists(path() + QStringLiteral(".damaged")));
}

// A failed write leaves both the file and the values in memory as they were, so neither key of the
// failed batch is visible afterwards; the next good save writes the old values plus only its own
// key, and clears the error.
TEST_F(Settings, FailedWriteLeavesFileAndMemoryAsTheyWere) {
    ASSERT_TRUE(store.save(app, sec, QStringLiteral("TCOM"), QStringLiteral("COM1")));
    const QByteArray before = readRaw(path());
    auto owned = std::make_unique<FailingSettingsFiles>();
    FailingSettingsFiles* files = owned.get();
    store.setFiles(std::move(owned));
    files->writeError = ENOSPC;
    EXPECT_FALSE(store.save(app, sec, SettingsStore::Values{{QStringLiteral("tcom"), QStringLiteral("COM9")},
                                                            {QStringLiteral("TAmpl"), QStringLiteral("10")}}));
    EXPECT_EQ(store.error(), QStringLiteral("disco pieno"));
    EXPECT_EQ(readRaw(path()), before);
    EXPECT_EQ(get(QStringLiteral("TCOM")), QStringLiteral("COM1"));
    EXPECT_EQ(get(QStringLiteral("TAmpl")), QStringLiteral("<none>"));
    // The next good save writes only what was asked then.
    files->writeError = 0;
    ASSERT_TRUE(store.save(app, sec, QStringLiteral("Offset"), QStringLiteral("5")));
    EXPECT_TRUE(store.error().isEmpty());
    // A new store reads the disk, proving what was actually written.
    SettingsStore fresh(path());
    EXPECT_EQ(fresh.get(app, sec, QStringLiteral("TCOM")), QStringLiteral("COM1"));
    EXPECT_EQ(fresh.get(app, sec, QStringLiteral("TAmpl"), QStringLiteral("<none>")), QStringLiteral("<none>"));
    EXPECT_EQ(fresh.get(app, sec, QStringLiteral("OFFSET")), QStringLiteral("5"));
}

// One read serves every lookup, including one in another section whose name matches regardless of
// case; the save costs one write.
TEST_F(Settings, FileIsReadOnceAndKeptInMemory) {
    writeRaw("[Arduino]\nTCOM=COM5\n[Other]\nTCOM=COM6\n");
    auto owned = std::make_unique<FailingSettingsFiles>();
    FailingSettingsFiles* files = owned.get();
    store.setFiles(std::move(owned));
    for (int i = 0; i < 100; ++i) ASSERT_EQ(get(QStringLiteral("tcom")), QStringLiteral("COM5"));
    EXPECT_EQ(store.get(app, QStringLiteral("OTHER"), QStringLiteral("TCOM")), QStringLiteral("COM6"));
    ASSERT_TRUE(store.save(app, sec, QStringLiteral("TAmpl"), QStringLiteral("2")));
    EXPECT_EQ(get(QStringLiteral("TAMPL")), QStringLiteral("2"));
    EXPECT_EQ(files->reads, 1);
    EXPECT_EQ(files->writes, 1);
    // Every section is written back, each under its own header.
    SettingsStore fresh(path());
    EXPECT_EQ(fresh.get(app, QStringLiteral("Other"), QStringLiteral("TCOM")), QStringLiteral("COM6"));
    EXPECT_EQ(fresh.get(app, sec, QStringLiteral("TAmpl")), QStringLiteral("2"));
}

TEST_F(Settings, StoreThatCannotBeCreatedFailsQuietly) {
    // The folder of the store is taken by a file.
    writeRaw("");
    SettingsStore blocked(path() + QStringLiteral("/inner.conf"));
    EXPECT_EQ(blocked.get(app, sec, QStringLiteral("TCOM"), QStringLiteral("COM1")), QStringLiteral("COM1"));
    EXPECT_FALSE(blocked.save(app, sec, QStringLiteral("TCOM"), QStringLiteral("COM2")));
    // A folder where the file should be reads as defaults.
    QTemporaryDir other;
    SettingsStore folder(other.path());
    EXPECT_EQ(folder.get(app, sec, QStringLiteral("TCOM"), QStringLiteral("COM1")), QStringLiteral("COM1"));
}

// With the file write-only, a new store reads defaults and refuses to save, and the file keeps its
// content.
TEST_F(Settings, UnreadableFileGivesDefaults) {
    ASSERT_TRUE(store.save(app, sec, QStringLiteral("TCOM"), QStringLiteral("COM5")));
    QFile::setPermissions(path(), QFileDevice::WriteOwner);
    if (QFileInfo(path()).isReadable()) GTEST_SKIP() << "running as a user who reads anything";
    SettingsStore fresh(path());
    EXPECT_EQ(fresh.get(app, sec, QStringLiteral("TCOM"), QStringLiteral("COM1")), QStringLiteral("COM1"));
    EXPECT_FALSE(fresh.save(app, sec, QStringLiteral("TCOM"), QStringLiteral("COM9")));
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(readRaw(path()).contains("TCOM=COM5"));
}

// Comment lines, CRLF endings and blank lines are accepted; of a key written twice, the first
// wins; saving over such a file still works.
TEST_F(Settings, HandWrittenFileWithCommentsAndCrLf) {
    writeRaw("# comment\r\n[Arduino]\r\nTCOM=/dev/ttyUSB0\r\n\r\nTAmpl=1,5\r\ntcom=COM9\r\n");
    EXPECT_EQ(get(QStringLiteral("tcom")), QStringLiteral("/dev/ttyUSB0")) << "of a key written twice, the first";
    EXPECT_EQ(get(QStringLiteral("TAMPL")), QStringLiteral("1,5"));
    ASSERT_TRUE(store.save(app, sec, QStringLiteral("TCOM"), QStringLiteral("COM2")));
    EXPECT_EQ(SettingsStore(path()).get(app, sec, QStringLiteral("TCOM")), QStringLiteral("COM2"));
}

TEST_F(Settings, DefaultLocationIsTheXdgConfigFolder) {
    // Only the end of the path is checked, as the folder above it depends on the environment.
    EXPECT_TRUE(SettingsStore::defaultFilePath().endsWith(QStringLiteral("/Terravigil/Terravigil.conf")));
}

}  // namespace
