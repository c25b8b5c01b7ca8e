// The pixels of both canvases after one fixed block, at the window's default
// size: a checksum of each image, pinned. Any change to the drawing path
// (canvas backend, plots, grid) must leave them exactly as they are.
#include "panels/canvaspanel.h"
#include "app/mainfrm.h"
#include "widgets/canvaswidget.h"
#include "signal/samplebuffer.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace {

QString checksum(const QImage& image) {
    QCryptographicHash h(QCryptographicHash::Md5);
    for (int y = 0; y < image.height(); ++y)
        h.addData(QByteArrayView(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4));
    return QString::fromLatin1(h.result().toHex());
}

// Two tones, a step and a few spikes, around zero: traces cross the zero
// line, stems go both ways, and the spectrum has more than one peak.
int16_t sample(int i) {
    double v = 300.0 * std::sin(2 * M_PI * 10 * i / 1024.0) + 120.0 * std::sin(2 * M_PI * 37 * i / 1024.0 + 0.3);
    if (i > 600) v += 40.0;
    if (i % 97 == 0) v += 150.0;
    return int16_t(std::lround(v));
}

TEST(CanvasPixels, OneFixedBlockDrawsTheseExactPixels) {
    struct Case { const char* name; bool stems; const char* signal; const char* spectrum; };
    const Case cases[] = {
        {"traces", false, "79b4d34a74d462fa548c5ca5062cdf28", "47cfef6f4c70b792fa9bae4fe47b7ff0"},
        {"stems", true, "4a806e58689f58b2d958cfa6a6afb5b8", "e08cefdd2371b3d8674d6b93d0df9f8a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        mainfrm w;
        w.resize(1366, 740);
        w.show();
        processEvents();
        if (c.stems) {
            QTest::mouseClick(findControl<QAbstractButton>(w, "cSoloPunti"), Qt::LeftButton);
            QTest::mouseClick(findControl<QAbstractButton>(w, "CSoloP"), Qt::LeftButton);
        }
        // The same block twice: the second cycle may reuse what the first kept.
        for (int block = 0; block < 2; ++block) {
            for (int i = 1; i <= 1024; ++i) Segnale().InserisciDatoSeriale(sample(i));
            processEvents();
            const QImage& signal = w.canvases->ipplot->image();
            const QImage& spectrum = w.canvases->output->image();
            EXPECT_EQ(signal.size(), QSize(1340, 203));
            EXPECT_EQ(spectrum.size(), QSize(1139, 251));
            EXPECT_EQ(checksum(signal), QString::fromLatin1(c.signal)) << block;
            EXPECT_EQ(checksum(spectrum), QString::fromLatin1(c.spectrum)) << block;
        }
    }
}

}  // namespace
