/*
 * Runs updateCatalog on a QThread with its own Catalog and reports back on the owner's thread.
 * Progress calls and the finished signal are queued to this object and dropped when generation_
 * has moved on. stop cancels a run, waits for it and deletes it; start always stops first. The
 * report and notice are shared with the worker and published only when that run finishes normally.
 */
#include "archive/archiveupdater.h"

#include <QThread>

namespace archive {

ArchiveUpdater::ArchiveUpdater(QObject* parent) : QObject(parent) {}

ArchiveUpdater::~ArchiveUpdater() { stop(); }

void ArchiveUpdater::stop() {
    if (!worker_) return;
    *cancel_ = true;
    // Bumping generation_ makes queued progress and finished calls from the stopped run be
    // ignored.
    ++generation_;
    // Blocks the caller until the worker notices the cancel flag and returns.
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
}

void ArchiveUpdater::cancel() {
    if (cancel_) *cancel_ = true;
}

void ArchiveUpdater::start(const QString& catalogPath, const std::vector<Station>& stations) {
    stop();
    const int generation = ++generation_;
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    cancel_ = cancel;
    auto report = std::make_shared<UpdateReport>();
    auto notice = std::make_shared<QString>();
    worker_ = QThread::create([this, cancel, report, notice, catalogPath, stations, generation] {
        Catalog catalog;
        QString error;
        if (!catalog.open(catalogPath, notice.get(), &error)) {
            report->error = error;
            return;
        }
        UpdateOptions options;
        options.progress = [this, cancel, generation](const UpdateProgress& p) {
            // Example: 250 of 1000 bytes gives 250; with no bytes to read it reports 1000.
            const int permille = p.bytesToRead > 0 ? int(p.bytesDone * 1000 / p.bytesToRead) : 1000;
            QMetaObject::invokeMethod(
                this,
                [this, generation, p, permille] {
                    if (generation == generation_) emit progress(p.filesDone, p.filesToRead, permille, p.reading);
                },
                Qt::QueuedConnection);
            return !*cancel;
        };
        *report = updateCatalog(catalog, stations, options);
    });
    connect(worker_, &QThread::finished, this, [this, report, notice, generation] {
        // A stopped run's thread was already deleted by stop, so its late finished must not touch
        // worker_.
        if (generation != generation_) return;
        worker_->wait();
        delete worker_;
        worker_ = nullptr;
        // Replaced only when a run ends normally; a stopped run leaves the previous report and
        // notice.
        report_ = report;
        notice_ = notice;
        emit finished();
    });
    worker_->start();
}

}  // namespace archive
