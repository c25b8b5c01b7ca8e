// "Esporta miniSEED" in the Giornata window: the save dialog suggests the
// day's name, the export runs with its progress bar and says what it
// wrote; a cancelled dialog writes nothing; a failure shows a box.
#include "overviewwindow/formgiornata.h"
#include "overviewwindow/mseedexportbar.h"
#include "test_mseed_fixture.h"
#include "test_overview_fixture.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Each test gets a fresh temporary folder holding a 20-second day, and a shown FormGiornata whose
// export bar and button are found by object name. Members are built in declaration order and
// destroyed in reverse, so the window goes before the folder it reads from.
class MseedWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // At 1024 samples per second, 20 seconds give 20 blocks of 1024 samples, which is 20,480
        // samples, the count the label and readBack check for.
        day = overviewtest::writeDay(tmp.path(), overviewtest::plan(QTime(10, 0), 20));
        form.show();
        bar = findControl<MseedExportBar>(form, "EsportazioneMiniSEED");
        button = findControl<QPushButton>(form, "CEsportaMiniSEED");
    }
    // Clicks the button; waits for the export when one starts.
    void click() {
        // The spy is made before the click so it is already listening when the export starts. The
        // wait is skipped when no export is running, as after a cancelled dialog, because then no
        // finish signal would come.
        QSignalSpy done(bar, &MseedExportBar::esportazioneFinita);
        QTest::mouseClick(button, Qt::LeftButton);
        if (bar->inEsportazione()) {
            // An ASSERT in a void helper only leaves click(), not the test. The test goes on and
            // its later checks fail instead.
            ASSERT_TRUE(done.wait(60000));
        }
    }

    // Constructed first, so the window below is built under the Italian locale and the fake
    // platform answers its dialogs and boxes.
    TestEnvironment env{QLocale(QLocale::Italian, QLocale::Italy)};
    QTemporaryDir tmp;
    QString day;
    FormGiornata form;
    MseedExportBar* bar = nullptr;
    QPushButton* button = nullptr;
};

TEST_F(MseedWindow, ExportsTheOpenDayWithProgress) {
    EXPECT_EQ(button->text(), "Esporta miniSEED");
    // The button stays disabled until apriGiornata has opened a day.
    EXPECT_FALSE(button->isEnabled());  // no day yet
    form.apriGiornata(day);
    EXPECT_TRUE(button->isEnabled());
    const QString out = tmp.filePath("scelto.mseed");
    // The fake save dialog returns this path, and it records the name it was offered: the day's
    // name with .mseed in the same folder.
    env.fake().saveAnswer = out;
    auto* progress = findControl<QProgressBar>(form, "PBMiniSEED");
    // Records every value the bar takes, so the test can require one strictly between 0 and the
    // maximum, not just the final jump.
    QSignalSpy moved(progress, &QProgressBar::valueChanged);
    click();
    EXPECT_EQ(env.fake().saveSuggestions, QStringList{tmp.filePath("TERRAVIGIL2016-11-21.mseed")});
    ASSERT_NE(bar->risultato(), nullptr);
    EXPECT_EQ(bar->risultato()->outcome, MseedResult::Outcome::Done);
    EXPECT_EQ(progress->value(), progress->maximum());
    EXPECT_TRUE(std::any_of(moved.begin(), moved.end(), [&](const QList<QVariant>& v) {
        return v[0].toInt() > 0 && v[0].toInt() < progress->maximum();
    })) << "the bar shows the export's progress, not only its end";
    // The Italian locale groups thousands with a dot, so 20480 reads 20.480.
    EXPECT_EQ(findControl<QLabel>(form, "LMiniSEED")->text(), "Scritto scelto.mseed: 1 tracce, 20.480 campioni");
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(env.fake().boxes.empty());
    const auto traces = mseedtest::readBack(out);
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0].samples.size(), 20480u);
}

TEST_F(MseedWindow, ACancelledDialogWritesNothing) {
    form.apriGiornata(day);
    // An empty answer is how the fake reports a cancelled dialog.
    env.fake().saveAnswer.clear();
    click();
    EXPECT_FALSE(bar->inEsportazione());
    EXPECT_EQ(bar->risultato(), nullptr);
    EXPECT_EQ(QDir(tmp.path()).entryList({"*.mseed"}).size(), 0);
}

TEST_F(MseedWindow, ClosingTheWindowStopsTheExportAndLeavesNoFile) {
    // A 600-second day, long enough that the export is still under way right after the click.
    const QString longer = overviewtest::writeDay(tmp.path(), overviewtest::plan(QTime(10, 0), 600), "TERRAVIGIL2016-11-22.txt");
    // Made on the heap rather than using the fixture's form, so the test can delete it while the
    // worker runs.
    auto* window = new FormGiornata;
    window->apriGiornata(longer);
    auto* b = findControl<MseedExportBar>(*window, "EsportazioneMiniSEED");
    env.fake().saveAnswer = tmp.filePath("chiuso.mseed");
    QTest::mouseClick(findControl<QPushButton>(*window, "CEsportaMiniSEED"), Qt::LeftButton);
    EXPECT_TRUE(b->inEsportazione());
    delete window;  // waits for the worker, which stops at its next step
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("chiuso.mseed")));
    EXPECT_TRUE(env.fake().boxes.empty());
}

TEST_F(MseedWindow, AFailureShowsABox) {
    form.apriGiornata(day);
    // The folder "manca" is never created, so the export cannot write there.
    env.fake().saveAnswer = tmp.filePath("manca/x.mseed");
    click();
    ASSERT_EQ(env.fake().boxes.size(), 1u);
    EXPECT_EQ(env.fake().boxes[0].icon, Platform::Icon::Critical);
    EXPECT_EQ(env.fake().boxes[0].title, "Esporta miniSEED");
    EXPECT_TRUE(env.fake().boxes[0].text.startsWith(tmp.filePath("manca/x.mseed") + ": "));
    EXPECT_EQ(findControl<QProgressBar>(form, "PBMiniSEED")->value(), 0);
}

}  // namespace
