/*
 * Window that reads one day file on a worker thread and shows its spectrogram, its report and a
 * miniSEED export bar. apriGiornata stops any earlier reading and starts a QThread running
 * summarizeDay. Its progress callback posts per-mille values to the bar and returns false once
 * cancel is set. finished takes the result on the GUI thread. reading_ tags each reading so late
 * reports from a stopped one are ignored. A click on the plot maps to a time and a block and emits
 * that block's transform number and index entry.
 */
#include "overview/formgiornata.h"

#include "app/widgets.h"
#include "overview/dayreport.h"
#include "overview/mseedexportbar.h"
#include "overview/spectrogramimage.h"
#include "overview/spectrogramview.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

FormGiornata::FormGiornata(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FormGiornata"));
    setWindowTitle(QStringLiteral("Giornata"));

    Spettrogramma = new SpectrogramView(this);
    Spettrogramma->setObjectName(QStringLiteral("Spettrogramma"));
    PBLettura = make<QProgressBar>(this, QStringLiteral("PBLettura"));
    // The range 0…1000 matches the per-mille value computed in the progress callback.
    PBLettura->setRange(0, 1000);
    PBLettura->setValue(0);
    CAnnulla = make<QPushButton>(this, QStringLiteral("CAnnulla"), QStringLiteral("Annulla"));
    CAnnulla->setEnabled(false);
    LStato = make<QLabel>(this, QStringLiteral("LStato"));
    TRapporto = make<QPlainTextEdit>(this, QStringLiteral("TRapporto"));
    TRapporto->setReadOnly(true);
    TRapporto->setFont(QFont(QStringLiteral("monospace")));
    TRapporto->setMaximumHeight(200);

    auto* row = new QHBoxLayout;
    row->addWidget(PBLettura, 1);
    row->addWidget(CAnnulla);
    row->addWidget(LStato, 2);
    auto* column = new QVBoxLayout(this);
    column->addWidget(Spettrogramma, 1);
    column->addLayout(row);
    column->addWidget(TRapporto);
    EsportazioneMiniSEED = new MseedExportBar(this);
    column->addWidget(EsportazioneMiniSEED);

    connect(CAnnulla, &QPushButton::clicked, this, &FormGiornata::Annulla_Click);
    connect(Spettrogramma, &SpectrogramView::pressed, this, &FormGiornata::Spettrogramma_Press);
    // On resize the image is rendered again from the stored summary at the new size.
    connect(Spettrogramma, &SpectrogramView::resized, this, &FormGiornata::render);
}

// Waiting for the worker here keeps its callbacks, which capture this, from outliving the window.
FormGiornata::~FormGiornata() { stop(); }

void FormGiornata::stop() {
    if (!worker_) return;
    *cancel_ = true;
    ++reading_;
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
}

void FormGiornata::apriGiornata(const QString& path, double sampleRate) {
    stop();
    summary_.reset();
    render();
    setWindowTitle(QStringLiteral("Giornata - ") + QFileInfo(path).fileName());
    TRapporto->clear();
    LStato->setText(QStringLiteral("Lettura di ") + QFileInfo(path).fileName() + QStringLiteral("…"));
    PBLettura->setValue(0);
    CAnnulla->setEnabled(true);
    EsportazioneMiniSEED->setDayFile(path);

    DaySummaryOptions options;
    options.sampleRate = sampleRate;
    // The plot as the window is now, at least the picture's own: resizing
    // later scales these.
    fitToPicture(options, Spettrogramma->size().expandedTo(SpectrogramLayout::kDefaultSize));
    // Reports of an earlier reading that arrive late are dropped.
    const int reading = ++reading_;
    // The flag is shared, so the worker's callback still reads a live flag after cancel_ is
    // replaced by a later reading.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    cancel_ = cancel;
    options.progress = [this, cancel, reading](int64_t done, int64_t size) {
        // For example, 250 MB done of 1000 MB gives 250.
        const int value = size > 0 ? int(done * 1000 / size) : 0;
        // The callback runs on the worker thread, so the bar is updated through a queued call on
        // the GUI thread.
        QMetaObject::invokeMethod(
            PBLettura, [this, reading, value] { if (reading == reading_) PBLettura->setValue(value); },
            Qt::QueuedConnection);
        return !*cancel;
    };
    // The result is held by both the worker lambda and the finish lambda, so it lives until both
    // are done.
    auto result = std::make_shared<DaySummary>();
    worker_ = QThread::create([result, path, options] { *result = summarizeDay(path, options); });
    // With this as context, the finished signal from the worker thread is delivered as a queued
    // call on the GUI thread.
    connect(worker_, &QThread::finished, this, [this, result, reading] {
        if (reading == reading_) finished(result);
    });
    worker_->start();
}

void FormGiornata::Annulla_Click() {
    if (cancel_) *cancel_ = true;
}

void FormGiornata::finished(std::shared_ptr<DaySummary> result) {
    // The thread has already emitted finished, so wait returns promptly before it is deleted.
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    CAnnulla->setEnabled(false);
    if (result->outcome == DaySummary::Outcome::Completed) {
        PBLettura->setValue(PBLettura->maximum());
        TRapporto->setPlainText(dayReport(*result));
        LStato->setText(QStringLiteral("Fatto. Un clic sullo spettrogramma sceglie la trasformata di quell'ora."));
        // The summary is kept only on success; otherwise summary_ stays null, as apriGiornata left
        // it, and render clears the image.
        summary_ = std::make_unique<DaySummary>(std::move(*result));
    } else {
        PBLettura->setValue(0);
        LStato->setText(QFileInfo(result->path).fileName() + QStringLiteral(": ") + result->error);
    }
    render();
    emit letturaFinita();
}

void FormGiornata::render() {
    if (!summary_) {
        Spettrogramma->setImage(QImage());
        return;
    }
    Spettrogramma->setImage(renderSpectrogram(*summary_, Spettrogramma->size()));
}

void FormGiornata::Spettrogramma_Press(QPoint position) {
    if (!summary_) return;
    // The layout is taken from the size of the image shown, which is the size it was rendered for,
    // not the view's current size.
    const SpectrogramLayout layout = SpectrogramLayout::forSize(Spettrogramma->image().size());
    const int64_t ms = layout.msAt(position.x());
    // Clicks left or right of the plot (ms < 0) or above or below it are ignored.
    if (ms < 0 || position.y() < layout.plot.top() || position.y() > layout.plot.bottom()) return;
    // Passing the clicked column's time window lets blockAt fall back to the nearest block whose
    // middle lies in that column.
    const int64_t i = summary_->blockAt(ms, layout.columnStartMs(position.x()), layout.columnEndMs(position.x()));
    if (i < 0) {
        LStato->setText(QStringLiteral("Nessun blocco registrato alle ") + clockText(ms));
        return;
    }
    const DayBlock& b = summary_->blocks[size_t(i)];
    LStato->setText(QStringLiteral("Trasformata %1 delle %2 (voce %3 dell'indice)")
                        .arg(b.transform)
                        .arg(clockText(b.endMs))
                        .arg(b.entry));
    emit trasformataScelta(b.transform, b.entry);
}
