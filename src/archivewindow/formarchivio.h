#pragma once
// The archive window: the stations' days from the catalogue, side by side.
// A coverage strip (one cell per day and station), the band trend in dB and
// the long spectrogram 0 … 100 Hz over the days, anomalies marked on both.
// Dragging across a chart, or the two dates, zooms to a range of days; a
// click on a day opens its Giornata. The catalogue is shown at once and then
// brought up to date on a worker thread, with progress and "Annulla", so the
// window (and the station's recording) go on meanwhile.
#include "widgets/windowslot.h"
#include "archive/archivedata.h"
#include "archive/archiveupdate.h"

#include <QWidget>

class ArchiveChartView;
class FormGiornata;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace archive {
class ArchiveUpdater;
}

class FormArchivio : public QWidget {
    Q_OBJECT
public:
    explicit FormArchivio(QWidget* parent = nullptr);
    ~FormArchivio() override;

    // The stations ("NOME=CARTELLA" or a folder) and the catalogue file:
    // shows what the catalogue holds, then updates it from the folders
    // (update false: only shows).
    void apriArchivio(const QStringList& stazioni, const QString& catalogo, bool update = true);
    void aggiorna();
    bool inAggiornamento() const;
    // Zooms to the days from … to.
    void mostraGiorni(const QDate& from, const QDate& to);
    const archive::ArchiveData& dati() const { return data_; }
    const archive::DayRange& giorni() const { return range_; }

    // The overview of a day clicked on.
    WindowSlot<FormGiornata> formGiornata;

signals:
    void aggiornamentoFinito();

private:
    void reload();
    void renderAll();
    void renderCoverage();
    void renderTrend();
    void renderSpectrogram();
    void chartClicked(ArchiveChartView* view, QPoint at);
    void chartDragged(ArchiveChartView* view, int fromX, int toX);
    void openDay(int station, int dayIndex);
    void progress(int filesDone, int filesToRead, int permille, const QString& reading);
    void updateFinished();
    void showDates();
    archive::DayAxis axisOf(ArchiveChartView* view) const;
    std::vector<int> checkedStations() const;
    int spectrogramStation() const;

    QListWidget* LStazioni;
    QComboBox* CBBanda;
    QDateEdit* DTDal;
    QDateEdit* DTAl;
    QPushButton* CTutti;
    ArchiveChartView* Copertura;
    ArchiveChartView* Andamento;
    ArchiveChartView* Spettrogramma;
    QProgressBar* PBAggiornamento;
    QPushButton* CAggiorna;
    QPushButton* CAnnulla;
    QLabel* LStato;

    archive::ArchiveUpdater* updater_;
    std::vector<archive::Station> stations_;
    QStringList names_;
    QString catalogPath_;
    archive::Catalog catalog_;
    archive::ArchiveData data_;
    archive::DayRange range_;
    bool settingDates_ = false;
};
