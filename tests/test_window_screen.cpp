// Every window on a 1280x720 laptop screen whose windows have frames (the
// offscreen platform configured by tests/data/screen-1280x720.json): the
// main window and each window its menus open lie whole, frame included,
// inside the screen's free area; the analysis window can be resized and its
// canvases follow.
#include "analysiswindow/formanalisi.h"
#include "app/mainfrm.h"
#include "widgets/windowplace.h"
#include "widgets/canvaswidget.h"
#include "overviewwindow/formgiornata.h"
#include "testsupport.h"

#include <QAction>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QRect freeArea(const QWidget& w) { return w.screen()->availableGeometry(); }

::testing::AssertionResult fitsScreen(const QWidget* w) {
    if (!w) return ::testing::AssertionFailure() << "no window";
    const QRect frame = w->frameGeometry(), area = freeArea(*w);
    if (area.contains(frame)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << w->objectName().toStdString() << " frame " << frame.x() << ',' << frame.y()
                                         << ' ' << frame.width() << 'x' << frame.height() << " outside "
                                         << area.width() << 'x' << area.height();
}

TEST(WindowScreen, TheScreenIsALaptops) {
    TestEnvironment env;
    mainfrm w;
    ASSERT_EQ(freeArea(w).size(), QSize(1280, 720)) << "the configured screen is in force";
}

TEST(WindowScreen, MainWindowFitsWithItsFrame) {
    TestEnvironment env;
    mainfrm w;
    w.fitScreen();
    w.show();
    processEvents(400);  // the second fit, once the frame is known
    EXPECT_TRUE(fitsScreen(&w));
    EXPECT_GT(w.frameGeometry().height(), w.height()) << "the frame is counted";
}

TEST(WindowScreen, EveryWindowTheMenusOpenFits) {
    TestEnvironment env;
    mainfrm w;
    w.fitScreen();
    w.show();
    processEvents(400);
    struct Entry { QAction* action; const char* name; };
    const Entry entries[] = {
        {w.VuMeter010, "FormVuMeter010Hz"}, {w.WVuMeter, "FormVuMeter"}, {w.MAmplificatore, "FormAmpl"},
        {w.Filtri, "FormFiltri"},          {w.Analisi, "FormAnalisi"},  {w.Cascata, "FormCascata"},
    };
    for (const Entry& e : entries) {
        e.action->trigger();
        processEvents(50);
        QWidget* opened = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == e.name && top->isVisible()) opened = top;
        EXPECT_TRUE(fitsScreen(opened)) << e.name;
    }
    // The day overview, from the analysis window.
    FormGiornata* g = w.formAnalisi.get()->formGiornata.show();
    processEvents(50);
    EXPECT_TRUE(fitsScreen(g));
}

TEST(WindowScreen, AnalysisWindowResizesItsCanvases) {
    TestEnvironment env;
    mainfrm main;
    FormAnalisi* w = main.formAnalisi.get();
    const QSize design = w->size();
    const QSize ipplot = w->ipplot->size(), output = w->output->size();
    EXPECT_EQ(ipplot, w->ipplot->designSize());

    // A maximised window on the laptop: nothing to scroll, nothing cut off.
    w->resize(1276, 640);
    w->show();
    processEvents();
    auto* scroll = w->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());

    // Smaller: the canvases give up all of it, in proportion to their heights.
    w->resize(design - QSize(100, 92));
    processEvents();
    EXPECT_EQ(w->ipplot->width(), ipplot.width() - 100);
    EXPECT_EQ(w->output->width(), output.width() - 100);
    EXPECT_EQ(w->ipplot->height() + w->output->height(), ipplot.height() + output.height() - 92);
    EXPECT_LE(w->output->mapTo(w, QPoint(0, w->output->height())).y(), w->height()) << "nothing cut off";

    // Back at the design size: the design pixels.
    w->resize(design);
    processEvents();
    EXPECT_EQ(w->ipplot->size(), ipplot);
    EXPECT_EQ(w->output->size(), output);
}

}  // namespace
