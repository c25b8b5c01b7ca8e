/*
 * Builds the day window and runs the reading. apriGiornata stops any earlier reading, clears the
 * view, and starts summarizeDay on a QThread with a progress callback. The thread's finish is
 * handled on the window's thread, which keeps a completed summary and renders it. reading_ numbers
 * the readings, so progress and finish handlers from a stopped reading are ignored. render draws
 * from the kept summary at the view's current size and stretch, and a press is mapped back through
 * the same layout to a block.
 */
#include "overviewwindow/formgiornata.h"

#include "widgets/elidedlabel.h"
#include "widgets/widgets.h"
#include "overview/dayreport.h"
#include "overviewwindow/giornatacontrols.h"
#include "overviewwindow/mseedexportbar.h"
#include "overview/spectrogramimage.h"
#include "overviewwindow/spectrogramview.h"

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
    Spettrogramma->setToolTip(QStringLiteral("Clic: la trasformata di quell'ora. Trascinare: ingrandisce il tratto. "
                                             "Tasto destro: la giornata intera."));
    Controlli = new GiornataControls(this);
    PBLettura = make<QProgressBar>(this, QStringLiteral("PBLettura"));
    PBLettura->setRange(0, 1000);
    PBLettura->setValue(0);
    CAnnulla = make<QPushButton>(this, QStringLiteral("CAnnulla"), QStringLiteral("Annulla"));
    CAnnulla->setEnabled(false);
    // A long reason (a path, a system error) never widens the window.
    LStato = make<ElidedLabel>(this, QStringLiteral("LStato"));
    TRapporto = make<QPlainTextEdit>(this, QStringLiteral("TRapporto"));
    TRapporto->setReadOnly(true);
    TRapporto->setFont(QFont(QStringLiteral("monospace")));
    TRapporto->setMaximumHeight(200);

    auto* row = new QHBoxLayout;
    row->addWidget(PBLettura, 1);
    row->addWidget(CAnnulla);
    row->addWidget(LStato, 2);
    auto* column = new QVBoxLayout(this);
    column->addWidget(Controlli);
    column->addWidget(Spettrogramma, 1);
    column->addLayout(row);
    column->addWidget(TRapporto);
    EsportazioneMiniSEED = new MseedExportBar(this);
    column->addWidget(EsportazioneMiniSEED);

    connect(CAnnulla, &QPushButton::clicked, this, &FormGiornata::cancel);
    connect(Spettrogramma, &SpectrogramView::pressed, this, &FormGiornata::Spettrogramma_Press);
    connect(Spettrogramma, &SpectrogramView::resized, this, &FormGiornata::render);
    connect(Spettrogramma, &SpectrogramView::dragged, this, &FormGiornata::Spettrogramma_Drag);
    connect(Spettrogramma, &SpectrogramView::rightClicked, this, &FormGiornata::showWholeDay);
    connect(Controlli, &GiornataControls::wholeDay, this, &FormGiornata::showWholeDay);
    connect(Controlli, &GiornataControls::changed, this, &FormGiornata::render);
}

FormGiornata::~FormGiornata() { stop(); }

void FormGiornata::stop() {
    if (!worker_) return;
    *cancel_ = true;
    // Bumping reading_ makes the finished handler and late progress reports of this thread ignore
    // it, since this function itself waits for the thread and deletes it.
    ++reading_;
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
}

void FormGiornata::apriGiornata(const QString& path, double sampleRate) {
    stop();
    summary_.reset();
    detail_.reset();
    fromMs_ = 0;
    toMs_ = DaySummary::kDayMs;
    Controlli->setZoomed(false);
    render();
    setWindowTitle(QStringLiteral("Giornata - ") + QFileInfo(path).fileName());
    TRapporto->clear();
    LStato->setText(QStringLiteral("Lettura di ") + QFileInfo(path).fileName() + QStringLiteral("…"));
    EsportazioneMiniSEED->setDayFile(path);

    DaySummaryOptions options;
    options.sampleRate = sampleRate;
    // The plot as the window is now, at least the picture's own: resizing
    // later scales these.
    fitToPicture(options, Spettrogramma->size().expandedTo(SpectrogramLayout::kDefaultSize));
    options.progress = progress();
    // The result is shared between the worker, which fills it, and the finish handler, which reads
    // it once the thread has ended.
    auto result = std::make_shared<DaySummary>();
    startWorker([result, path, options] { *result = summarizeDay(path, options); },
                [this, result] { finished(result); });
}

std::function<bool(int64_t, int64_t)> FormGiornata::progress() {
    // Reports of an earlier reading that arrive late are dropped.
    const int reading = ++reading_;
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    cancel_ = cancel;
    PBLettura->setValue(0);
    CAnnulla->setEnabled(true);
    return [this, cancel, reading](int64_t done, int64_t size) {
        // Progress is in thousandths of the file. For example, 250 bytes done of 1000 gives 250.
        const int value = size > 0 ? int(done * 1000 / size) : 0;
        // The callback runs on the worker thread, so the bar is set through a call queued to the
        // window's thread.
        QMetaObject::invokeMethod(
            PBLettura, [this, reading, value] { if (reading == reading_) PBLettura->setValue(value); },
            Qt::QueuedConnection);
        // Returning false after Annulla asks summarizeDay to stop.
        return !*cancel;
    };
}

void FormGiornata::startWorker(std::function<void()> job, std::function<void()> done) {
    const int reading = reading_;
    worker_ = QThread::create(std::move(job));
    connect(worker_, &QThread::finished, this, [this, reading, done] {
        // A thread already stopped by stop() has been waited for and deleted there, so its handler
        // does nothing.
        if (reading != reading_) return;
        worker_->wait();
        delete worker_;
        worker_ = nullptr;
        CAnnulla->setEnabled(false);
        done();
    });
    worker_->start();
}

void FormGiornata::cancel() {
    // Only raises the flag. The worker ends by itself, and finished then reports the outcome.
    if (cancel_) *cancel_ = true;
}

void FormGiornata::finished(std::shared_ptr<DaySummary> result) {
    if (result->outcome == DaySummary::Outcome::Completed) {
        PBLettura->setValue(PBLettura->maximum());
        TRapporto->setPlainText(dayReport(*result));
        LStato->setText(QStringLiteral("Fatto. Un clic sullo spettrogramma sceglie la trasformata di quell'ora."));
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
    PictureOptions options;
    options.fromMs = fromMs_;
    options.toMs = toMs_;
    options.topHz = Controlli->topHz();
    options.limits = Controlli->limits();
    options.detail = detail_.get();
    const SpectrogramPicture picture = drawSpectrogram(*summary_, Spettrogramma->size(), options);
    Spettrogramma->setImage(picture.image);
    Controlli->showLimits(picture.scale);
}

void FormGiornata::Spettrogramma_Press(QPoint position) {
    if (!summary_) return;
    // The press is in the pixels of the image as drawn, so the layout is rebuilt from that image's
    // size and the same stretch.
    const SpectrogramLayout layout = SpectrogramLayout::forSize(Spettrogramma->image().size(), fromMs_, toMs_);
    const int64_t ms = layout.msAt(position.x());
    if (ms < 0 || position.y() < layout.plot.top() || position.y() > layout.plot.bottom()) return;
    // blockAt gets the column's middle and the stretch it spans; a negative result means no block
    // was recorded there.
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
