/*
 * Builds the archive window, loads the catalogue's days into data_ and draws three chart views
 * from data_ and the shown day range, range_. Date, station, band and size changes all lead into
 * mostraGiorni or one of the render methods. Clicks and drags on a chart are mapped back to day
 * indices through the same axis its renderer used (axisOf), so a drag zooms through mostraGiorni
 * and a click opens that day's file in the Giornata window. ArchiveUpdater's progress and finished
 * signals drive the bar and the status label, and the update ends with reload so that new days
 * appear.
 */
#include "archivewindow/formarchivio.h"

#include "base/numbers.h"
#include "widgets/widgets.h"
#include "archive/archiveupdater.h"
#include "archive/coveragestrip.h"
#include "archive/longspectrogram.h"
#include "archive/trendimage.h"
#include "archivewindow/archivechartview.h"
#include "overviewwindow/formgiornata.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QRegularExpression>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

using namespace archive;

FormArchivio::FormArchivio(QWidget* parent)
    : QWidget(parent), formGiornata([] { return new FormGiornata; }), updater_(new ArchiveUpdater(this)) {
    setObjectName(QStringLiteral("FormArchivio"));
    setWindowTitle(QStringLiteral("Archivio"));

    LStazioni = make<QListWidget>(this, QStringLiteral("LStazioni"));
    LStazioni->setMaximumHeight(64);
    LStazioni->setMaximumWidth(220);
    CBBanda = make<QComboBox>(this, QStringLiteral("CBBanda"));
    CBBanda->addItem(QStringLiteral("Tutte le bande"));
    for (int b = 0; b < kBands; ++b) CBBanda->addItem(bandName(b));
    DTDal = make<QDateEdit>(this, QStringLiteral("DTDal"));
    DTAl = make<QDateEdit>(this, QStringLiteral("DTAl"));
    // The locale's short date with a four-digit year, as the program writes dates.
    QString dateFormat = QLocale().dateFormat(QLocale::ShortFormat);
    // Every run of y, whatever its length, becomes yyyy: a short format "dd/MM/yy" becomes
    // "dd/MM/yyyy".
    dateFormat.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
    for (QDateEdit* d : {DTDal, DTAl}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(dateFormat);
    }
    CTutti = make<QPushButton>(this, QStringLiteral("CTutti"), QStringLiteral("Tutti i giorni"));
    Copertura = new ArchiveChartView(this, {1200, 52});
    Copertura->setObjectName(QStringLiteral("Copertura"));
    Andamento = new ArchiveChartView(this, {1200, 320});
    Andamento->setObjectName(QStringLiteral("Andamento"));
    Spettrogramma = new ArchiveChartView(this, {1200, 320});
    Spettrogramma->setObjectName(QStringLiteral("Spettrogramma"));
    PBAggiornamento = make<QProgressBar>(this, QStringLiteral("PBAggiornamento"));
    // The bar counts per mille, the unit that progress() receives.
    PBAggiornamento->setRange(0, 1000);
    PBAggiornamento->setValue(0);
    CAggiorna = make<QPushButton>(this, QStringLiteral("CAggiorna"), QStringLiteral("Aggiorna"));
    CAnnulla = make<QPushButton>(this, QStringLiteral("CAnnulla"), QStringLiteral("Annulla"));
    // Annulla is enabled only between aggiorna and updateFinished.
    CAnnulla->setEnabled(false);
    LStato = make<QLabel>(this, QStringLiteral("LStato"));
    LStato->setMinimumWidth(200);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Stazioni"), this));
    top->addWidget(LStazioni);
    top->addWidget(new QLabel(QStringLiteral("Banda"), this));
    top->addWidget(CBBanda);
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("Dal"), this));
    top->addWidget(DTDal);
    top->addWidget(new QLabel(QStringLiteral("Al"), this));
    top->addWidget(DTAl);
    top->addWidget(CTutti);
    top->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(PBAggiornamento, 1);
    bottom->addWidget(CAggiorna);
    bottom->addWidget(CAnnulla);
    bottom->addWidget(LStato, 2);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addWidget(Copertura);
    column->addWidget(Andamento, 1);
    column->addWidget(Spettrogramma, 1);
    column->addLayout(bottom);

    for (ArchiveChartView* v : {Copertura, Andamento, Spettrogramma}) {
        // Each lambda captures its view, so one handler can choose the axis and the station rule
        // for that chart.
        connect(v, &ArchiveChartView::clicked, this, [this, v](QPoint at) { chartClicked(v, at); });
        connect(v, &ArchiveChartView::dragged, this, [this, v](int a, int b) { chartDragged(v, a, b); });
    }
    connect(Copertura, &ArchiveChartView::resized, this, &FormArchivio::renderCoverage);
    connect(Andamento, &ArchiveChartView::resized, this, &FormArchivio::renderTrend);
    connect(Spettrogramma, &ArchiveChartView::resized, this, &FormArchivio::renderSpectrogram);
    // The band choice affects only the trend; station check marks affect the trend and the
    // spectrogram, not the coverage strip.
    connect(CBBanda, &QComboBox::currentIndexChanged, this, &FormArchivio::renderTrend);
    connect(LStazioni, &QListWidget::itemChanged, this, [this] {
        renderTrend();
        renderSpectrogram();
    });
    for (QDateEdit* d : {DTDal, DTAl})
        connect(d, &QDateEdit::dateChanged, this, [this] {
            // settingDates_ keeps showDates' own setDate calls from re-entering mostraGiorni.
            if (!settingDates_) mostraGiorni(DTDal->date(), DTAl->date());
        });
    // data_.first and data_.last bound the loaded archive, so this shows every day.
    connect(CTutti, &QPushButton::clicked, this, [this] { mostraGiorni(data_.first, data_.last); });
    connect(CAggiorna, &QPushButton::clicked, this, &FormArchivio::aggiorna);
    connect(CAnnulla, &QPushButton::clicked, updater_, &ArchiveUpdater::cancel);
    connect(updater_, &ArchiveUpdater::progress, this, &FormArchivio::progress);
    connect(updater_, &ArchiveUpdater::finished, this, &FormArchivio::updateFinished);
    formGiornata.setAnchor(this);
}

FormArchivio::~FormArchivio() = default;

void FormArchivio::apriArchivio(const QStringList& stazioni, const QString& catalogo, bool update) {
    stations_.clear();
    names_.clear();
    for (const QString& s : stazioni)
        if (const auto st = parseStation(s)) {
            stations_.push_back(*st);
            names_ << st->name;
        }
    catalogPath_ = catalogo;
    setWindowTitle(QStringLiteral("Archivio - ") + catalogo);
    QString notice, error;
    // If the catalogue cannot be opened, the window is emptied and no update starts, even when
    // update is true.
    if (!catalog_.open(catalogo, &notice, &error)) {
        LStato->setText(QStringLiteral("Catalogo inutilizzabile: ") + error);
        data_ = {};
        renderAll();
        return;
    }
    if (names_.isEmpty()) names_ = catalog_.stations();
    // checkedStations takes list row i as data_.stations[i], so the rows must follow names_, the
    // order handed to loadArchive.
    names_.removeDuplicates();
    // Signals are blocked so that filling the list does not fire itemChanged once per item and
    // render with the old data_.
    LStazioni->blockSignals(true);
    LStazioni->clear();
    for (const QString& n : names_) {
        auto* item = new QListWidgetItem(n, LStazioni);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    LStazioni->blockSignals(false);
    // Each station takes an 18-pixel row plus 34 pixels overall: three stations need 88 pixels.
    // With no names the strip still keeps room for one row.
    Copertura->setMinimumHeight(34 + 18 * std::max<qsizetype>(1, names_.size()));
    // An empty range makes reload show the whole archive.
    range_ = {};
    reload();
    // The catalogue's notice replaces any error text that reload wrote to the status line.
    LStato->setText(notice);
    if (update) aggiorna();
}

void FormArchivio::reload() {
    data_ = loadArchive(catalog_, names_, {}, {}, true);
    if (!data_.error.isEmpty()) LStato->setText(QStringLiteral("Catalogo: ") + data_.error);
    // The view keeps its days, reaching on to new ones when it showed the last.
    const bool followLast = !range_.valid() || range_.last() >= data_.last.addDays(-1);
    // The tolerance is one day. Example: if the view ends on 10 March and the reloaded archive
    // ends on 11 March, then 10 ≥ 11−1, so the view keeps its first day and extends to 11 March.
    if (!range_.valid() || followLast) {
        const QDate from = range_.valid() ? range_.first : data_.first;
        range_ = {};
        mostraGiorni(from, data_.last);
    } else {
        renderAll();
    }
}

void FormArchivio::mostraGiorni(const QDate& from, const QDate& to) {
    // Invalid ends fall back to the archive's bounds, and reversed dates are swapped. count is the
    // inclusive number of days: 1 to 3 March gives 3. If either end is still invalid, count
    // becomes 0.
    QDate a = from.isValid() ? from : data_.first, b = to.isValid() ? to : data_.last;
    if (a.isValid() && b.isValid() && a > b) std::swap(a, b);
    range_.first = a;
    range_.count = a.isValid() && b.isValid() ? int(a.daysTo(b)) + 1 : 0;
    showDates();
    renderAll();
}

void FormArchivio::showDates() {
    // The flag must surround both setDate calls; otherwise setting Dal would at once zoom to the
    // new first day with the old last day, before Al is set.
    settingDates_ = true;
    // With no valid range the editors keep their previous dates.
    if (range_.valid()) {
        DTDal->setDate(range_.first);
        DTAl->setDate(range_.last());
    }
    settingDates_ = false;
}

std::vector<int> FormArchivio::checkedStations() const {
    std::vector<int> out;
    // The index is bounded by both the list and data_.stations, so it never goes past the loaded
    // stations even when the list has more rows.
    for (int i = 0; i < LStazioni->count() && i < int(data_.stations.size()); ++i)
        if (LStazioni->item(i)->checkState() == Qt::Checked) out.push_back(i);
    return out;
}

int FormArchivio::spectrogramStation() const {
    const std::vector<int> checked = checkedStations();
    // Returns the first checked station; if none is checked, station 0 when any is loaded;
    // otherwise -1.
    return checked.empty() ? (data_.stations.empty() ? -1 : 0) : checked.front();
}

void FormArchivio::renderAll() {
    renderCoverage();
    renderTrend();
    renderSpectrogram();
}

void FormArchivio::renderCoverage() { Copertura->setImage(archive::renderCoverage(data_, range_, Copertura->size())); }

void FormArchivio::renderTrend() {
    TrendChoice choice;
    choice.band = CBBanda->currentIndex() - 1;
    choice.stations = checkedStations();
    // Per TrendChoice, an empty vector would mean every station, so -1 is pushed instead of
    // leaving it empty.
    if (choice.stations.empty()) choice.stations.push_back(-1);  // none shown
    Andamento->setImage(archive::renderTrend(data_, range_, choice, Andamento->size()));
}

void FormArchivio::renderSpectrogram() {
    // A negative station reaches the renderer as a null station pointer.
    const int s = spectrogramStation();
    Spettrogramma->setImage(
        renderLongSpectrogram(s >= 0 ? &data_.stations[size_t(s)] : nullptr, range_, Spettrogramma->size()));
}

DayAxis FormArchivio::axisOf(ArchiveChartView* v) const {
    // Each axis is built exactly as its renderer builds it, with the same size and station count,
    // so pixels map back to the days drawn.
    if (v == Copertura) return coverageAxis(range_, v->size(), int(data_.stations.size()));
    if (v == Andamento) return trendAxis(range_, v->size());
    return spectrogramAxis(range_, v->size());
}

void FormArchivio::chartDragged(ArchiveChartView* v, int fromX, int toX) {
    const DayAxis axis = axisOf(v);
    // fromX is only raised to the plot's left edge and toX only lowered to its right edge, so a
    // drag that overruns either edge reaches the first or last day. A negative dayAt result still
    // rejects the drag.
    const int a = axis.dayAt(std::max(fromX, axis.plot.left())), b = axis.dayAt(std::min(toX, axis.plot.right()));
    if (a < 0 || b < 0) return;
    // The indices count days from range_.first, so the zoom stays within the range shown.
    mostraGiorni(range_.first.addDays(a), range_.first.addDays(b));
}

void FormArchivio::chartClicked(ArchiveChartView* v, QPoint at) {
    const DayAxis axis = axisOf(v);
    const int day = axis.dayAt(at.x());
    if (day < 0) return;
    int station = -1;
    // The station is chosen per chart: the clicked row on the coverage strip, the displayed
    // station on the spectrogram, and on the trend the first checked station that has a record for
    // that day.
    if (v == Copertura) {
        station = coverageRowAt(axis, at.y(), int(data_.stations.size()));
    } else if (v == Spettrogramma) {
        station = spectrogramStation();
    } else {
        for (int s : checkedStations())
            if (data_.stations[size_t(s)].day(range_.first.addDays(day))) {
                station = s;
                break;
            }
    }
    // A station of -1 still reaches openDay, which then reports that no day was recorded.
    openDay(station, day);
}

void FormArchivio::openDay(int station, int dayIndex) {
    const QDate date = range_.first.addDays(dayIndex);
    const DayRecord* d = station >= 0 && station < int(data_.stations.size()) ? data_.stations[size_t(station)].day(date) : nullptr;
    if (!d) {
        LStato->setText(QStringLiteral("Nessun giorno registrato il ") + num::shortDate(date));
        return;
    }
    // The catalogue can list files deleted since it was written, so the file's existence is
    // checked before opening.
    if (!QFileInfo(d->path).isFile()) {
        LStato->setText(QStringLiteral("Il file %1 del %2 non c'è più").arg(QFileInfo(d->path).fileName(), num::shortDate(date)));
        return;
    }
    LStato->setText(QStringLiteral("Giornata del %1, stazione %2").arg(num::shortDate(date), d->station));
    formGiornata.show()->apriGiornata(d->path, 0);
}

void FormArchivio::aggiorna() {
    // Without stations or a catalogue path there is nothing to scan, and the buttons stay as they
    // are.
    if (stations_.empty() || catalogPath_.isEmpty()) return;
    PBAggiornamento->setValue(0);
    CAnnulla->setEnabled(true);
    CAggiorna->setEnabled(false);
    LStato->setText(QStringLiteral("Aggiornamento del catalogo…"));
    // The updater works on its own, so this returns at once; updateFinished restores the buttons.
    updater_->start(catalogPath_, stations_);
}

bool FormArchivio::inAggiornamento() const { return updater_->running(); }

void FormArchivio::progress(int filesDone, int filesToRead, int permille, const QString& reading) {
    PBAggiornamento->setValue(permille);
    // The file being read is shown as done+1, capped at the total: with 9 of 10 done it shows file
    // 10 of 10, and with 10 of 10 done it still shows 10.
    LStato->setText(QStringLiteral("Lettura di %1 file su %2: %3")
                        .arg(filesDone + 1 > filesToRead ? filesToRead : filesDone + 1)
                        .arg(filesToRead)
                        .arg(QFileInfo(reading).fileName()));
}

void FormArchivio::updateFinished() {
    CAnnulla->setEnabled(false);
    CAggiorna->setEnabled(true);
    const UpdateReport& r = updater_->report();
    // Files read are the new, grown and replaced days; unchanged, vanished and failed days are
    // reported separately.
    const int read = r.count(DayChange::New) + r.count(DayChange::Grown) + r.count(DayChange::Replaced);
    QString text;
    if (!r.error.isEmpty()) {
        text = QStringLiteral("Aggiornamento fallito: ") + r.error;
    } else {
        text = (r.cancelled ? QStringLiteral("Aggiornamento annullato: ") : QStringLiteral("Catalogo aggiornato: ")) +
               QStringLiteral("letti %1 file, invariati %2, scomparsi %3, illeggibili %4")
                   .arg(read).arg(r.count(DayChange::Unchanged)).arg(r.count(DayChange::Vanished)).arg(r.count(DayChange::Failed));
    }
    if (!updater_->notice().isEmpty()) text = updater_->notice() + u' ' + text;
    // The bar is full only on success; a cancelled or failed update resets it to 0.
    PBAggiornamento->setValue(r.cancelled || !r.error.isEmpty() ? 0 : PBAggiornamento->maximum());
    // reload also runs after a cancel or a failure, so whatever the updater wrote is shown; any
    // status text reload sets is then replaced by the report.
    reload();
    LStato->setText(text);
    // The tooltip lists the updater's notes above the summary line.
    LStato->setToolTip((r.notes + QStringList{text}).join(u'\n'));
    emit aggiornamentoFinito();
}
