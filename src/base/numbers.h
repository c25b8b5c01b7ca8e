#pragma once
// The program's number semantics in one place: Int is floor, conversions to
// integer widths round halves to even and report overflow, text <-> number
// follows the user's locale (QLocale()), format patterns like "0.000" put
// the locale's decimal separator where the pattern has a dot.
#include <QDate>
#include <QString>
#include <QTime>
#include <cstdint>
#include <optional>

namespace num {

// Rounds towards minus infinity.
double Int(double x);

// Round half to even, then range-check. Non-finite input is an overflow.
std::optional<int16_t> toInt16(double x);
std::optional<int32_t> toInt32(double x);

// Text to number in the user's locale: decimal separator and group
// separators of QLocale(), surrounding blanks ignored. Empty or other text
// is not a number.
std::optional<double> toDouble(const QString& text);
// Same, held in single precision (overflow of float is not a number).
std::optional<float> toSingle(const QString& text);

// Leading number read with "." as decimal point whatever the locale; 0 when
// the text does not start with a number (after leading blanks).
double leadingNumber(const QString& text);

// Format patterns: "0", "0.0", "0.00", "0.000", optionally followed by
// literal text ("0.000V"). Rounds halves away from zero.
QString format(double value, const QString& pattern);

// Default number-to-text: up to 15 significant digits, no trailing zeros,
// the locale's decimal separator, exponent form ("1,5E+15", "1E-05") for
// magnitudes from 1e15 up or below 1e-4.
QString toText(double value);
inline QString toText(int value) { return QString::number(value); }
// Exponent form with `decimals` digits after the separator, in the style of
// toText: "1,2346E+12", "-5,0E-03".
QString scientific(double value, int decimals);

// The locale's short date with a four-digit year.
QString shortDate(const QDate& date);
// The locale's long time without the time-zone suffix.
QString longTime(const QTime& time);

}  // namespace num
