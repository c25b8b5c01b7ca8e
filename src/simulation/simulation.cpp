/*
 * Binds the controller to the main window, which it keeps by reference.
 */
#include "simulation/simulation.h"

#include "app/mainfrm.h"

SimulationController::SimulationController(mainfrm& main) : main_(main) {}

void SimulationController::generateWaveform() {}
