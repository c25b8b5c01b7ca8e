// The block cycle against actions that change the recording: a REGISTRA
// click that arrives while a block is being completed (here from a timer
// that fires at the cycle's one event-processing point) acts once the block
// is done, so the day file always holds whole blocks closed by their block
// lines, then a last partial block, then the end line.
#include "base/paths.h"
#include "app/mainfrm.h"
#include "signal/samplebuffer.h"
#include "testsupport.h"

#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Empty when the text is a well-formed recording of `block`-sample blocks,
// else what is wrong with it.
std::string dayFileFault(const QByteArray& text, int block) {
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    if (lines.size() < 2) return "fewer than two lines";
    if (!lines.first().startsWith("#INIZIO REGISTRAZIONE ")) return "no start line";
    if (!lines.last().startsWith("#FINE REGISTRAZIONE ")) return "no end line";
    int samples = 0;
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const QByteArray& l = lines[i];
        if (l.startsWith("#FINE TRASFORMATA ")) {
            if (samples != block) return "block line after " + std::to_string(samples) + " samples";
            samples = 0;
        } else if (l.startsWith('#')) {
            return "unexpected line " + l.toStdString();
        } else if (++samples > block) {
            return "more than a block of samples without a block line";
        }
    }
    if (samples == block) return "a whole block without its block line before the end";
    return {};
}

TEST(BlockCycle, RegistraClickedWhileABlockIsCompletedActsAfterIt) {
    struct Case { const char* name; bool recordingBefore; int samplesAfter; };
    const Case cases[] = {
        {"start inside the cycle", false, 500},
        {"stop inside the cycle", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        mainfrm w;
        w.show();
        processEvents();
        auto* registra = findControl<QPushButton>(w, "Command10");
        FunctionGenerator& buffer = Segnale();
        if (c.recordingBefore) QTest::mouseClick(registra, Qt::LeftButton);
        for (int i = 0; i < 300; ++i) buffer.InserisciDatoSeriale(int16_t(i));
        // Due at once: it fires at the first event processing, inside the cycle.
        bool clicked = false;
        QTimer::singleShot(0, &w, [&] {
            clicked = true;
            EXPECT_TRUE(buffer.completingBlock());
            QTest::mouseClick(registra, Qt::LeftButton);
        });
        for (int i = 300; i < 1024; ++i) buffer.InserisciDatoSeriale(int16_t(i));
        ASSERT_TRUE(clicked);
        EXPECT_EQ(w.state.RECORDING, !c.recordingBefore) << "the click acted after the block";
        for (int i = 0; i < c.samplesAfter; ++i) buffer.InserisciDatoSeriale(int16_t(i));
        if (w.state.RECORDING) QTest::mouseClick(registra, Qt::LeftButton);
        ASSERT_FALSE(w.state.RECORDING);

        QFile day(workPath(QStringLiteral("DATA/TERRAVIGIL2016-11-21.txt")));
        ASSERT_TRUE(day.open(QIODevice::ReadOnly));
        const QByteArray text = day.readAll();
        EXPECT_EQ(dayFileFault(text, 1024), "") << text.left(200).toStdString();
        EXPECT_EQ(text.count("#FINE TRASFORMATA "), c.recordingBefore ? 1 : 0);
    }
}

}  // namespace
