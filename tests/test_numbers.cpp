// The program's number and date/time conventions under an Italian and a C locale.
#include "base/numbers.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Two reference locales: Italian, with a decimal comma and dot grouping, and C, with a decimal
// point.
const QLocale kItalian(QLocale::Italian, QLocale::Italy);
const QLocale kC = QLocale::c();

// Each case sets the default locale through use(). TearDown puts the system locale back so no
// later test inherits it.
class Numbers : public ::testing::Test {
protected:
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
    void use(const QLocale& l) { QLocale::setDefault(l); }
};

// Rounds down, not toward zero: -2.1 gives -3 and -500.5 gives -501, where truncation would give
// -2 and -500.
TEST_F(Numbers, IntRoundsTowardsMinusInfinity) {
    struct { double in, out; } cases[] = {
        {2.7, 2}, {2.0, 2}, {-2.1, -3}, {-2.0, -2}, {-0.5, -1}, {0.0, 0}, {-501.0, -501}, {-500.5, -501}};
    for (auto c : cases) EXPECT_EQ(num::Int(c.in), c.out) << c.in;
}

// Halves go to the even neighbour (2.5 → 2, 1.5 → 2), and the range is checked after rounding.
// 32767.4 rounds to 32767 and fits, but 32767.5 rounds to 32768 and fails. -32768.5 rounds to
// -32768 and fits, -32768.6 rounds to -32769 and fails. NaN and infinity give nothing.
TEST_F(Numbers, IntegerConversionsRoundHalvesToEvenAndReportOverflow) {
    struct { double in; std::optional<int16_t> out; } c16[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3},
        {32767.0, 32767}, {32767.4, 32767}, {32767.5, std::nullopt}, {-32768.0, -32768},
        {-32768.5, -32768}, {-32768.6, std::nullopt}, {1e300, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt}};
    for (auto c : c16) EXPECT_EQ(num::toInt16(c.in), c.out) << c.in;

    // The same at 32 bits: 2147483647.5 rounds to the even 2147483648, one past the maximum.
    struct { double in; std::optional<int32_t> out; } c32[] = {
        {3.5, 4}, {4.5, 4}, {2147483647.0, 2147483647}, {2147483647.5, std::nullopt},
        {-2147483648.0, std::numeric_limits<int32_t>::min()}, {-2147483649.0, std::nullopt}};
    for (auto c : c32) EXPECT_EQ(num::toInt32(c.in), c.out) << c.in;
}

// Parsing follows the default locale: Italian accepts grouping dots ("1.234,5") but rejects "1.5",
// while C rejects "1,5". Surrounding blanks are allowed. Empty or blank text and trailing
// characters give nothing. C accepts an exponent.
TEST_F(Numbers, TextToNumberFollowsTheLocale) {
    struct Case { QLocale loc; const char* text; std::optional<double> value; };
    const Case cases[] = {
        {kItalian, "1,5", 1.5},        {kItalian, "  -310 ", -310},   {kItalian, "1.234,5", 1234.5},
        {kItalian, "10000,7", 10000.7}, {kItalian, "0", 0},           {kItalian, "", std::nullopt},
        {kItalian, "   ", std::nullopt}, {kItalian, "abc", std::nullopt}, {kItalian, "1,5x", std::nullopt},
        {kItalian, "1.5", std::nullopt}, {kC, "1.5", 1.5},             {kC, " -225 ", -225},
        {kC, "1,5", std::nullopt},      {kC, "1e3", 1000},            {kC, "COM1", std::nullopt}};
    for (const Case& c : cases) {
        use(c.loc);
        EXPECT_EQ(num::toDouble(QString::fromUtf8(c.text)), c.value) << c.loc.name().toStdString() << " '" << c.text << "'";
    }
    use(kItalian);
    EXPECT_EQ(num::toSingle(QStringLiteral("1,0")), 1.0f);
    // 1e300 is a valid double but outside float range.
    EXPECT_EQ(num::toSingle(QStringLiteral("1e300")), std::nullopt) << "beyond single precision";
}

// The locale is ignored here: the decimal separator is always '.', and the longest numeric prefix
// is read, so "1,6" gives 1 and text with no number gives 0.
TEST_F(Numbers, LeadingNumberReadsWithADecimalPointWhateverTheLocale) {
    use(kItalian);
    struct { const char* text; double value; } cases[] = {
        {"1.6", 1.6}, {"10", 10}, {"  12abc", 12}, {"abc", 0}, {"", 0}, {"1,6", 1}, {"-3.5x", -3.5},
        {".5", 0.5}, {"1e2", 100}};
    for (auto c : cases) EXPECT_DOUBLE_EQ(num::leadingNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

// The decimals in the pattern set the places, the locale sets the separator, there is no grouping
// (12345678,25), and a trailing literal is kept. Halves round away from zero (2.5 → 3, -2.5 → -3),
// unlike toInt16.
TEST_F(Numbers, FormatPatterns) {
    struct Case { QLocale loc; double v; const char* pattern; const char* text; };
    const Case cases[] = {
        {kItalian, 2.0, "0.0", "2,0"},         {kItalian, -1.0, "0.0", "-1,0"},
        {kItalian, 10.4, "0.0", "10,4"},       {kItalian, 1234.5678, "0.000", "1234,568"},
        {kItalian, 10000.7, "0", "10001"},     {kItalian, 0.0, "0.00", "0,00"},
        {kItalian, 0.15, "0.000V", "0,150V"},  {kItalian, 12345678.25, "0.00", "12345678,25"},
        {kItalian, 0.5, "0", "1"},             {kItalian, 2.5, "0", "3"},
        {kItalian, -2.5, "0", "-3"},           {kItalian, 333.33, "0", "333"},
        {kC, 1234.5678, "0.000", "1234.568"},  {kC, 0.15, "0.000V", "0.150V"},
        {kC, 50.0, "0.00", "50.00"}};
    for (const Case& c : cases) {
        use(c.loc);
        EXPECT_EQ(num::format(c.v, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.text))
            << c.v << " " << c.pattern;
    }
}

// Up to 15 significant digits (1/3 → 0,333333333333333). Exponent form starts at 1e15 and below
// 1e-4, with a sign and at least two exponent digits: 0.0001 stays fixed, but 0.00001 becomes
// 1E-05.
TEST_F(Numbers, DefaultNumberToText) {
    struct Case { QLocale loc; double v; const char* text; };
    const Case cases[] = {
        {kItalian, 4567.25, "4567,25"},   {kItalian, 0, "0"},       {kItalian, -3, "-3"},
        {kItalian, 0.1, "0,1"},           {kItalian, 1.0 / 3, "0,333333333333333"},
        {kItalian, 123456789012345.0, "123456789012345"},
        {kItalian, 1e15, "1E+15"},        {kItalian, 1.5e15, "1,5E+15"},
        {kItalian, 0.0001, "0,0001"},     {kItalian, 0.00001, "1E-05"},
        {kItalian, -2.5e-7, "-2,5E-07"},  {kC, 4567.25, "4567.25"}, {kC, 1.5e20, "1.5E+20"}};
    for (const Case& c : cases) {
        use(c.loc);
        EXPECT_EQ(num::toText(c.v), QString::fromUtf8(c.text)) << c.v;
    }
}

// The mantissa has the given number of decimals, and the exponent has at least two digits but
// takes three when needed (3E-300). Zero gives 0,00E+00.
TEST_F(Numbers, ScientificText) {
    struct Case { QLocale loc; double v; int decimals; const char* text; };
    const Case cases[] = {
        {kItalian, 1234567890123.456, 4, "1,2346E+12"}, {kItalian, -0.005, 1, "-5,0E-03"},
        {kItalian, 0, 2, "0,00E+00"},                   {kC, 98765.4321, 2, "9.88E+04"},
        {kC, 3e-300, 0, "3E-300"}};
    for (const Case& c : cases) {
        use(c.loc);
        EXPECT_EQ(num::scientific(c.v, c.decimals), QString::fromUtf8(c.text)) << c.v;
    }
}

// Italian gives dd/MM/yyyy. Under C only a four-digit year is required, and the time is HH:mm:ss
// in both locales.
TEST_F(Numbers, DayFileDateAndTimeTexts) {
    const QDate d(2016, 11, 8);
    const QTime t(15, 4, 47);
    use(kItalian);
    EXPECT_EQ(num::shortDate(d), QStringLiteral("08/11/2016"));
    EXPECT_EQ(num::longTime(t), QStringLiteral("15:04:47"));
    use(kC);
    EXPECT_TRUE(num::shortDate(d).contains(QStringLiteral("2016"))) << num::shortDate(d).toStdString();
    EXPECT_EQ(num::longTime(t), QStringLiteral("15:04:47"));
    // A locale whose short format has a two-digit year still gets four.
    use(QLocale(QLocale::English, QLocale::UnitedStates));
    // The month-first order and unpadded day and month are kept; only the year is widened to four
    // digits.
    EXPECT_EQ(num::shortDate(d), QStringLiteral("11/8/2016"));
    EXPECT_FALSE(num::longTime(t).contains(u'U')) << "no time-zone suffix: " << num::longTime(t).toStdString();
}

}  // namespace
