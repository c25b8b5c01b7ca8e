// The generators of the sample buffer on their own: the square wave's
// overwriting half periods at every frequency, and the inputs that must
// write nothing.
#include "test_sim_fixture.h"

#include <cmath>

namespace {

// The square wave written the long way: every half period j, every m <= h.
std::vector<double> squareReference(int n, int32_t f, double a, double fill) {
    // Starting from the fill value lets samples that no half period writes compare equal to
    // untouched ones.
    std::vector<double> x(FunctionGenerator::kSize, fill);
    // h is the half period in samples; for example n = 1024 and f = 10 give 51.2.
    const double h = double(n) / (2.0 * double(f));
    // j runs from 0 to 2f, so there are 2f + 1 half periods; m goes up to h inclusive, so each
    // half period overwrites the first sample of the next.
    for (int64_t j = 0; double(j) <= double(n) / h; ++j)
        for (int64_t m = 0; double(m) <= h; ++m) {
            // nearbyint rounds to nearest with ties to even in the default rounding mode, which
            // decides the .5 cases such as h = 2.5.
            const int64_t k = int64_t(std::nearbyint(double(j) * h + double(m)));
            // Even half periods are positive; indices above 4000 are skipped instead of stopping
            // the loops.
            if (k <= 4000) x[size_t(k)] = (j % 2 == 0) ? a : -a;
        }
    return x;
}

void fill(FunctionGenerator& b, double v) { b.ValoriCampioni.fill(v); }

}  // namespace

TEST(SimGenerators, SquareWaveMatchesTheHalfPeriodDefinitionAtAnyFrequency) {
    struct Case { int n; int32_t f; };
    // Below, at and above one sample per half period (n / 2), halves that land on .5
    // (h = 2.5, h = 0.25), odd block lengths.
    const Case cases[] = {{1024, 1}, {1024, 10}, {1024, 511}, {1024, 512}, {1024, 513}, {1024, 600},
                          {1024, 3001}, {512, 257}, {4000, 7}, {1000, 200}, {1024, 2048}, {4000, 123457}, {1000, 999999}, {3, 2}};
    // The cases cover h well above 1, h near one sample (f near n/2), h below 1 ({1024, 2048}
    // gives h = 0.25) and odd lengths such as {3, 2}, where h = 0.75.
    for (const Case& c : cases) {
        // Each case gets its own TestEnvironment before Segnale() is used.
        TestEnvironment env;
        FunctionGenerator& b = Segnale();
        b.setNsamples(c.n);
        b.setAmplitude(1.5);
        fill(b, 9.0);
        b.GenSquare(c.f);
        const auto want = squareReference(c.n, c.f, 1.5, 9.0);
        for (size_t k = 0; k < want.size(); ++k)
            ASSERT_EQ(b.ValoriCampioni[k], want[k]) << "n " << c.n << " f " << c.f << " k " << k;
    }
}

// Here h is far below one sample, so each half period writes only round(j·h); the reference loop
// would need about 4e9 iterations, so only the outcome is checked.
TEST(SimGenerators, SquareWaveAtTheLargestFrequencyEndsAndStaysInTheBuffer) {
    TestEnvironment env;
    FunctionGenerator& b = Segnale();
    b.setNsamples(1024);
    b.setAmplitude(2.0);
    fill(b, 9.0);
    b.GenSquare(2147483647);  // some 4e9 half periods: must not take seconds
    // Every sample 0..1024 is written with ±2, and nothing from 1026 upward is written.
    for (int k = 0; k <= 1024; ++k) ASSERT_EQ(std::fabs(b.ValoriCampioni[size_t(k)]), 2.0) << k;
    for (int k = 1026; k <= 4000; ++k) ASSERT_EQ(b.ValoriCampioni[size_t(k)], 9.0) << k;
}

// With h = 2000, j = 0 writes 0..2000, j = 1 writes 2000..4000 with −1 and so overwrites 2000, and
// j = 2 starts at 4000 and keeps only that sample, giving +1 there.
TEST(SimGenerators, SquareWaveNearTheEndOfTheArraySkipsWritesAbove4000) {
    TestEnvironment env;
    FunctionGenerator& b = Segnale();
    b.setNsamples(4000);
    b.setAmplitude(1.0);
    b.GenSquare(1);  // h = 2000: the third half period would run to 6000
    EXPECT_EQ(b.ValoriCampioni[0], 1.0);
    EXPECT_EQ(b.ValoriCampioni[2000], -1.0);
    EXPECT_EQ(b.ValoriCampioni[3999], -1.0);
    EXPECT_EQ(b.ValoriCampioni[4000], 1.0);
}

// Each call gets an argument its generator refuses: a noise step ≤ 0, a frequency ≤ 0, an impulse
// outside 0..4000 or a rate of 0. Every one of the 4001 samples must keep the preset 3.0.
TEST(SimGenerators, UnusableArgumentsWriteNothing) {
    struct Case { const char* name; void (*call)(FunctionGenerator&); };
    const Case cases[] = {
        {"noise step 0", [](FunctionGenerator& b) { b.GenRumore(0); }},
        {"noise step -3", [](FunctionGenerator& b) { b.GenRumore(-3); }},
        {"square 0 Hz", [](FunctionGenerator& b) { b.GenSquare(0); }},
        {"square -10 Hz", [](FunctionGenerator& b) { b.GenSquare(-10); }},
        {"impulse at -1", [](FunctionGenerator& b) { b.GenImpulse(-1); }},
        {"impulse at 4001", [](FunctionGenerator& b) { b.GenImpulse(4001); }},
        {"sine at rate 0", [](FunctionGenerator& b) { b.setSamplingRate(0); b.GenSine(10.0f); }},
        {"cosine at rate 0", [](FunctionGenerator& b) { b.setSamplingRate(0); b.GenCos(10); }},
    };
    for (const Case& c : cases) {
        TestEnvironment env;
        FunctionGenerator& b = Segnale();
        b.setNsamples(1024);
        b.setSamplingRate(1024);
        b.setAmplitude(1.0);
        fill(b, 3.0);
        c.call(b);
        for (size_t k = 0; k < FunctionGenerator::kSize; ++k) ASSERT_EQ(b.ValoriCampioni[k], 3.0) << c.name << " " << k;
    }
}

// Both ends of the array, 0 and 4000, are accepted as impulse positions.
TEST(SimGenerators, ImpulseAtTheEdgesOfTheArray) {
    TestEnvironment env;
    FunctionGenerator& b = Segnale();
    b.setNsamples(1024);
    b.setAmplitude(2.5);
    b.GenImpulse(0);
    b.GenImpulse(4000);
    EXPECT_EQ(b.ValoriCampioni[0], 2.5);
    EXPECT_EQ(b.ValoriCampioni[4000], 2.5);
}

// Sample i lies at time i/rate, so with rate 100 sample 512 is at 5.12 s; only samples 1..512 are
// written, and 0 and 513 stay 0.
TEST(SimGenerators, ComponentsFollowTheBlockLengthAndTheRate) {
    TestEnvironment env;
    FunctionGenerator& b = Segnale();
    b.setNsamples(512);
    b.setSamplingRate(100);
    b.setAmplitude(1.0);
    b.GenSine(2.5f);
    b.GenCos(3);
    for (int i = 1; i <= 512; ++i) {
        const double t = double(i) / 100.0;
        ASSERT_NEAR(b.ValoriCampioni[size_t(i)], std::sin(2 * M_PI * 2.5 * t) + std::cos(2 * M_PI * 3 * t), 1e-12) << i;
    }
    EXPECT_EQ(b.ValoriCampioni[0], 0.0);
    EXPECT_EQ(b.ValoriCampioni[513], 0.0);
}

// checkComponent reports which boxes stop a component, and it gives a component exactly when that
// list is empty.
TEST(SimGenerators, CheckedComponentNamesTheBoxesThatStopIt) {
    TestEnvironment env;
    const GeneratorTexts ok{QStringLiteral("1,0"), QStringLiteral("10"), QStringLiteral("1024"),
                            QStringLiteral("1"), QStringLiteral("10")};
    struct Case { Waveform wave; GeneratorTexts texts; std::vector<GeneratorBox> bad; };
    // with copies the usable texts and replaces one field through a pointer to a member.
    auto with = [&](auto field, const char* text) { GeneratorTexts t = ok; t.*field = QString::fromUtf8(text); return t; };
    // The impulse cases show that the position is read leniently: "abc" and "4000.4" are accepted,
    // and only positions outside 0..4000 are refused.
    const Case cases[] = {
        {Waveform::Seno, with(&GeneratorTexts::amplitude, "uno"), {GeneratorBox::Amplitude}},
        {Waveform::Seno, with(&GeneratorTexts::frequency, ""), {GeneratorBox::Frequency}},
        {Waveform::Seno, with(&GeneratorTexts::rate, "0"), {GeneratorBox::Rate}},
        {Waveform::Coseno, with(&GeneratorTexts::rate, "40000"), {GeneratorBox::Rate}},
        {Waveform::Coseno, with(&GeneratorTexts::frequency, "1e12"), {GeneratorBox::Frequency}},
        {Waveform::Quadra, with(&GeneratorTexts::frequency, "0,4"), {GeneratorBox::Frequency}},
        {Waveform::Quadra, with(&GeneratorTexts::rate, "0"), {}},  // the square wave does not divide by the rate
        {Waveform::Rumore, with(&GeneratorTexts::noiseStep, "0"), {GeneratorBox::NoiseStep}},
        {Waveform::Rumore, with(&GeneratorTexts::noiseStep, "-1"), {GeneratorBox::NoiseStep}},
        {Waveform::Rumore, with(&GeneratorTexts::frequency, "x"), {}},  // noise reads no frequency
        {Waveform::Disturbo, with(&GeneratorTexts::impulsePos, "4001"), {GeneratorBox::ImpulsePos}},
        {Waveform::Disturbo, with(&GeneratorTexts::impulsePos, "-1"), {GeneratorBox::ImpulsePos}},
        {Waveform::Disturbo, with(&GeneratorTexts::impulsePos, "4000.4"), {}},
        {Waveform::Disturbo, with(&GeneratorTexts::impulsePos, "abc"), {}},
    };
    for (const Case& c : cases) {
        const CheckedComponent r = checkComponent(c.wave, c.texts);
        EXPECT_EQ(r.bad, c.bad) << int(c.wave);
        EXPECT_EQ(r.component.has_value(), c.bad.empty()) << int(c.wave);
    }
}
