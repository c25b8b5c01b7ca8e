#pragma once
// The day overview window: the spectrogram of the 24 hours with its
// coverage bar, the report as text, and a progress bar with "Annulla" while
// the day is read in a worker thread (the window stays responsive).
// A click on the spectrogram picks the block recorded at that time and
// reports it, for the analysis window to jump there. A drag across it
// shows that stretch of the day, read again from the file when the
// summary's columns are coarser than the pixels (down to one pixel per
// block); "Giornata intera" or a right click go back to the 24 hours.
#include "overview/daysummary.h"

#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QThread;
class MseedExportBar;
class GiornataControls;
class SpectrogramView;

class FormGiornata : public QWidget {
    Q_OBJECT
public:
    explicit FormGiornata(QWidget* parent = nullptr);
    ~FormGiornata() override;

    // Reads the day file (a reading in progress is cancelled first).
    // sampleRate 0 takes it from the file's blocks.
    void apriGiornata(const QString& path, double sampleRate = 0);
    bool inLettura() const { return worker_ != nullptr; }
    // The last day read to its end; null before, while reading, after a failure.
    const DaySummary* riepilogo() const { return summary_.get(); }
    // The stretch of the day shown (the whole day unless zoomed), and
    // whether the stretch's own reading is shown.
    int64_t daMs() const { return fromMs_; }
    int64_t aMs() const { return toMs_; }
    bool dettaglio() const { return detail_ != nullptr; }

signals:
    // The block under a click: its number among the block lines of the
    // file (from 1) and the analysis index entry of its first sample (what
    // "Vai Alla trasformata" positions the reader at).
    void trasformataScelta(int trasformata, int voce);
    // A reading ended: completed, cancelled or failed.
    void letturaFinita();
    // The stretch dragged over was read again from the file (or that failed).
    void ingrandimentoFinito();

private:
    void cancel();
    void Spettrogramma_Press(QPoint position);
    void finished(std::shared_ptr<DaySummary> result);
    void render();
    void stop();
    // Runs job on a worker thread and then done on this one, unless a newer
    // reading or stop() came first.
    void startWorker(std::function<void()> job, std::function<void()> done);
    std::function<bool(int64_t, int64_t)> progress();
    // Zoom (giornatazoom.cpp).
    void Spettrogramma_Drag(int fromX, int toX);
    void showWholeDay();
    void zoomTo(int64_t fromMs, int64_t toMs);

    SpectrogramView* Spettrogramma;
    GiornataControls* Controlli;
    QPlainTextEdit* TRapporto;
    QProgressBar* PBLettura;
    QPushButton* CAnnulla;
    QLabel* LStato;
    MseedExportBar* EsportazioneMiniSEED;

    QThread* worker_ = nullptr;
    int reading_ = 0;  // counts the readings begun
    std::shared_ptr<std::atomic<bool>> cancel_;
    std::unique_ptr<DaySummary> summary_;
    int64_t fromMs_ = 0;
    int64_t toMs_ = DaySummary::kDayMs;
    std::unique_ptr<DaySpectrogram> detail_;  // the stretch read again, when it was needed
};
