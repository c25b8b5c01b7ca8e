// What the analysis steps read from the window's boxes (transform length,
// offset, the day's path) and what they tell back (a missing file, the
// notices of the last read).
#include "analysiswindow/analisicontroller.h"

#include "analysiswindow/formanalisi.h"
#include "base/numbers.h"
#include "base/paths.h"
#include "base/platform.h"
#include "spectrum/fft.h"
#include "widgets/elidedlabel.h"
#include "widgets/widgets.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QStringList>
#include <QTimer>

std::optional<int> AnalisiController::lunghezzaTN() {
    std::optional<int> n;
    if (const auto v = num::toDouble(f_.TN->text()); v && *v >= 512 && *v <= fft::kMaxLength && *v == int(*v) &&
                                                     fft::validLength(int(*v)))
        n = int(*v);
    markBadBox(f_.TN, !n);
    return n;
}

double AnalisiController::offsetInForce() {
    const auto v = num::toDouble(f_.TNuovoOffSet->text());
    if (v) offset_ = *v;
    markBadBox(f_.TNuovoOffSet, !v);
    return offset_;
}

QString AnalisiController::dayPath() const {
    return workPath(QStringLiteral("DATA/") + f_.TFile->text());
}

bool AnalisiController::EsisteFile(const QString& path) { return QFileInfo(path).isFile(); }

void AnalisiController::missingFile() {
    // The timer stops first: a tick during the message box would start
    // another step and another box.
    f_.TimerPlay->stop();
    platform().message(&f_, Platform::Icon::Critical, QStringLiteral("File inesistente"),
                       QStringLiteral("File inesistente, scegli un altra data"));
}

void AnalisiController::showNotices() {
    QStringList parts;
    if (!loadNotice_.isEmpty()) parts << loadNotice_;
    if (!readNotice_.isEmpty()) parts << readNotice_;
    if (skipped_ > 0) parts << QStringLiteral("Righe scartate: %1").arg(skipped_);
    f_.LAvvisi->setText(parts.join(QStringLiteral(" - ")));
    f_.LAvvisi->setDetails(skipped_ > 0 ? QStringLiteral("Righe che non sono numeri, o marcatori senza i loro campi, "
                                                         "saltate dalla lettura; l'ultima al byte %1 del file")
                                              .arg(lastSkippedAt_)
                                        : QString());
}
