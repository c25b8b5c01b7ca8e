#include "acquisition/seriallink.h"

#include "app/mainfrm.h"

SerialController::SerialController(mainfrm& main) : main_(main) {}
SerialController::~SerialController() = default;

void SerialController::cmdInitialize_Click() {}
void SerialController::cmdClose_Click() {}
void SerialController::recordSample(int16_t) {}
void SerialController::recordLine(const QString&) {}
void SerialController::shutdown() {}
