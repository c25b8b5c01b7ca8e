// The main window as a container: start-up, control tree, menu bar,
// secondary windows, about box and helpers.
#include "base/paths.h"
#include "app/mainfrm.h"
#include "signal/samplebuffer.h"
#include "panels/playbackpanel.h"
#include "panels/serialpanel.h"
#include "base/settings.h"
#include "widgets/widgets.h"
#include "widgets/canvaswidget.h"
#include "livewindows/formampl.h"
#include "livewindows/formfiltri.h"
#include "livewindows/formvumeter.h"
#include "analysiswindow/formanalisi.h"
#include "spectrum/readout.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Fixture for most tests: the TestEnvironment member is built before each test body, so the
// mainfrm built inside the test sees it. The tests read env.dir() as the working directory and
// env.fake() for recorded tones and message boxes. The helpers look controls up by object name and
// read a widget's visible text whatever its type.
class MainWindow : public ::testing::Test {
protected:
    TestEnvironment env;

    // T defaults to QWidget, so a bare find(w, "X") returns a QWidget*. Calls that dereference the
    // result at once assume the name exists; the control-table loop below is the one place that
    // allows a null result.
    template <typename T = QWidget>
    static T* find(QObject& root, const char* name) { return findControl<T>(root, name); }
    // The casts are tried in order and the first match wins. QAbstractButton covers push, radio
    // and check buttons alike. Any other type, such as a scroll bar, canvas or plain frame, yields
    // an empty QString, which is why the table gives nullptr rather than "" for those rows.
    static QString caption(QWidget* w) {
        if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
        if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
        if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
        return QString();
    }
};

// Nothing is saved to the store before the window is built, so every value checked here is a
// start-up default.
TEST_F(MainWindow, FirstStartWithAnEmptyStore) {
    mainfrm w;
    EXPECT_EQ(find<QLineEdit>(w, "TCOM")->text(), QStringLiteral("COM1"));
    EXPECT_EQ(find<QLineEdit>(w, "TOffset")->text(), QStringLiteral("0"));
    EXPECT_EQ(w.state.PreAmplificatore, 1.0f);
    EXPECT_EQ(w.state.Amplificatore, 1.0f);
    EXPECT_EQ(find<QLineEdit>(w, "TGiorno")->text(), QStringLiteral("21"));
    EXPECT_EQ(find<QLineEdit>(w, "TMese")->text(), QStringLiteral("11"));
    EXPECT_EQ(find<QLineEdit>(w, "TAnno")->text(), QStringLiteral("2016"));
    EXPECT_EQ(find<ShapeWidget>(w, "SCom")->fillColor(), QColor(255, 255, 255));
    for (const char* counter : {"LOK", "LNOK", "LCampSec"}) EXPECT_EQ(find<QLabel>(w, counter)->text(), QStringLiteral("0"));
    EXPECT_TRUE(find(w, "Frame10")->isHidden());
    // Start-up creates the DATA folder under the environment directory when it is missing.
    EXPECT_TRUE(QDir(env.dir() + QStringLiteral("/DATA")).exists());
    // Start-up plays exactly one tone, with frequency 540 and duration 50 as recorded by the fake.
    ASSERT_EQ(env.fake().tones.size(), 1u);
    EXPECT_EQ(env.fake().tones[0].frequency, 540);
    EXPECT_EQ(env.fake().tones[0].duration, 50);
    // A default-built Segnale holds 1024 samples, the same number the txtsamp field shows in the
    // control table.
    EXPECT_EQ(Segnale().nsamples(), 1024);
    EXPECT_TRUE(env.fake().boxes.empty());
    // Only reading takes place at start-up; a settings file appearing here would mean start-up
    // wrote the store.
    EXPECT_FALSE(QFile::exists(env.settingsPath())) << "reading the settings writes nothing";
    // Only named timers are checked; unnamed ones may belong to child widgets and are skipped.
    for (QTimer* t : w.findChildren<QTimer*>())
        if (!t->objectName().isEmpty()) {
            EXPECT_FALSE(t->isActive()) << t->objectName().toStdString();
        }
}

// A plain TEST because the environment must be built with the C locale, and a fixture member would
// use the default one. With '.' as the decimal separator TAmpl shows "1.0", while the control
// table, under the fixture's default environment, expects "1,0".
TEST(MainWindowLocale, DefaultAmplitudeIsANumberInTheUsersLocale) {
    TestEnvironment env(QLocale::c());
    mainfrm w;
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("TAmpl"))->text(), QStringLiteral("1.0"));
}

// Settings are saved before the window exists, because only construction reads them.
TEST_F(MainWindow, StartUpReadsTheStoredSettings) {
    // Creating DATA first means start-up finds it already there, and the empty box list at the end
    // shows that no message was raised.
    QDir().mkpath(env.dir() + QStringLiteral("/DATA"));  // already there: no message
    SaveSetting(QStringLiteral("Arduino"), QStringLiteral("TCOM"), QStringLiteral("/dev/ttyUSB0"));
    // The stored key "Offset" feeds the TOffset field, so key names and control names need not
    // match.
    SaveSetting(QStringLiteral("Arduino"), QStringLiteral("Offset"), QStringLiteral("-310"));
    // "2,5" written with a comma is read as 2.5, so the default environment's locale takes the
    // comma as the decimal separator.
    SaveSetting(QStringLiteral("Arduino"), QStringLiteral("TPreAmpl"), QStringLiteral("2,5"));
    SaveSetting(QStringLiteral("Arduino"), QStringLiteral("TAmpl"), QStringLiteral("10"));
    mainfrm w;
    EXPECT_EQ(find<QLineEdit>(w, "TCOM")->text(), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(find<QLineEdit>(w, "TOffset")->text(), QStringLiteral("-310"));
    EXPECT_EQ(w.state.PreAmplificatore, 2.5f);
    EXPECT_EQ(w.state.Amplificatore, 10.0f);
    EXPECT_TRUE(env.fake().boxes.empty());
}

// Each pair is saved over the previous one, and a fresh window reads it. In the pairs, "abc" is
// not a number, "0" and "0,0" are zero, "" is empty, "1e999" overflows a float, and "1.5" uses a
// dot where "2,5" above used a comma. The test expects every one of them to fall back to 1.0.
TEST_F(MainWindow, StoredGainThatIsNotAUsableNumberStartsAtOne) {
    struct { const char* pre; const char* amp; } cases[] = {{"abc", "0"}, {"", "1.5"}, {"0,0", "1e999"}};
    for (auto c : cases) {
        SaveSetting(QStringLiteral("Arduino"), QStringLiteral("TPreAmpl"), QString::fromLatin1(c.pre));
        SaveSetting(QStringLiteral("Arduino"), QStringLiteral("TAmpl"), QString::fromLatin1(c.amp));
        mainfrm w;
        EXPECT_EQ(w.state.PreAmplificatore, 1.0f) << c.pre;
        EXPECT_EQ(w.state.Amplificatore, 1.0f) << c.amp;
    }
}

// Each row gives a control's name, a container that must be an ancestor (not necessarily the
// direct parent), a caption or nullptr to skip the text check, and the expected hidden and
// disabled flags. The window is never shown in this test.
TEST_F(MainWindow, ControlTreeCaptionsAndStates) {
    mainfrm w;
    struct Control { const char* name; const char* container; const char* caption; bool hidden, disabled; };
    const Control controls[] = {
        {"FrameSeriale", "Frame1", nullptr, false, false},
        {"C512", "FrameSeriale", "512", true, false},
        {"Command19", "FrameSeriale", "INVIA DATI WEB", false, true},
        {"SComsad", "FrameSeriale", "Comunicazioni", false, false},
        {"TCOM", "SComsad", "COM1", false, false},
        {"Command9", "SComsad", "Memorizza", false, false},
        {"SCom", "SComsad", nullptr, false, false},
        {"Command8", "FrameSeriale", " APERTURA AUTOMATICA PORTA", false, false},
        {"cmdInitialize", "FrameSeriale", "APRI PORTA", false, false},
        {"cmdClose", "FrameSeriale", "CHIUDI PORTA", false, false},
        {"TOffset", "FrameSeriale", "0", false, false},
        {"Command11", "FrameSeriale", "AutoOffset", false, false},
        {"Command10", "FrameSeriale", "REGISTRA", false, false},
        {"Label14", "FrameSeriale", "Pacchetti OK", false, false},
        {"LOK", "FrameSeriale", "0", false, false},
        {"Label15", "FrameSeriale", "Pacchetti Errati:", false, false},
        {"LNOK", "FrameSeriale", "0", false, false},
        {"Label16", "FrameSeriale", "Campionamenti al sec.", false, false},
        {"LCampSec", "FrameSeriale", "0", false, false},
        {"Line3", "FrameSeriale", nullptr, false, false},
        {"HVel", "Frame1", nullptr, false, false},
        {"Command7", "Frame1", "Automatico", false, false},
        {"Command6", "Frame1", "Importa segnale da file: inp.txt", false, false},
        {"Frame8", "Frame1", nullptr, false, false},
        {"Command21", "Frame8", "-", false, false},
        {"Command20", "Frame8", "+", false, false},
        {"TAmpl", "Frame8", "1,0", false, false},
        {"Label7", "Frame8", "Amplificazione", false, false},
        {"btn_generate", "Frame1", "Genera", false, false},
        {"btn_clr", "Frame1", "Azzera Segnale", false, false},
        {"Frame3", "Frame1", "Parametri", false, false},
        {"Command3", "Frame3", "Rnd", false, false},
        {"txtfreq", "Frame3", "10", false, false},
        {"txtsamp", "Frame3", "1024", false, false},
        {"Label1", "Frame3", "Campion. al secondo", false, false},
        {"Label2", "Frame3", "Freq(0,01 -", false, false},
        {"Label4", "Frame3", "333", false, false},
        {"Label9", "Frame3", "Hz)", false, false},
        {"Frame2", "Frame1", "Forma D'onda", false, false},
        {"opt_sin", "Frame2", "Seno", false, false},
        {"opt_cos", "Frame2", "Coseno", false, false},
        {"Opt_sqr", "Frame2", "Quadra", false, false},
        {"opt_impulse", "Frame2", "Disturbo", false, false},
        {"txt_impulsepos", "Frame2", "10", false, true},
        {"Opt_rumore", "Frame2", "Rumore", false, false},
        {"TPassoRumore", "Frame2", "1", false, false},
        {"OptionSeriale", "Frame2", "Seriale", false, false},
        {"Label12", "Frame1", "Velocità", false, false},
        {"Label11", "Frame1", "Segnale ingresso:", false, false},
        {"LMSG", "Frame1", "", false, false},
        {"CLogInput", "Frame4", "Segnale Input", false, false},
        {"CLogOutput", "Frame4", "FFT Output", false, false},
        {"Text2", "Frame4", nullptr, false, false},
        {"Text1", "Frame4", nullptr, false, false},
        {"Command5", "Frame4", "RESET", true, false},
        {"Frame7", "Frame4", "Window", true, false},
        {"Optnowin", "Frame7", "No window", false, false},
        {"Opthamm", "Frame7", "Hamming window", false, false},
        {"Opthann", "Frame7", "Hanning window", false, false},
        {"Optblack", "Frame7", "Blackman window", false, false},
        {"Frame6", "Frame4", "Output Display", true, false},
        {"Optreal", "Frame6", "Real part", false, false},
        {"Optmag", "Frame6", "magnitude", false, false},
        {"Optimg", "Frame6", "Imaginary part", false, false},
        {"Label5", "Frame4", "Attendi...", true, false},
        {"Picture1", "Frame5", nullptr, false, false},
        {"ipplot", "Frame5", nullptr, false, false},
        {"Option1", "ipplot", "mV", false, false},
        {"CAutoScale", "ipplot", "Autoscale", false, false},
        {"TMaxValueRif", "ipplot", "150", false, false},
        {"cSoloPunti", "ipplot", "Solo Punti Campionati", false, false},
        {"Label23", "ipplot", "Max                Min", false, false},
        {"LMaxValueData", "ipplot", "0", false, false},
        {"LMinValueData", "ipplot", "0", false, false},
        {"LVLevel", "ipplot", "5.000V", false, false},
        {"Line2", "ipplot", nullptr, false, false},
        {"output", "Frame5", nullptr, false, false},
        {"Frame11", "output", "Frame11", true, false},
        {"Optpower", "Frame11", "Spettro", false, false},
        {"Optphase", "Frame11", "Fase", false, false},
        {"ValoreMAxFFT", "output", "ValMax", false, false},
        {"CAutoscaleFFT", "output", "Autoscale", false, false},
        {"TMaxValueFFT", "output", "10000", false, false},
        {"PInfo", "output", nullptr, true, false},
        {"Label6", "PInfo", "Freq.(hz)", false, false},
        {"LFrq", "PInfo", "xxx", false, false},
        {"Label8", "PInfo", "Valore", false, false},
        {"LValue", "PInfo", "xxx", false, false},
        {"Shape1", "PInfo", nullptr, false, false},
        {"Command4", "output", "FFT ELABORA!", false, true},
        {"CSoloP", "output", "Solo Punti ", false, false},
        {"Frame9", "output", nullptr, true, false},
        {"CAssi", "Frame9", "Assi", false, false},
        {"Command2", "Frame9", "Visualizza", false, false},
        {"Command1", "Frame9", "Cancella", false, false},
        {"Line1", "Frame5", nullptr, false, false},
        {"LElaborazione", "Frame5", "Tempo Elaborazione", false, false},
        {"Label10", "Frame5",
         "Elaborazione Segnale con Trasformata Veloce di Fourier (cliccare con il mouse per visulizzare frequenza e valore)",
         false, false},
        {"Frame10", "mainfrm", "PlayBack", true, false},
    };
    for (const Control& c : controls) {
        QWidget* widget = find(w, c.name);
        // A name that cannot be found drops out of the check silently, so a renamed control is not
        // reported here.
        if (!widget) continue;
        // The row container "mainfrm" stands for the window itself, which is used directly instead
        // of being looked up by name.
        QWidget* container = QString::fromLatin1(c.container) == QStringLiteral("mainfrm") ? &w : find(w, c.container);
        EXPECT_TRUE(container && container->isAncestorOf(widget)) << c.name << " inside " << c.container;
        // Captions are compared as UTF-8, so rows with accented text, such as the speed label,
        // match exactly.
        if (c.caption) {
            EXPECT_EQ(caption(widget), QString::fromUtf8(c.caption)) << c.name;
        }
        // isHidden reports only the widget's own flag, so children of a window never shown read
        // false. A true value means the control was hidden explicitly, as with Frame10 and PInfo.
        EXPECT_EQ(widget->isHidden(), c.hidden) << c.name;
        // isEnabled is false when any ancestor is disabled, so the expected flag covers inherited
        // state as well as the widget's own.
        EXPECT_EQ(!widget->isEnabled(), c.disabled) << c.name;
    }
    // Generator controls are not inside the serial frame that covers them.
    for (const char* name : {"HVel", "Frame2", "Frame3", "Frame8", "btn_generate"})
        EXPECT_FALSE(find(w, "FrameSeriale")->isAncestorOf(find(w, name))) << name;
    // Initial selections and the option groups.
    EXPECT_TRUE(find<QRadioButton>(w, "OptionSeriale")->isChecked());
    EXPECT_TRUE(find<QRadioButton>(w, "CAutoScale")->isChecked());
    EXPECT_TRUE(find<QRadioButton>(w, "CAutoscaleFFT")->isChecked());
    EXPECT_TRUE(find<QRadioButton>(w, "Optpower")->isChecked());
    EXPECT_TRUE(find<QRadioButton>(w, "Optnowin")->isChecked());
    // CAssi is checked through QAbstractButton, so only its checked state is pinned, not its
    // concrete button type.
    EXPECT_TRUE(find<QAbstractButton>(w, "CAssi")->isChecked());
    // The speed bar runs from 1 to 999 and starts at 950.
    auto* hvel = find<QScrollBar>(w, "HVel");
    EXPECT_EQ(hvel->minimum(), 1);
    EXPECT_EQ(hvel->maximum(), 999);
    EXPECT_EQ(hvel->value(), 950);
    // Clicking opt_sin clears OptionSeriale, which shows that the waveform buttons form one
    // exclusive group, while CAutoScale under ipplot keeps its own selection.
    find<QRadioButton>(w, "opt_sin")->click();
    EXPECT_FALSE(find<QRadioButton>(w, "OptionSeriale")->isChecked()) << "one waveform group";
    EXPECT_TRUE(find<QRadioButton>(w, "CAutoScale")->isChecked()) << "the plot's own group is apart";
}

// QTimer intervals are in milliseconds. Each timer must exist with its interval already set and
// must not have been started.
TEST_F(MainWindow, TimersStartStopped) {
    mainfrm w;
    struct { const char* name; int interval; } timers[] = {
        {"tmrReceive", 500}, {"TimerPlay", 500}, {"TimerAuto", 50}, {"TimerVisInfo", 3000}};
    for (auto t : timers) {
        auto* timer = w.findChild<QTimer*>(QString::fromLatin1(t.name));
        ASSERT_NE(timer, nullptr) << t.name;
        EXPECT_EQ(timer->interval(), t.interval) << t.name;
        EXPECT_FALSE(timer->isActive()) << t.name;
    }
}

// Showing the window and processing events lets the layouts settle, so the sizes below hold for a
// 1366 by 740 client area.
TEST_F(MainWindow, CanvasSizesAndTheSerialFrameCoveringTheGenerator) {
    mainfrm w;
    w.resize(1366, 740);
    w.show();
    processEvents();
    EXPECT_EQ(find(w, "ipplot")->size(), QSize(1340, 203));
    EXPECT_EQ(find(w, "output")->size(), QSize(1139, 251));
    EXPECT_EQ(find(w, "Picture1")->size(), QSize(769, 5));
    // The read-out box: 137 x 47, wider where the font needs it to show ten integer digits.
    EXPECT_EQ(find(w, "PInfo")->height(), 47);
    EXPECT_GE(find(w, "PInfo")->width(), 137);
    auto* value = find<QLabel>(w, "LValue");
    EXPECT_LE(value->fontMetrics().horizontalAdvance(widestFullValue()), value->contentsRect().width());
    // The strip lies along the top edge of the spectrum canvas, 4 pixels further left.
    QWidget* strip = find(w, "Picture1");
    QWidget* out = find(w, "output");
    const QPoint s = strip->mapTo(&w, QPoint(0, 0));
    const QPoint o = out->mapTo(&w, QPoint(0, 0));
    EXPECT_EQ(o.x() - s.x(), 4);
    // With the strip 5 pixels high, the canvas top equals the strip's top plus 5, so the two touch
    // with no gap.
    EXPECT_EQ(o.y(), s.y() + strip->height());
    // The serial frame covers every generator control while visible.
    QWidget* frame = find(w, "FrameSeriale");
    // The frame rectangle is mapped into window coordinates so it can be compared with each
    // control's mapped rectangle.
    const QRect cover(frame->mapTo(&w, QPoint(0, 0)), frame->size());
    for (const char* name : {"Frame2", "Frame3", "Frame8", "btn_generate", "btn_clr", "HVel", "Command7", "Command6"}) {
        QWidget* g = find(w, name);
        const QRect r(g->mapTo(&w, QPoint(0, 0)), g->size());
        EXPECT_TRUE(cover.contains(r)) << name;
        // childAt returns the topmost widget at that point, so this checks stacking order, not
        // just geometry: the frame or one of its descendants must sit above the generator control.
        QWidget* top = w.childAt(r.center());
        EXPECT_TRUE(top == frame || frame->isAncestorOf(top)) << name << " is covered";
    }
    // The window fits a 1366x768 screen.
    EXPECT_LE(w.minimumSizeHint().width(), 1366);
    EXPECT_LE(w.sizeHint().height(), 740);
}

// The window is never shown, so both canvases must already be drawn during construction.
TEST_F(MainWindow, StartUpDrawsTheRedZeroLineAndTheGrid) {
    mainfrm w;
    const QImage& signal = w.findChild<CanvasWidget*>(QStringLiteral("ipplot"))->image();
    // The red zero line lies at row 97 and spans both edge columns of the 1340-pixel-wide signal
    // canvas.
    EXPECT_EQ(signal.pixelColor(0, 97), QColor(255, 0, 0));
    EXPECT_EQ(signal.pixelColor(1339, 97), QColor(255, 0, 0));
    const QImage& spectrum = w.findChild<CanvasWidget*>(QStringLiteral("output"))->image();
    EXPECT_EQ(spectrum.pixelColor(0, 100), QColor(57, 57, 57)) << "every fifth grid line";
    // Worked value: 5 * 44.707 / 15 = 14.902, which lround turns into column 15, where a darker
    // grid colour is expected than in column 0.
    const int x5 = int(std::lround(5 * 44.707 / 15));
    EXPECT_EQ(spectrum.pixelColor(x5, 100), QColor(17, 17, 17));
}

// Entries are matched by position, so the order of the nine actions matters. The captions keep
// their '&' mnemonic markers because text() returns them unchanged.
TEST_F(MainWindow, MenuBarEntries) {
    mainfrm w;
    const QList<QAction*> actions = w.menuBar()->actions();
    struct { const char* name; const char* caption; } entries[] = {
        {"VuMeter010", "Vu&Meter0-10Hz"}, {"WVuMeter", "&VuMeter0-100Hz"}, {"PlayBack", "&PlayBack"},
        {"MAmplificatore", "&Amplificatore"}, {"Simulazione", "&Simulazione"}, {"Filtri", "&Filtri"},
        {"Analisi", "A&nalisi"}, {"Cascata", "&Cascata"}, {"Info", "&Info"}};
    ASSERT_EQ(actions.size(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(actions[i]->objectName(), QString::fromLatin1(entries[i].name));
        EXPECT_EQ(actions[i]->text(), QString::fromUtf8(entries[i].caption));
        EXPECT_TRUE(actions[i]->isEnabled()) << entries[i].name;
        EXPECT_EQ(actions[i]->menu(), nullptr) << "no sub-menus";
    }
}

// Each trigger flips the frame's visibility; the frame starts visible, so two triggers bring it
// back.
TEST_F(MainWindow, SimulazioneTogglesTheSerialFrame) {
    mainfrm w;
    QWidget* frame = find(w, "FrameSeriale");
    w.Simulazione->trigger();
    EXPECT_TRUE(frame->isHidden());
    w.Simulazione->trigger();
    EXPECT_FALSE(frame->isHidden());
}

// The panel starts hidden (see the control table), and one trigger shows it while a second hides
// it again. y() is relative to the panel's parent, so 0 means it sits at that parent's top edge.
TEST_F(MainWindow, PlayBackEntryShowsAndHidesThePanelAtTheTop) {
    mainfrm w;
    w.resize(1366, 700);
    w.show();
    processEvents();
    QWidget* panel = find(w, "Frame10");
    w.PlayBack->trigger();
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(panel->y(), 0);
    w.PlayBack->trigger();
    EXPECT_TRUE(panel->isHidden());
    // Refused while the link indicator is not white (port open or failed).
    for (QColor c : {QColor(0, 255, 0), QColor(255, 0, 0)}) {
        find<ShapeWidget>(w, "SCom")->setFillColor(c);
        w.PlayBack->trigger();
        EXPECT_TRUE(panel->isHidden());
        EXPECT_EQ(find<QLabel>(w, "LMSG")->text(), QStringLiteral("PlayBack non possibile in fase di ricezione dati da seriale!"));
    }
}

// The window is deactivated and the canvas cleared so that the red pixel can only come back
// through the activation handler.
TEST_F(MainWindow, ActivationDrawsTheZeroLineAgain) {
    mainfrm w;
    w.show();
    processEvents();
    auto* plot = w.findChild<CanvasWidget*>(QStringLiteral("ipplot"));
    QApplication::setActiveWindow(nullptr);
    processEvents();
    plot->canvas().clear();
    ASSERT_EQ(plot->image().pixelColor(10, 97), QColor(Qt::black));
    QApplication::setActiveWindow(&w);
    processEvents();
    // Some platforms never grant activation, so the check is skipped there rather than failed.
    if (!w.isActiveWindow()) GTEST_SKIP() << "this platform does not activate windows";
    EXPECT_EQ(plot->image().pixelColor(10, 97), QColor(255, 0, 0));
}

// Each action is triggered twice to show that a second trigger does not open a second window.
// Windows are counted among top-level widgets by object name.
TEST_F(MainWindow, SecondaryWindowsExistOnceAndComeBackInTheirDesignState) {
    mainfrm w;
    struct Entry { QAction* action; const char* name; const char* title; };
    const Entry entries[] = {
        {w.VuMeter010, "FormVuMeter010Hz", "VU METER 00Hz - 10 Hz"},
        {w.WVuMeter, "FormVuMeter", "VU METER 0Hz - 100Hz"},
        {w.MAmplificatore, "FormAmpl", "Parametri Amplificatore"},
        {w.Filtri, "FormFiltri", "Filtri Elimina Banda"},
        {w.Analisi, "FormAnalisi", "Analisi-Terravigil"},
        {w.Cascata, "FormCascata", "Cascata"}};
    auto windows = [](const char* name) {
        int n = 0;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == QLatin1String(name)) ++n;
        return n;
    };
    for (const Entry& e : entries) {
        e.action->trigger();
        e.action->trigger();
        processEvents();
        EXPECT_EQ(windows(e.name), 1) << e.name;
        // QPointer turns null once its widget is deleted, which is how destruction on close is
        // detected.
        QPointer<QWidget> first;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == QLatin1String(e.name)) first = t;
        ASSERT_TRUE(first);
        EXPECT_TRUE(first->isVisible());
        EXPECT_TRUE(first->windowTitle().startsWith(QString::fromUtf8(e.title))) << e.name;
        first->close();
        // Deferred deletion runs only when events are processed, so this call must come before the
        // null check.
        processEvents();
        EXPECT_TRUE(first.isNull()) << e.name << " destroyed on close";
        EXPECT_EQ(windows(e.name), 0) << e.name;
        // The window made here stays open for the rest of the test, and each entry uses a
        // different object name, so counts do not carry over.
        e.action->trigger();
        processEvents();
        EXPECT_EQ(windows(e.name), 1) << e.name << " created again";
    }
    // The filter window is created hidden at start-up.
    EXPECT_TRUE(w.formFiltri.exists());
}

// Triggering Info records exactly one message box through the fake; the checks cover its icon, the
// start of its title and text, and the CRLF line breaks between parts.
TEST_F(MainWindow, AboutBox) {
    mainfrm w;
    w.Info->trigger();
    ASSERT_EQ(env.fake().boxes.size(), 1u);
    const auto& box = env.fake().boxes[0];
    EXPECT_EQ(box.icon, Platform::Icon::Information);
    EXPECT_TRUE(box.title.startsWith(QStringLiteral("Terravigil - Ricerca Effetti e Precursori Elettromagnetici Sismici")));
    // The text must open with the title, a fixed suffix and three CRLF pairs, then 39 spaces
    // before the next heading.
    EXPECT_TRUE(box.text.startsWith(box.title + QStringLiteral(". Autore del progetto\r\n\r\n\r\n") +
                                    QString(39, u' ') + QStringLiteral("Collaboratori:")));
    EXPECT_TRUE(box.text.contains(QStringLiteral("!\r\n\r\n\r\n\r\nSi ringraziano per il supporto e per l'aiuto dato:\r\n ")));
    EXPECT_TRUE(box.text.contains(QStringLiteral(" !!!!\r\n\r\nAltre info su ")));
    EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("Terravigil 2.0 - Ricerca Effetti e Precursori Elettromagnetici Sismici")));
}

// None of the three CreaDir calls may raise a message, as the empty box list at the end confirms.
TEST_F(MainWindow, CreaDirAndEsisteFile) {
    mainfrm w;
    CreaDir(QStringLiteral("DATA"));  // exists: silent
    CreaDir(QStringLiteral("no/such/parent"));  // impossible: silent
    CreaDir(QString());
    // CreaDir does not create missing parents, so the failed nested call leaves not even the first
    // level behind.
    EXPECT_FALSE(QDir(env.dir() + QStringLiteral("/no")).exists());
    QFile f(env.dir() + QStringLiteral("/DATA/TERRAVIGIL2016-11-21.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    struct { const char* path; bool exists; } cases[] = {
        {"DATA/TERRAVIGIL2016-11-21.txt", true}, {"DATA/TERRAVIGIL2016-11-22.txt", false},
        {"DATA", true}, {"", false}, {"nope/x.txt", false}};
    // EsisteFile is true for an existing file and for a directory, and false for an empty path or
    // a missing file or parent. The file was written under env.dir() yet is found under
    // "DATA/...", so relative paths resolve against the environment directory.
    for (auto c : cases) EXPECT_EQ(EsisteFile(QString::fromLatin1(c.path)), c.exists) << c.path;
    EXPECT_TRUE(env.fake().boxes.empty());
}

}  // namespace
