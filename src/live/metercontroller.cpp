/*
 * Connects the session's filter table and level meters to the filter window, the filter strip
 * canvas and the two meter windows. Applica runs the window's rows through the session's filter
 * table, marks the strip, keeps the result for redrawStrip and saves the rows. update builds the
 * meter inputs from the session and writes the spectrum's levels into both windows' bars.
 */
#include "live/metercontroller.h"

#include "livewindows/formfiltri.h"
#include "livewindows/formvumeter.h"
#include "livewindows/formvumeter010hz.h"
#include "livewindows/meterframe.h"
#include "meters/filterstore.h"
#include "session/livesession.h"
#include "signal/spectrumstore.h"
#include "widgets/canvaswidget.h"

#include <QCheckBox>
#include <QLineEdit>

MeterController::MeterController(LiveSession& session, CanvasWidget* filterStrip,
                                 std::function<FormVuMeter*()> vuMeter, std::function<FormVuMeter010Hz*()> vuMeter010)
    : session_(session), strip_(filterStrip), vuMeter_(std::move(vuMeter)), vuMeter010_(std::move(vuMeter010)),
      settings_(session) {
    // Each resize repaints the strip from marks_, without applying the filters again.
    connect(strip_, &CanvasWidget::resized, this, &MeterController::redrawStrip);
}

void MeterController::Applica(FormFiltri& window) {
    Canvas& strip = strip_->canvas();
    strip.clear();
    // The factor is 2 for 512-sample blocks and 1 for any other block size.
    const int k = session_.blockSize() == 512 ? 2 : 1;
    const FilterTable::Rows rows = window.rows();
    const FilterTable::Result result = session_.filters.apply(rows, k);
    FilterTable::markStrip(strip, result);
    // Kept so that redrawStrip can repaint the same marks after the canvas is cleared.
    marks_ = result;
    window.showResult(result);
    settings_.save(&window, filterstore::values(rows),
                   QStringLiteral("I filtri sono comunque applicati, ma non sono memorizzati: "
                                  "al prossimo avvio tornano le righe precedenti."));
}

void MeterController::redrawStrip() {
    Canvas& strip = strip_->canvas();
    strip.clear();
    FilterTable::markStrip(strip, marks_);
}

void MeterController::update() {
    FormVuMeter* vu = vuMeter_();
    FormVuMeter010Hz* vu010 = vuMeter010_();
    MeterLevels::Inputs in;
    in.c512 = session_.blockSize() == 512;
    in.generaEnabled = !session_.live();
    in.orario = session_.blockTime();
    // A copy, so that a change made by the meters update can be told apart and only then written
    // into the box.
    QString maxText = session_.meterFullScaleText;
    session_.meters.update(Spettro(), in, session_.state,
                           {vu->frame->bars, maxText, vu->CVM->isChecked(), vu->PPennini->canvas()},
                           vu010->frame->bars);
    if (maxText != session_.meterFullScaleText) vu->TMaxLevel->setText(maxText);  // the box tells the session
    vu->frame->sync();
    vu010->frame->sync();
}
