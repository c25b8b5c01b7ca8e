// "Load" (the index of the day file), the navigation buttons and the
// read-out on the chart canvas.
#include "analysiswindow/analisicontroller.h"

#include "analysis/analisiplot.h"
#include "analysiswindow/formanalisi.h"
#include "base/numbers.h"
#include "base/platform.h"
#include "widgets/canvaswidget.h"
#include "spectrum/readout.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {
// Repaints and pending events during "Load": often enough to look live and
// keep the window responsive, rarely enough to cost nothing.
constexpr int kLoadRefreshMs = 50;
}  // namespace

void AnalisiController::loadIndex() { caricaIndice(dayPath()); }

void AnalisiController::caricaIndice(const QString& path) {
    if (loading_) return;  // its button is disabled meanwhile; a second pass never nests
    f_.Ltrasformate->setText(QStringLiteral("0"));
    f_.LtrasformateAnalizzate->setText(QStringLiteral("0"));
    f_.LOrario->setText(QStringLiteral("00:00:00"));
    f_.LOrarioFine->clear();
    f_.LOrarioInizio->clear();
    s_.SaltaDisegno = true;
    loadNotice_.clear();
    if (reader_.isOpen() && reader_.path() != path) closeReader();
    if (path != checkedPath_) clearCheck();

    if (!EsisteFile(path)) {
        index_.clear();
        indexedPath_.clear();
        platform().message(&f_, Platform::Icon::Critical, QStringLiteral("File inesistente"),
                           QStringLiteral("File inesistente, scegli un altra data"));
    } else {
        loading_ = true;
        f_.Command5->setEnabled(false);
        auto showProgress = [this] {
            f_.Ltrasformate->setText(QString::number(index_.blocks()));
            f_.LOrarioInizio->setText(index_.startTime());
            f_.LOrarioFine->setText(index_.endTime());
        };
        QElapsedTimer sinceRefresh;
        sinceRefresh.start();
        const auto progress = [&](int64_t) {
            if (sinceRefresh.elapsed() >= kLoadRefreshMs) {
                sinceRefresh.restart();
                showProgress();
                f_.Ltrasformate->repaint();
                QCoreApplication::processEvents();
            }
            return !closing_;
        };
        // Its own handle: the reader's position is never moved.
        DayIndex::Options options;
        options.requireTickNumber = false;  // "(" and "Tick" make a block line
        const DayIndex::Outcome outcome = index_.build(path, options, progress);
        indexedPath_ = path;
        loading_ = false;
        f_.Command5->setEnabled(true);
        showProgress();
        if (outcome == DayIndex::Outcome::Malformed)
            loadNotice_ = QStringLiteral("Load interrotto al byte %1: %2").arg(index_.errorPosition()).arg(index_.error());
        else if (outcome == DayIndex::Outcome::Failed)
            loadNotice_ = QStringLiteral("Load interrotto: ") + index_.error();
    }
    f_.Command22->setEnabled(true);
    f_.CPARTI->setEnabled(true);
    showNotices();
}

void AnalisiController::stepForward() { ElaboraTrasformata(); }

void AnalisiController::stepBack() {
    const auto c = num::toDouble(f_.LtrasformateAnalizzate->text());
    const auto back = c && *c >= 3 ? num::toInt32(*c - 2) : std::nullopt;
    const int64_t k = back ? *back : -1;
    if (!posiziona(k)) return;
    s_.LetturaAllineata = true;
    afterJump(k);
}

void AnalisiController::jumpToTransform() {
    const auto t = num::toDouble(f_.TTasformata->text());
    const auto whole = t && *t >= 0 ? num::toInt32(*t) : std::nullopt;
    const int64_t k = whole ? int64_t(*whole) + 2 : -1;
    if (!posiziona(k)) return;
    afterJump(k);
}

void AnalisiController::vaiAllaVoce(const QString& path, int voce) {
    if (loading_ || stepping_) return;
    if (indexedPath_ != path || index_.entryCount() == 0) caricaIndice(path);
    if (!posiziona(voce)) return;
    afterJump(voce);
}

void AnalisiController::afterJump(int64_t k) {
    f_.LtrasformateAnalizzate->setText(QString::number(k));
    // A step shows the time of the block line it reads first, and a jump
    // lands just after that line: show it now, not one step late.
    if (const auto t = reader_.markerTimeBefore(index_.entry(k))) f_.LOrario->setText(*t);
    ElaboraTrasformata();
}

void AnalisiController::closeReader() {
    reader_.close();
    s_.ColonnaSerie = 0;
    s_.CancellaGrafico = true;
    showOpenFile();
}

void AnalisiController::showOpenFile() {
    f_.LOrario->setToolTip(reader_.isOpen() ? QStringLiteral("File aperto: ") + QFileInfo(reader_.path()).fileName()
                                            : QStringLiteral("Nessun file aperto"));
}

bool AnalisiController::posiziona(int64_t k) {
    // Entry 0 is the start of the file, never a target.
    if (k < 1 || !index_.hasEntry(k)) {
        platform().beep(220, 200);
        return false;
    }
    // The index belongs to one file: the reader must hold that one.
    if (reader_.isOpen() && reader_.path() != indexedPath_) closeReader();
    const bool wasOpen = reader_.isOpen();
    if (!wasOpen) {
        const QString& path = indexedPath_;
        if (!EsisteFile(path)) {
            missingFile();
            return false;
        }
        if (!reader_.open(path)) {
            platform().message(&f_, Platform::Icon::Critical, QStringLiteral("File non leggibile"),
                               QStringLiteral("Impossibile aprire il file: ") + reader_.error());
            return false;
        }
        skipped_ = 0;
        lastSkippedAt_ = -1;
        showOpenFile();
    }
    if (!reader_.seek(index_.entry(k))) {
        // The file is shorter than when it was indexed.
        if (!wasOpen) closeReader();
        platform().beep(220, 200);
        return false;
    }
    return true;
}

void AnalisiController::showReadOut(QPointF position) {
    if (!f_.OFFT->isChecked()) return;
    const analisiplot::ReadOut r =
        analisiplot::readOut(position, num::toDouble(f_.TAcqSec->text()), s_.NElementi, s_.Potenza);
    f_.PInfo->move(f_.output->canvas().toPixel(r.topLeft).toPoint());
    // Three seconds from this press.
    f_.TimerVisInfo->stop();
    f_.TimerVisInfo->start();
    f_.PInfo->show();
    f_.PInfo->raise();
    if (r.frequency) f_.LFrq->setText(*r.frequency);
    if (r.value) {
        // As the main window's box: beyond ten digits the exponent form, whole in the tooltip.
        const QFontMetrics fm(f_.LValue->font());
        f_.LValue->setText(fitReadOutValue(r.number, *r.value, f_.LValue->contentsRect().width(),
                                           [&fm](const QString& t) { return fm.horizontalAdvance(t); }));
        f_.LValue->setToolTip(*r.value);
    }
}

void AnalisiController::hideReadOut() {
    f_.PInfo->hide();
    f_.TimerVisInfo->stop();
}
