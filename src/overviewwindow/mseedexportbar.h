#pragma once
// "Esporta miniSEED" in the day overview window: a save dialog, then the
// export in a worker thread with its progress bar; the window stays
// responsive and closing it cancels the export. The codes come from the
// settings' [MiniSEED] section.
#include "mseed/mseedexport.h"

#include <QWidget>
#include <atomic>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QThread;

class MseedExportBar : public QWidget {
    Q_OBJECT
public:
    explicit MseedExportBar(QWidget* parent = nullptr);
    ~MseedExportBar() override;

    // The day file the button exports; empty disables it.
    void setDayFile(const QString& path);
    bool inEsportazione() const { return worker_ != nullptr; }
    // The last export's outcome (null before the first).
    const MseedResult* risultato() const { return result_.get(); }

signals:
    void esportazioneFinita();

private:
    void startExport();
    void finished(std::shared_ptr<MseedResult> result);

    QPushButton* CEsportaMiniSEED;
    QProgressBar* PBMiniSEED;
    QLabel* LMiniSEED;

    QString dayFile_;
    QThread* worker_ = nullptr;
    std::shared_ptr<std::atomic<bool>> cancel_;
    std::unique_ptr<MseedResult> result_;
};
