// The spectrum cycle, the spectrum and signal displays and the read-out in
// the main window: controls found by name, clicks through QTest, drawing
// seen through recording mirrors of the canvases.
#include "session/livesession.h"
#include "panels/canvaspanel.h"
#include "panels/generatorpanel.h"
#include "app/mainfrm.h"
#include "live/simulationcontroller.h"
#include "panels/playbackpanel.h"
#include "panels/serialpanel.h"
#include "panels/transformpanel.h"
#include "widgets/canvaswidget.h"
#include "signal/samplebuffer.h"
#include "signal/spectrumstore.h"
#include "live/spectrumcontroller.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using Op = RecordingCanvas::Op;

// Fixture that builds a fresh main window for each test and mirrors its "output" canvas into
// `spectrum` and its "ipplot" canvas into `signal`, so tests read back the draw operations instead
// of pixels.
class SpectrumView : public ::testing::Test {
protected:
    // Constructed before the window made in SetUp and destroyed after it, so the window lives
    // entirely inside the test environment.
    TestEnvironment env;
    std::unique_ptr<mainfrm> w;
    RecordingCanvas spectrum{{382, 251}, Qt::black, CanvasUnits::spectrum()};
    RecordingCanvas signal{{1340, 203}};

    void SetUp() override {
        w = std::make_unique<mainfrm>();
        w->canvases->output->canvas().setMirror(&spectrum);
        w->canvases->ipplot->canvas().setMirror(&signal);
    }
    void TearDown() override {
        w->canvases->output->canvas().setMirror(nullptr);
        w->canvases->ipplot->canvas().setMirror(nullptr);
        w.reset();
    }

    // Looks controls up by object name through findControl; T defaults to QWidget when only
    // visibility or enabled state is checked.
    template <typename T = QWidget>
    T* find(const char* name) { return findControl<T>(*w, name); }
    // Goes through a real mouse click, so the button's clicked handling runs as for a user; a
    // disabled button ignores it.
    void click(const char* name) { QTest::mouseClick(find<QAbstractButton>(name), Qt::LeftButton); }

    // A block of `amp` sin(2 pi m i / 1024), i = 1..1024; sample 0 stays 0.
    static void loadTone(int m, double amp) {
        for (int i = 1; i <= 1024; ++i) Segnale().ValoriCampioni[size_t(i)] = amp * std::sin(2 * M_PI * m * i / 1024.0);
    }
    // A cycle leaves "Command4" disabled (checked by the first test), so it is re-enabled first or
    // the click would do nothing.
    void runCycle() {
        find<QPushButton>("Command4")->setEnabled(true);
        click("Command4");
    }
    // Only operations after the canvas's last clear count, and the colour must match exactly, so
    // traces in other colours or from earlier drawings are left out.
    static std::vector<Op> lines(const RecordingCanvas& c, QColor color) {
        std::vector<Op> out;
        for (const Op& op : c.opsSinceClear())
            if (op.kind == Op::Line && op.color == color) out.push_back(op);
        return out;
    }
    // The list ends on a line break, so the split yields one empty last element after the real
    // lines.
    static QStringList textLines(QPlainTextEdit* e) {
        return e->toPlainText().split(QRegularExpression(QStringLiteral("\r?\n")));
    }
};

TEST_F(SpectrumView, CycleTransformsDrawsAndLeavesTheButtonsDisabled) {
    loadTone(10, 100.0);
    runCycle();
    // After a cycle, "Genera", the cycle button and "Command6" all stay disabled until something
    // enables them again.
    for (const char* b : {"btn_generate", "Command4", "Command6"}) EXPECT_FALSE(find(b)->isEnabled()) << b;
    EXPECT_TRUE(find("Label5")->isHidden());
    // The elapsed time is shown as whole digits followed by "uS", with nothing else in the label.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+uS$")).match(find<QLabel>("LElaborazione")->text()).hasMatch())
        << find<QLabel>("LElaborazione")->text().toStdString();

    // Peak of 512 * 100 at bin 10, squared; the box shows it rounded.
    EXPECT_NEAR(Spettro().value(10), 2621440000.0, 1e-3);
    // 51200 squared is 2621440000 exactly, so the rounded box text has no decimal part.
    EXPECT_EQ(find<QLineEdit>("TMaxValueFFT")->text(), QStringLiteral("2621440000"));
    EXPECT_NEAR(w->state.maxvaluefft, 2621440000.0, 1e-3);
    // A cycle sets every one of the store's kBins bins, not only the bins near the peak.
    for (int i = 0; i < SpectrumStore::kBins; ++i) ASSERT_TRUE(Spettro().hasValue(i));

    // Live colours: the trace is green and peaks at y = 70 over bin 10.
    const auto trace = lines(spectrum, QColor(0, 255, 0));
    // The i-th green segment ends at x = i, so trace[10] ends over bin 10; y = 70 is where this
    // peak lands in spectrum units.
    ASSERT_EQ(trace.size(), 257u);
    EXPECT_NEAR(trace[10].b.y(), 70.0, 1e-6);
    EXPECT_EQ(trace[10].b.x(), 10.0);

    // The block's last sample lands in entry 1024, which the transform leaves alone.
    const SpectrumController& s = *w->spectrum;
    // Set after the first cycle so that only the second cycle can carry it over: RealeFFT[1024]
    // keeps 77, its imaginary part is 0, and power entries 545 to 1024 stay 0.
    Segnale().ValoriCampioni[1024] = 77.0;
    runCycle();
    EXPECT_EQ(s.RealeFFT[1024], 77.0);
    EXPECT_EQ(s.ImmaginariaFFT[1024], 0.0);
    for (int i = 545; i <= 1024; ++i) EXPECT_EQ(s.SpettroValori[size_t(i)], 0.0);
}

TEST_F(SpectrumView, TextListsOfOutputAndInput) {
    // "Fase" keeps the spectrum as it is, so the list shows a value set here.
    find<QRadioButton>("Optphase")->setChecked(true);
    // Only bin 12 is set directly; bin 13 is never set and must still have no value after the
    // cycle.
    Spettro().set(12, 4567.25);
    Segnale().ValoriCampioni[3] = 2.5;
    find<QCheckBox>("CLogOutput")->setChecked(true);
    find<QCheckBox>("CLogInput")->setChecked(true);
    runCycle();
    QStringList out = textLines(find<QPlainTextEdit>("Text1"));
    ASSERT_EQ(out.size(), 1026);  // 1025 lines, each ended by a line break
    EXPECT_EQ(out.back(), QString());
    // Each line is "index)value" with the value in the test locale, so 4567.25 shows as "4567,25"
    // and an unset bin as "0".
    EXPECT_EQ(out[0], QStringLiteral("0)0"));
    EXPECT_EQ(out[12], QStringLiteral("12)4567,25"));
    for (int i = 545; i <= 1024; ++i) EXPECT_EQ(out[i], QString::number(i) + QStringLiteral(")0"));
    EXPECT_EQ(Spettro().value(12), 4567.25);
    EXPECT_FALSE(Spettro().hasValue(13));

    // The input list shows the samples of Segnale() in the same form: sample 3 set to 2.5 reads
    // "3)2,5", and untouched sample 1024 reads "1024)0".
    const QStringList in = textLines(find<QPlainTextEdit>("Text2"));
    ASSERT_EQ(in.size(), 1026);
    EXPECT_EQ(in[3], QStringLiteral("3)2,5"));
    EXPECT_EQ(in[1024], QStringLiteral("1024)0"));

    // Unchecked, the output list is emptied by the next cycle; the input list stays.
    find<QCheckBox>("CLogOutput")->setChecked(false);
    // With both boxes off, the next cycle empties only the output list; the input list keeps its
    // text from the earlier cycle.
    find<QCheckBox>("CLogInput")->setChecked(false);
    runCycle();
    EXPECT_TRUE(find<QPlainTextEdit>("Text1")->toPlainText().isEmpty());
    EXPECT_FALSE(find<QPlainTextEdit>("Text2")->toPlainText().isEmpty());
}

TEST_F(SpectrumView, WindowOptionsAreNeverApplied) {
    loadTone(7, 50.0);
    Segnale().ValoriCampioni[100] += 30;
    runCycle();
    // A copy taken by value, so later cycles cannot change the reference spectrum it is compared
    // against.
    const SpectrumStore plain = Spettro();
    for (const char* opt : {"Opthamm", "Opthann", "Optblack"}) {
        SCOPED_TRACE(opt);
        find<QRadioButton>(opt)->setChecked(true);
        runCycle();
        // Each of Hamming, Hanning and Blackman gives bins equal to the unwindowed run, bin by
        // bin.
        for (int i = 0; i < SpectrumStore::kBins; ++i) EXPECT_EQ(Spettro().value(i), plain.value(i)) << i;
    }
    EXPECT_TRUE(find("Frame7")->isHidden());
}

TEST_F(SpectrumView, ResetCancellaSoloPuntiAnd512) {
    loadTone(5, 10.0);
    runCycle();
    const double peak = Spettro().value(5);

    find<QPushButton>("Command5")->click();  // "RESET" is hidden
    // "Command5" zeroes both transform arrays but leaves the spectrum store alone, so bin 5 still
    // holds the saved peak.
    for (double v : w->spectrum->RealeFFT) ASSERT_EQ(v, 0.0);
    for (double v : w->spectrum->ImmaginariaFFT) ASSERT_EQ(v, 0.0);
    EXPECT_EQ(Spettro().value(5), peak);

    find<QPushButton>("Command1")->click();  // "Cancella"
    // With "CAssi" checked, "Cancella" draws 63 operations after its clear; unchecked, it draws
    // none, so those 63 come with that option.
    EXPECT_EQ(spectrum.opsSinceClear().size(), 63u);
    find<QCheckBox>("CAssi")->setChecked(false);
    find<QPushButton>("Command1")->click();
    EXPECT_TRUE(spectrum.opsSinceClear().empty());

    // "Solo Punti " redraws at once: stems, blue while "Genera" is disabled.
    click("CSoloP");
    // A stem is drawn for each of the 257 positions; its colour follows whether the session is
    // live, not the option itself.
    EXPECT_EQ(lines(spectrum, QColor(0, 0, 255)).size(), 257u);
    // After "Genera" is enabled again the same spectrum is drawn in gray.
    w->session->setLive(false);
    click("CSoloP");
    EXPECT_EQ(lines(spectrum, QColor(127, 127, 127)).size(), 257u);

    // Clicking "C512" switches the block to 512 samples, and clicking it again switches it back to
    // 1024.
    QCheckBox* c512 = find<QCheckBox>("C512");
    c512->click();
    EXPECT_EQ(Segnale().nsamples(), 512);
    c512->click();
    EXPECT_EQ(Segnale().nsamples(), 1024);
}

TEST_F(SpectrumView, FixedFullScaleFromTheBox) {
    for (int i = 0; i < SpectrumStore::kBins; ++i) Spettro().set(i, 0.0);
    Spettro().set(4, 5000.0);
    find<QRadioButton>("ValoreMAxFFT")->setChecked(true);
    // The box takes a comma decimal; after "Visualizza" it shows 10000.7 rounded to "10001", while
    // the state keeps the exact value.
    find<QLineEdit>("TMaxValueFFT")->setText(QStringLiteral("10000,7"));
    find<QPushButton>("Command2")->click();  // "Visualizza"
    EXPECT_EQ(find<QLineEdit>("TMaxValueFFT")->text(), QStringLiteral("10001"));
    EXPECT_DOUBLE_EQ(w->state.maxvaluefft, 10000.7);
    const auto trace = lines(spectrum, QColor(127, 127, 127));
    ASSERT_EQ(trace.size(), 257u);
    // Worked number: 1300/15 + 150 = 236.667, minus 166.667 × 5000/10000.7 = 83.328, gives y ≈
    // 153.339 for bin 4.
    EXPECT_NEAR(trace[4].b.y(), 1300.0 / 15 + 150 - 2500.0 / 15 * 5000 / 10000.7, 1e-9);
}

TEST_F(SpectrumView, ReadOutFollowsThePressAndHidesAfterThreeSeconds) {
    w->spectrum->SpettroValori[10] = 1234.5678;
    CanvasWidget* out = find<CanvasWidget>("output");
    QWidget* box = find("PInfo");
    QTimer* timer = w->TimerVisInfo;
    // The read-out timer is set to 3000 ms and stays idle until the first press.
    EXPECT_EQ(timer->interval(), 3000);
    EXPECT_FALSE(timer->isActive());

    // Canvas units are turned into pixels so the press lands at x = 10.4 units, between bins 10
    // and 11.
    const QPoint px = out->canvas().toPixel({10.4, 120}).toPoint();
    QTest::mouseClick(out, Qt::LeftButton, {}, px);
    EXPECT_FALSE(box->isHidden());
    EXPECT_EQ(find<QLabel>("LFrq")->text(), QStringLiteral("10,4"));
    // The frequency label shows the press x with a comma decimal, and the value label shows bin
    // 10's power to three decimals: 1234.5678 reads "1234,568".
    EXPECT_EQ(find<QLabel>("LValue")->text(), QStringLiteral("1234,568"));
    const QPointF unitsPress = out->canvas().fromPixel(px);
    // The box is placed 10 units right of the press and 50 units lower in y, both in canvas units.
    EXPECT_EQ(box->pos(), out->canvas().toPixel({unitsPress.x() + 10, unitsPress.y() - 50}).toPoint());
    EXPECT_TRUE(timer->isActive());

    // A second press restarts the three seconds and moves the box left of the pointer.
    processEvents(600);
    const QPoint far = out->canvas().toPixel({250, 100}).toPoint();
    QTest::mouseClick(out, Qt::RightButton, {}, far);
    EXPECT_GT(timer->remainingTime(), 2700);  // not restarted it would be at most 2400 plus slack
    // Worked number for the right-button press at x = 250: (250 − 35) × 44.707 / 15 = 640.80,
    // rounded to pixel 641.
    EXPECT_EQ(box->x(), int(std::lround((out->canvas().fromPixel(far).x() - 35) * 44.707 / 15)));

    // The tick hides the box and stops the timer (shortened here to keep the test fast).
    timer->setInterval(20);
    // This press restarts the timer with the new 20 ms interval, and the 200 ms wait lets its tick
    // run.
    QTest::mouseClick(out, Qt::LeftButton, {}, far);
    processEvents(200);
    EXPECT_TRUE(box->isHidden());
    EXPECT_FALSE(timer->isActive());
}

TEST_F(SpectrumView, LongReadOutValueStaysReadableInTheBox) {
    w->spectrum->SpettroValori[10] = 1097398190080.125;  // a full-scale tone's power
    CanvasWidget* out = find<CanvasWidget>("output");
    QTest::mouseClick(out, Qt::LeftButton, {}, out->canvas().toPixel({10.4, 120}).toPoint());
    auto* value = find<QLabel>("LValue");
    // The value label keeps the panel's font size and switches to exponent form so the text fits
    // the label's width; the full value, with a comma decimal, is kept in the tooltip.
    EXPECT_EQ(value->font().pointSizeF(), find("PInfo")->font().pointSizeF()) << "no smaller font";
    EXPECT_TRUE(value->text().contains(QStringLiteral("E+12"))) << value->text().toStdString();
    EXPECT_LE(value->fontMetrics().horizontalAdvance(value->text()), value->contentsRect().width());
    EXPECT_EQ(value->toolTip(), QStringLiteral("1097398190080,125"));
    EXPECT_TRUE(find("PInfo")->rect().contains(value->geometry()));
}

TEST_F(SpectrumView, GeneraInSerialModeRedrawsThePlot) {
    // "Genera" in serial mode takes the sampling rate from "txtsamp" and resets the amplitude from
    // 5 to 1.
    find<QLineEdit>("txtsamp")->setText(QStringLiteral("333"));
    Segnale().setAmplitude(5.0);
    w->simulation->generate();
    EXPECT_EQ(w->LMSG->text(), QStringLiteral("Acquisizione dati da seriale!"));
    EXPECT_EQ(Segnale().amplitude(), 1.0);
    EXPECT_EQ(Segnale().SamplingRate(), 333);
    EXPECT_TRUE(find("Command4")->isEnabled());
    ASSERT_FALSE(signal.ops().empty());
    EXPECT_EQ(signal.ops().back().kind, Op::Line);
    const auto ops = signal.opsSinceClear();
    // 1024 samples give 1023 segments, and a red zero line is drawn before them.
    ASSERT_EQ(ops.size(), 1u + 1023u);  // zero line and trace
    EXPECT_EQ(ops[0].color, QColor(255, 0, 0));
}

TEST_F(SpectrumView, EveryCompletedBlockIsPlottedAndTransformed) {
    find<QLineEdit>("TOffset")->setText(QStringLiteral("-225"));
    // The samples go in one at a time through the serial path; the 1024th completes a block, which
    // updates the labels, the plot and the spectrum.
    for (int i = 1; i <= 1024; ++i)
        Segnale().InserisciDatoSeriale(int16_t(std::lround(100 * std::sin(2 * M_PI * 20 * i / 1024.0))));
    // Labels show a sample minus the offset: 100 − (−225) = 325 and −100 + 225 = 125; 488.76 mV
    // shows as "0,489V" with three decimals.
    EXPECT_EQ(find<QLabel>("LMaxValueData")->text(), QStringLiteral("325"));
    EXPECT_EQ(find<QLabel>("LMinValueData")->text(), QStringLiteral("125"));
    EXPECT_EQ(find<QLineEdit>("TMaxValueRif")->text(), QStringLiteral("488,76"));  // 100 / 1023 * 5000
    EXPECT_EQ(find<QLabel>("LVLevel")->text(), QStringLiteral("0,489V"));
    EXPECT_EQ(lines(signal, QColor(128, 255, 128)).size(), 1023u);
    int peak = 0;
    // Scans bins 1 to 512 starting from bin 0, so the strictly largest bin wins; a 20-cycle tone
    // peaks at bin 20.
    for (int i = 1; i <= 512; ++i)
        if (Spettro().value(i) > Spettro().value(peak)) peak = i;
    EXPECT_EQ(peak, 20);
    EXPECT_NEAR(lines(spectrum, QColor(0, 255, 0))[20].b.y(), 70.0, 1e-6);
}

TEST_F(SpectrumView, SignalPlotControls) {
    loadTone(3, 30.0);
    Segnale().ValoriCampioni[50] = 40.0;
    // During playback the offset comes from the playback caption.
    w->state.STATOPlayBack = true;
    // The replay offset −300 differs from the box's −225, so the maximum label, 40 − (−300) = 340,
    // shows which offset was used.
    w->session->setReplayOffset(QStringLiteral("-300"));
    find<QLineEdit>("TOffset")->setText(QStringLiteral("-225"));
    click("CAutoScale");
    EXPECT_EQ(find<QLabel>("LMaxValueData")->text(), QStringLiteral("340"));
    ASSERT_FALSE(signal.ops().empty());
    EXPECT_EQ(signal.opsSinceClear().size(), 1024u);
    // The playback flag is cleared so that the redraws below use the "TOffset" box again.
    w->state.STATOPlayBack = false;

    // "mV" redraws nothing by itself; the next redraw uses the reference.
    signal.reset();
    // "Option1" only records the choice; nothing is drawn until the next redraw, here set off by
    // "cSoloPunti".
    click("Option1");
    EXPECT_TRUE(signal.ops().empty());
    find<QLineEdit>("TMaxValueRif")->setText(QStringLiteral("50"));
    click("cSoloPunti");
    // In mV the level shows the reference to two decimals, "50,00mV", while the reference box
    // keeps "50".
    EXPECT_EQ(find<QLabel>("LVLevel")->text(), QStringLiteral("50,00mV"));
    EXPECT_EQ(find<QLineEdit>("TMaxValueRif")->text(), QStringLiteral("50"));
    EXPECT_EQ(signal.ops().front().kind, Op::Clear);
    // Points mode draws one blue stem per sample, 1024 in all, against 1023 light green segments
    // in line mode.
    EXPECT_EQ(lines(signal, QColor(0, 0, 255)).size(), 1024u);
    EXPECT_TRUE(w->spectrum->signalPlot().SoloPunti);
    click("cSoloPunti");
    EXPECT_FALSE(w->spectrum->signalPlot().SoloPunti);
    EXPECT_EQ(lines(signal, QColor(128, 255, 128)).size(), 1023u);
}

}  // namespace
