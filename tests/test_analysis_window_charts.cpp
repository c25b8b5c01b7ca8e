// The analysis window's charts and tools through its controls: the band
// chart over the steps (colours of the swatches, "Load" skipping a column,
// label clicks, "Scrivi Orario", "RESET GRAFICO"), the choice of "FFT" and
// "Serie", the full scale shown and stored, "CheckDati" and "SAVE EXCEL
// (TEST)" with their message boxes and the busy pointer.
#include "analysis/spectrumchart.h"
#include "base/settings.h"
#include "widgets/widgets.h"
#include "test_analysis_fixture.h"
#include "test_analysis_window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <memory>
#include <set>

namespace {

using Op = RecordingCanvas::Op;

struct RgbLess {
    bool operator()(const QColor& a, const QColor& b) const { return a.rgb() < b.rgb(); }
};

class AnalysisCharts : public AnalysisWindowTest {
protected:
    AnalysisCharts() : AnalysisWindowTest(&FormAnalisi::output, {1353, 257}, CanvasUnits::spectrum) {}
    RecordingCanvas& chart = mirror;

    QString dayPath() { return env.dir() + "/DATA/" + w->TFile->text(); }
    void click(const char* name) { QTest::mouseClick(find<QWidget>(name), Qt::LeftButton); }
    void step() {
        chart.reset();
        click("Command16");
    }
    // The segments drawn in one colour by the last step.
    std::vector<Op> drawn(const QColor& c) {
        std::vector<Op> out;
        for (const Op& op : chart.lines())
            if (op.color == c) out.push_back(op);
        return out;
    }
    std::vector<Op> band(int k) { return drawn(find<ShapeWidget>(qPrintable(QString("SCol_%1").arg(k)))->fillColor()); }

    // n blocks of 1024 samples, one second apart: a constant (200 in block
    // 3, else 100) and a cosine of 3 cycles a block whose amplitude grows
    // by 10 a block.
    void day(int n) {
        DayBuilder b(dayPath());
        b.start(QTime(10, 0, 0));
        for (int k = 1; k <= n; ++k) {
            std::vector<int> v;
            for (int i = 0; i < 1024; ++i)
                v.push_back((k == 3 ? 200 : 100) + int(std::lround((40 + 10 * k) * std::cos(2 * M_PI * 3 * i / 1024))));
            b.samples(v).block(k, QString("10:00:%1:0").arg(k, 2, 10, QChar('0')));
        }
        b.end(QTime(10, 0, n));
    }
};

// Each step adds a column in the colours of the swatches (band 7 a light
// peach); "Load" makes the first column draw nothing.
TEST_F(AnalysisCharts, BandChartOverTheSteps) {
    day(6);
    click("Command5");
    step();
    EXPECT_TRUE(chart.lines().empty());
    EXPECT_EQ(st().ColonnaSerie, 3);
    step();
    std::set<QColor, RgbLess> colours;
    for (const Op& op : chart.lines()) colours.insert(op.color);
    std::set<QColor, RgbLess> swatches;
    for (int k = 0; k < 10; ++k) swatches.insert(find<ShapeWidget>(qPrintable(QString("SCol_%1").arg(k)))->fillColor());
    EXPECT_EQ(colours, swatches);
    EXPECT_TRUE(colours.count(QColor(255, 224, 192)));
    ASSERT_EQ(band(0).size(), 1u);
    // The constant 100 is the largest band: it reaches the full height.
    EXPECT_NEAR(band(0)[0].b.y(), 240 - 2500.0 / 15, 1e-9);
    EXPECT_EQ(band(0)[0].b.x(), 3);
    EXPECT_EQ(st().FondoScala, st().Potenza[0]);
    const QString shown = text("TMaxValueFFT");
    EXPECT_EQ(shown, QString::number(st().Potenza[0], 'f', 0));

    // The full scale reaches the store within a second, or when the window
    // closes.
    EXPECT_EQ(GetSetting(kSection, "MAXVALUEANALISI"), "1000000");
    reopen();
    EXPECT_EQ(GetSetting(kSection, "MAXVALUEANALISI"), shown);
}

// A click on a band label hides its swatch and its line; a second click
// shows both, and the line goes on from the height it had.
TEST_F(AnalysisCharts, LabelClickHidesAndShowsABand) {
    day(6);
    step();
    const float before = st().AltezzaPrecedente[3];
    click("LFreq_3");
    EXPECT_TRUE(find("SCol_3")->isHidden());
    EXPECT_FALSE(find("LFreq_3")->isHidden());
    EXPECT_FALSE(st().BandaVisibile[3]);
    step();
    step();
    EXPECT_TRUE(band(3).empty());
    EXPECT_EQ(band(0).size(), 1u);
    EXPECT_TRUE(find("SCol_3")->isHidden());  // the step keeps it hidden
    click("LFreq_3");
    EXPECT_FALSE(find("SCol_3")->isHidden());
    step();
    ASSERT_EQ(band(3).size(), 1u);
    EXPECT_EQ(band(3)[0].a, QPointF(6, double(before) + 240));
}

// "Scrivi Orario" writes the time read last at the top of the next column;
// "RESET GRAFICO" blanks the chart, and the next column is at x = 0.
TEST_F(AnalysisCharts, TimeMarkOnRequestAndReset) {
    day(6);
    step();
    step();
    click("Command6");
    step();
    ASSERT_EQ(chart.texts().size(), 1u);
    EXPECT_EQ(chart.texts()[0].text, "10:00:02:0");
    EXPECT_NEAR(chart.texts()[0].pa.x(), 3 * 6, 1e-9);
    EXPECT_NEAR(chart.texts()[0].pa.y(), 30, 1e-9);
    EXPECT_EQ(chart.texts()[0].color, QColor(128, 255, 128));
    EXPECT_EQ(drawn(QColor(126, 126, 126)).size(), 1u);

    click("Command5");  // "Load": the next column would be skipped
    chart.reset();
    click("Command7");
    ASSERT_EQ(chart.ops().size(), 1u);
    EXPECT_EQ(chart.ops()[0].kind, Op::Clear);
    EXPECT_EQ(st().ColonnaSerie, 0);
    step();
    ASSERT_EQ(band(0).size(), 1u);
    EXPECT_EQ(band(0)[0].b.x(), 0);
}

// "FFT" clears the chart and draws the grid; each step then draws the
// spectrum with a full scale that only grows. "Serie" clears it again and
// starts the band chart at x = 0; time marks are now written in white.
TEST_F(AnalysisCharts, ChoosingTheChart) {
    day(6);
    step();
    step();
    chart.reset();
    click("OFFT");
    ASSERT_FALSE(chart.ops().empty());
    EXPECT_EQ(chart.ops()[0].kind, Op::Clear);
    EXPECT_EQ(drawn(SpectrumChart::dimGrid()).size(), 103u);
    EXPECT_EQ(chart.texts().size(), 21u);

    const double base = 150 + 1300.0 / 15, rise = 2500.0 / 15;
    step();  // block 3, the loud one
    const auto trace = drawn(SpectrumChart::traceColour());
    ASSERT_EQ(trace.size(), 513u);
    const double loud = st().Potenza[0];
    EXPECT_EQ(st().FondoScala, loud);
    EXPECT_NEAR(trace[0].b.y(), base - rise, 1e-9);
    EXPECT_EQ(text("TMaxValueFFT"), QString::number(loud, 'f', 0));
    QLocale::setDefault(QLocale::c());
    find<QCheckBox>("CSoloP")->setChecked(true);
    find<QCheckBox>("CAssi")->setChecked(false);
    step();  // a quiet block against the same scale
    const auto stems = drawn(SpectrumChart::stemColour());
    ASSERT_EQ(stems.size(), 513u);
    EXPECT_TRUE(drawn(SpectrumChart::dimGrid()).empty());
    EXPECT_EQ(st().FondoScala, loud);
    EXPECT_NEAR(stems[0].a.y(), base - rise * st().Potenza[0] / loud, 1e-9);
    EXPECT_LT(st().Potenza[0], loud / 3);

    click("ValoreMAxFFT");
    find<QLineEdit>("TMaxValueFFT")->setText("1e12");
    step();
    EXPECT_EQ(text("TMaxValueFFT"), "1000000000000");

    chart.reset();
    click("Option3");
    ASSERT_EQ(chart.ops().size(), 1u);
    EXPECT_EQ(chart.ops()[0].kind, Op::Clear);
    EXPECT_EQ(st().ColonnaSerie, 0);
    click("Command6");
    step();
    ASSERT_EQ(chart.texts().size(), 1u);
    EXPECT_EQ(chart.texts()[0].color, QColor(255, 255, 255));
    EXPECT_NEAR(chart.texts()[0].pa.x(), 0, 1e-9);
}

// "CheckDati" through its button: the colour and text of LERRORE, TAcqSec
// left at the count of the last correct transform, the problems in the
// tooltip; a missing file's message box stops the timer.
TEST_F(AnalysisCharts, CheckDati) {
    auto red = [&] { return find<QLabel>("LERRORE")->palette().color(QPalette::WindowText); };
    struct Case {
        const char* name;
        std::function<void(DayBuilder&)> write;
        const char* message;
        QColor colour;
        const char* acqSec;
        bool tooltip;
    };
    const Case cases[] = {
        {"whole blocks a second apart",
         [](DayBuilder& b) {
             for (int k = 1; k <= 3; ++k) b.fill(1024, 0).block(k, "10:00:01:0");
         },
         "OK!", QColor(0, 127, 0), "1024", false},
        {"blocks of 512",
         [](DayBuilder& b) {
             for (int k = 1; k <= 3; ++k) b.fill(512, 0).block(k, "10:00:01:0");
         },
         "OK!", QColor(0, 127, 0), "512", false},
        {"a block of 1000",
         [](DayBuilder& b) { b.fill(1024, 0).block(1, "10:00:01:0").fill(1000, 0).block(2, "10:00:02:0"); },
         "DATI ERRATI SE 1024 o 512 CAMPIONAMENTI:", QColor(255, 0, 0), "1024", true},
        {"2.5 s between block lines",
         [](DayBuilder& b) { b.fill(1024, 0).block(1, "10:00:01:0").fill(1024, 0).raw(
             dayfile::blockLine(2, 3500, "10:00:03:5", "0")); },
         "SALTO DATI", QColor(255, 0, 0), "1024", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dayPath());
        {
            DayBuilder b(dayPath());
            b.start(QTime(10, 0, 0));
            c.write(b);
        }
        w->TAcqSec->setText("7");
        click("Command3");
        EXPECT_EQ(text("LERRORE"), c.message);
        EXPECT_EQ(red(), c.colour);
        EXPECT_EQ(text("TAcqSec"), c.acqSec);
        EXPECT_EQ(find("LERRORE")->toolTip().isEmpty(), !c.tooltip);
    }
    EXPECT_TRUE(env.fake().boxes.empty());

    // Missing: red, the text kept (cleared already, since it spoke of the
    // file named before), the message box, the timer stopped.
    w->TimerPlay->start();
    w->TFile->setText("nessuno.txt");
    EXPECT_EQ(text("LERRORE"), "");
    click("Command3");
    EXPECT_EQ(text("LERRORE"), "");
    EXPECT_EQ(red(), QColor(255, 0, 0));
    ASSERT_EQ(env.fake().boxes.size(), 1u);
    EXPECT_EQ(env.fake().boxes[0].title, "File inesistente");
    EXPECT_EQ(env.fake().boxes[0].text, "File inesistente, scegli un altra data");
    EXPECT_EQ(env.fake().boxes[0].icon, Platform::Icon::Critical);
    EXPECT_FALSE(w->TimerPlay->isActive());
}

// A press of "CheckDati" while it runs stops it; the window's events run
// meanwhile, and the reader is not moved.
TEST_F(AnalysisCharts, CheckDatiStopsOnASecondPress) {
    day(6);
    step();
    const float before = st().Campioni[0];
    QTimer::singleShot(0, w, [this] { click("Command3"); });
    click("Command3");
    EXPECT_EQ(text("LERRORE"), "CONTROLLO INTERROTTO");
    EXPECT_EQ(find<QLabel>("LERRORE")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(text("TAcqSec"), "1024");
    click("Command3");  // runs to the end again
    EXPECT_EQ(text("LERRORE"), "OK!");
    step();
    EXPECT_NE(st().Campioni[0], before);  // the second block, not the first again
    EXPECT_EQ(text("LOrario"), "10:00:01:0");
}

// Closing the window during the check stops it; the window goes after.
TEST_F(AnalysisCharts, ClosingTheWindowStopsTheCheck) {
    day(6);
    QTimer::singleShot(0, w, [this] { main->formAnalisi.close(); });
    click("Command3");
    EXPECT_EQ(text("LERRORE"), "CONTROLLO INTERROTTO");
    w->output->canvas().setMirror(nullptr);
    w = nullptr;
    processEvents();
    EXPECT_FALSE(main->formAnalisi.exists());
}

// A platform that notes whether the busy pointer is up when a box shows.
class PointerWatch : public FakePlatform {
public:
    std::vector<bool> busyAtBox;
    void message(QWidget* parent, Icon icon, const QString& title, const QString& text) override {
        busyAtBox.push_back(QApplication::overrideCursor() != nullptr);
        FakePlatform::message(parent, icon, title, text);
    }
};

// "SAVE EXCEL (TEST)": the workbook under the typed name in the program's
// DATA folder and the box " FILE SAVED!!!"; a failure shows its reason and
// never "FileSaved!!!". The busy pointer is gone before every box.
TEST_F(AnalysisCharts, SaveExcel) {
    auto watch = std::make_unique<PointerWatch>();
    PointerWatch* p = watch.get();
    p->folder = env.dir();
    setPlatform(std::move(watch));

    const QString folder = QCoreApplication::applicationDirPath() + "/DATA";
    const bool existed = QFileInfo::exists(folder);
    const QString name = QString("T-window-%1.XLS").arg(QCoreApplication::applicationPid());
    const QString blocked = QString("T-window-%1-dir.XLS").arg(QCoreApplication::applicationPid());
    w->TFileExcel->setText(name);
    click("Command11");
    ASSERT_EQ(p->boxes.size(), 1u);
    EXPECT_EQ(p->boxes[0].title, " FILE SAVED!!!");
    EXPECT_EQ(p->boxes[0].icon, Platform::Icon::None);
    EXPECT_EQ(p->boxes[0].text, "FileSaved!!!");
    EXPECT_GT(QFileInfo(folder + "/" + name).size(), 0);

    // A folder where the file should go, and a name that leads elsewhere.
    ASSERT_TRUE(QDir().mkpath(folder + "/" + blocked));
    for (const auto& [bad, reason] : {std::pair{blocked, QString("cartella")}, std::pair{QString("../T.XLS"), QString("/")}}) {
        SCOPED_TRACE(bad.toStdString());
        p->boxes.clear();
        w->TFileExcel->setText(bad);
        click("Command11");
        ASSERT_EQ(p->boxes.size(), 1u);
        EXPECT_EQ(p->boxes[0].icon, Platform::Icon::Critical);
        EXPECT_NE(p->boxes[0].text, "FileSaved!!!");
        EXPECT_TRUE(p->boxes[0].text.contains(reason)) << p->boxes[0].text.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(QCoreApplication::applicationDirPath() + "/T.XLS"));
    EXPECT_EQ(p->busyAtBox, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    QFile::remove(folder + "/" + name);
    QDir().rmdir(folder + "/" + blocked);
    if (!existed) QDir().rmdir(folder);
}

}  // namespace
