// The live path end to end: the board simulator streams a sine through a
// pseudo-terminal, the main window receives it, and every completed block is
// plotted, transformed and shown with its peak at the tone's bin.
#include "panels/canvaspanel.h"
#include "widgets/canvaswidget.h"
#include "signal/spectrumstore.h"
#include "test_acq_support.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

using Op = RecordingCanvas::Op;

using SpectrumLive = AcqWindow;

int clears(const RecordingCanvas& c) {
    return int(std::count_if(c.ops().begin(), c.ops().end(), [](const Op& op) { return op.kind == Op::Clear; }));
}

TEST_F(SpectrumLive, ReceivedSineIsPlottedAndPeaksAtItsBin) {
    struct Case { const char* name; double rate; int bin; };
    // The spectrum's x axis counts bins of the 1024-sample block: at the
    // line's 1280 samples per second a 10 Hz sine lands on bin 8.
    for (const Case c : {Case{"1024 samples/s", 1024.0, 10}, Case{"line rate", 1280.0, 8}}) {
        SCOPED_TRACE(c.name);
        RecordingCanvas spectrum({382, 251}, Qt::black, CanvasUnits::spectrum());
        RecordingCanvas signal({1340, 203});
        w->canvases->output->canvas().setMirror(&spectrum);
        w->canvases->ipplot->canvas().setMirror(&signal);
        if (!w->serialLink->isOpen()) openBoard();
        setText("TOffset", "-512");
        Segnale().PosSeriale = 0;
        const QString okBefore = caption("LOK");

        boardsim::SignalConfig cfg;
        cfg.frequency = 10;
        cfg.amplitude = 200;
        cfg.centre = 512;
        cfg.sampleRate = c.rate;
        boardsim::PacketSource source(cfg);
        Bytes bytes;
        std::vector<int> readings;
        source.generate(bytes, 2 * 1024, &readings);
        send(bytes);
        const QString okAfter = QString::number(okBefore.toInt() + 2048);
        for (int i = 0; i < 100 && caption("LOK") != okAfter; ++i) tick();
        ASSERT_EQ(caption("LOK"), okAfter);
        EXPECT_EQ(caption("LNOK"), "0");

        // Two blocks, each drawn once on both canvases.
        EXPECT_EQ(clears(signal), 2);
        EXPECT_EQ(clears(spectrum), 2);

        // Max and min of the last block: stored values (reading + offset)
        // shown minus the offset, that is the readings sent.
        const auto [lo, hi] = std::minmax_element(readings.begin() + 1024, readings.end());
        EXPECT_EQ(caption("LMaxValueData"), QString::number(*hi));
        EXPECT_EQ(caption("LMinValueData"), QString::number(*lo));

        int peak = 1;
        for (int i = 1; i <= 512; ++i)
            if (Spettro().value(i) > Spettro().value(peak)) peak = i;
        EXPECT_EQ(peak, c.bin);
        std::vector<Op> trace;
        for (const Op& op : spectrum.opsSinceClear())
            if (op.kind == Op::Line && op.color == QColor(0, 255, 0)) trace.push_back(op);
        ASSERT_EQ(trace.size(), 257u);
        EXPECT_NEAR(trace[size_t(c.bin)].b.y(), 70.0, 1e-6);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+uS$")).match(caption("LElaborazione")).hasMatch());

        w->canvases->output->canvas().setMirror(nullptr);
        w->canvases->ipplot->canvas().setMirror(nullptr);
    }
}

}  // namespace
