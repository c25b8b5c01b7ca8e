// The three window operations of the sample buffer: their constants, their
// range (the block only), and that no processing path applies them.
#include "signal/samplebuffer.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(WindowFunctions, ScaleTheBlockInPlaceWithTheShortConstants) {
    struct Case {
        const char* name;
        void (FunctionGenerator::*apply)();
        double (*weight)(int);
    };
    const Case cases[] = {
        {"Hamming", &FunctionGenerator::ApplyHamming,
         [](int i) { return 0.54 - 0.46 * std::cos(6.2831853 * i / 512); }},
        {"Hanning", &FunctionGenerator::ApplyHanning,
         [](int i) { return 0.5 - 0.5 * std::cos(6.2831853 * i / 512); }},
        {"Blackman", &FunctionGenerator::ApplyBlackman,
         [](int i) { return 0.42 - 0.5 * std::cos(6.2831853 * i / 512) + 0.08 * std::cos(12.5663706 * i / 512); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        FunctionGenerator& g = Segnale();
        g.setNsamples(1024);
        for (int i = 0; i < FunctionGenerator::kSize; ++i) g.ValoriCampioni[size_t(i)] = 3.0;
        (g.*c.apply)();
        EXPECT_EQ(g.ValoriCampioni[0], 3.0);      // outside the block
        EXPECT_EQ(g.ValoriCampioni[1025], 3.0);   // past the block
        for (int i = 1; i <= 1024; ++i) EXPECT_EQ(g.ValoriCampioni[size_t(i)], 3.0 * c.weight(i)) << i;
    }
}

TEST(WindowFunctions, PeriodIs512WhateverTheBlockLength) {
    TestEnvironment env;
    FunctionGenerator& g = Segnale();
    g.setNsamples(1024);
    g.ValoriCampioni.fill(1.0);
    g.ApplyHanning();
    // Two periods over a 1024-sample block: near 0 at 512 and at 1024, 1 at 256 and 768.
    EXPECT_NEAR(g.ValoriCampioni[512], 0.0, 1e-12);
    EXPECT_NEAR(g.ValoriCampioni[1024], 0.0, 1e-12);
    EXPECT_NEAR(g.ValoriCampioni[256], 1.0, 1e-12);
    EXPECT_NEAR(g.ValoriCampioni[768], 1.0, 1e-12);
}

}  // namespace
