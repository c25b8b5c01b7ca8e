// Amplifier gains: the window shows the gains in force, "MEMORIZZA" stores
// the texts and sets the gains, the sample accessor divides by both, and a
// text that is not a usable gain is refused without storing anything.
#include "testsupport.h"

#include "app/mainfrm.h"
#include "base/settings.h"
#include "livewindows/formampl.h"
#include "meters/gains.h"
#include "signal/samplebuffer.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Reads a gain key from the settings section, with "<absent>" so a key never stored is told apart
// from an empty one.
QString stored(const char* key) {
    return GetSetting(QString::fromLatin1(kSection), QString::fromLatin1(key), QStringLiteral("<absent>"));
}

// Selecting all first makes the typed text replace the box's contents. An empty text is typed as
// Delete on the selection, leaving the box empty.
void type(QLineEdit* e, const QString& text) {
    e->selectAll();
    if (text.isEmpty()) QTest::keyClick(e, Qt::Key_Delete);
    else QTest::keyClicks(e, text);
}

// Types both gains and presses MEMORIZZA, the only step that stores and applies them.
void memorizza(FormAmpl* f, const QString& pre, const QString& ampl) {
    type(f->TPreAmpl, pre);
    type(f->TAmpl, ampl);
    QTest::mouseClick(f->Command1, Qt::LeftButton);
}

}  // namespace

// With both gains at 1, a sample of 500 reads back as 500.
TEST(Gains, FreshStoreShowsOneAndOne) {
    TestEnvironment env;
    mainfrm w;
    FormAmpl* f = w.formAmpl.show();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Parametri Amplificatore"));
    EXPECT_EQ(f->Frame1->title(), QStringLiteral("Valori"));
    EXPECT_EQ(f->Label1->text(), QStringLiteral("Amplificazione Pre Amplificatore"));
    EXPECT_EQ(f->Label2->text(), QStringLiteral("Amplificazione Amplificatore"));
    EXPECT_EQ(f->Command1->text(), QStringLiteral("MEMORIZZA"));
    EXPECT_LT(f->TPreAmpl->y(), f->TAmpl->y());
    EXPECT_EQ(f->TPreAmpl->text(), QStringLiteral("1"));
    EXPECT_EQ(f->TAmpl->text(), QStringLiteral("1"));
    Segnale().LoadVad(500, 3);
    EXPECT_EQ(Segnale().Samples(3), 500.0);
}

// The amplifier text is stored as typed, with its comma, and read as 2.5. No message box appears
// and the window stays open. A new window reads the stored text back into the gain and the box.
TEST(Gains, DecimalCommaRoundTripsThroughTheStore) {
    TestEnvironment env;  // Italian
    {
        mainfrm w;
        memorizza(w.formAmpl.show(), QStringLiteral("1"), QStringLiteral("2,5"));
        EXPECT_TRUE(env.fake().boxes.empty());
        EXPECT_EQ(stored("TAmpl"), QStringLiteral("2,5"));
        EXPECT_EQ(stored("TPreAmpl"), QStringLiteral("1"));
        EXPECT_EQ(w.state.Amplificatore, 2.5f);
        EXPECT_TRUE(w.formAmpl.peek()->isVisible());  // the window stays open
    }
    mainfrm w;  // restart
    EXPECT_EQ(w.state.Amplificatore, 2.5f);
    EXPECT_EQ(w.state.PreAmplificatore, 1.0f);
    EXPECT_EQ(w.formAmpl.show()->TAmpl->text(), QStringLiteral("2,5"));
}

// Samples reads the stored value divided by both gains: 500 / (100 × 10) = 0.5. The raw array
// keeps 500.
TEST(Gains, SamplesReadBackDividedByBothGains) {
    TestEnvironment env;
    mainfrm w;
    memorizza(w.formAmpl.show(), QStringLiteral("100"), QStringLiteral("10"));
    EXPECT_EQ(w.state.PreAmplificatore, 100.0f);
    EXPECT_EQ(w.state.Amplificatore, 10.0f);
    Segnale().LoadVad(500, 7);
    EXPECT_DOUBLE_EQ(Segnale().Samples(7), 0.5);
    EXPECT_EQ(Segnale().ValoriCampioni[7], 500.0);  // the stored sample keeps its value
}

// Each case first stores 4 and 2, then clears the recorded boxes so only the refusal's box is
// counted. A refused pair shows one warning box and leaves both stored texts and both gains at 4
// and 2. Zero written with a decimal comma is refused like a plain 0.
TEST(Gains, UnusableGainIsRefusedAndNothingChanges) {
    struct Case { const char* name; const char* pre; const char* ampl; };
    const Case cases[] = {
        {"pre-amplifier not a number", "abc", "10"},
        {"amplifier not a number", "100", "dieci"},
        {"amplifier 0", "100", "0"},
        {"pre-amplifier 0,0", "0,0", "10"},
        {"empty box", "", "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        mainfrm w;
        memorizza(w.formAmpl.show(), QStringLiteral("4"), QStringLiteral("2"));
        env.fake().boxes.clear();
        memorizza(w.formAmpl.peek(), QString::fromUtf8(c.pre), QString::fromUtf8(c.ampl));
        ASSERT_EQ(env.fake().boxes.size(), 1u);
        EXPECT_EQ(env.fake().boxes[0].icon, Platform::Icon::Warning);
        EXPECT_EQ(env.fake().boxes[0].title, QStringLiteral("Parametri Amplificatore"));
        EXPECT_TRUE(env.fake().boxes[0].text.contains(QStringLiteral("diverso da zero")));
        EXPECT_EQ(stored("TPreAmpl"), QStringLiteral("4"));
        EXPECT_EQ(stored("TAmpl"), QStringLiteral("2"));
        EXPECT_EQ(w.state.PreAmplificatore, 4.0f);
        EXPECT_EQ(w.state.Amplificatore, 2.0f);
    }
}

// A reopened window fills its boxes from the gains in force, not from the last typing, so the
// unstored 7 is gone. 0.1f is shown as 0,1 rather than its full float digits.
TEST(Gains, ReopenedWindowShowsTheGainsInForce) {
    TestEnvironment env;
    mainfrm w;
    memorizza(w.formAmpl.show(), QStringLiteral("0,1"), QStringLiteral("3"));
    type(w.formAmpl.peek()->TAmpl, QStringLiteral("7"));  // typed, not stored
    w.formAmpl.close();
    processEvents();
    FormAmpl* f = w.formAmpl.show();
    EXPECT_EQ(f->TAmpl->text(), QStringLiteral("3"));
    EXPECT_EQ(f->TPreAmpl->text(), QStringLiteral("0,1"));  // not the float's long expansion
    EXPECT_EQ(w.state.Amplificatore, 3.0f);
}

// parse and toText follow the environment's locale: the comma in Italian, the point in the C
// locale. A negative value parses.
TEST(Gains, TextFollowsTheLocale) {
    struct Case { QLocale locale; const char* typed; float value; const char* shown; };
    const Case cases[] = {
        {QLocale(QLocale::Italian, QLocale::Italy), "1,5", 1.5f, "1,5"},
        {QLocale::c(), "1.5", 1.5f, "1.5"},
        {QLocale::c(), "-20", -20.0f, "-20"},
    };
    for (const Case& c : cases) {
        TestEnvironment env(c.locale);
        const auto g = gains::parse(QString::fromLatin1(c.typed));
        ASSERT_TRUE(g.has_value()) << c.typed;
        EXPECT_EQ(*g, c.value);
        EXPECT_EQ(gains::toText(*g), QString::fromLatin1(c.shown));
    }
}
