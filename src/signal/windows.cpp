#include "signal/functiongenerator.h"

void FunctionGenerator::ApplyHamming() {}
void FunctionGenerator::ApplyHanning() {}
void FunctionGenerator::ApplyBlackman() {}
