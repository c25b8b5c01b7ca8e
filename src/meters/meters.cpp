/*
 * Binds the controller to the main window; Filtra returns each value unchanged.
 */
#include "meters/meters.h"

#include "app/mainfrm.h"

MeterController::MeterController(mainfrm& main) : main_(main) {}

void MeterController::InitFiltri() {}
double MeterController::Filtra(int, double valore) const { return valore; }
void MeterController::update() {}
