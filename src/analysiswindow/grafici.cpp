// The chart canvas of the analysis window: the band chart ("Serie"), the
// spectrum view ("FFT") with its grid, the choice between them, the band
// label clicks, the time mark on request and "RESET GRAFICO". The drawing
// is SeriesChart's and SpectrumChart's; this file hands them the texts of
// the controls and shows what they return.
#include "analysiswindow/analisicontroller.h"

#include "analysiswindow/formanalisi.h"
#include "analysis/serieschart.h"
#include "analysis/spectrumchart.h"
#include "base/settings.h"
#include "widgets/widgets.h"
#include "widgets/canvaswidget.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <array>

void AnalisiController::DisegnaSerie() {
    std::array<QColor, SeriesChart::kBands> colours;
    for (size_t k = 0; k < colours.size(); ++k) colours[k] = f_.SCol[k]->fillColor();  // read at drawing time
    SeriesChart::Inputs in;
    in.tn = f_.TN->text();
    in.acqSec = f_.TAcqSec->text();
    in.automaticMarks = f_.COrarioAutomatico->isChecked();
    in.secondsPerMark = f_.TSecondiAggData->text();
    in.bands = f_.TElementiSerie->text();
    in.step = f_.TPassoSerie->text();
    in.autoscale = f_.CAutoscaleFFT->isChecked();
    in.maxValue = f_.TMaxValueFFT->text();
    in.time = f_.LOrario->text();
    in.colours = colours;
    in.textColour = coloreTesto_;
    in.twips = twipsPerPixel();
    showFullScale(SeriesChart::DisegnaSerie(f_.output->canvas(), s_, in));
}

void AnalisiController::DisegnaSpettro() {
    SpectrumChart::Inputs in;
    in.axes = f_.CAssi->isChecked();
    in.stems = f_.CSoloP->isChecked();
    in.autoscale = f_.CAutoscaleFFT->isChecked();
    in.maxValue = f_.TMaxValueFFT->text();
    in.tn = f_.TN->text();
    in.acqSec = f_.TAcqSec->text();
    in.twips = twipsPerPixel();
    showFullScale(SpectrumChart::DisegnaSpettro(f_.output->canvas(), s_, in, coloreTesto_));
}

void AnalisiController::showFullScale(const QString& text) {
    if (f_.TMaxValueFFT->text() == text) return;
    {
        // Not the edit that stores at once.
        const QSignalBlocker quiet(f_.TMaxValueFFT);
        f_.TMaxValueFFT->setText(text);
    }
    if (!fullScaleStore_.isActive()) fullScaleStore_.start();
}

void AnalisiController::storeFullScale() {
    fullScaleStore_.stop();
    SaveSetting(QString::fromLatin1(kSection), QStringLiteral("MAXVALUEANALISI"), f_.TMaxValueFFT->text());
}

void AnalisiController::DisegnaAssi() {
    if (!f_.OFFT->isChecked()) return;
    SpectrumChart::DisegnaAssi(f_.output->canvas(), s_.NElementi, f_.TN->text(), f_.TAcqSec->text(), coloreTesto_);
}

void AnalisiController::showSpectrumChart() {
    f_.output->canvas().clear();
    DisegnaAssi();
}

void AnalisiController::showSeriesChart() {
    f_.output->canvas().clear();
    s_.ColonnaSerie = 0;
    DisegnaAssi();
}

void AnalisiController::toggleBand(int k) {
    if (k < 0 || k >= int(f_.SCol.size())) return;
    ShapeWidget* swatch = f_.SCol[size_t(k)];
    s_.BandaVisibile[size_t(k)] = swatch->isHidden();
    swatch->setVisible(s_.BandaVisibile[size_t(k)]);
}

void AnalisiController::requestTimeStamp() { s_.RichiestaOrario = true; }

void AnalisiController::resetChart() {
    f_.output->canvas().clear();
    s_.ColonnaSerie = 0;
    s_.SaltaDisegno = false;
}
