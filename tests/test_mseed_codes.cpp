// SEED codes: those SEED allows and those it refuses, the band code that
// follows the rate, the settings' section and its defaults, and the
// command line's --mseed, --codes and --reclen with their exit codes.
#include "mseed/mseedexport.h"
#include "test_mseed_fixture.h"
#include "test_overview_fixture.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {

using namespace mseedtest;

// Each valid text must parse and print back unchanged; each refused one must fail with a message
// that contains the listed part. The table covers network 1-2, station 1-5, location up to 2 with
// empty allowed, channel exactly 3, only uppercase A-Z and digits, and exactly four dot-separated
// fields.
TEST(SeedCodesText, AcceptsWhatSeedAllowsAndSaysWhatIsWrong) {
    TestEnvironment env;
    struct Case { const char* text; const char* refusal; };  // refusal: part of the message, "" when valid
    const Case cases[] = {
        {"XX.TRVG.00.GFZ", ""},
        {"IV.A..HHZ", ""},             // empty location
        {"I.ABCDE.99.G1Z", ""},
        {"XXX.TRVG.00.GFZ", "codice di rete \"XXX\" non valido: servono da 1 a 2 caratteri"},
        {".TRVG.00.GFZ", "codice di rete \"\" non valido"},
        {"XX.TERRAV.00.GFZ", "codice di stazione \"TERRAV\" non valido: servono da 1 a 5 caratteri"},
        {"XX.TRVG.000.GFZ", "codice di posizione \"000\" non valido: servono al massimo 2 caratteri"},
        {"XX.TRVG.00.GF", "codice di canale \"GF\" non valido: servono 3 caratteri"},
        {"XX.TRVG.00.", "manca il codice di canale"},
        {"xx.TRVG.00.GFZ", "codice di rete \"xx\" non valido: solo lettere maiuscole A-Z e cifre 0-9"},
        {"XX.TR-G.00.GFZ", "solo lettere maiuscole A-Z e cifre 0-9"},
        {"XX.TRÈG.00.GFZ", "solo lettere maiuscole"},
        {"XX.TRVG.00", "servono quattro codici separati da punti"},
        {"XX.TRVG.00.GFZ.X", "servono quattro codici separati da punti"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString why;
        const auto codes = seedcodes::parse(QString::fromUtf8(c.text), &why);
        // An empty refusal marks the valid cases.
        if (*c.refusal == 0) {
            ASSERT_TRUE(codes.has_value()) << why.toStdString();
            EXPECT_EQ(codes->text(), QString::fromUtf8(c.text));
        } else {
            EXPECT_FALSE(codes.has_value());
            // Only a fragment is matched, so the wording around it can change.
            EXPECT_TRUE(why.contains(QString::fromUtf8(c.refusal))) << why.toStdString();
        }
    }
}

// The first letter changes with the rate while F and Z stay the same; 1000 still gives G while
// 999.9 gives D, so that step lies at 1000, inclusive.
TEST(SeedCodesText, TheBandCodeFollowsTheRate) {
    const std::pair<double, const char*> cases[] = {
        {1280, "GFZ"}, {1000, "GFZ"}, {999.9, "DFZ"}, {250, "DFZ"}, {100, "EFZ"}, {20, "SFZ"}, {5, "MFZ"}, {1, "LFZ"}, {0.1, "VFZ"}};
    for (auto [rate, channel] : cases) EXPECT_EQ(seedcodes::channelForRate(rate), channel) << rate;
}

// TestEnvironment starts with empty settings, so fromSettings() returns the default SeedCodes, and
// an export with them writes one trace under XX.TRVG.00.GFZ.
TEST(SeedCodesSettings, DefaultsStoredValuesAndRefusedOnes) {
    TestEnvironment env;
    QTemporaryDir tmp;
    // Nothing stored: XX, TRVG, 00 and the channel from the rate.
    EXPECT_EQ(seedcodes::fromSettings(), SeedCodes());
    const QString day = overviewtest::writeDay(tmp.path(), overviewtest::plan(QTime(10, 0), 3));
    MseedOptions o;
    o.codes = seedcodes::fromSettings();
    const MseedResult r = exportMiniSeed(day, tmp.filePath("d.mseed"), o);
    ASSERT_EQ(r.outcome, MseedResult::Outcome::Done);
    EXPECT_EQ(r.codes.text(), "XX.TRVG.00.GFZ");
    ASSERT_EQ(readBack(tmp.filePath("d.mseed")).size(), 1u);
    EXPECT_EQ(readBack(tmp.filePath("d.mseed"))[0].id, "XX.TRVG.00.GFZ");

    // Stored in their own section of the settings file, Italian keys.
    QString why;
    // The empty location is written as an empty value and comes back empty.
    ASSERT_TRUE(seedcodes::saveToSettings(SeedCodes{"IV", "ROMA1", "", "EFN"}, &why)) << why.toStdString();
    QFile f(env.settingsPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    for (const char* line : {"[MiniSEED]", "Rete=IV", "Stazione=ROMA1", "Posizione=", "Canale=EFN"})
        EXPECT_TRUE(text.contains(line)) << line;
    EXPECT_EQ(seedcodes::fromSettings(), (SeedCodes{"IV", "ROMA1", "", "EFN"}));

    // Codes edited by hand into something SEED refuses: no file, the reason.
    ASSERT_TRUE(SaveSetting("MiniSEED", "Stazione", "roma"));
    o.codes = seedcodes::fromSettings();
    const MseedResult refused = exportMiniSeed(day, tmp.filePath("e.mseed"), o);
    EXPECT_EQ(refused.outcome, MseedResult::Outcome::BadCodes);
    EXPECT_EQ(refused.error, "codice di stazione \"roma\" non valido: solo lettere maiuscole A-Z e cifre 0-9");
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("e.mseed")));
}

// Runs the built executable with its own empty config folder, so the defaults apply unless --codes
// is given. Exit 0 prints the codes on standard output, 2 reports a bad option value and 1 an
// unusable input or output; the output file must exist only after exit 0.
TEST(SeedCodesCommandLine, OptionsAndExitCodes) {
    TestEnvironment env;
    QTemporaryDir tmp;
    const QString day = overviewtest::writeDay(tmp.path(), overviewtest::plan(QTime(10, 0), 5));
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("XDG_CONFIG_HOME", tmp.filePath("config"));  // its own, empty settings
    struct Case {
        QStringList args;
        int exit;
        const char* said;  // in its output (0) or its errors (1, 2)
    };
    const QString out = tmp.filePath("o.mseed");
    const Case cases[] = {
        {{day, "--mseed", out, "--codes", "IV.TERRA.01.GFN"}, 0, "Codici: IV.TERRA.01.GFN"},
        {{day, "--mseed", out, "--reclen", "512"}, 0, "Codici: XX.TRVG.00.GFZ"},
        {{day, "--mseed", out, "--codes", "IV.TERRA.1.gfn"}, 2, "--codes: codice di canale \"gfn\" non valido"},
        {{day, "--mseed", out, "--reclen", "1024"}, 2, "--reclen: 512 o 4096"},
        {{tmp.filePath("none.txt"), "--mseed", out}, 1, "file inesistente"},
        {{day, "--mseed", tmp.filePath("no/folder/o.mseed")}, 1, "no/folder/o.mseed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        // Removing the output first makes the existence check show this run alone.
        QFile::remove(out);
        QProcess p;
        p.setProcessEnvironment(e);
        p.start(GIORNATA_EXE, c.args);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), c.exit);
        const QString said = QString::fromUtf8(c.exit == 0 ? p.readAllStandardOutput() : p.readAllStandardError());
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.said))) << said.toStdString();
        EXPECT_EQ(QFileInfo::exists(out), c.exit == 0);
    }
    // The last good run asked for records of 512 bytes.
    QProcess p;
    p.setProcessEnvironment(e);
    p.start(GIORNATA_EXE, {day, "--mseed", out, "--reclen", "512"});
    ASSERT_TRUE(p.waitForFinished(60000));
    MSRecord* msr = nullptr;
    ASSERT_EQ(ms_readmsr(&msr, QFile::encodeName(out).constData(), 0, nullptr, nullptr, 1, 0, 0), MS_NOERROR);
    EXPECT_EQ(msr->reclen, 512);
    // Calling again with a null file name releases the reader's state and the record.
    ms_readmsr(&msr, nullptr, 0, nullptr, nullptr, 0, 0, 0);
}

}  // namespace
