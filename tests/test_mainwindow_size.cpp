// The main window's size: what it needs on small screens, what its canvases
// do when it grows or shrinks, and long messages that must not widen it.
#include "panels/canvaspanel.h"
#include "app/mainfrm.h"
#include "widgets/canvaswidget.h"
#include "signal/samplebuffer.h"
#include "testsupport.h"

#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace {

void feedBlock(int amplitude = 300) {
    for (int i = 1; i <= 1024; ++i) Segnale().InserisciDatoSeriale(int16_t(std::lround(amplitude * std::sin(2 * M_PI * 10 * i / 1024.0))));
}

TEST(MainWindowSize, LongMessagesNeverWidenTheWindow) {
    TestEnvironment env;
    mainfrm w;
    w.show();
    processEvents();
    const int width = w.width();
    const int minimum = w.minimumSizeHint().width();
    QTest::mouseClick(findControl<QRadioButton>(w, "opt_sin"), Qt::LeftButton);
    // Every block with a test signal selected appends to the message line.
    for (int block = 0; block < 1000; ++block) {
        feedBlock();
        if (block % 100 == 0) processEvents();
    }
    processEvents();
    auto* message = findControl<QLabel>(w, "LMSG");
    ASSERT_GT(message->text().size(), 10000) << "the text did grow";
    EXPECT_EQ(w.width(), width);
    EXPECT_EQ(w.minimumSizeHint().width(), minimum);
    EXPECT_LE(message->mapTo(&w, QPoint(message->width(), 0)).x(), w.width());
    // What does not fit is in the tooltip, from its start.
    EXPECT_FALSE(message->toolTip().isEmpty());
    EXPECT_TRUE(message->text().startsWith(message->toolTip().left(200)));
    // A short text shows whole and needs no tooltip.
    message->setText(QStringLiteral("Acquisizione dati da seriale!"));
    processEvents();
    EXPECT_TRUE(message->toolTip().isEmpty());
}

TEST(MainWindowSize, FitsA1280x720Screen) {
    TestEnvironment env;
    mainfrm w;
    EXPECT_LE(w.minimumSizeHint().width(), 1280);
    EXPECT_LE(w.minimumSizeHint().height(), 720);
    // 720 less a title bar and a desktop panel: nothing needs scrolling.
    w.resize(1280, 660);
    w.show();
    processEvents();
    auto* scroll = qobject_cast<QScrollArea*>(w.centralWidget());
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    QWidget* output = w.canvases->output;
    EXPECT_LE(output->mapTo(&w, QPoint(output->width(), output->height())).y(), w.height());
    // Smaller still, the controls scroll instead of being cut off.
    w.resize(900, 380);
    processEvents();
    EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
}

TEST(MainWindowSize, CanvasesTakeWhatTheWindowGainsAndScaleTheirPlots) {
    TestEnvironment env;
    mainfrm reference;  // never resized
    reference.show();
    processEvents();
    feedBlock();
    const QImage signalAtDefault = reference.canvases->ipplot->image().copy();
    const QImage spectrumAtDefault = reference.canvases->output->image().copy();

    mainfrm w;
    w.show();
    struct Case { QSize window, signal, spectrum, strip; };
    const Case cases[] = {
        {{1920, 1050}, {1894, 342}, {1693, 422}, {1143, 5}},
        {{1280, 660}, {1254, 167}, {1053, 207}, {711, 5}},
        {{1366, 740}, {1340, 203}, {1139, 251}, {769, 5}},  // back to the default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window.width());
        w.resize(c.window);
        processEvents();
        feedBlock();
        CanvasWidget* signal = w.canvases->ipplot;
        CanvasWidget* spectrum = w.canvases->output;
        EXPECT_EQ(signal->size(), c.signal);
        EXPECT_EQ(signal->image().size(), c.signal);
        EXPECT_EQ(spectrum->size(), c.spectrum);
        EXPECT_EQ(spectrum->image().size(), c.spectrum);
        EXPECT_EQ(w.canvases->Picture1->size(), c.strip);
        // The plots keep their units: the zero line and a grid line land
        // where their units fall on the larger or smaller canvas.
        const double sy = c.signal.height() / 203.0;
        EXPECT_EQ(signal->image().pixelColor(100, int(std::lround(1450.0 / 15 * sy))), QColor(255, 0, 0));
        const double sx = c.spectrum.width() / 1139.0;
        EXPECT_EQ(spectrum->image().pixelColor(int(std::lround(25 * 44.707 / 15 * sx)), 100), QColor(57, 57, 57));
        // The controls on the canvases stay in their corners.
        const QWidget* bar = w.canvases->CAutoScale->parentWidget();
        EXPECT_EQ(bar->geometry().right(), c.signal.width() - 3);
        EXPECT_EQ(bar->geometry().bottom(), c.signal.height() - 3);
    }
    EXPECT_EQ(w.canvases->ipplot->image(), signalAtDefault);
    EXPECT_EQ(w.canvases->output->image(), spectrumAtDefault);
}

}  // namespace
