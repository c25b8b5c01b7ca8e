// The day overview window: reading in a worker thread with progress, the
// report and the picture, a click that picks the block recorded at that
// time (its transform number and index entry), and the reading cancelled
// by a new one or by closing the window.
#include "overview/formgiornata.h"
#include "overview/spectrogramimage.h"
#include "overview/spectrogramview.h"
#include "test_overview_fixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

using namespace overviewtest;

class FormGiornataTest : public ::testing::Test {
protected:
    // 30 s, then a new recording an hour later for ten minutes: written once.
    static void SetUpTestSuite() {
        files = new QTemporaryDir;
        daygen::Plan p = plan(QTime(10, 0, 0), 630);
        p.gaps = {{30, 3600, true}};
        path = writeDay(files->path(), p);
    }
    static void TearDownTestSuite() { delete files; }
    void SetUp() override {
        form.resize(1500, 900);
        form.show();
    }
    void open(const QString& file) {
        QSignalSpy done(&form, &FormGiornata::letturaFinita);
        form.apriGiornata(file);
        EXPECT_TRUE(form.inLettura());
        ASSERT_TRUE(done.wait(60000));
        EXPECT_FALSE(form.inLettura());
    }
    // Presses the spectrogram in the pixel column that holds `ms`.
    int64_t pressAt(int64_t ms) {
        auto* view = findControl<SpectrogramView>(form, "Spettrogramma");
        const SpectrogramLayout l = SpectrogramLayout::forSize(view->image().size());
        const int x = l.plot.left() + int(ms * l.plot.width() / DaySummary::kDayMs);
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(x, l.plot.center().y()));
        return l.msAt(x);
    }

    static inline QTemporaryDir* files = nullptr;
    static inline QString path;
    TestEnvironment env{QLocale(QLocale::Italian, QLocale::Italy)};
    FormGiornata form;
};

TEST_F(FormGiornataTest, ReadsTheDayAndPicksBlocksByTime) {
    open(path);
    ASSERT_NE(form.riepilogo(), nullptr);
    EXPECT_EQ(form.windowTitle(), "Giornata - TERRAVIGIL2016-11-21.txt");
    EXPECT_TRUE(findControl<QPlainTextEdit>(form, "TRapporto")->toPlainText().contains("Registrazioni: 2"));
    auto* bar = findControl<QProgressBar>(form, "PBLettura");
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_FALSE(findControl<QPushButton>(form, "CAnnulla")->isEnabled());
    auto* view = findControl<SpectrogramView>(form, "Spettrogramma");
    EXPECT_EQ(view->image().size(), view->size());

    // In the second recording (11:00:30 to 11:10:30, one block a second,
    // blocks 31 on) entries run one ahead of transforms.
    QSignalSpy picked(&form, &FormGiornata::trasformataScelta);
    const int64_t at = pressAt(11 * 3600000LL + 5 * 60000);
    ASSERT_EQ(picked.count(), 1);
    const int expected = 31 + int((at - (11 * 3600000LL + 30000)) / 1000);
    EXPECT_EQ(picked[0][0].toInt(), expected);
    EXPECT_EQ(picked[0][1].toInt(), expected + 1);
    EXPECT_TRUE(findControl<QLabel>(form, "LStato")->text().startsWith(QString("Trasformata %1 ").arg(expected)));

    // Nothing was recorded at 03:30.
    pressAt(3 * 3600000LL + 1800000);
    EXPECT_EQ(picked.count(), 1);
    EXPECT_TRUE(findControl<QLabel>(form, "LStato")->text().startsWith("Nessun blocco registrato alle 03:"))
        << findControl<QLabel>(form, "LStato")->text().toStdString();

    // A new size draws the picture again at that size.
    form.resize(1000, 700);
    processEvents(50);
    EXPECT_EQ(view->image().size(), view->size());
}

TEST_F(FormGiornataTest, MissingFileSaysWhy) {
    open(env.dir() + "/TERRAVIGIL2016-1-1.txt");
    EXPECT_EQ(form.riepilogo(), nullptr);
    EXPECT_EQ(findControl<QLabel>(form, "LStato")->text(), "TERRAVIGIL2016-1-1.txt: file inesistente");
    EXPECT_TRUE(findControl<SpectrogramView>(form, "Spettrogramma")->image().isNull());
}

// A second file cancels the first reading: only the second one reports.
TEST_F(FormGiornataTest, NewReadingOrClosingCancelsTheRunningOne) {
    const QString other = writeDay(env.dir(), plan(QTime(8, 0, 0), 5), "TERRAVIGIL2016-11-22.txt");
    QSignalSpy done(&form, &FormGiornata::letturaFinita);
    form.apriGiornata(path);
    EXPECT_TRUE(findControl<QPushButton>(form, "CAnnulla")->isEnabled());
    form.apriGiornata(other);
    ASSERT_TRUE(done.wait(60000));
    processEvents(100);
    EXPECT_EQ(done.count(), 1);
    ASSERT_NE(form.riepilogo(), nullptr);
    EXPECT_EQ(form.riepilogo()->blocks.size(), 5u);

    // "Annulla" ends a reading with a result or with the word that it was cancelled.
    form.apriGiornata(path);
    QTest::mouseClick(findControl<QPushButton>(form, "CAnnulla"), Qt::LeftButton);
    ASSERT_TRUE(done.wait(60000));
    const QString state = findControl<QLabel>(form, "LStato")->text();
    EXPECT_TRUE(state.endsWith("lettura annullata") || state.startsWith("Fatto")) << state.toStdString();

    // Closing the window during a reading waits for the workers to stop.
    auto* closing = new FormGiornata;
    closing->apriGiornata(path);
    delete closing;
}

}  // namespace
