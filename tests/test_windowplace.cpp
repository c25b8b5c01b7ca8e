// Where secondary windows open: beside the main window, inside the screen,
// or where the user left them (kept in the settings store).
#include "app/mainfrm.h"
#include "base/settings.h"
#include "widgets/windowplace.h"
#include "livewindows/formampl.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

// Each case fixes where windowplace::beside must put the window on a 1920x1050 screen with a
// margin of 50. If the window fits to the right of the anchor, it goes there (1366+500 is at most
// 1920, so x = 1366). Otherwise it goes to the left (600-500 = 100). With no room on either side,
// it sits flush with the screen's right edge and 50 below the anchor's top (1920-500 = 1420, y =
// 50). It moves up when it would pass the bottom (1050-400 = 650).
TEST(WindowPlace, BesideTheMainWindowAndInsideTheScreen) {
    const QRect screen(0, 0, 1920, 1050);
    struct Case { const char* name; QRect anchor; QSize size; QRect expected; };
    const Case cases[] = {
        {"room on the right", {0, 0, 1366, 768}, {500, 400}, {1366, 0, 500, 400}},
        {"room on the left only", {600, 100, 1300, 700}, {500, 400}, {100, 100, 500, 400}},
        {"no room beside: over it, below its menu", {0, 0, 1600, 900}, {500, 400}, {1420, 50, 500, 400}},
        {"too tall for the screen below the anchor", {0, 800, 1366, 200}, {500, 400}, {1366, 650, 500, 400}},
        {"larger than the screen", {0, 0, 1920, 1050}, {2500, 1200}, {0, 0, 1920, 1050}},
    };
    for (const Case& c : cases) EXPECT_EQ(windowplace::beside(c.anchor, c.size, screen, 50), c.expected) << c.name;
    // A remembered place from a larger screen comes back inside this one.
    EXPECT_EQ(windowplace::inside({2500, -40, 600, 300}, screen), QRect(1320, 0, 600, 300));
    // Both calls keep the size and only shift the rectangle. Above, 2500 becomes 1920-600 = 1320
    // and -40 becomes 0. Here -100 becomes 0 and 900 becomes 1050-300 = 750.
    EXPECT_EQ(windowplace::inside({-100, 900, 600, 300}, screen), QRect(0, 750, 600, 300));
}

TEST(WindowPlace, StoredText) {
    EXPECT_EQ(windowplace::toText({-5, 20, 640, 480}), QStringLiteral("-5 20 640 480"));
    EXPECT_EQ(windowplace::fromText(QStringLiteral("-5 20 640 480")), QRect(-5, 20, 640, 480));
    // The rejected texts are: nothing at all, three fields, a field that is not a number, a zero
    // width, and a fifth field. Each must give an empty optional.
    for (const char* bad : {"", "1 2 3", "1 2 3 x", "1 2 0 5", "1 2 3 4 5"})
        EXPECT_FALSE(windowplace::fromText(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(WindowPlace, GainWindowOpensInsideTheScreenAndComesBackWhereItWasLeft) {
    TestEnvironment env;
    mainfrm w;
    w.show();
    processEvents();
    const QRect screen = w.screen()->availableGeometry();
    FormAmpl* vu = w.formAmpl.show();
    processEvents();
    EXPECT_TRUE(screen.contains(vu->frameGeometry())) << "first time: beside the main window, inside the screen";
    EXPECT_GE(vu->geometry().top(), w.geometry().top() + w.menuWidget()->height()) << "the menu bar stays visible";

    const QRect left(QPoint(30, 40), vu->size());
    vu->setGeometry(left);
    processEvents();
    vu->close();
    processEvents();
    // Closing the window stores its geometry in the settings, under this group and key, in the
    // same text form toText writes.
    EXPECT_EQ(GetSetting(QStringLiteral("Finestre"), QStringLiteral("FormAmpl")), windowplace::toText(left));
    vu = w.formAmpl.show();
    processEvents();
    EXPECT_EQ(vu->geometry(), left);
    vu->close();
    processEvents();

    // A store that cannot be written loses the place, silently.
    QFile::remove(env.settingsPath());
    // A folder now sits where the settings file should be, so storing the place at close cannot
    // succeed. The final check requires that no message box reported it.
    ASSERT_TRUE(QDir().mkpath(env.settingsPath()));  // a folder where the file should be
    vu = w.formAmpl.show();
    processEvents();
    vu->close();
    processEvents();
    EXPECT_TRUE(env.fake().boxes.empty());
}

}  // namespace
