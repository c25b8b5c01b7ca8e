// What the overview hands out: the band series as CSV, the spectrogram
// picture, the report's numbers in the user's locale, and the command line
// with its exit codes and messages (in-process and as the built program).
#include "analysis/datachecker.h"
#include "overview/bandcsv.h"
#include "overview/dayreport.h"
#include "overview/giornatacli.h"
#include "overview/spectrogramimage.h"
#include "test_overview_fixture.h"

#include <QImage>
#include <QProcess>
#include <QTextStream>
#include <cstdlib>

namespace {

using namespace overviewtest;

class OverviewOutputTest : public ::testing::Test {
protected:
    TestEnvironment env{QLocale(QLocale::Italian, QLocale::Italy)};
    QString dir = env.dir();
};

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == sep)
            out.emplace_back();
        else
            out.back().push_back(c);
    }
    return out;
}

// Under the Italian locale the CSV still has decimal points and ISO times;
// its numbers read back exactly; a block that was not transformed leaves
// its cells empty; blocks past midnight carry the next date.
TEST_F(OverviewOutputTest, BandSeriesCsv) {
    const QString path = writeDay(dir, plan(QTime(23, 59, 57), 6));
    QList<QByteArray> lines = readLines(path);
    lines.removeAt(lineOf(lines, "#FINE TRASFORMATA 1 ") + 3);  // block 2 has 1023 samples
    writeLines(path, lines);
    DaySummaryOptions options;
    options.bands = *parseBands("0-10,45.5-55");
    const DaySummary s = summarizeDay(path, options);
    ASSERT_EQ(s.outcome, DaySummary::Outcome::Completed);

    const auto rows = split(bandCsv(s), '\n');
    ASSERT_EQ(rows.size(), 1 + 6 + 1u);  // header, blocks, nothing after the last line end
    EXPECT_EQ(rows[0], "data_ora,0-10 Hz,45.5-55 Hz");
    EXPECT_EQ(rows[2], "2016-11-21T23:59:59.00,,");
    const char* times[] = {"2016-11-21T23:59:58.00", nullptr, "2016-11-22T00:00:00.00", "2016-11-22T00:00:01.00",
                           "2016-11-22T00:00:02.00", "2016-11-22T00:00:03.00"};
    for (size_t k = 0; k < 6; ++k) {
        if (!times[k]) continue;
        const auto cells = split(rows[k + 1], ',');
        ASSERT_EQ(cells.size(), 3u) << rows[k + 1];
        EXPECT_EQ(cells[0], times[k]);
        for (size_t b = 0; b < 2; ++b) {
            EXPECT_EQ(cells[b + 1].find(','), std::string::npos);
            EXPECT_EQ(std::strtod(cells[b + 1].c_str(), nullptr), s.power(k, b)) << cells[b + 1];
        }
    }
    EXPECT_TRUE(rows.back().empty());

    // The cells the workers wrote ahead, in one chunk or in many, give the
    // text the summary's numbers give.
    DaySummary fromNumbers = s;
    fromNumbers.bandCells.clear();
    const std::string expected = bandCsv(fromNumbers);
    ASSERT_FALSE(s.bandCells.empty());
    EXPECT_EQ(bandCsv(s), expected);
    options.chunkBytes = 4096;
    options.threads = 2;
    const DaySummary chunked = summarizeDay(path, options);
    EXPECT_GT(chunked.bandCells.size(), 3u);
    EXPECT_EQ(bandCsv(chunked), expected);

    QString error;
    EXPECT_FALSE(writeBandCsv(s, dir + "/no/such/folder/out.csv", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(OverviewOutputTest, ReportFollowsTheLocale) {
    const DaySummary s = summarizeDay(writeDay(dir, plan(QTime(10, 0, 0), 60)));
    const QString it = dayReport(s);
    EXPECT_TRUE(it.contains("Copertura: 0,07 % delle 24 ore")) << it.toStdString();
    EXPECT_TRUE(it.contains("Frequenza di campionamento: 1024,0 campioni/s (dai tick dei blocchi)"));
    EXPECT_TRUE(it.contains("  1) inizio 10:00:00, fine 10:01:00: 60 blocchi da 1024 campioni"));
    EXPECT_TRUE(it.contains("Righe non valide: 0"));
    QLocale::setDefault(QLocale::c());
    EXPECT_TRUE(dayReport(s).contains("Copertura: 0.07 % delle 24 ore"));
}

// Holes of 1 and 1,5 s are no gaps between blocks, but their block lines'
// ticks lie 2 and 2,5 s apart: CheckDati counts them. The report gives
// both counts, CheckDati's as the data check finds it, and names both rules.
TEST_F(OverviewOutputTest, ReportGivesTheGapsOfBothRules) {
    daygen::Plan p = plan(QTime(10, 0, 0), 60);
    p.gaps = {{10, 1, false}, {20, 1.5, false}, {30, 5, false}, {40, 600, true}};
    const QString path = writeDay(dir, p);
    DaySummaryOptions options;
    options.sampleRate = 1024;  // the short holes would count into the rate found from the ticks
    const DaySummary s = summarizeDay(path, options);
    const DataChecker::Outcome check = DataChecker().check(path);
    EXPECT_EQ(s.gaps.size(), 2u);
    EXPECT_EQ(check.gaps, 4);
    EXPECT_EQ(s.tickJumps, check.gaps);
    const QString report = dayReport(s);
    EXPECT_TRUE(report.contains("Buchi oltre 1,8 s: 2, in tutto 605,0 s (dalla fine di un blocco all'inizio del "
                                "seguente, dagli orari dei blocchi)\n"))
        << report.toStdString();
    EXPECT_TRUE(report.contains("Salti per CheckDati: 4 (più di 1800 ms fra i Tick di due righe di fine "
                                "trasformata consecutive, durata del blocco compresa)\n"));
}

// A day at 64 samples per second in 64-sample blocks (bins of 1 Hz up to
// 32 Hz) with a 10 Hz tone, four hours from 06:00 with an hour lost.
class SpectrogramPictureTest : public OverviewOutputTest {
protected:
    void SetUp() override {
        daygen::Plan p = plan(QTime(6, 0, 0), 3 * 3600);
        p.signal.sampleRate = 64;
        p.signal.frequency = 10;
        p.signal.amplitude2 = 0;
        p.blockLength = 64;
        p.gaps = {{3600, 3600, false}};
        path = writeDay(dir, p);
        options.columns = layout.plot.width();
        options.rows = layout.plot.height();
        s = summarizeDay(path, options);
        ASSERT_EQ(s.outcome, DaySummary::Outcome::Completed);
        image = renderSpectrogram(s, size);
    }
    int xAt(double hours) const { return layout.plot.left() + int(hours / 24 * layout.plot.width()); }
    int yAt(double hz) const { return layout.plot.bottom() - int(hz / 32 * (layout.plot.height() - 1)); }

    const QSize size{400, 300};
    const SpectrogramLayout layout = SpectrogramLayout::forSize(size);
    DaySummaryOptions options;
    QString path;
    DaySummary s;
    QImage image;
};

TEST_F(SpectrogramPictureTest, ToneRowIsHotterAndGapIsBlank) {
    ASSERT_EQ(image.size(), size);
    EXPECT_EQ(s.spectrogram.rows, 33);  // one per bin, no more
    for (double hours : {6.5, 8.5, 9.5}) {
        const int x = xAt(hours);
        const int tone = qGray(image.pixel(x, yAt(10)));
        for (double hz : {2.0, 5.0, 15.0, 25.0, 30.0}) EXPECT_GT(tone, qGray(image.pixel(x, yAt(hz))) + 60) << hz;
    }
    // From 07:00 to 08:00 nothing arrived, nor before 06:00 or after 10:00.
    for (double hours : {3.0, 7.3, 7.7, 11.0})
        for (int y = layout.plot.top(); y <= layout.plot.bottom(); ++y)
            ASSERT_EQ(image.pixel(xAt(hours), y), kBlank.rgb()) << hours << " h, y " << y;
    // The coverage bar: green where blocks are, red over the gap.
    const int bar = layout.coverage.center().y();
    EXPECT_EQ(QColor(image.pixel(xAt(6.5), bar)), QColor(40, 160, 60));
    EXPECT_EQ(QColor(image.pixel(xAt(7.5), bar)), QColor(220, 40, 40));
    EXPECT_EQ(QColor(image.pixel(xAt(12), bar)), QColor(215, 215, 215));

    const QString png = dir + "/giornata.png";
    ASSERT_TRUE(writeSpectrogramPng(s, png, size));
    EXPECT_EQ(QImage(png).size(), size);
}

struct CliRun {
    int code;
    QString out, err;
};

CliRun cli(const QStringList& args) {
    CliRun r{};
    QTextStream out(&r.out), err(&r.err);
    r.code = giornata::run(args, out, err);
    return r;
}

TEST_F(OverviewOutputTest, CommandLineExitCodesAndMessages) {
    const QString day = writeDay(dir, plan(QTime(10, 0, 0), 20));
    QFile binary(dir + "/binary.txt");
    ASSERT_TRUE(binary.open(QIODevice::WriteOnly));
    binary.write(QByteArray(4096, '\0'));
    binary.close();

    struct Case {
        QStringList args;
        int code;
        const char* message;
    } cases[] = {
        {{dir + "/TERRAVIGIL2016-1-1.txt"}, giornata::Unusable, "TERRAVIGIL2016-1-1.txt: file inesistente"},
        {{binary.fileName()}, giornata::Unusable, "binary.txt: file binario"},
        {{dir}, giornata::Unusable, "cartella"},
        {{day, "--bands", "10-5"}, giornata::BadArguments, "--bands: banda \"10-5\": serve 0 <= DA < A"},
        {{day, "--bands", "0-10,abc"}, giornata::BadArguments, "--bands: banda \"abc\""},
        {{day, "--bands=0-10,"}, giornata::BadArguments, "--bands: banda \"\""},
        {{day, "--bands"}, giornata::BadArguments, "manca il valore di --bands"},
        {{day, "--rate", "0"}, giornata::BadArguments, "--rate"},
        {{day, "--pgn", "x.png"}, giornata::BadArguments, "opzione sconosciuta: --pgn"},
        {{day, day}, giornata::BadArguments, "un solo file"},
        {{}, giornata::BadArguments, "manca il file giornaliero"},
        {{day, "--csv", dir + "/none/out.csv"}, giornata::Unusable, "out.csv"},
        {{day, "--db-min", "40"}, giornata::BadArguments, "--db-min e --db-max vanno dati insieme"},
        {{day, "--db-min", "50", "--db-max", "40"}, giornata::BadArguments, "--db-min deve essere minore di --db-max"},
        {{day, "--db-min", "40,5", "--db-max", "60"}, giornata::BadArguments, "--db-min: serve un numero di dB"},
    };
    for (const Case& c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }

    // Typed limits under every power: the whole plot takes the map's top colour.
    const CliRun ok = cli({day, "--csv", dir + "/out.csv", "--png=" + dir + "/out.png", "--bands", "0-10,49-51",
                           "--db-min", "-20", "--db-max=-10.5"});
    EXPECT_EQ(ok.code, giornata::Done) << ok.err.toStdString();
    EXPECT_TRUE(ok.err.isEmpty());
    EXPECT_TRUE(ok.out.startsWith("Giornata TERRAVIGIL2016-11-21.txt del 21/11/2016\n")) << ok.out.toStdString();
    const QImage png(dir + "/out.png");
    EXPECT_EQ(png.size(), SpectrogramLayout::kDefaultSize);
    const SpectrogramLayout l = SpectrogramLayout::forSize(png.size());
    for (int y = l.plot.top(); y <= l.plot.bottom(); y += 5)
        ASSERT_EQ(png.pixel(l.xAt(10 * 3600000 + 10000), y), ColorMap::viridis().at(1)) << y;
    QFile csv(dir + "/out.csv");
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(csv.readLine(), "data_ora,0-10 Hz,49-51 Hz\n");
}

// The built program: no display needed, the reason on stderr.
TEST_F(OverviewOutputTest, InstalledProgram) {
    const QString day = writeDay(dir, plan(QTime(10, 0, 0), 5));
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.remove("DISPLAY");
    e.remove("WAYLAND_DISPLAY");
    e.remove("QT_QPA_PLATFORM");
    p.setProcessEnvironment(e);
    p.start(GIORNATA_EXE, {dir + "/missing.txt"});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(p.readAllStandardError().contains("missing.txt: file inesistente"));
    p.start(GIORNATA_EXE, {day, "--png", dir + "/day.png"});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(p.readAllStandardOutput().contains("Blocchi: 5, trasformati: 5"));
    EXPECT_EQ(QImage(dir + "/day.png").size(), SpectrogramLayout::kDefaultSize);
}

}  // namespace
