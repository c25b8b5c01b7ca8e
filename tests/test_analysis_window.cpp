// The analysis window through its controls: stored settings, "Load", the
// transform steps with their timer, the labels, the signal plot, the
// read-out and the navigation, over day files in DATA written by the
// recorder's writer or the day generator.
#include "base/settings.h"
#include "widgets/widgets.h"
#include "daygen/daygenerator.h"
#include "overviewwindow/formgiornata.h"
#include "test_analysis_fixture.h"
#include "test_analysis_window_fixture.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cmath>

namespace {

using Op = RecordingCanvas::Op;

class AnalysisWindow : public AnalysisWindowTest {
protected:
    AnalysisWindow() : AnalysisWindowTest(&FormAnalisi::ipplot, {1352, 203}) {}
    RecordingCanvas& signal = mirror;

    QString dayPath(const QString& name = "TERRAVIGIL2016-11-10.txt") { return env.dir() + "/DATA/" + name; }
    void click(const char* name) { QTest::mouseClick(find<QAbstractButton>(name), Qt::LeftButton); }
    void type(const char* name, const QString& t) { find<QLineEdit>(name)->setText(t); }
    QString stored(const char* key) { return GetSetting(QString::fromLatin1(kSection), key, "<none>"); }

    // n blocks of 1024 samples, block k holding the value k, one second each.
    void blocks(int n) {
        DayBuilder b(dayPath());
        b.start(QTime(10, 0, 0));
        for (int k = 1; k <= n; ++k) b.fill(1024, k).block(k, QString("10:00:%1:0").arg(k, 2, 10, QChar('0')));
        b.end(QTime(10, 0, n));
    }
};

TEST_F(AnalysisWindow, DefaultsFromAnEmptyStoreAndWrittenBack) {
    EXPECT_EQ(w->windowTitle(), "Analisi-Terravigil (c) Progetto Terravigil V0.1");
    struct { const char* name; const char* text; const char* key; } fields[] = {
        {"TMaxValueFFT", "1000000", "MAXVALUEANALISI"}, {"TElementiSerie", "10", "TElementiSerie"},
        {"TPassoSerie", "3", "TPassoSerie"}, {"TSecondiAggData", "60", "TSecondiAggData"},
        {"TFile", "TERRAVIGIL2016-11-10.txt", "TFileANALISI"},
    };
    for (const auto& f : fields) {
        EXPECT_EQ(text(f.name), f.text) << f.name;
        EXPECT_EQ(stored(f.key), f.text) << f.key;
    }
    EXPECT_EQ(text("TN"), "1024");
    EXPECT_TRUE(find<QRadioButton>("CAutoscaleFFT")->isChecked());
    EXPECT_TRUE(find<QRadioButton>("Option3")->isChecked());
    EXPECT_TRUE(find<QRadioButton>("OElem_1")->isChecked());
    for (const char* off : {"CPARTI", "CSTOP", "Command22"}) EXPECT_FALSE(find(off)->isEnabled()) << off;
    EXPECT_EQ(text("TPrecisione"), "--");
    EXPECT_EQ(text("LFreq_31"), "0.0");
    EXPECT_EQ(find<ShapeWidget>("SCol_6")->fillColor(), QColor(0, 0, 255));
    EXPECT_EQ(find<ShapeWidget>("SCol_31")->fillColor(), QColor(0, 0, 64));
    EXPECT_TRUE(find("PInfo")->isHidden());
    EXPECT_EQ(find<QTimer>("TimerPlay")->interval(), 500);
    EXPECT_FALSE(find<QTimer>("TimerPlay")->isActive());
    EXPECT_EQ(st().BandaVisibile[1024], true);

    // Every edit is stored at once; only "ValMax" stores its choice, and a
    // later "Autoscale" leaves the stored True.
    type("TFile", "TERRAVIGIL2017-1-2.txt");
    EXPECT_EQ(stored("TFileANALISI"), "TERRAVIGIL2017-1-2.txt");
    EXPECT_EQ(stored("ValoreMAxFFT"), "<none>");
    click("ValoreMAxFFT");
    EXPECT_EQ(stored("ValoreMAxFFT"), "True");
    click("CAutoscaleFFT");
    EXPECT_EQ(stored("ValoreMAxFFT"), "True");
    reopen();
    EXPECT_TRUE(find<QRadioButton>("ValoreMAxFFT")->isChecked());
    EXPECT_EQ(text("TFile"), "TERRAVIGIL2017-1-2.txt");
}

// Three transforms of one recording: three blocks counted, entries 1..3 at
// the blocks' first samples, 4 at the end line, 5 at the end of the file.
TEST_F(AnalysisWindow, LoadIndexesTheDay) {
    daygen::Plan plan;
    plan.start = QDateTime(QDate(2016, 11, 10), QTime(15, 4, 47));
    plan.signal.sampleRate = 1024;
    plan.seconds = 3;
    ASSERT_TRUE(daygen::write(dayPath(), plan));
    click("Command5");
    EXPECT_EQ(text("Ltrasformate"), "3");
    EXPECT_EQ(text("LtrasformateAnalizzate"), "0");
    EXPECT_EQ(text("LOrarioInizio"), " 15:04:47");
    EXPECT_EQ(text("LOrarioFine"), " 15:04:50");
    EXPECT_EQ(text("LOrario"), "00:00:00");
    EXPECT_TRUE(st().SaltaDisegno);
    EXPECT_TRUE(find("CPARTI")->isEnabled());
    EXPECT_TRUE(find("Command22")->isEnabled());
    EXPECT_FALSE(ctl().FileAperto());  // "Load" has its own handle
    const DayIndex& index = ctl().index();
    ASSERT_EQ(index.entryCount(), 6);
    QFile f(dayPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(index.entry(1), bytes.indexOf('\n') + 1);
    EXPECT_EQ(index.entry(4), bytes.indexOf("#FINE REGISTRAZIONE"));
    EXPECT_EQ(index.entry(5), bytes.size());

    type("TFile", "nessuno.txt");
    click("Command5");
    ASSERT_EQ(env.fake().boxes.size(), 1u);
    EXPECT_EQ(env.fake().boxes[0].title, "File inesistente");
    EXPECT_EQ(env.fake().boxes[0].text, "File inesistente, scegli un altra data");
    EXPECT_EQ(env.fake().boxes[0].icon, Platform::Icon::Critical);
    EXPECT_EQ(text("Ltrasformate"), "0");
    EXPECT_TRUE(find("CPARTI")->isEnabled());
}

// GO, the timer, the time shown one call late, the counters, STOP, the
// speed bar, and the end of the file restarting the day.
TEST_F(AnalysisWindow, SteppingThroughTheDay) {
    blocks(3);
    click("Command5");
    click("CPARTI");
    EXPECT_TRUE(w->TimerPlay->isActive());
    EXPECT_TRUE(find("CSTOP")->isEnabled());
    EXPECT_TRUE(ctl().FileAperto());
    EXPECT_EQ(text("LOrario"), "00:00:00");
    EXPECT_EQ(text("LtrasformateAnalizzate"), "1");
    EXPECT_EQ(st().Campioni[0], 1);
    EXPECT_TRUE(QRegularExpression("^\\d+uS$").match(text("LElaborazione")).hasMatch()) << text("LElaborazione").toStdString();
    click("CSTOP");
    EXPECT_FALSE(w->TimerPlay->isActive());

    click("Command16");
    EXPECT_EQ(text("LOrario"), "10:00:01:0");
    EXPECT_EQ(text("Ltrasformate"), "4");  // keeps counting the block lines read
    EXPECT_EQ(st().Campioni[0], 2);
    click("Command5");  // a second "Load" reads with its own handle
    EXPECT_TRUE(ctl().FileAperto());
    EXPECT_EQ(text("LtrasformateAnalizzate"), "0");
    click("Command16");
    click("CPARTI");  // block 3's line, the end line, the end of the file
    EXPECT_FALSE(w->TimerPlay->isActive());
    EXPECT_FALSE(ctl().FileAperto());
    EXPECT_EQ(text("LOrario"), "10:00:03:0");
    EXPECT_EQ(text("LOrarioFine"), " 10:00:03");
    EXPECT_EQ(text("LtrasformateAnalizzate"), "2");
    EXPECT_EQ(st().Campioni[0], 3);  // the last block, processed once more
    EXPECT_TRUE(st().CancellaGrafico);
    click("CPARTI");
    EXPECT_EQ(st().Campioni[0], 1);

    struct { const char* button; int value; int interval; } speeds[] = {
        {"Command18", 500, 10}, {"Command10", 250, 260}, {"Command9", 10, 500}};
    for (const auto& s : speeds) {
        click(s.button);
        EXPECT_EQ(find<QScrollBar>("HScroll1")->value(), s.value);
        EXPECT_EQ(w->TimerPlay->interval(), s.interval);
    }
    find<QScrollBar>("HScroll1")->setValue(400);
    EXPECT_EQ(w->TimerPlay->interval(), 110);

    // The timer drives steps on its own.
    click("Command18");
    const QString before = text("LtrasformateAnalizzate");
    processEvents(60);
    EXPECT_NE(text("LtrasformateAnalizzate"), before);
}

TEST_F(AnalysisWindow, MissingFileStopsTheTimerButTheStepGoesOn) {
    click("Command5");  // the missing file's message, and "GO" enabled all the same
    click("CPARTI");
    ASSERT_EQ(env.fake().boxes.size(), 2u);
    EXPECT_EQ(env.fake().boxes[1].title, "File inesistente");
    EXPECT_EQ(env.fake().boxes[1].text, "File inesistente, scegli un altra data");
    EXPECT_FALSE(w->TimerPlay->isActive());
    EXPECT_EQ(text("LtrasformateAnalizzate"), "1");
}

// The offset typed in the box, Int towards minus infinity, in both locales;
// junk keeps the last number and turns the box red.
TEST_F(AnalysisWindow, OffsetAddedToEverySample) {
    blocks(4);
    struct { QLocale locale; const char* offset; int first; } cases[] = {
        {QLocale(QLocale::Italian, QLocale::Italy), "-2,5", -2}, {QLocale::c(), "-2.5", -1}, {QLocale::c(), "x", 0}};
    for (const auto& c : cases) {
        QLocale::setDefault(c.locale);
        type("TNuovoOffSet", c.offset);
        click("Command16");
        EXPECT_EQ(st().Campioni[0], c.first) << c.offset;
        EXPECT_EQ(st().Campioni[1023], c.first) << c.offset;
    }
    EXPECT_FALSE(find("TNuovoOffSet")->styleSheet().isEmpty());
}

// The new offset centres the block read on zero: entries 1..n, entry n one
// past the block (0 in the first block since the window opened).
TEST_F(AnalysisWindow, NuovoOffsetCentresTheBlock) {
    for (const auto& [field, expected] : {std::pair{"-500", "-500"}, std::pair{"0", "-350"}}) {
        QFile::remove(dayPath());
        std::vector<int> ramp300;
        for (int i = 0; i < 1024; ++i) ramp300.push_back(300 + int(std::lround(400.0 * i / 1023)));
        { DayBuilder(dayPath()).samples(ramp300).samples(ramp300); }
        reopen();
        type("TNuovoOffSet", field);
        click("Command8");  // "Nuovo Offset"
        EXPECT_TRUE(st().RichiestaOffset);
        click("Command16");
        EXPECT_EQ(text("TNuovoOffSet"), expected) << field;
        EXPECT_FALSE(st().RichiestaOffset);
        // Asked once; the next block is read with it.
        click("Command16");
        EXPECT_EQ(text("TNuovoOffSet"), expected) << field;
        EXPECT_EQ(st().Campioni[0], 300 + QString(expected).toInt()) << field;
    }
}

TEST_F(AnalysisWindow, PrecisionAndBandLabels) {
    blocks(4);
    struct { QLocale locale; const char* tn; const char* precision; const char* first; const char* tenth; } cases[] = {
        {QLocale(QLocale::Italian, QLocale::Italy), "1024", "1", "1,00", "10,00"},
        {QLocale(QLocale::Italian, QLocale::Italy), "2048", "0,5", "0,50", "5,00"},
        {QLocale::c(), "1024", "1", "1.00", "10.00"},
        {QLocale::c(), "2048", "0.5", "0.50", "5.00"},
    };
    for (const auto& c : cases) {
        QLocale::setDefault(c.locale);
        type("TN", c.tn);
        click("Command16");
        EXPECT_EQ(text("TPrecisione"), c.precision);
        EXPECT_EQ(text("LFreq_0"), c.first);
        EXPECT_EQ(text("LFreq_9"), c.tenth);
    }
    type("TElementiSerie", "40");
    click("Command16");
    EXPECT_EQ(text("TElementiSerie"), "32");
    EXPECT_EQ(stored("TElementiSerie"), "32");
    EXPECT_FALSE(find("LFreq_31")->isHidden());

    type("TElementiSerie", "5");
    st().BandaVisibile[2] = false;
    click("Command16");
    for (int k = 0; k < 32; ++k) {
        const QByteArray l = "LFreq_" + QByteArray::number(k), s = "SCol_" + QByteArray::number(k);
        EXPECT_EQ(find(l)->isHidden(), k >= 5) << k;
        EXPECT_EQ(find(s)->isHidden(), k >= 5 || k == 2) << k;
    }
}

// A cosine of exactly 3 cycles of amplitude A: (A N / 2)^2 at bins 3 and
// N - 3, next to nothing elsewhere, at two lengths.
TEST_F(AnalysisWindow, CosinePowerAtBinsThreeAndNMinusThree) {
    const double a = 1000;
    for (int n : {1024, 4096}) {
        QFile::remove(dayPath());
        std::vector<int> cosine;
        for (int i = 0; i < n; ++i) cosine.push_back(int(std::lround(a * std::cos(2 * M_PI * 3 * i / n))));
        { DayBuilder(dayPath()).samples(cosine); }
        reopen();
        type("TN", QString::number(n));
        click("Command16");
        const double peak = std::pow(a * n / 2, 2);
        EXPECT_NEAR(st().Potenza[3], peak, peak * 1e-4) << n;
        EXPECT_NEAR(st().Potenza[size_t(n - 3)], peak, peak * 1e-4) << n;
        for (int k : {0, 1, 2, 4, 100, n / 2, n - 4})
            EXPECT_LT(st().Potenza[size_t(k)], peak * 1e-6) << n << " bin " << k;
    }
}

// TN takes only the powers of two 512..16384; anything else turns it red
// and the step keeps the last valid length.
TEST_F(AnalysisWindow, BlockLengthAndSignalPlot) {
    blocks(20);
    for (const char* junk : {"1000", "abc", "256", "32768", ""}) {
        type("TN", junk);
        EXPECT_FALSE(find("TN")->styleSheet().isEmpty()) << junk;
        click("Command16");
        EXPECT_EQ(st().NElementi, 1024) << junk;
    }
    click("OElem_3");
    EXPECT_EQ(text("TN"), "4096");
    EXPECT_TRUE(find("TN")->styleSheet().isEmpty());
    signal.reset();
    click("Command16");
    EXPECT_EQ(st().NElementi, 4096);
    // Four blocks of values 6..9 (the offset box is 0): the full scale is 9.
    EXPECT_EQ(text("LMaxValueData"), "9");
    EXPECT_EQ(text("LMinValueData"), "0");
    const std::vector<Op> ops = signal.opsSinceClear();
    ASSERT_EQ(ops.size(), 1u + 4095u);  // zero line, then one segment per sample 1..4095
    EXPECT_EQ(ops[0].color, QColor(255, 0, 0));
    const float s = 2.62f * 512 / 4096;
    EXPECT_FLOAT_EQ(s, 0.3275f);
    EXPECT_DOUBLE_EQ(ops[1].a.x(), double(s - 1.0f));
    EXPECT_DOUBLE_EQ(ops[1].b.x(), double(s));
    EXPECT_DOUBLE_EQ(ops.back().b.x(), double(s * 4095.0f));
}

// All samples 512 in "Autoscale": the trace is flat 950 / t above the zero
// line, the minimum starts at 0, and no offset is subtracted.
TEST_F(AnalysisWindow, FlatBlockPlot) {
    { DayBuilder(dayPath()).fill(1024, 512); }
    type("TNuovoOffSet", "0");
    click("Command16");
    EXPECT_EQ(text("LMaxValueData"), "512");
    EXPECT_EQ(text("LMinValueData"), "0");
    EXPECT_EQ(text("TMaxValueRif"), "2502,44");
    const std::vector<Op> ops = signal.opsSinceClear();
    ASSERT_EQ(ops.size(), 1024u);
    for (size_t i = 1; i < ops.size(); ++i) {
        EXPECT_NEAR(ops[i].a.y(), (1450.0 - 950.0) / 15, 1e-4);
        EXPECT_NEAR(ops[i].b.y(), (1450.0 - 950.0) / 15, 1e-4);
    }
    find<QCheckBox>("CDraw")->setChecked(false);
    signal.reset();
    click("Command16");
    EXPECT_TRUE(signal.ops().empty());
}

TEST_F(AnalysisWindow, ReadOutOnTheSpectrum) {
    st().Potenza[50] = 1234.5678;
    emit w->output->pressed(QPointF(50.4, 100), Qt::LeftButton);
    EXPECT_TRUE(find("PInfo")->isHidden());  // "Serie": nothing
    click("OFFT");
    emit w->output->pressed(QPointF(50.4, 100), Qt::LeftButton);
    EXPECT_FALSE(find("PInfo")->isHidden());
    EXPECT_EQ(text("LFrq"), "50,4");
    EXPECT_EQ(text("LValue"), "1234,568");
    EXPECT_EQ(find("PInfo")->pos(), w->output->canvas().toPixel({85.4, 50}).toPoint());
    EXPECT_TRUE(w->TimerVisInfo->isActive());
    type("TAcqSec", "2048");
    emit w->output->pressed(QPointF(50.4, 100), Qt::LeftButton);
    EXPECT_EQ(text("LFrq"), "100,8");
    ctl().hideReadOut();
    EXPECT_TRUE(find("PInfo")->isHidden());
    EXPECT_FALSE(w->TimerVisInfo->isActive());
}

// "<" and "Vai Alla trasformata": the counters, the entry the reader moves
// to, the aligned mode, and every refusal a beep and nothing else.
TEST_F(AnalysisWindow, Navigation) {
    blocks(12);
    auto beeps = [&] { return env.fake().tones.size(); };
    type("TTasformata", "0");
    click("Command23");  // no "Load" yet
    EXPECT_EQ(beeps(), 1u);
    EXPECT_EQ(env.fake().tones[0].frequency, 220);
    EXPECT_EQ(env.fake().tones[0].duration, 200);

    click("Command5");
    click("Command16");
    click("Command16");
    click("Command22");  // counter at 2
    EXPECT_EQ(beeps(), 2u);
    EXPECT_EQ(text("LtrasformateAnalizzate"), "2");
    EXPECT_FALSE(st().LetturaAllineata);

    for (int i = 0; i < 8; ++i) click("Command16");
    EXPECT_EQ(text("LtrasformateAnalizzate"), "10");
    click("Command22");
    EXPECT_EQ(text("LtrasformateAnalizzate"), "9");
    EXPECT_TRUE(st().LetturaAllineata);
    EXPECT_EQ(st().Campioni[0], 8);            // entry 8: the first sample of block 8
    EXPECT_EQ(text("LOrario"), "10:00:08:0");  // aligned: ends at block 8's line

    type("TTasformata", "5");
    click("Command23");
    EXPECT_EQ(text("LtrasformateAnalizzate"), "8");
    EXPECT_EQ(st().Campioni[0], 7);
    EXPECT_TRUE(st().LetturaAllineata);

    for (const char* refused : {"-1", "abc", "100"}) {
        const size_t before = beeps();
        type("TTasformata", refused);
        click("Command23");
        EXPECT_EQ(beeps(), before + 1) << refused;
        EXPECT_EQ(text("LtrasformateAnalizzate"), "8") << refused;
    }
    EXPECT_TRUE(env.fake().boxes.empty());

    // With the file closed the jump opens it first.
    reopen();
    click("Command5");
    type("TTasformata", "1");
    click("Command23");
    EXPECT_TRUE(ctl().FileAperto());
    EXPECT_EQ(st().Campioni[0], 3);
    EXPECT_EQ(text("LtrasformateAnalizzate"), "4");
}

// "Giornata" opens the overview of the day named in TFile; the block it
// picks is read and stepped, after a "Load" of that day when none was made.
TEST_F(AnalysisWindow, GiornataPicksTheTransformToStep) {
    {
        DayBuilder b(dayPath());
        b.start(QTime(10, 0, 0));
        for (int k = 1; k <= 3; ++k) b.fill(1024, k).block(k, QString("10:00:0%1:0").arg(k));
        b.end(QTime(10, 0, 3)).start(QTime(11, 0, 0));
        for (int k = 4; k <= 6; ++k) b.fill(1024, k).block(k, QString("11:00:0%1:0").arg(k - 3));
        b.end(QTime(11, 0, 3));
    }
    click("CGiornata");
    FormGiornata* g = w->formGiornata.peek();
    ASSERT_NE(g, nullptr);
    QSignalSpy done(g, &FormGiornata::letturaFinita);
    if (g->inLettura()) {
        ASSERT_TRUE(done.wait(20000));
    }
    ASSERT_NE(g->riepilogo(), nullptr);

    // Block 5, in the second recording: its first sample is index entry 6
    // (the end line of the first recording adds one).
    emit g->trasformataScelta(5, 6);
    EXPECT_EQ(text("Ltrasformate"), "6");  // the "Load" it needed
    EXPECT_EQ(text("LtrasformateAnalizzate"), "7");
    EXPECT_EQ(st().Campioni[0], 5);
    EXPECT_EQ(st().Campioni[1023], 5);
    EXPECT_TRUE(env.fake().boxes.empty());

    // A missing day: the usual message, no overview reading.
    type("TFile", "TERRAVIGIL2016-11-9.txt");
    click("CGiornata");
    ASSERT_EQ(env.fake().boxes.size(), 1u);
    EXPECT_EQ(env.fake().boxes[0].text, "File inesistente, scegli un altra data");
}

TEST_F(AnalysisWindow, ShrunkFileBeeps) {
    blocks(6);
    click("Command5");
    QFile f(dayPath());
    ASSERT_TRUE(f.resize(3000));
    type("TTasformata", "3");
    click("Command23");
    EXPECT_EQ(env.fake().tones.size(), 1u);
    EXPECT_EQ(text("LtrasformateAnalizzate"), "0");
    EXPECT_FALSE(ctl().FileAperto());
}

TEST_F(AnalysisWindow, SkippedLinesAreShown) {
    { DayBuilder(dayPath()).fill(600, 1).raw("abc").raw("#FINE TRASFORMATA 1 Tick").fill(600, 2); }
    click("Command16");
    EXPECT_EQ(st().Campioni[1023], 2);
    EXPECT_EQ(text("LAvvisi"), "Righe scartate: 2");
    EXPECT_FALSE(find("LAvvisi")->toolTip().isEmpty());
}

}  // namespace
