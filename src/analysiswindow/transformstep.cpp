// One transform step of the analysis window and what it shows: the block
// read from the day file, the new offset when asked, the signal plot, the
// FFT and its time, the counters, the band labels, the power per bin and
// the chart of the selected kind.
#include "analysiswindow/analisicontroller.h"

#include "analysis/analisiplot.h"
#include "analysiswindow/formanalisi.h"
#include "base/numbers.h"
#include "base/platform.h"
#include "widgets/widgets.h"
#include "widgets/canvaswidget.h"
#include "spectrum/fft.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <chrono>

void AnalisiController::ElaboraTrasformata() {
    // Steps never overlap; only a modal message box inside one could let a
    // timer tick in.
    if (stepping_) return;
    stepping_ = true;
    f_.CSTOP->setEnabled(true);
    if (const auto n = lunghezzaTN()) s_.NElementi = int16_t(*n);
    const int n = s_.NElementi;
    if (s_.CancellaGrafico) {
        f_.output->canvas().clear();
        s_.CancellaGrafico = false;
    }
    CaricaDati();

    if (s_.RichiestaOffset) {
        // Centre the block read (entries 1..n, n being one past it) on zero
        // for the blocks that follow.
        s_.RichiestaOffset = false;
        const double o = offsetInForce();
        double lo = 32767, hi = -32768;
        for (int i = 1; i <= n; ++i) {
            const double v = s_.Campioni[size_t(i)] - o;
            hi = std::max(hi, v);
            lo = std::min(lo, v);
        }
        f_.TNuovoOffSet->setText(num::toText(num::Int(-(lo + (hi - lo) / 2))));
    }

    if (f_.CDraw->isChecked()) plotip();
    fft();
    if (const auto c = num::toDouble(f_.LtrasformateAnalizzate->text()))
        f_.LtrasformateAnalizzate->setText(num::toText(*c + 1));

    if (const auto e = num::toDouble(f_.TElementiSerie->text()); e && *e > 32)
        f_.TElementiSerie->setText(QStringLiteral("32"));
    if (const auto a = num::toDouble(f_.TAcqSec->text())) f_.TPrecisione->setText(num::toText(*a / n));
    const auto precision = num::toDouble(f_.TPrecisione->text());
    for (int k = 0; k < 32; ++k) {
        f_.SCol[size_t(k)]->setVisible(s_.BandaVisibile[size_t(k)]);
        f_.LFreq[size_t(k)]->show();
        if (precision) f_.LFreq[size_t(k)]->setText(num::format((k + 1) * *precision, QStringLiteral("0.00")));
    }
    if (const auto e = num::toDouble(f_.TElementiSerie->text()))
        if (const auto first = num::toInt32(*e))
            for (int k = std::max(*first, 0); k < 32; ++k) {
                f_.SCol[size_t(k)]->hide();
                f_.LFreq[size_t(k)]->hide();
            }

    // Squared magnitude up to n included: entry n is one past the block.
    for (int i = 0; i <= n; ++i)
        s_.Potenza[size_t(i)] = s_.Immaginaria[size_t(i)] * s_.Immaginaria[size_t(i)] +
                                s_.Reale[size_t(i)] * s_.Reale[size_t(i)];

    if (f_.CDraw->isChecked()) {
        if (f_.OFFT->isChecked()) DisegnaSpettro();
        else DisegnaSerie();
    }
    stepping_ = false;
}

void AnalisiController::CaricaDati() {
    const TransformReader::Arrays arrays{s_.Reale, s_.Immaginaria, s_.Campioni};
    const TransformReader::Result r =
        reader_.CaricaDati(dayPath(), arrays, s_.NElementi, num::Int(offsetInForce()), s_.LetturaAllineata);
    if (r.missing) {
        missingFile();
        return;
    }
    if (!r.openError.isEmpty()) {
        f_.TimerPlay->stop();
        platform().message(&f_, Platform::Icon::Critical, QStringLiteral("File non leggibile"),
                           QStringLiteral("Impossibile aprire il file: ") + r.openError);
        return;
    }
    if (r.opened) {
        skipped_ = 0;
        lastSkippedAt_ = -1;
    }
    if (r.opened || r.endOfFile) showOpenFile();
    if (r.time) f_.LOrario->setText(*r.time);
    if (r.offset) f_.LOffset->setText(*r.offset);
    if (r.blockLines > 0)
        if (const auto c = num::toDouble(f_.Ltrasformate->text()))
            f_.Ltrasformate->setText(num::toText(*c + r.blockLines));
    if (r.startTime) f_.LOrarioInizio->setText(*r.startTime);
    if (r.endTime) f_.LOrarioFine->setText(*r.endTime);
    if (r.skipped > 0) {
        skipped_ += r.skipped;
        lastSkippedAt_ = r.lastSkippedAt;
    }
    readNotice_ = r.readError.isEmpty() ? QString() : QStringLiteral("Errore di lettura: ") + r.readError;
    showNotices();
    if (r.endOfFile) {
        // The next "GO" starts the day again from its first line.
        f_.TimerPlay->stop();
        s_.ColonnaSerie = 0;
        s_.CancellaGrafico = true;
    }
}

void AnalisiController::fft() {
    using Clock = std::chrono::steady_clock;
    const int n = s_.NElementi;
    const Clock::time_point c0 = Clock::now();
    ::fft::transform(s_.Reale, s_.Immaginaria, n);
    const Clock::time_point c1 = Clock::now();
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(c1 - c0).count();
    f_.LElaborazione->setText(QString::number(us) + QStringLiteral("uS"));
}

void AnalisiController::plotip() {
    SignalPlot::Inputs in;
    in.autoscale = f_.CAutoScale->isChecked();
    in.referenceText = f_.TMaxValueRif->text();
    in.twips = twipsPerPixel();
    const SignalPlot::Captions c =
        analisiplot::plotip(f_.ipplot->canvas(), s_.Campioni, s_.NElementi, in, s_.YPrecedente);
    if (c.reference) f_.TMaxValueRif->setText(*c.reference);
    f_.LVLevel->setText(c.level);
    f_.LMaxValueData->setText(c.maxData);
    f_.LMinValueData->setText(c.minData);
}
