/*
 * Builds the band-stop window: one check box and three text boxes for each of FilterTable::kRows
 * rows, placed in twips, and an "Applica" button that only emits applyRequested. rows() reads the
 * boxes back as plain texts and setRow writes one row; no parsing happens in this window.
 * showResult marks bad boxes red, and the constructor ends with InitFiltri, which lets every bin
 * of the session's filters pass and restores rows from storage.
 */
#include "livewindows/formfiltri.h"

#include "session/livesession.h"
#include "widgets/widgets.h"
#include "meters/filterstore.h"
#include "canvas/twipgeometry.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FormFiltri::FormFiltri(LiveSession& session, QWidget* parent) : QWidget(parent), session_(session) {
    setObjectName(QStringLiteral("FormFiltri"));
    setWindowTitle(QStringLiteral("Filtri Elimina Banda"));

    Frame1 = make<QGroupBox>(this, QStringLiteral("Frame1"), QStringLiteral("Filtro Frequenza ed Attenuazione"));
    Frame1->setGeometry(twipRect(120, 120, 5400, 3420));
    Label1 = make<QLabel>(Frame1, QStringLiteral("Label1"), QStringLiteral("Dalla  frequenza"));
    Label1->setGeometry(twipRect(600, 300, 1400, 420));
    Label1->setWordWrap(true);
    Label2 = make<QLabel>(Frame1, QStringLiteral("Label2"), QStringLiteral("alla  frequenza  con attenuazione (%)"));
    Label2->setGeometry(twipRect(2100, 300, 3150, 420));
    Label2->setWordWrap(true);
    for (int r = 0; r < FilterTable::kRows; ++r) {
        // Rows are 420 twips apart from 840: row 0 at 840, row 2 at 1680.
        const double top = 840 + 420.0 * r;
        auto* c = make<QCheckBox>(Frame1, QStringLiteral("CFiltro_%1").arg(r));
        c->setGeometry(twipRect(180, top, 330, 330));  // only the box shows
        // The lambda captures top and r by reference and runs within the same pass, giving names
        // such as "TFreqInizio_2".
        auto box = [&](const char* stem, double left, double width) {
            auto* e = make<QLineEdit>(Frame1, QStringLiteral("%1_%2").arg(QLatin1String(stem)).arg(r));
            e->setGeometry(twipRect(left, top, width, 330));
            // A red mark of an earlier "Applica" goes as soon as the box is edited.
            connect(e, &QLineEdit::textEdited, e, [e] { markBadBox(e, false); });
            return e;
        };
        CFiltro[size_t(r)] = c;
        TFreqInizio[size_t(r)] = box("TFreqInizio", 600, 1400);
        TFreqFine[size_t(r)] = box("TFreqFine", 2100, 1400);
        TAttenuazione[size_t(r)] = box("TAttenuazione", 3600, 1600);
    }
    // Row 0's design values, 43 to 63 Hz at 100 %, stay only if no stored row 0 replaces them.
    TFreqInizio[0]->setText(QStringLiteral("43"));
    TFreqFine[0]->setText(QStringLiteral("63"));
    TAttenuazione[0]->setText(QStringLiteral("100"));

    Command1 = make<QPushButton>(this, QStringLiteral("Command1"), QStringLiteral("Applica"));
    Command1->setGeometry(twipRect(120, 3660, 5400, 450));
    setFixedSize(twipSize(5640, 4230));

    connect(Command1, &QPushButton::clicked, this, &FormFiltri::applyRequested);
    InitFiltri();
}

void FormFiltri::InitFiltri() {
    session_.filters.resetPass();
    const std::vector<FilterRow> rows = filterstore::restore();
    // Stored rows past FilterTable::kRows are dropped by setRow's range check; rows not restored
    // keep their texts.
    for (size_t r = 0; r < rows.size(); ++r) setRow(int(r), rows[r]);
}

FilterTable::Rows FormFiltri::rows() const {
    FilterTable::Rows out;
    for (int r = 0; r < FilterTable::kRows; ++r) {
        FilterRow& row = out[size_t(r)];
        // Every row is read, checked or not; the boxes' texts are passed on as typed.
        row.enabled = CFiltro[size_t(r)]->isChecked();
        row.start = TFreqInizio[size_t(r)]->text();
        row.end = TFreqFine[size_t(r)]->text();
        row.attenuation = TAttenuazione[size_t(r)]->text();
    }
    return out;
}

void FormFiltri::setRow(int r, const FilterRow& row) {
    // An index out of range is ignored rather than written.
    if (r < 0 || r >= FilterTable::kRows) return;
    CFiltro[size_t(r)]->setChecked(row.enabled);
    TFreqInizio[size_t(r)]->setText(row.start);
    TFreqFine[size_t(r)]->setText(row.end);
    TAttenuazione[size_t(r)]->setText(row.attenuation);
}

void FormFiltri::showResult(const FilterTable::Result& result) {
    for (int r = 0; r < FilterTable::kRows; ++r) {
        // Every row's marks are set, so a box marked at an earlier "Applica" is cleared when its
        // row is now fine.
        const auto& row = result[size_t(r)];
        markBadBox(TFreqInizio[size_t(r)], row.badStart);
        markBadBox(TFreqFine[size_t(r)], row.badEnd);
        markBadBox(TAttenuazione[size_t(r)], row.badAttenuation);
    }
}

