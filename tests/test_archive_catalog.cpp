// The catalogue of days: what an update reads again and what it leaves
// alone, days whose files vanished, catalogues that cannot be trusted,
// several stations, and summaries exported and imported.
#include "archive/archiveupdate.h"
#include "archive/exchange.h"
#include "test_archive_fixture.h"

#include <QFile>
#include <QSet>

namespace {

using namespace archive;
using namespace archivetest;

class ArchiveCatalogTest : public ::testing::Test {
protected:
    TestEnvironment env{QLocale(QLocale::Italian, QLocale::Italy)};
    QString station = env.dir() + QStringLiteral("/NORD");
    QString catalogPath = env.dir() + QStringLiteral("/archivio.sqlite");

    UpdateReport update(Catalog& c, std::vector<Station> stations = {}) {
        if (stations.empty()) stations = {{QStringLiteral("NORD"), station}};
        return updateCatalog(c, stations);
    }
    static DayUpdate updateOf(const UpdateReport& r, const QDate& d) {
        for (const DayUpdate& u : r.days)
            if (u.date == d) return u;
        ADD_FAILURE() << "no report for " << d.toString(Qt::ISODate).toStdString();
        return {};
    }
    static DayChange changeOf(const UpdateReport& r, const QDate& d) { return updateOf(r, d).change; }
};

// A first update reads every day; the next one reads none of them again.
// A grown file (a recording appended, as while the station records), a
// replaced one and a vanished one are each told apart; the vanished day
// keeps its summary and is marked. A file that comes back is read again.
TEST_F(ArchiveCatalogTest, UpdatesOnlyWhatChanged) {
    writeDays(station, kFirst, 4);
    Catalog c;
    ASSERT_TRUE(c.open(catalogPath));
    const UpdateReport first = update(c);
    EXPECT_EQ(first.count(DayChange::New), 4);
    const std::vector<DayRecord> before = c.days(QStringLiteral("NORD"), {}, {}, true);
    ASSERT_EQ(before.size(), 4u);
    EXPECT_EQ(before[0].blocks, 180);
    EXPECT_EQ(before[0].recordings, 3);
    EXPECT_EQ(before[0].slotBlocks[54] + before[0].slotBlocks[55], 60);  // 09:00 lies at the start of slot 54

    // Bytes changed in the middle of a file, its size, time and ends kept:
    // the update trusts the catalogue and does not read the file.
    const QString untouched = station + u'/' + dayName(kFirst.addDays(3));
    QFile middle(untouched);
    ASSERT_TRUE(middle.open(QIODevice::ReadWrite));
    const QDateTime stamp = middle.fileTime(QFileDevice::FileModificationTime);
    middle.seek(middle.size() / 2);
    middle.write(QByteArray(2000, '\n'));
    middle.flush();
    middle.setFileTime(stamp, QFileDevice::FileModificationTime);
    middle.close();
    const UpdateReport second = update(c);
    EXPECT_EQ(second.count(DayChange::Unchanged), 4);
    EXPECT_EQ(second.days.size(), 4u);
    EXPECT_EQ(c.days(QStringLiteral("NORD")).at(3).blocks, 180);

    const QDate grown = kFirst, replaced = kFirst.addDays(1), vanished = kFirst.addDays(2);
    QString error;
    ASSERT_TRUE(daygen::write(station + u'/' + dayName(grown), recording(grown, QTime(15, 0), 30, false), nullptr, &error));
    // The same size, time and start, another end: only the fingerprint tells.
    const QString replacedPath = station + u'/' + dayName(replaced);
    QFile f(replacedPath);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QDateTime mtime = f.fileTime(QFileDevice::FileModificationTime);
    f.seek(f.size() - 40);
    const QByteArray tail = f.read(40);
    QByteArray changed = tail;
    changed.replace("- 1", "- 2");  // the end line's time
    ASSERT_NE(changed, tail);
    f.seek(f.size() - 40);
    f.write(changed);
    f.flush();
    f.setFileTime(mtime, QFileDevice::FileModificationTime);
    f.close();
    ASSERT_TRUE(QFile::remove(station + u'/' + dayName(vanished)));

    const UpdateReport third = update(c);
    EXPECT_EQ(changeOf(third, grown), DayChange::Grown);
    EXPECT_EQ(changeOf(third, replaced), DayChange::Replaced);
    EXPECT_EQ(changeOf(third, vanished), DayChange::Vanished);
    EXPECT_EQ(changeOf(third, kFirst.addDays(3)), DayChange::Unchanged);
    const std::vector<DayRecord> after = c.days(QStringLiteral("NORD"), {}, {}, true);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0].blocks, 210);
    EXPECT_EQ(after[0].recordings, 4);
    EXPECT_EQ(after[2].state, DayState::Missing);
    EXPECT_EQ(after[2].blocks, 180);  // what was summarised stays
    EXPECT_EQ(after[2].slotBlocks, before[2].slotBlocks);

    // Marked once; a day that comes back is read again.
    EXPECT_TRUE(update(c).days.size() == 3u);
    writeDay(station, vanished);
    const UpdateReport back = update(c);
    EXPECT_EQ(changeOf(back, vanished), DayChange::Replaced);
    EXPECT_EQ(c.days(QStringLiteral("NORD"), vanished, vanished).at(0).state, DayState::Summarised);
}

// A file that is not a day file is recorded as unreadable, with its reason,
// and not read again until it changes; a folder that is not there marks
// nothing missing.
TEST_F(ArchiveCatalogTest, UnreadableFilesAndMissingFolders) {
    writeDays(station, kFirst, 1);
    const QString bad = station + u'/' + dayName(kFirst.addDays(1));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("\0\1\2binario", 10));
    f.close();
    Catalog c;
    ASSERT_TRUE(c.open(catalogPath));
    UpdateReport r = update(c);
    EXPECT_EQ(changeOf(r, kFirst.addDays(1)), DayChange::Failed);
    EXPECT_FALSE(updateOf(r, kFirst.addDays(1)).error.isEmpty());
    r = update(c);
    EXPECT_EQ(changeOf(r, kFirst.addDays(1)), DayChange::Failed);
    EXPECT_EQ(changeOf(r, kFirst), DayChange::Unchanged);

    r = update(c, {{QStringLiteral("NORD"), env.dir() + QStringLiteral("/altrove")}});
    EXPECT_TRUE(r.days.empty());
    ASSERT_EQ(r.notes.size(), 1);
    EXPECT_EQ(c.days(QStringLiteral("NORD")).at(0).state, DayState::Summarised);
}

// A damaged catalogue, one of another version and a file of another kind
// are never trusted: each is set aside with a notice and a new catalogue
// is made, into which the next update reads every day again.
TEST_F(ArchiveCatalogTest, UntrustedCatalogueIsRebuilt) {
    writeDays(station, kFirst, 2);
    {
        Catalog c;
        ASSERT_TRUE(c.open(catalogPath));
        update(c);
    }
    QFile original(catalogPath);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray good = original.readAll();
    original.close();

    struct Case {
        const char* name;
        std::function<void()> spoil;
        const char* said;
    };
    const Case cases[] = {
        {"damaged pages",
         [&] {
             QByteArray b = good;
             for (qsizetype i = 4096; i < b.size(); i += 7) b[i] = char(0x5a);
             QFile f(catalogPath);
             f.open(QIODevice::WriteOnly);
             f.write(b);
         },
         "danneggiato"},
        {"not a database",
         [&] {
             QFile f(catalogPath);
             f.open(QIODevice::WriteOnly);
             f.write(QByteArray(8192, 'x'));
         },
         "danneggiato"},
        {"another version",
         [&] {
             QFile::remove(catalogPath);
             QFile::copy(catalogPath + QStringLiteral(".buono"), catalogPath);
             sql::Db db;
             db.open(catalogPath);
             db.exec("PRAGMA user_version = 99");
         },
         "altra versione (99"},
        {"another program's database",
         [&] {
             QFile::remove(catalogPath);
             sql::Db db;
             db.open(catalogPath);
             db.exec("CREATE TABLE misure(x); INSERT INTO misure VALUES(1)");
         },
         "non è un catalogo"},
    };
    QFile::copy(catalogPath, catalogPath + QStringLiteral(".buono"));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QFile::remove(catalogPath);
        QFile::copy(catalogPath + QStringLiteral(".buono"), catalogPath);
        k.spoil();
        Catalog c;
        QString notice, error;
        ASSERT_TRUE(c.open(catalogPath, &notice, &error)) << error.toStdString();
        EXPECT_TRUE(notice.contains(QString::fromUtf8(k.said))) << notice.toStdString();
        EXPECT_TRUE(QFile::exists(catalogPath + QStringLiteral(".guasto")));
        EXPECT_TRUE(c.days(QStringLiteral("NORD")).empty());
        EXPECT_EQ(update(c).count(DayChange::New), 2);
    }
    // A sound catalogue opens without a notice.
    Catalog c;
    QString notice;
    ASSERT_TRUE(c.open(catalogPath, &notice));
    EXPECT_TRUE(notice.isEmpty());
}

// Two stations with days of the same dates: the catalogue keys days by
// station and date, each station named after its folder or as NAME=DIR.
TEST_F(ArchiveCatalogTest, TwoStations) {
    const QString south = env.dir() + QStringLiteral("/dati sud");
    writeDays(station, kFirst, 2);
    writeDays(south, kFirst.addDays(1), 2);
    const auto named = parseStation(QStringLiteral("SUD=") + south);
    const auto byFolder = parseStation(station + u'/');
    ASSERT_TRUE(named && byFolder);
    EXPECT_EQ(named->name, QStringLiteral("SUD"));
    EXPECT_EQ(byFolder->name, QStringLiteral("NORD"));
    EXPECT_FALSE(parseStation(QStringLiteral("=") + south));

    Catalog c;
    ASSERT_TRUE(c.open(catalogPath));
    EXPECT_EQ(update(c, {*byFolder, *named}).count(DayChange::New), 4);
    EXPECT_EQ(c.stations(), (QStringList{QStringLiteral("NORD"), QStringLiteral("SUD")}));
    const auto north = c.days(QStringLiteral("NORD")), sud = c.days(QStringLiteral("SUD"));
    ASSERT_EQ(north.size(), 2u);
    ASSERT_EQ(sud.size(), 2u);
    EXPECT_EQ(north[1].date, sud[0].date);
    EXPECT_NE(north[1].path, sud[0].path);
    // Updating one station leaves the other's days alone.
    QFile::remove(south + u'/' + dayName(kFirst.addDays(1)));
    update(c, {*byFolder});
    EXPECT_EQ(c.days(QStringLiteral("SUD")).at(0).state, DayState::Summarised);
}

// A day's summary exported to a small file and imported into another
// catalogue is the same as the one the update makes from the file; a file
// that is not a summary is refused by name, the others still imported.
TEST_F(ArchiveCatalogTest, ExportThenImport) {
    writeDays(station, kFirst, 2, kFirst.addDays(1));
    Catalog direct;
    ASSERT_TRUE(direct.open(catalogPath));
    update(direct);
    const QString out1 = env.dir() + QStringLiteral("/g1.sqlite"), out2 = env.dir() + QStringLiteral("/g2.sqlite");
    QString error;
    ASSERT_TRUE(exportDay(station + u'/' + dayName(kFirst), QStringLiteral("NORD"), out1, &error)) << error.toStdString();
    ASSERT_TRUE(exportDay(station + u'/' + dayName(kFirst.addDays(1)), QStringLiteral("NORD"), out2, &error));
    EXPECT_LT(QFileInfo(out1).size(), 200 * 1024);
    EXPECT_FALSE(QFile::exists(out1 + QStringLiteral("-wal")));
    EXPECT_FALSE(exportDay(env.dir() + QStringLiteral("/nessuno.txt"), QStringLiteral("NORD"), out1 + u'x', &error));
    EXPECT_FALSE(QFile::exists(out1 + u'x'));

    const QString notSummary = env.dir() + QStringLiteral("/altro.sqlite");
    QFile(notSummary).open(QIODevice::WriteOnly);
    Catalog imported;
    ASSERT_TRUE(imported.open(env.dir() + QStringLiteral("/centrale.sqlite")));
    const ImportReport r = importSummaries(imported, {out1, notSummary, out2});
    EXPECT_EQ(r.days, 2);
    ASSERT_EQ(r.failures.size(), 1);
    EXPECT_TRUE(r.failures[0].startsWith(notSummary));

    const auto a = direct.days(QStringLiteral("NORD"), {}, {}, true, true);
    const auto b = imported.days(QStringLiteral("NORD"), {}, {}, true, true);
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(a[i].date, b[i].date);
        EXPECT_EQ(a[i].path, b[i].path);
        EXPECT_EQ(a[i].file.tail, b[i].file.tail);
        EXPECT_EQ(a[i].blocks, b[i].blocks);
        EXPECT_EQ(a[i].slotBlocks, b[i].slotBlocks);
        for (size_t k = 0; k < a[i].levels.size(); ++k)
            if (!std::isnan(a[i].levels[k])) {
                EXPECT_DOUBLE_EQ(a[i].levels[k], b[i].levels[k]);
            }
        EXPECT_EQ(0, std::memcmp(a[i].spectrum.data(), b[i].spectrum.data(), a[i].spectrum.size() * sizeof(float)));
    }
}

}  // namespace
