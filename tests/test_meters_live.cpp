// Two tones from the board simulator through a pseudo-terminal: both show on
// the spectrum and the 0-100 Hz meter, and a band-stop row over one of them
// removes it from both after "Applica".
#include "livewindows/formfiltri.h"
#include "livewindows/formvumeter.h"
#include "livewindows/meterframe.h"
#include "live/metercontroller.h"
#include "signal/spectrumstore.h"
#include "test_acq_support.h"

#include <QCheckBox>

namespace {

using MetersLive = AcqWindow;

TEST_F(MetersLive, BandStopRowRemovesItsToneFromSpectrumAndMeter) {
    // At 2048 samples/s the block's bins are 2 Hz wide, as the captions count:
    // 10 Hz is bin 5 (meter band 1), 50 Hz bin 25 (meter band 5).
    boardsim::SignalConfig cfg;
    cfg.frequency = 10;
    cfg.amplitude = 200;
    cfg.frequency2 = 50;
    cfg.amplitude2 = 200;
    cfg.sampleRate = 2048;
    boardsim::PacketSource source(cfg);
    openBoard();
    setText("TOffset", "-512");
    Segnale().PosSeriale = 0;

    auto receiveBlock = [&] {
        Bytes bytes;
        source.generate(bytes, 1024);
        const QString okAfter = QString::number(caption("LOK").toInt() + 1024);
        send(bytes);
        for (int i = 0; i < 100 && caption("LOK") != okAfter; ++i) tick();
        ASSERT_EQ(caption("LOK"), okAfter);
    };
    auto barHeight = [&](int band) { return w->formVuMeter.get()->frame->bars.height[size_t(band)]; };

    receiveBlock();
    ASSERT_TRUE(w->formVuMeter.exists());
    const double tone = Spettro().value(5);
    EXPECT_GT(tone, 1e9);
    EXPECT_NEAR(Spettro().value(25), tone, tone * 0.01);
    EXPECT_GT(barHeight(1), 3000);
    EXPECT_GT(barHeight(5), 3000);

    FormFiltri* f = w->formFiltri.show();
    f->CFiltro[0]->setChecked(true);
    f->TFreqInizio[0]->setText(QStringLiteral("45"));
    f->TFreqFine[0]->setText(QStringLiteral("55"));
    f->TAttenuazione[0]->setText(QStringLiteral("100"));
    QTest::mouseClick(findControl<QPushButton>(*f, "Command1"), Qt::LeftButton);

    receiveBlock();
    EXPECT_EQ(Spettro().value(25), 0.0);
    EXPECT_NEAR(Spettro().value(5), tone, tone * 0.01);
    EXPECT_GT(barHeight(1), 3000);
    EXPECT_LE(barHeight(5), 1);  // only the quantisation noise of bin 29 is left
}

}  // namespace
