/*
 * Exports the day file given to setDayFile: startExport asks for an output name and runs
 * exportMiniSeed on a QThread, and finished reports and stores the outcome on this object's thread
 * once that thread ends. Only one export runs at a time: worker_ is set from the start until
 * finished, and both setDayFile and startExport keep the button disabled meanwhile. Cancelling
 * goes through a shared atomic flag whose negation the progress callback returns. The destructor
 * sets the flag and waits, so the thread never outlives the widget.
 */
#include "overviewwindow/mseedexportbar.h"

#include "base/platform.h"
#include "widgets/widgets.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

MseedExportBar::MseedExportBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("EsportazioneMiniSEED"));
    CEsportaMiniSEED = make<QPushButton>(this, QStringLiteral("CEsportaMiniSEED"), QStringLiteral("Esporta miniSEED"));
    CEsportaMiniSEED->setEnabled(false);
    PBMiniSEED = make<QProgressBar>(this, QStringLiteral("PBMiniSEED"));
    // Progress is counted in thousandths: the callback scales its fraction by 1000, so 0.4375
    // shows as 437.
    PBMiniSEED->setRange(0, 1000);
    PBMiniSEED->setValue(0);
    LMiniSEED = make<QLabel>(this, QStringLiteral("LMiniSEED"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(CEsportaMiniSEED);
    row->addWidget(PBMiniSEED, 1);
    row->addWidget(LMiniSEED, 2);
    connect(CEsportaMiniSEED, &QPushButton::clicked, this, &MseedExportBar::startExport);
}

MseedExportBar::~MseedExportBar() {
    if (!worker_) return;
    *cancel_ = true;
    worker_->wait();
    delete worker_;
}

void MseedExportBar::setDayFile(const QString& path) {
    dayFile_ = path;
    CEsportaMiniSEED->setEnabled(!path.isEmpty() && !worker_);
}

void MseedExportBar::startExport() {
    if (dayFile_.isEmpty() || worker_) return;
    const QFileInfo day(dayFile_);
    // Suggests the day file's folder and name with the extension .mseed, so /data/day.txt gives
    // /data/day.mseed; completeBaseName drops only the last suffix.
    const QString suggested = day.absolutePath() + u'/' + day.completeBaseName() + QStringLiteral(".mseed");
    const QString out = platform().saveFileName(this, QStringLiteral("Esporta miniSEED"), suggested,
                                                QStringLiteral("miniSEED (*.mseed *.miniseed)"));
    // An empty name starts nothing and leaves the button as it was.
    if (out.isEmpty()) return;

    MseedOptions options;
    options.codes = seedcodes::fromSettings();
    // The lambda holds its own reference to the flag, so the flag stays alive for the worker even
    // if cancel_ is later replaced.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    cancel_ = cancel;
    options.progress = [this, cancel](double part) {
        const int value = int(part * 1000);
        // The callback runs on the worker thread, so the bar update is queued to the bar's own
        // thread instead of calling setValue directly.
        QMetaObject::invokeMethod(PBMiniSEED, [this, value] { PBMiniSEED->setValue(value); }, Qt::QueuedConnection);
        return !*cancel;
    };
    CEsportaMiniSEED->setEnabled(false);
    PBMiniSEED->setValue(0);
    LMiniSEED->setText(QStringLiteral("Esportazione in ") + QFileInfo(out).fileName() + QStringLiteral("…"));
    auto result = std::make_shared<MseedResult>();
    const QString path = dayFile_;
    worker_ = QThread::create([result, path, out, options] { *result = exportMiniSeed(path, out, options); });
    // With this as the context object, finished runs on this object's thread, not on the thread
    // that emits the signal.
    connect(worker_, &QThread::finished, this, [this, result] { finished(result); });
    worker_->start();
}

void MseedExportBar::finished(std::shared_ptr<MseedResult> r) {
    // Waiting makes sure the thread has fully returned before it is deleted and worker_ cleared,
    // which re-allows an export.
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    CEsportaMiniSEED->setEnabled(!dayFile_.isEmpty());
    const QLocale l;
    if (r->outcome == MseedResult::Outcome::Done) {
        PBMiniSEED->setValue(PBMiniSEED->maximum());
        QString text = QStringLiteral("Scritto %1: %2 tracce, %3 campioni")
                           .arg(QFileInfo(r->path).fileName(), l.toString(qlonglong(r->traces.size())),
                                l.toString(qlonglong(r->samplesWritten)));
        // The count of skipped bad lines is added only when there is at least one.
        if (r->badLines > 0) text += QStringLiteral(", %1 righe errate saltate").arg(l.toString(qlonglong(r->badLines)));
        LMiniSEED->setText(text);
        LMiniSEED->setToolTip(mseedReport(*r));
    } else {
        PBMiniSEED->setValue(0);
        LMiniSEED->setText(r->error);
        // A cancellation only shows its text in the label; other failures also raise a critical
        // message, prefixed with failedPath when it is set.
        if (r->outcome != MseedResult::Outcome::Cancelled)
            platform().message(this, Platform::Icon::Critical, QStringLiteral("Esporta miniSEED"),
                               (r->failedPath.isEmpty() ? QString() : r->failedPath + QStringLiteral(": ")) + r->error);
    }
    // The result is stored before the signal is emitted, so a slot of esportazioneFinita can
    // already read it through risultato().
    result_ = std::make_unique<MseedResult>(std::move(*r));
    emit esportazioneFinita();
}
