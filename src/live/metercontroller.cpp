#include "live/metercontroller.h"

#include "app/canvaspanel.h"
#include "app/generatorpanel.h"
#include "app/mainfrm.h"
#include "app/playbackpanel.h"
#include "app/serialpanel.h"
#include "widgets/canvaswidget.h"
#include "meters/filterstore.h"
#include "livewindows/formfiltri.h"
#include "livewindows/formvumeter.h"
#include "livewindows/formvumeter010hz.h"
#include "livewindows/meterframe.h"
#include "signal/spectrumstore.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

MeterController::MeterController(mainfrm& main) : main_(main), settings_(main) {}

void MeterController::InitFiltri() { InitFiltri(*main_.formFiltri.get()); }

void MeterController::InitFiltri(FormFiltri& window) {
    filters_.resetPass();
    const std::vector<FilterRow> rows = filterstore::restore();
    for (size_t r = 0; r < rows.size(); ++r) window.setRow(int(r), rows[r]);
}

void MeterController::Applica(FormFiltri& window) {
    Canvas& strip = main_.canvases->Picture1->canvas();
    strip.clear();
    const int k = main_.serial->C512->isChecked() ? 2 : 1;
    const FilterTable::Rows rows = window.rows();
    const FilterTable::Result result = filters_.apply(rows, k);
    FilterTable::markStrip(strip, result);
    strip_ = result;
    window.showResult(result);
    settings_.save(&window, filterstore::values(rows),
                   QStringLiteral("I filtri sono comunque applicati, ma non sono memorizzati: "
                                  "al prossimo avvio tornano le righe precedenti."));
}

void MeterController::redrawStrip() {
    Canvas& strip = main_.canvases->Picture1->canvas();
    strip.clear();
    FilterTable::markStrip(strip, strip_);
}

void MeterController::update() {
    FormVuMeter* vu = main_.formVuMeter.get();
    FormVuMeter010Hz* vu010 = main_.formVuMeter010Hz.get();
    MeterLevels::Inputs in;
    in.c512 = main_.serial->C512->isChecked();
    in.generaEnabled = main_.generator->btn_generate->isEnabled();
    in.orario = main_.playback->LOrario->text();
    QString maxText = vu->TMaxLevel->text();
    levels_.update(Spettro(), in, main_.state,
                   {vu->frame->bars, maxText, vu->CVM->isChecked(), vu->PPennini->canvas()},
                   vu010->frame->bars);
    if (maxText != vu->TMaxLevel->text()) vu->TMaxLevel->setText(maxText);
    vu->frame->sync();
    vu010->frame->sync();
}
