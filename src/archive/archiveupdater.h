#pragma once
// An update of the catalogue on a worker thread, for a window: its own
// connection to the catalogue, progress and the end reported on the thread
// that started it, cancelled on request or when it is destroyed.
#include "archive/archiveupdate.h"

#include <QObject>
#include <atomic>
#include <memory>

class QThread;

namespace archive {

class ArchiveUpdater : public QObject {
    Q_OBJECT
public:
    explicit ArchiveUpdater(QObject* parent = nullptr);
    ~ArchiveUpdater() override;

    // Starts an update (one in progress is cancelled first).
    void start(const QString& catalogPath, const std::vector<Station>& stations);
    void cancel();
    bool running() const { return worker_ != nullptr; }
    // The last update's report, and the notice of a catalogue rebuilt.
    const UpdateReport& report() const { return *report_; }
    const QString& notice() const { return *notice_; }

signals:
    // permille of the bytes to read; the file being read.
    void progress(int filesDone, int filesToRead, int permille, const QString& reading);
    void finished();

private:
    void stop();

    QThread* worker_ = nullptr;
    int generation_ = 0;
    std::shared_ptr<std::atomic<bool>> cancel_;
    std::shared_ptr<UpdateReport> report_ = std::make_shared<UpdateReport>();
    std::shared_ptr<QString> notice_ = std::make_shared<QString>();
};

}  // namespace archive
