#pragma once
// The day overview window: the spectrogram of the 24 hours with its
// coverage bar, the report as text, and a progress bar with "Annulla" while
// the day is read in a worker thread (the window stays responsive).
// A click on the spectrogram picks the block recorded at that time and
// reports it, for the analysis window to jump there.
#include "overview/daysummary.h"

#include <QWidget>
#include <atomic>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QThread;
class MseedExportBar;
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

signals:
    // The block under a click: its number among the block lines of the
    // file (from 1) and the analysis index entry of its first sample (what
    // "Vai Alla trasformata" positions the reader at).
    void trasformataScelta(int trasformata, int voce);
    // A reading ended: completed, cancelled or failed.
    void letturaFinita();

private:
    void Annulla_Click();
    void Spettrogramma_Press(QPoint position);
    void finished(std::shared_ptr<DaySummary> result);
    void render();
    void stop();

    SpectrogramView* Spettrogramma;
    QPlainTextEdit* TRapporto;
    QProgressBar* PBLettura;
    QPushButton* CAnnulla;
    QLabel* LStato;
    MseedExportBar* EsportazioneMiniSEED;

    QThread* worker_ = nullptr;
    int reading_ = 0;  // counts the readings begun
    std::shared_ptr<std::atomic<bool>> cancel_;
    std::unique_ptr<DaySummary> summary_;
};
