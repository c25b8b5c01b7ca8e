// The analysis window's tools: "CheckDati" (DataChecker), "Nuovo Offset"
// and "SAVE EXCEL (TEST)" (Workbook).
#include "analysiswindow/analisicontroller.h"

#include "analysis/datachecker.h"
#include "analysiswindow/formanalisi.h"
#include "analysis/workbook.h"
#include "widgets/elidedlabel.h"
#include "base/platform.h"
#include "overviewwindow/formgiornata.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
void setTextColour(QLabel* l, const QColor& c) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

// The busy pointer for as long as it lives.
struct BusyPointer {
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};
}  // namespace

void AnalisiController::openDayOverview() {
    const QString path = dayPath();
    if (!EsisteFile(path)) {
        missingFile();
        return;
    }
    // The sample rate comes from the file's own block ticks.
    f_.formGiornata.show()->apriGiornata(path, 0);
}

void AnalisiController::checkData() {
    // A press during the check stops it.
    if (checking_) {
        cancelCheck_ = true;
        return;
    }
    setTextColour(f_.LERRORE, DataChecker::kRed);
    checking_ = true;
    cancelCheck_ = false;
    // Called every 50 ms: the progress, and the window's events, so that it
    // stays responsive during a long file.
    const auto progress = [this](int64_t done, int64_t size) {
        f_.LERRORE->setText(QStringLiteral("CONTROLLO IN CORSO %1%").arg(size > 0 ? done * 100 / size : 0));
        f_.LERRORE->repaint();
        QCoreApplication::processEvents();
        return !cancelCheck_ && !closing_;
    };
    // Its own handle: the reader's position is never moved.
    checkedPath_ = dayPath();
    const DataChecker::Outcome out = DataChecker().check(checkedPath_, progress);
    checking_ = false;
    setTextColour(f_.LERRORE, out.colour);
    if (out.status == DataChecker::Status::Missing) {
        missingFile();
        return;
    }
    if (!out.message.isEmpty()) f_.LERRORE->setText(out.message);
    f_.LERRORE->setDetails(out.details());
    if (out.acqSec) f_.TAcqSec->setText(*out.acqSec);
}

void AnalisiController::clearCheck() {
    checkedPath_.clear();
    f_.LERRORE->clear();
    f_.LERRORE->setDetails(QString());
}

void AnalisiController::requestNewOffset() { s_.RichiestaOffset = true; }

void AnalisiController::saveWorkbook() {
    Workbook::Result r;
    {
        BusyPointer busy;
        // Shows the pointer; clicks wait until the file is written.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        r = Workbook::SaveExcel(f_.TFileExcel->text());
    }
    if (r.saved)
        platform().message(&f_, Platform::Icon::None, QStringLiteral(" FILE SAVED!!!"),
                           QStringLiteral("FileSaved!!!"));
    else
        platform().message(&f_, Platform::Icon::Critical, QStringLiteral("File non salvato"), r.error);
}
