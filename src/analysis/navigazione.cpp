// "Load" (the index of the day file), the navigation buttons and the
// read-out on the chart canvas.
#include "analysis/analisicontroller.h"

#include "analysis/analisiplot.h"
#include "analysis/formanalisi.h"
#include "app/numbers.h"
#include "app/platform.h"
#include "canvas/canvaswidget.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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

void AnalisiController::Command5_Click() {
    if (loading_) return;  // its button is disabled meanwhile; a second pass never nests
    f_.Ltrasformate->setText(QStringLiteral("0"));
    f_.LtrasformateAnalizzate->setText(QStringLiteral("0"));
    f_.LOrario->setText(QStringLiteral("00:00:00"));
    f_.LOrarioFine->clear();
    f_.LOrarioInizio->clear();
    s_.SaltaDisegno = true;
    loadNotice_.clear();

    const QString path = dayPath();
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

void AnalisiController::Command16_Click() { ElaboraTrasformata(); }

void AnalisiController::Command22_Click() {
    const auto c = num::toDouble(f_.LtrasformateAnalizzate->text());
    const auto back = c && *c >= 3 ? num::toInt32(*c - 2) : std::nullopt;
    const int64_t k = back ? *back : -1;
    if (!posiziona(k)) return;
    s_.LetturaAllineata = true;
    f_.LtrasformateAnalizzate->setText(QString::number(k));
    ElaboraTrasformata();
}

void AnalisiController::Command23_Click() {
    const auto t = num::toDouble(f_.TTasformata->text());
    const auto whole = t && *t >= 0 ? num::toInt32(*t) : std::nullopt;
    const int64_t k = whole ? int64_t(*whole) + 2 : -1;
    if (!posiziona(k)) return;
    f_.LtrasformateAnalizzate->setText(QString::number(k));
    ElaboraTrasformata();
}

void AnalisiController::vaiAllaVoce(int, int voce) {
    if (loading_ || stepping_) return;
    // The overview read the file named now; the index must be that file's.
    if (indexedPath_ != dayPath() || index_.entryCount() == 0) Command5_Click();
    if (!posiziona(voce)) return;
    f_.LtrasformateAnalizzate->setText(QString::number(voce));
    ElaboraTrasformata();
}

bool AnalisiController::posiziona(int64_t k) {
    // Entry 0 is the start of the file, never a target.
    if (k < 1 || !index_.hasEntry(k)) {
        platform().beep(220, 200);
        return false;
    }
    const bool wasOpen = reader_.isOpen();
    if (!wasOpen) {
        const QString path = dayPath();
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
    }
    if (!reader_.seek(index_.entry(k))) {
        // The file is shorter than when it was indexed.
        if (!wasOpen) reader_.close();
        platform().beep(220, 200);
        return false;
    }
    return true;
}

void AnalisiController::output_MouseDown(QPointF position) {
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
    if (r.value) f_.LValue->setText(*r.value);
}

void AnalisiController::TimerVisInfo_Timer() {
    f_.PInfo->hide();
    f_.TimerVisInfo->stop();
}
