// The waterfall window: opened from the menu, fed by every block cycle
// whether open or not (not by redraws), a tone where the meter's bands name
// it, the click read-out, a pause drawn as a grey band, limits typed or
// automatic, and its span, limits and rows kept across closing and opening
// it again. Fake clock: one block every 0.8 s.
#include "testsupport.h"

#include "app/mainfrm.h"
#include "session/livesession.h"
#include "base/settings.h"
#include "live/metercontroller.h"
#include "signal/samplebuffer.h"
#include "signal/spectrumstore.h"
#include "livewindows/formcascata.h"
#include "waterfall/waterfallscale.h"
#include "livewindows/waterfallview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <memory>

namespace {

// Fixture for the window tests. `env` is declared before `w`, so the fake clock, locale and
// settings store exist before the main form is built and outlive it when the fixture is torn down.
class WaterfallWindow : public ::testing::Test {
protected:
    // Italian is the default locale, so typed limits and read-outs use a decimal comma. Use
    // WaterfallWindowC for the C locale.
    explicit WaterfallWindow(const QLocale& locale = QLocale(QLocale::Italian, QLocale::Italy))
        : env(locale), w(std::make_unique<mainfrm>()) {}

    // One block of a tone of m cycles, 0.8 s after the last one.
    void block(int m = 8, double amplitude = 200) {
        // The clock moves before the samples go in, so each block is stamped 0.8 s after the one
        // before. Without this, all blocks would fall into the same row.
        env.fake().clock = env.fake().clock.addMSecs(800);
        // There are 1024 samples of a sine with m whole cycles over the block, so the tone lands
        // on bin m. Samples are rounded to int16, and an amplitude of 200 stays well inside that
        // range.
        for (int i = 1; i <= 1024; ++i)
            Segnale().InserisciDatoSeriale(int16_t(std::lround(amplitude * std::sin(2 * M_PI * m * i / 1024.0))));
    }
    // Triggers the menu action the way a user would. The events must be processed before the form
    // can be peeked; callers check the result for null.
    FormCascata* open() {
        w->Cascata->trigger();
        processEvents();
        return w->formCascata.peek();
    }
    void close() {
        w->formCascata.close();
        processEvents();
    }
    // Span index 0 is the 10 min span, 1 the 1 h span (7.5 s rows) and 3 the 24 h span (3 min
    // rows), as in the history tests.
    const WaterfallRing& ring(int span = 0) { return w->session->waterfall.ring(span); }
    // Adds up the block counts of every row the ring holds. Gap rows, empty rows and held rows
    // count 0, so the sum equals the number of blocks fed in while they all still fit.
    int blocksShown(int span = 0) {
        int n = 0;
        for (int64_t s = ring(span).head() - ring(span).rows() + 1; s <= ring(span).head(); ++s) n += ring(span).blocks(s);
        return n;
    }
    // selectAll makes the typed text replace the box's content instead of adding to it. keyClicks
    // sends each character, so the box's edit handlers run as they would for real typing.
    static void typeInto(QLineEdit* box, const QString& text) {
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    TestEnvironment env;
    std::unique_ptr<mainfrm> w;
};

// Runs the same checks with a decimal point instead of a comma.
class WaterfallWindowC : public WaterfallWindow {
protected:
    WaterfallWindowC() : WaterfallWindow(QLocale::c()) {}
};

// The first pixel of the cell of bin `bin` in row `row` from the top,
// whatever the plot's size (the screen may cut the window).
QPoint cellPoint(const WaterfallPicture& picture, int row, int bin) {
    // Ceiling division gives the first pixel of a cell whatever the plot size. With 514 pixels for
    // 257 bins, bin 8 gives (8*514+256)/257 = 16, the left pixel of its two-pixel cell.
    const QRect p = picture.layout().plot;
    return {p.left() + (bin * p.width() + WaterfallRing::kBins - 1) / WaterfallRing::kBins,
            p.top() + (row * p.height() + WaterfallRing::kRows - 1) / WaterfallRing::kRows};
}

// The history is fed by blocks alone: three blocks arrive before any window exists and show up in
// both the 10 min and 24 h spans.
TEST_F(WaterfallWindow, EveryBlockCycleFeedsItOpenOrNotRedrawsDoNot) {
    for (int k = 0; k < 3; ++k) block();
    EXPECT_FALSE(w->formCascata.exists());
    EXPECT_EQ(blocksShown(), 3);
    EXPECT_EQ(blocksShown(3), 3);
    // A redraw of the spectrum ("Solo Punti ") runs the meters but is no block.
    QTest::mouseClick(findControl<QCheckBox>(*w, "CSoloP"), Qt::LeftButton);
    EXPECT_EQ(blocksShown(), 3);

    // A second trigger while the form is open must keep the same instance.
    FormCascata* f = open();
    ASSERT_NE(f, nullptr);
    w->Cascata->trigger();
    processEvents();
    EXPECT_EQ(w->formCascata.peek(), f) << "one instance";
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->isModal());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Cascata: spettro e bande nel tempo"));
    QImage img = f->PCascata->grab().toImage();
    // Row 0 holds the newest block. Row 10 lies before the first of the three blocks (2.4 s of
    // data), so it stays blank.
    EXPECT_NE(img.pixel(cellPoint(f->PCascata->picture(), 0, 50)), WaterfallPicture::kBlank.rgb());
    EXPECT_EQ(img.pixel(cellPoint(f->PCascata->picture(), 10, 50)), WaterfallPicture::kBlank.rgb()) << "before the first block";
    block();
    EXPECT_EQ(blocksShown(), 4);
}

// A tone of 8 cycles over 1024 samples falls on bin 8, whose 16 Hz lies in band index 1.
TEST_F(WaterfallWindow, AToneSitsWhereTheMeterBandsNameIt) {
    // 8 cycles a block: bin 8, 16 Hz as the meters count bins (2 Hz each), band "10-19 Hz".
    block(8);
    const float* power = ring().power(ring().head());
    ASSERT_NE(power, nullptr);
    EXPECT_EQ(std::max_element(power, power + WaterfallRing::kBins) - power, 8);
    const float* bands = ring().bands(ring().head());
    EXPECT_EQ(std::max_element(bands, bands + WaterfallRing::kBands) - bands, 1);
    // The ring stores the same numbers the meters and the spectrum store show, with no scaling of
    // its own.
    EXPECT_FLOAT_EQ(bands[1], float(w->session->meters.DammiVUmeterValue(1)));
    EXPECT_FLOAT_EQ(power[8], float(Spettro().value(8)));
}

// Checks the click read-out under the locale's separator. The pattern accepts any second from
// 15:04:40 to 15:04:49 and a level with one decimal place. Row 200 lies before the first block, so
// it must read as having no data.
void expectClickReadOut(FormCascata* f, QChar separator) {
    ASSERT_NE(f, nullptr);
    const WaterfallPicture& picture = f->PCascata->picture();
    EXPECT_EQ(f->LValore->text(), QStringLiteral("Premi sulla cascata per leggere ora, frequenza e livello"));
    QTest::mouseClick(f->PCascata, Qt::LeftButton, {}, cellPoint(picture, 0, 8));
    const QRegularExpression shape(QStringLiteral("^15:04:4\\d - 16 Hz: \\d+\\%1\\d dB$").arg(separator));
    EXPECT_TRUE(shape.match(f->LValore->text()).hasMatch()) << f->LValore->text().toStdString();
    QTest::mouseClick(f->PCascata, Qt::LeftButton, {}, cellPoint(picture, 200, 8));
    EXPECT_TRUE(f->LValore->text().endsWith(QStringLiteral(": nessun dato"))) << f->LValore->text().toStdString();
}

// The form is opened before the block so that the picture follows it live.
TEST_F(WaterfallWindow, ClickShowsTimeFrequencyAndLevelItalian) {
    FormCascata* f = open();
    block(8);
    expectClickReadOut(f, u',');
}

TEST_F(WaterfallWindowC, ClickShowsTimeFrequencyAndLevelC) {
    FormCascata* f = open();
    block(8);
    expectClickReadOut(f, u'.');
}

// Ten seconds pass with no block, then the window's timer fires. That is more than the 2 s after
// which the history marks rows as gaps, so the newest row becomes a gap and is drawn grey.
TEST_F(WaterfallWindow, APauseScrollsOnAsAGreyBand) {
    FormCascata* f = open();
    block();
    env.fake().clock = env.fake().clock.addSecs(10);
    emitTimeout(f->TimerCascata);
    const int64_t newest = ring().head();
    EXPECT_EQ(ring().kind(newest), WaterfallRing::Kind::Gap);
    QImage img = f->PCascata->grab().toImage();
    EXPECT_EQ(img.pixel(cellPoint(f->PCascata->picture(), 0, 25)), WaterfallPicture::kGap.rgb());
    // The next block opens a data row on top and pushes the gap rows down. The row that was newest
    // stays a gap.
    block();
    EXPECT_EQ(ring().kind(ring().head()), WaterfallRing::Kind::Data);
    EXPECT_EQ(ring().kind(newest), WaterfallRing::Kind::Gap);
    img = f->PCascata->grab().toImage();
    EXPECT_NE(img.pixel(cellPoint(f->PCascata->picture(), 0, 25)), WaterfallPicture::kGap.rgb());
    EXPECT_EQ(img.pixel(cellPoint(f->PCascata->picture(), 2, 25)), WaterfallPicture::kGap.rgb());
}

// While automatic, the boxes are read-only and show the fitted limits. Once unchecked, typed
// values drive the picture. An unreadable low box turns red and falls back to the automatic low,
// while a good high box still applies, as waterfall::limits does.
TEST_F(WaterfallWindow, LimitsAutomaticTypedOrUnusable) {
    FormCascata* f = open();
    for (int k = 0; k < 3; ++k) block();
    const DbScale fitted = waterfall::automaticScale(ring());
    // Automatic: the boxes show the limits in force and cannot be edited.
    EXPECT_TRUE(f->CLimitiAutomatici->isChecked());
    EXPECT_TRUE(f->TDbMin->isReadOnly());
    EXPECT_EQ(f->TDbMin->text(), waterfall::limitText(fitted.low));
    EXPECT_EQ(f->TDbMax->text(), waterfall::limitText(fitted.high));
    QTest::mouseClick(f->CLimitiAutomatici, Qt::LeftButton);
    EXPECT_FALSE(f->TDbMin->isReadOnly());
    typeInto(f->TDbMin, QStringLiteral("12,5"));
    typeInto(f->TDbMax, QStringLiteral("95"));
    EXPECT_EQ(f->PCascata->picture().scale().low, 12.5);
    EXPECT_EQ(f->PCascata->picture().scale().high, 95);
    typeInto(f->TDbMin, QStringLiteral("abc"));
    EXPECT_TRUE(f->TDbMin->styleSheet().contains(QStringLiteral("255,0,0")));
    EXPECT_TRUE(f->TDbMax->styleSheet().isEmpty());
    EXPECT_EQ(f->PCascata->picture().scale().low, fitted.low) << "the automatic limit stands in";
    EXPECT_EQ(f->PCascata->picture().scale().high, 95);
    // Back to automatic: the typed texts are kept for later, the boxes are usable again.
    QTest::mouseClick(f->CLimitiAutomatici, Qt::LeftButton);
    EXPECT_TRUE(f->TDbMin->styleSheet().isEmpty());
    EXPECT_EQ(f->TDbMin->text(), waterfall::limitText(fitted.low));
    QTest::mouseClick(f->CLimitiAutomatici, Qt::LeftButton);
    EXPECT_EQ(f->TDbMin->text(), QStringLiteral("abc"));
    EXPECT_EQ(f->TDbMax->text(), QStringLiteral("95"));
}

// Span index 1 has 7.5 s rows, so 12 blocks over 9.6 s fall into at most the two newest rows.
// Closing the window does not stop the history.
TEST_F(WaterfallWindow, ClosingAndOpeningAgainKeepsSpanLimitsAndRows) {
    FormCascata* f = open();
    f->CIntervallo->setCurrentIndex(1);
    QTest::mouseClick(f->CLimitiAutomatici, Qt::LeftButton);
    typeInto(f->TDbMin, QStringLiteral("20"));
    typeInto(f->TDbMax, QStringLiteral("95"));
    for (int k = 0; k < 12; ++k) block();
    const int64_t head = ring(1).head();
    EXPECT_EQ(ring(1).blocks(head) + ring(1).blocks(head - 1), 12) << "7.5 s rows";
    close();
    EXPECT_FALSE(w->formCascata.exists());
    block();
    EXPECT_EQ(blocksShown(1), 13) << "the history goes on without the window";

    f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->CIntervallo->currentText(), QStringLiteral("1 h"));
    EXPECT_FALSE(f->CLimitiAutomatici->isChecked());
    EXPECT_EQ(f->TDbMin->text(), QStringLiteral("20"));
    EXPECT_EQ(f->TDbMax->text(), QStringLiteral("95"));
    EXPECT_EQ(f->PCascata->picture().scale().low, 20);
    const QImage img = f->PCascata->grab().toImage();
    EXPECT_NE(img.pixel(cellPoint(f->PCascata->picture(), 0, 50)), WaterfallPicture::kBlank.rgb());
    EXPECT_NE(img.pixel(cellPoint(f->PCascata->picture(), 1, 50)), WaterfallPicture::kBlank.rgb());
    EXPECT_EQ(img.pixel(cellPoint(f->PCascata->picture(), 2, 50)), WaterfallPicture::kBlank.rgb());

    // The next start of the program reads them from the settings store.
    const QString section = QString::fromLatin1(kSection);
    // The 1 h span is stored as its minutes, and automatic mode as 0 or 1.
    EXPECT_EQ(GetSetting(section, QStringLiteral("CascataIntervallo")), QStringLiteral("60"));
    EXPECT_EQ(GetSetting(section, QStringLiteral("CascataLimitiAutomatici")), QStringLiteral("0"));
    // The old main form is destroyed before the new one is made, so only one exists at a time. The
    // new one starts an empty history but reads the span and limits from the settings store.
    w.reset();
    w = std::make_unique<mainfrm>();
    f = open();
    EXPECT_EQ(f->CIntervallo->currentIndex(), 1);
    EXPECT_EQ(f->TDbMax->text(), QStringLiteral("95"));
    EXPECT_TRUE(ring(1).empty()) << "a new run starts a new history";
}

// 45 minutes is not one of the spans and "forse" is not a flag, so the window falls back to the 10
// min span and automatic limits.
TEST_F(WaterfallWindow, StoredValuesThatCannotBeReadGiveTheDefaults) {
    const QString section = QString::fromLatin1(kSection);
    SaveSetting(section, QStringLiteral("CascataIntervallo"), QStringLiteral("45"));
    SaveSetting(section, QStringLiteral("CascataLimitiAutomatici"), QStringLiteral("forse"));
    FormCascata* f = open();
    EXPECT_EQ(f->CIntervallo->currentText(), QStringLiteral("10 min"));
    EXPECT_TRUE(f->CLimitiAutomatici->isChecked());
}

}  // namespace
