#pragma once
// Level meters, band-stop filters and amplifier gains of the main window.
#include <QObject>

class mainfrm;

class MeterController : public QObject {
    Q_OBJECT
public:
    explicit MeterController(mainfrm& main);

    // Restores the filter table from the settings (start-up, filter window load).
    void InitFiltri();
    // Filtered value of spectrum bin `indice`.
    double Filtra(int indice, double valore) const;
    // Meter update at the end of "Visualizza".
    void update();

private:
    mainfrm& main_;
};
