// terravigil-archivio: exit codes and messages for bad arguments and
// unusable inputs and outputs, the table and files it writes, the export
// and import of summaries, in-process and as the built program.
#include "archive/archiviocli.h"
#include "test_archive_fixture.h"

#include <QImage>
#include <QProcess>
#include <QTextStream>

namespace {

using namespace archivetest;

class ArchiveCliTest : public ::testing::Test {
protected:
    // The Italian locale is what makes the table show "0,21 %" and dates as dd/MM/yyyy, so the
    // expected rows below depend on it.
    TestEnvironment env{QLocale(QLocale::Italian, QLocale::Italy)};
    QString dir = env.dir();
    QString station = dir + QStringLiteral("/NORD");
    // Hold only the output of the most recent run, since run clears them first.
    QString out, err;

    // The text streams are destroyed when run returns, and their destructors flush into out and
    // err, so both strings are complete when a test reads them.
    int run(const QStringList& args) {
        out.clear();
        err.clear();
        QTextStream o(&out), e(&err);
        return archivio::run(args, o, e);
    }
    QString file(const QString& name) const { return dir + u'/' + name; }
    // Returns an empty string when the file cannot be opened, so a missing output makes the count
    // or contains check fail rather than the test stop.
    static QString read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(ArchiveCliTest, BadArgumentsAndUnusableInputs) {
    writeDays(station, kFirst, 2);
    struct Case {
        QStringList args;
        int exit;
        const char* said;
    };
    // Argument errors exit 2, and inputs or outputs that cannot be used exit 1; an empty expected
    // message matches any err. "2,5" is refused even under the Italian locale, so numbers must be
    // given with a decimal point.
    const Case cases[] = {
        {{}, 2, "servono una CARTELLA o --catalog"},
        {{station, QStringLiteral("--bogus"), QStringLiteral("1")}, 2, "opzione sconosciuta: --bogus"},
        {{station, QStringLiteral("-x")}, 2, "opzione sconosciuta: -x"},
        {{station, QStringLiteral("--from")}, 2, "manca il valore di --from"},
        {{station, QStringLiteral("--from"), QStringLiteral("2016-13-01")}, 2, "--from: serve una data"},
        {{station, QStringLiteral("--from=2016-11-03"), QStringLiteral("--to=2016-11-01")}, 2, "--from è dopo --to"},
        {{station, QStringLiteral("--threshold"), QStringLiteral("0")}, 2, "--threshold"},
        {{station, QStringLiteral("--threshold"), QStringLiteral("2,5")}, 2, "--threshold"},
        {{station, QStringLiteral("--band"), QStringLiteral("5-15")}, 2, "--band"},
        {{QStringLiteral("=") + station}, 2, "serve NOME=CARTELLA"},
        {{QStringLiteral("--export"), station}, 2, "--export"},
        {{station, QStringLiteral("--station"), QStringLiteral("X")}, 2, "--station vale solo con --export"},
        {{station, dir + QStringLiteral("/manca")}, 1, "inesistente"},
        {{station, QStringLiteral("--catalog"), dir}, 1, ""},
        {{station, QStringLiteral("--days"), dir + QStringLiteral("/no/giorni.csv")}, 1, "giorni.csv"},
        {{station, QStringLiteral("--png"), dir + QStringLiteral("/no/t.png")}, 1, "t.png"},
        {{QStringLiteral("--export"), file(QStringLiteral("nessuno.txt")), file(QStringLiteral("r.sqlite"))}, 1, "nessuno.txt"},
        {{QStringLiteral("--import"), file(QStringLiteral("nessuno.sqlite")), QStringLiteral("--catalog"), file(QStringLiteral("c.sqlite"))}, 1, "nessuno.sqlite"},
        {{station, QStringLiteral("--threshold=2.5"), QStringLiteral("--band=20-30")}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        EXPECT_EQ(run(c.args), c.exit) << err.toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.said))) << err.toStdString();
        // Only argument errors must also print the usage line; a successful run must leave err
        // empty.
        if (c.exit == 2) {
            EXPECT_TRUE(err.contains(QStringLiteral("uso: terravigil-archivio")));
        }
        if (c.exit == 0) {
            EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        }
    }
    // A day file that cannot be summarised is named, and the exit says so.
    QFile bad(station + u'/' + dayName(kFirst.addDays(5)));
    // Three zero bytes under a day file's name, dated after the two real days: the run still
    // summarises the rest but exits 1, names the file in err and reports it as unreadable in the
    // table.
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("\0\0\0", 3);
    bad.close();
    EXPECT_EQ(run({station}), 1);
    EXPECT_TRUE(err.contains(bad.fileName()));
    EXPECT_TRUE(out.contains(QStringLiteral("illeggibile")));
}

// The table in the user's locale, the CSV files with decimal points, the
// trend picture; --from and --to choose the days; the catalogue lies in the
// first folder unless told.
TEST_F(ArchiveCliTest, TableAndFiles) {
    // Nine days with the tone on the ninth, 2016-11-09, so eight earlier days with data are
    // available for the anomaly rule's baseline.
    writeDays(station, kFirst, 9, kFirst.addDays(8));
    const QStringList args{station, QStringLiteral("--days"), file(QStringLiteral("g.csv")), QStringLiteral("--anomalies"),
                           file(QStringLiteral("a.csv")), QStringLiteral("--png"), file(QStringLiteral("t.png"))};
    ASSERT_EQ(run(args), 0) << err.toStdString();
    // Without --catalog the catalogue is made inside the first station folder.
    EXPECT_TRUE(QFile::exists(station + QStringLiteral("/archivio.sqlite")));
    EXPECT_TRUE(out.contains(QStringLiteral("letti 9 file \x28nuovi 9")));
    const QString row = QStringLiteral("NORD      09/11/2016     0,21 %      180      2         1");
    EXPECT_TRUE(out.contains(row)) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Anomalie: 1")));
    // Ten line ends: the header plus one row for each of the nine days.
    EXPECT_EQ(read(file(QStringLiteral("g.csv"))).count(u'\n'), 10);
    EXPECT_TRUE(read(file(QStringLiteral("g.csv"))).contains(QStringLiteral("NORD,2016-11-09,0.21,180,2,")));
    EXPECT_TRUE(read(file(QStringLiteral("a.csv"))).contains(QStringLiteral("\nNORD,2016-11-09,11:00,20-30 Hz,")));
    const QImage trend(file(QStringLiteral("t.png")));
    EXPECT_EQ(trend.size(), QSize(1600, 560));

    // The same catalogue is reused, so nothing is read again and all nine days count as unchanged
    // even though only two are chosen. g.csv then holds the header and the rows for 3 and 4
    // November.
    ASSERT_EQ(run({station, QStringLiteral("--from"), QStringLiteral("2016-11-03"), QStringLiteral("--to"),
                   QStringLiteral("2016-11-04"), QStringLiteral("--days"), file(QStringLiteral("g.csv"))}), 0);
    EXPECT_TRUE(out.contains(QStringLiteral("letti 0 file (nuovi 0, cresciuti 0, cambiati 0), invariati 9")));
    EXPECT_EQ(read(file(QStringLiteral("g.csv"))).count(u'\n'), 3);
    EXPECT_FALSE(out.contains(QStringLiteral("02/11/2016")));
    EXPECT_TRUE(out.contains(QStringLiteral("04/11/2016")));
}

// Summaries made one file at a time (as a batch scheduler runs them) and
// imported into a catalogue give the same table as an update.
TEST_F(ArchiveCliTest, ExportAndImport) {
    // Eight days with the tone on the last, so it still has seven earlier days for its baseline
    // and exactly one anomaly is expected.
    writeDays(station, kFirst, 8, kFirst.addDays(7));
    QStringList summaries;
    for (int i = 0; i < 8; ++i) {
        const QString s = file(QStringLiteral("r%1.sqlite").arg(i));
        ASSERT_EQ(run({QStringLiteral("--export"), station + u'/' + dayName(kFirst.addDays(i)), s}), 0) << err.toStdString();
        summaries << s;
    }
    ASSERT_EQ(run(QStringList{QStringLiteral("--import")} + summaries +
                  QStringList{QStringLiteral("--catalog"), file(QStringLiteral("c.sqlite"))}), 0) << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Importati 8 giorni.")));
    // Only the part from the "Stazione" header on is compared, because the lines before it report
    // an import in one run and an update in the other.
    const QString imported = out.mid(out.indexOf(QStringLiteral("Stazione")));
    ASSERT_EQ(run({station}), 0);
    EXPECT_EQ(out.mid(out.indexOf(QStringLiteral("Stazione"))), imported);
    EXPECT_TRUE(imported.contains(QStringLiteral("Anomalie: 1")));
}

TEST_F(ArchiveCliTest, BuiltProgram) {
    writeDays(station, kFirst, 2);
    QProcess p;
    // The station is given as NAME=DIR, so the table must show the name OVEST rather than the
    // folder's name NORD.
    p.start(QStringLiteral(ARCHIVIO_EXE), {QStringLiteral("OVEST=") + station, QStringLiteral("--catalog"), file(QStringLiteral("c.sqlite"))});
    // The program gets up to 60 seconds to finish before the test fails.
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("OVEST"))) << text.toStdString();
    // The same QProcess is started again once the first run has finished; an unknown option must
    // end the built program with exit code 2.
    p.start(QStringLiteral(ARCHIVIO_EXE), {QStringLiteral("--nulla")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 2);
}

}  // namespace
