/*
 * Runs the analysis cycle. The sample buffer is copied into the real transform array with zero
 * imaginary parts and transformed. When the power option is checked, the result becomes filtered
 * power values in the spectrum store. The store is copied into SpettroValori for the read-out and
 * the optional text logs, and the block is drawn and reported to the session. SignalPlot and
 * SpectrumPlot do the drawing; this controller carries texts between them and the boxes, writing a
 * box back only when its text changed. spectrumShown_ records whether a resize redraws the
 * spectrum or leaves the bare canvas.
 */
#include "live/spectrumcontroller.h"

#include "base/numbers.h"
#include "base/platform.h"
#include "panels/canvaspanel.h"
#include "panels/transformpanel.h"
#include "session/livesession.h"
#include "signal/samplebuffer.h"
#include "signal/spectrumstore.h"
#include "spectrum/fft.h"
#include "spectrum/readout.h"
#include "spectrum/spectrumplot.h"
#include "widgets/canvaswidget.h"
#include "widgets/widgets.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <chrono>

SpectrumController::SpectrumController(LiveSession& session, CanvasPanel* canvases, TransformPanel* transform,
                                       QTimer* infoTimer)
    : session_(session), cp_(canvases), tp_(transform), infoTimer_(infoTimer) {
    CanvasPanel* cp = cp_;
    // Read-out box, at the box's own font: a column just wide enough for
    // the frequency, the rest for the value.
    {
        const QFontMetrics fm(cp->PInfo->font());
        const int w = cp->PInfo->width();
        const int h = cp->PInfo->height() / 2 - 2;
        // If the wider of Label6's text and "000,0" measures 40 px, split is 47. The left labels
        // then start at x=3 with width 44, and the right ones start at 49 with width w-51. Each
        // row is half the box height less 2.
        const int split = 3 + std::max(fm.horizontalAdvance(cp->Label6->text()), fm.horizontalAdvance(QStringLiteral("000,0"))) + 4;
        cp->Label6->setGeometry(3, 2, split - 3, h);
        cp->LFrq->setGeometry(3, 2 + h, split - 3, h);
        cp->Label8->setGeometry(split + 2, 2, w - split - 4, h);
        cp->LValue->setGeometry(split + 2, 2 + h, w - split - 4, h);
    }
    connect(cp->Command4, &QPushButton::clicked, this, [this] { analyseBlock(); });
    connect(cp->Command2, &QPushButton::clicked, this, [this] { Visualizza(); });
    connect(cp->Command1, &QPushButton::clicked, this, [this] { clearSpectrum(); });
    connect(cp->CAssi, &QCheckBox::clicked, this, [this] { Visualizza(); });
    connect(cp->CSoloP, &QCheckBox::clicked, this, [this] { Visualizza(); });
    connect(cp->CAutoScale, &QRadioButton::clicked, this, [this] { redrawSignal(); });
    connect(cp->cSoloPunti, &QCheckBox::clicked, this, [this] { pointsOnlyToggled(); });
    connect(cp->output, &CanvasWidget::pressed, this,
            [this](QPointF p, Qt::MouseButton) { showReadOut(p); });
    connect(tp_->Command5, &QPushButton::clicked, this, [this] { resetTransform(); });
    connect(infoTimer_, &QTimer::timeout, this, [this] { hideReadOut(); });
    // Each canvas redraws itself on resize, and a new block size reaches the buffer through
    // useBlockSize.
    connect(cp->ipplot, &CanvasWidget::resized, this, &SpectrumController::redrawSignal);
    connect(cp->output, &CanvasWidget::resized, this, &SpectrumController::redrawSpectrum);
    connect(&session_, &LiveSession::blockSizeChanged, this, &SpectrumController::useBlockSize);
}

void SpectrumController::analyseBlock() {
    CanvasPanel* cp = cp_;
    TransformPanel* tp = tp_;
    const FunctionGenerator::BlockScope scope(Segnale());
    session_.setLive(true);
    // The button stays disabled after the cycle ends; only allowTransform enables it again.
    cp->Command4->setEnabled(false);
    tp->Label5->show();
    // The one point of the cycle where pending events run, so the disabled
    // buttons and the notice appear. No user input runs here: a click waits
    // for the event loop, after the block.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    const FunctionGenerator& buffer = Segnale();
    // The imaginary parts are zeroed so the transform sees a purely real signal.
    for (int i = 0; i < kEntries; ++i) {
        RealeFFT[size_t(i)] = buffer.Samples(i);
        ImmaginariaFFT[size_t(i)] = 0.0;
    }
    fft();

    SpectrumStore& spectrum = Spettro();
    // Each bin's power is re² + im² (re 3 and im 4 give 25), passed through the session's filter
    // with its bin index. Without the power option the store is not rewritten and keeps its
    // previous values.
    if (cp->Optpower->isChecked()) {
        for (int i = 0; i < SpectrumStore::kBins; ++i) {
            const double p = RealeFFT[size_t(i)] * RealeFFT[size_t(i)] +
                             ImmaginariaFFT[size_t(i)] * ImmaginariaFFT[size_t(i)];
            spectrum.set(i, session_.filters.Filtra(i, p));
        }
    }

    const bool logOutput = tp->CLogOutput->isChecked();
    QString out;
    for (int i = 0; i < kEntries; ++i) {
        // Only the first kBins entries of SpettroValori are refreshed; the rest keep whatever they
        // held.
        if (i < SpectrumStore::kBins) SpettroValori[size_t(i)] = spectrum.value(i);
        if (logOutput)
            out += QString::number(i) + u')' + num::toText(SpettroValori[size_t(i)]) + QStringLiteral("\r\n");
    }
    // Text1 is rewritten while logging or while it still holds text. Turning logging off therefore
    // empties it on the next block, because out stays empty.
    if (logOutput || !tp->Text1->document()->isEmpty()) tp->Text1->setPlainText(out);

    if (tp->CLogInput->isChecked()) {
        QString in;
        // The input log lists all 1025 samples, one "index)value" line each.
        for (int i = 0; i < kEntries; ++i)
            in += QString::number(i) + u')' + num::toText(buffer.Samples(i)) + QStringLiteral("\r\n");
        tp->Text2->setPlainText(in);
    }

    Visualizza();
    // The block is reported with the current time in milliseconds, after drawing, and only then is
    // the notice hidden.
    session_.blockDone(platform().now().toMSecsSinceEpoch());
    tp->Label5->hide();
}

void SpectrumController::fft() {
    using Clock = std::chrono::steady_clock;
    // The timing covers only the transform itself, in microseconds: 850 shows as "850uS".
    const Clock::time_point c0 = Clock::now();
    ::fft::transform(RealeFFT, ImmaginariaFFT, kLength);
    const Clock::time_point c1 = Clock::now();
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(c1 - c0).count();
    cp_->LElaborazione->setText(QString::number(us) + QStringLiteral("uS"));
}

void SpectrumController::Visualizza() {
    drawSpectrum();
    emit spectrumShown();
}

void SpectrumController::redrawSpectrum() {
    // After a resize, the spectrum is drawn again only if it was shown last; after "Cancella" the
    // canvas is erased again instead.
    if (spectrumShown_) drawSpectrum();
    else clearSpectrum();
}

void SpectrumController::drawSpectrum() {
    spectrumShown_ = true;
    CanvasPanel* cp = cp_;
    SpectrumPlot::Options o;
    o.live = session_.live();
    o.axes = cp->CAssi->isChecked();
    o.stems = cp->CSoloP->isChecked();
    o.autoscale = cp->CAutoscaleFFT->isChecked();
    o.maxValueText = cp->TMaxValueFFT->text();
    o.twips = twipsPerPixel();
    // The store is drawn with the panel's options, and the live flag decides how the spectrum is
    // shown.
    const SpectrumPlot::Result r = SpectrumPlot::draw(cp->output->canvas(), Spettro(), o, session_.state.maxvaluefft);
    // A line edit lays its text out again on every setText, even the same text.
    if (r.maxValueText && *r.maxValueText != cp->TMaxValueFFT->text()) cp->TMaxValueFFT->setText(*r.maxValueText);
}

void SpectrumController::DisegnaAssi() { SpectrumPlot::drawGrid(cp_->output->canvas()); }

void SpectrumController::clearSpectrum() {
    // Clearing spectrumShown_ keeps later resizes from bringing the spectrum back. The axes box
    // decides whether the grid is left on the canvas.
    spectrumShown_ = false;
    SpectrumPlot::erase(cp_->output->canvas(), cp_->CAssi->isChecked());
}

void SpectrumController::resetTransform() {
    // All 1025 entries of both arrays are zeroed; SpettroValori and the spectrum store keep their
    // values.
    RealeFFT.fill(0.0);
    ImmaginariaFFT.fill(0.0);
}

void SpectrumController::DisegnaSegnale() {
    CanvasPanel* cp = cp_;
    SignalPlot::Inputs in;
    in.autoscale = cp->CAutoScale->isChecked();
    in.referenceText = cp->TMaxValueRif->text();
    in.offsetText = session_.offsetInForce();
    in.twips = twipsPerPixel();
    std::array<double, SignalPlot::kValues> samples;
    // Only the first SignalPlot::kValues samples are drawn. The offset text comes from the session
    // rather than from a box here.
    for (int i = 0; i < SignalPlot::kValues; ++i) samples[size_t(i)] = Segnale().Samples(i);
    const SignalPlot::Captions c = plot_.draw(cp->ipplot->canvas(), samples, in);
    if (c.reference && *c.reference != cp->TMaxValueRif->text()) cp->TMaxValueRif->setText(*c.reference);
    setSteadyText(cp->LVLevel, c.level);
    setSteadyText(cp->LMaxValueData, c.maxData);
    setSteadyText(cp->LMinValueData, c.minData);
}

void SpectrumController::redrawSignal() {
    // Clearing first is needed because DisegnaSegnale draws over what the canvas holds.
    cp_->ipplot->canvas().clear();
    DisegnaSegnale();
}

void SpectrumController::drawZeroLine() { SignalPlot::drawZeroLine(cp_->ipplot->canvas(), twipsPerPixel()); }

void SpectrumController::clearSignalCanvas() {
    cp_->ipplot->canvas().clear();
    drawZeroLine();
}

void SpectrumController::allowTransform() { cp_->Command4->setEnabled(true); }

void SpectrumController::pointsOnlyToggled() {
    // The flag is stored in the plot before redrawing, so this redraw already uses it.
    plot_.SoloPunti = cp_->cSoloPunti->isChecked();
    redrawSignal();
}

// The transform stays 1024 points long; only the block length changes.
void SpectrumController::useBlockSize(int n) { Segnale().setNsamples(n); }

void SpectrumController::showReadOut(QPointF position) {
    CanvasPanel* cp = cp_;
    // The press position on the spectrum canvas is turned into a reading of SpettroValori, and the
    // box is moved to that reading's corner in pixels.
    const ReadOut r = readOutAt(position, SpettroValori);
    cp->PInfo->move(cp->output->canvas().toPixel(r.topLeft).toPoint());
    // Three seconds from this press.
    infoTimer_->stop();
    infoTimer_->start();
    cp->PInfo->show();
    cp->PInfo->raise();
    // The frequency is always replaced. The value and its tooltip change only when the reading has
    // a value; otherwise the previous value text stays in the box.
    cp->LFrq->setText(r.frequency);
    if (r.value) {
        // A value too long for the box is shown in exponent form, whole in the tooltip.
        const QFontMetrics fm(cp->LValue->font());
        cp->LValue->setText(fitReadOutValue(r.number, *r.value, cp->LValue->contentsRect().width(),
                                            [&fm](const QString& t) { return fm.horizontalAdvance(t); }));
        cp->LValue->setToolTip(*r.value);
    }
}

// The timer is stopped as well, so a running count cannot fire again once the box is already
// hidden.
void SpectrumController::hideReadOut() {
    cp_->PInfo->hide();
    infoTimer_->stop();
}
