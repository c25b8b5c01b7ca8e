// The day overview window: reading in a worker thread with progress, the
// report and the picture, a click that picks the block recorded at that
// time (its transform number and index entry), the reading cancelled by a
// new one or by closing the window, the zoom by dragging, and the
// frequency and colour options.
#include "overviewwindow/formgiornata.h"
#include "overview/spectrogramimage.h"
#include "overviewwindow/spectrogramview.h"
#include "test_overview_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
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
    SpectrogramLayout layout() {
        auto* view = findControl<SpectrogramView>(form, "Spettrogramma");
        return SpectrogramLayout::forSize(view->image().size(), form.daMs(), form.aMs());
    }
    // Presses the spectrogram in the pixel column that holds `ms`.
    int64_t pressAt(int64_t ms) {
        const SpectrogramLayout l = layout();
        const int x = l.xAt(ms);
        QTest::mouseClick(findControl<SpectrogramView>(form, "Spettrogramma"), Qt::LeftButton, {}, QPoint(x, l.plot.center().y()));
        return l.msAt(x);
    }
    // Drags across the spectrogram from one time to another.
    void drag(int64_t fromMs, int64_t toMs) {
        auto* view = findControl<SpectrogramView>(form, "Spettrogramma");
        const SpectrogramLayout l = layout();
        const int y = l.plot.center().y();
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(l.xAt(fromMs), y));
        QTest::mouseMove(view, QPoint((l.xAt(fromMs) + l.xAt(toMs)) / 2, y));
        QTest::mouseMove(view, QPoint(l.xAt(toMs), y));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(l.xAt(toMs), y));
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

// A drag narrower than one pixel per block widens about its middle and is
// read again from the file: every pixel column of the second recording
// holds a block. A click still picks the block under it; a right click or
// "Giornata intera" go back to the 24 hours.
TEST_F(FormGiornataTest, DragZoomsDownToOnePixelPerBlock) {
    open(path);
    auto* whole = findControl<QPushButton>(form, "CGiornataIntera");
    EXPECT_FALSE(whole->isEnabled());
    QSignalSpy zoomed(&form, &FormGiornata::ingrandimentoFinito);
    const int64_t start = 11 * 3600000LL + 30000;  // the second recording, ten minutes
    const int columns = layout().plot.width();
    drag(start, start + 600000);  // 9 pixels, 600 blocks
    EXPECT_EQ(form.aMs() - form.daMs(), columns * 1000);
    EXPECT_NEAR(double(form.daMs() + form.aMs()) / 2, double(start + 300000), 2.0 * DaySummary::kDayMs / columns);
    ASSERT_TRUE(zoomed.wait(60000));
    EXPECT_TRUE(form.dettaglio());
    EXPECT_TRUE(whole->isEnabled());

    const SpectrogramLayout l = layout();
    const QImage image = findControl<SpectrogramView>(form, "Spettrogramma")->image();
    int filled = 0;
    for (int x = l.plot.left(); x <= l.plot.right(); ++x) {
        const int64_t ms = l.msAt(x);
        const bool blank = image.pixel(x, l.plot.center().y()) == kBlank.rgb();
        if (ms >= start + 1000 && ms < start + 599000) {
            EXPECT_FALSE(blank) << x;
        } else if (ms < start - 1000 || ms >= start + 601000) {
            EXPECT_TRUE(blank) << x;
        }
        filled += !blank;
    }
    EXPECT_NEAR(filled, 600, 2);

    QSignalSpy picked(&form, &FormGiornata::trasformataScelta);
    const int64_t at = pressAt(start + 200500);
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked[0][0].toInt(), 31 + int((at - start) / 1000));
    EXPECT_TRUE(form.dettaglio());

    QTest::mouseClick(findControl<SpectrogramView>(form, "Spettrogramma"), Qt::RightButton);
    EXPECT_EQ(form.daMs(), 0);
    EXPECT_EQ(form.aMs(), DaySummary::kDayMs);
    EXPECT_FALSE(whole->isEnabled());
    drag(start, start + 3600000);  // wider, but still finer than the summary's columns
    ASSERT_TRUE(zoomed.wait(60000));
    EXPECT_NEAR(double(form.aMs() - form.daMs()), 3600000.0, 2.0 * DaySummary::kDayMs / columns);
    QTest::mouseClick(whole, Qt::LeftButton);
    EXPECT_EQ(form.aMs() - form.daMs(), DaySummary::kDayMs);
    EXPECT_FALSE(form.dettaglio());
}

// 0-100 Hz moves the 50 Hz line to mid-plot; typed limits in the user's
// locale colour the picture, and text that is no number turns the boxes red.
TEST_F(FormGiornataTest, FrequencyRangeAndTypedColourLimits) {
    open(path);
    auto* view = findControl<SpectrogramView>(form, "Spettrogramma");
    const SpectrogramLayout l = layout();
    const int x = l.xAt(11 * 3600000LL + 300000);
    auto yAt = [&](double hz, double top) { return l.plot.top() + l.plot.height() - 1 - int(hz * l.plot.height() / top); };
    EXPECT_TRUE(findControl<QRadioButton>(form, "OptFreqTutte")->isChecked());
    QTest::mouseClick(findControl<QRadioButton>(form, "OptFreq100"), Qt::LeftButton);
    EXPECT_GT(qGray(view->image().pixel(x, yAt(50, 100))), qGray(view->image().pixel(x, yAt(30, 100))) + 60);

    auto* automatic = findControl<QCheckBox>(form, "CColoriAuto");
    auto* low = findControl<QLineEdit>(form, "TDbMin");
    auto* high = findControl<QLineEdit>(form, "TDbMax");
    EXPECT_FALSE(low->isEnabled());
    EXPECT_TRUE(low->text().endsWith(",0")) << low->text().toStdString();  // the automatic limits shown
    QTest::mouseClick(automatic, Qt::LeftButton);
    ASSERT_TRUE(low->isEnabled());
    low->setText("150,5");
    high->setText("160");
    emit high->editingFinished();
    for (double hz : {10.0, 50.0, 90.0}) EXPECT_EQ(view->image().pixel(x, yAt(hz, 100)), ColorMap::viridis().at(0)) << hz;
    // In the C locale the point is the decimal separator, and "150,5" is no number.
    QLocale::setDefault(QLocale::c());
    low->setText("150,5");
    emit low->editingFinished();
    EXPECT_FALSE(low->styleSheet().isEmpty());
    low->setText("150.5");
    emit low->editingFinished();
    EXPECT_TRUE(low->styleSheet().isEmpty());
    EXPECT_EQ(view->image().pixel(x, yAt(50, 100)), ColorMap::viridis().at(0));
    high->setText("abc");
    emit high->editingFinished();
    EXPECT_FALSE(high->styleSheet().isEmpty());
    EXPECT_GT(qGray(view->image().pixel(x, yAt(50, 100))), qGray(view->image().pixel(x, yAt(30, 100))) + 60);
    QTest::mouseClick(automatic, Qt::LeftButton);
    EXPECT_TRUE(high->styleSheet().isEmpty());
}

TEST_F(FormGiornataTest, MissingFileSaysWhy) {
    open(env.dir() + "/TERRAVIGIL2016-1-1.txt");
    EXPECT_EQ(form.riepilogo(), nullptr);
    EXPECT_EQ(findControl<QLabel>(form, "LStato")->text(), "TERRAVIGIL2016-1-1.txt: file inesistente");
    EXPECT_TRUE(findControl<SpectrogramView>(form, "Spettrogramma")->image().isNull());
}

// However long the reason, the window keeps its size; the whole text is in the tooltip.
TEST_F(FormGiornataTest, LongMessagesNeverResizeTheWindow) {
    const QSize size = form.size();
    const QSize minimum = form.minimumSizeHint();
    const QString name = "TERRAVIGIL" + QString(200, QChar('9')) + ".txt";
    open(env.dir() + "/" + name);
    form.grab();  // paint: the label elides as it is drawn
    EXPECT_EQ(form.size(), size);
    EXPECT_EQ(form.minimumSizeHint(), minimum);
    EXPECT_EQ(findControl<QLabel>(form, "LStato")->toolTip(), name + ": file inesistente");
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
