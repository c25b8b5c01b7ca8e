#include "signal/functiongenerator.h"

void FunctionGenerator::GenSine(float) {}
void FunctionGenerator::GenCos(int32_t) {}
void FunctionGenerator::GenRumore(int16_t) {}
void FunctionGenerator::GenImpulse(int16_t) {}
void FunctionGenerator::GenSquare(int32_t) {}
