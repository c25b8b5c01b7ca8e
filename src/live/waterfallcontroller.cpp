/*
 * Feeds the waterfall history from the main window: each analysed block adds every spectrum bin
 * and every meter band level, stamped with the clock's time in milliseconds, and idle lets the
 * history note time passing without blocks.
 */
#include "live/waterfallcontroller.h"

#include "app/mainfrm.h"
#include "base/platform.h"
#include "app/serialpanel.h"
#include "live/metercontroller.h"
#include "signal/spectrumstore.h"
#include "livewindows/formcascata.h"

#include <QCheckBox>

void CascataController::blockAnalysed() {
    std::array<double, WaterfallRing::kBins> power;
    const SpectrumStore& spectrum = Spettro();
    for (int b = 0; b < WaterfallRing::kBins; ++b) power[size_t(b)] = spectrum.value(b);
    std::array<double, WaterfallRing::kBands> bands;
    for (int j = 0; j < WaterfallRing::kBands; ++j) bands[size_t(j)] = main_.meters->DammiVUmeterValue(j);
    history_.add(platform().now().toMSecsSinceEpoch(), power, bands);
    // The history grows whether or not the window exists; peek only tells an open window to draw
    // the new row.
    if (FormCascata* w = main_.formCascata.peek()) w->blockAdded();
}

void CascataController::idle() { history_.idle(platform().now().toMSecsSinceEpoch()); }

// Checked "512" gives 1 Hz per bin, unchecked gives 2 Hz.
double CascataController::hzPerBin() const { return main_.serial->C512->isChecked() ? 1.0 : 2.0; }
