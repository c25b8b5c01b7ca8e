#pragma once
// Level meters, band-stop filters and amplifier gains of the main window.
// The meter state and the filter table live here, so that they survive the
// closing of the meter and filter windows.
#include "app/settingsreport.h"
#include "meters/filtertable.h"
#include "meters/meterlevels.h"

#include <QObject>

class mainfrm;
class FormFiltri;

class MeterController : public QObject {
    Q_OBJECT
public:
    explicit MeterController(mainfrm& main);

    // Start-up: creates the filter window hidden and restores its rows.
    void InitFiltri();
    // Filter window load: bins 0..256 pass again, rows restored from the
    // settings up to the first unreadable one. Nothing is applied.
    void InitFiltri(FormFiltri& window);
    // "Applica" of the filter window.
    void Applica(FormFiltri& window);
    // The marks of the last "Applica" on the filter strip again (the strip was resized).
    void redrawStrip();
    // Filtered value of spectrum bin `indice` (0..2048).
    double Filtra(int indice, double valore) const { return filters_.Filtra(indice, valore); }

    // Meter update at the end of "Visualizza": creates both meter windows
    // (hidden) when they do not exist and writes into them.
    void update();
    double DammiVUmeterValue(int indice) const { return levels_.DammiVUmeterValue(indice); }
    double DammiVUmeter010Value(int indice) const { return levels_.DammiVUmeter010Value(indice); }

    MeterLevels& levels() { return levels_; }
    FilterTable& filters() { return filters_; }

private:
    mainfrm& main_;
    MeterLevels levels_;
    FilterTable filters_;
    SettingsReport settings_;
    FilterTable::Result strip_{};  // what the strip shows
};
