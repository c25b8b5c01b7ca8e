// The day overview window's zoom: a drag picks a stretch of the day, which
// is drawn at once from the summary and, when the summary's columns are
// coarser than the pixels, read again from the file in the background.
#include "overview/daystretch.h"
#include "overviewwindow/formgiornata.h"
#include "overviewwindow/giornatacontrols.h"
#include "overview/spectrogramimage.h"
#include "overviewwindow/spectrogramview.h"

#include <QLabel>
#include <QProgressBar>
#include <algorithm>

void FormGiornata::Spettrogramma_Drag(int fromX, int toX) {
    if (!summary_) return;
    const SpectrogramLayout l = SpectrogramLayout::forSize(Spettrogramma->image().size(), fromMs_, toMs_);
    fromX = std::clamp(fromX, l.plot.left(), l.plot.right());
    toX = std::clamp(toX, l.plot.left(), l.plot.right());
    if (toX <= fromX) return;
    zoomTo(l.columnStartMs(fromX), l.columnEndMs(toX));
}

void FormGiornata::showWholeDay() {
    if (!summary_) return;
    zoomTo(0, DaySummary::kDayMs);
}

void FormGiornata::zoomTo(int64_t fromMs, int64_t toMs) {
    stop();
    detail_.reset();
    const int columns = SpectrogramLayout::forSize(Spettrogramma->size()).plot.width();
    // No closer than one pixel per block: a narrower drag widens about its middle.
    const int64_t shortest = std::min(shortestStretchMs(*summary_, columns), DaySummary::kDayMs);
    if (toMs - fromMs < shortest) {
        fromMs = (fromMs + toMs) / 2 - shortest / 2;
        toMs = fromMs + shortest;
    }
    const int64_t shift = std::max<int64_t>(0, -fromMs) - std::max<int64_t>(0, toMs - DaySummary::kDayMs);
    fromMs_ = std::max<int64_t>(0, fromMs + shift);
    toMs_ = std::min(DaySummary::kDayMs, toMs + shift);
    const bool zoomed = fromMs_ > 0 || toMs_ < DaySummary::kDayMs;
    Controlli->setZoomed(zoomed);
    render();
    // The summary's columns do while each holds no more time than a pixel.
    const DaySpectrogram& day = summary_->spectrogram;
    if (!zoomed || (toMs_ - fromMs_) * day.columns >= (day.toMs - day.fromMs) * columns) return;

    LStato->setText(QStringLiteral("Lettura del tratto…"));
    DayStretchOptions options;
    options.progress = progress();
    auto result = std::make_shared<DayStretch>();
    const DaySummary* summary = summary_.get();  // stop() ends the worker before the summary goes
    const int64_t from = fromMs_, to = toMs_;
    startWorker([result, summary, from, to, columns, options] { *result = readDayStretch(*summary, from, to, columns, options); },
                [this, result] {
                    switch (result->outcome) {
                    case DayStretch::Outcome::Completed:
                        PBLettura->setValue(PBLettura->maximum());
                        detail_ = std::make_unique<DaySpectrogram>(std::move(result->picture));
                        LStato->setText(QStringLiteral("Tratto letto dal file."));
                        render();
                        break;
                    case DayStretch::Outcome::Empty:
                        LStato->setText(QStringLiteral("Nessun blocco registrato nel tratto."));
                        break;
                    case DayStretch::Outcome::Cancelled:
                        LStato->setText(QStringLiteral("Lettura del tratto annullata."));
                        break;
                    case DayStretch::Outcome::Failed:
                        LStato->setText(QStringLiteral("Tratto non letto: ") + result->error);
                        break;
                    }
                    emit ingrandimentoFinito();
                });
}
