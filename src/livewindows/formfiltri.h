#pragma once
// "Filtri Elimina Banda": six band-stop rows and "Applica". The factor
// table itself belongs to the meter controller and outlives this window.
#include "meters/filtertable.h"

#include <QWidget>
#include <array>

class LiveSession;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class FormFiltri : public QWidget {
    Q_OBJECT
public:
    explicit FormFiltri(LiveSession& session, QWidget* parent = nullptr);

    QGroupBox* Frame1;
    QLabel* Label1;  // "Dalla  frequenza"
    QLabel* Label2;  // "alla  frequenza  con attenuazione (%)"
    std::array<QCheckBox*, FilterTable::kRows> CFiltro{};
    std::array<QLineEdit*, FilterTable::kRows> TFreqInizio{};
    std::array<QLineEdit*, FilterTable::kRows> TFreqFine{};
    std::array<QLineEdit*, FilterTable::kRows> TAttenuazione{};
    QPushButton* Command1;  // "Applica"

    // The rows as the window shows them.
    FilterTable::Rows rows() const;
    void setRow(int r, const FilterRow& row);
    // Boxes of enabled rows that could not be applied turn red; the rest normal.
    void showResult(const FilterTable::Result& result);

    // Load: bins 0..256 pass again, rows restored from the settings up to
    // the first unreadable one. Nothing is applied.
    void InitFiltri();

signals:
    // "Applica": the filter table takes the rows.
    void applyRequested();

private:
    LiveSession& session_;
};
