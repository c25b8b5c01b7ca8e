/*
 * Implements the number helpers. Integer conversions round in the current floating-point mode and
 * then range-check. Parsing goes through QLocale(), except in leadingNumber. The formatters build
 * C-style text with QString::number and then swap '.', '-' and '+' for the locale's symbols
 * through localiseDigits. Dates and times use the locale's short date and long time formats, with
 * the year widened to four digits and the zone field removed.
 */
#include "base/numbers.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace num {
namespace {

double roundHalfEven(double x) { return std::nearbyint(x); }  // default FE_TONEAREST

template <typename T>
std::optional<T> toIntN(double x) {
    if (!std::isfinite(x)) return std::nullopt;
    const double r = roundHalfEven(x);
    // The range check is made after rounding: 32767.4 rounds to 32767 and fits int16, while
    // 32767.5 rounds to 32768 and is rejected.
    if (r < double(std::numeric_limits<T>::min()) || r > double(std::numeric_limits<T>::max()))
        return std::nullopt;
    return static_cast<T>(r);
}

// C-formatted number text ("-12.5", "1e-05") in the user's locale.
QString localiseDigits(QString s) {
    const QLocale loc;
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        // Only these three characters are replaced; digits and the exponent letter pass through
        // unchanged.
        if (c == u'.') out += loc.decimalPoint();
        else if (c == u'-') out += loc.negativeSign();
        else if (c == u'+') out += loc.positiveSign();
        else out += c;
    }
    return out;
}

}  // namespace

double Int(double x) { return std::floor(x); }

std::optional<int16_t> toInt16(double x) { return toIntN<int16_t>(x); }
std::optional<int32_t> toInt32(double x) { return toIntN<int32_t>(x); }

std::optional<double> toDouble(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    const double v = QLocale().toDouble(t, &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<float> toSingle(const QString& text) {
    const auto d = toDouble(text);
    // Only magnitudes above float's maximum are refused; smaller values are narrowed as they are.
    if (!d || std::fabs(*d) > double(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(*d);
}

double leadingNumber(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?))"));
    const auto m = re.match(text);
    // No match, as with "abc" or "", gives 0, and so does a capture that fails to convert; "
    // 12.5kHz" gives 12.5.
    if (!m.hasMatch()) return 0.0;
    bool ok = false;
    const double v = m.captured(1).toDouble(&ok);  // QString::toDouble is locale-independent
    return ok && std::isfinite(v) ? v : 0.0;
}

QString format(double value, const QString& pattern) {
    // pattern: "0" ["." zeros] [literal suffix]
    int decimals = 0;
    int pos = 0;
    // A pattern that does not start with "0" is read with 0 decimals, and all of it becomes the
    // suffix: "V" yields the integer followed by "V".
    if (pos < pattern.size() && pattern[pos] == u'0') ++pos;
    if (pos < pattern.size() && pattern[pos] == u'.') {
        ++pos;
        while (pos < pattern.size() && pattern[pos] == u'0') { ++decimals; ++pos; }
    }
    const QString suffix = pattern.mid(pos);
    if (!std::isfinite(value)) return QLocale().toString(value) + suffix;

    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    double v = value;
    // Exact ties round away from zero; everything else is printed from the
    // binary value as it is.
    if (std::fabs(scaled - std::trunc(scaled)) == 0.5) v = std::round(scaled) / scale;
    return localiseDigits(QString::number(v, 'f', decimals)) + suffix;
}

QString toText(double value) {
    if (!std::isfinite(value)) return QLocale().toString(value);
    // Negative zero also equals 0.0, so it prints as "0" too.
    if (value == 0.0) return QStringLiteral("0");
    QString s = QString::number(value, 'g', 15);  // exponent below 1e-4 and from 1e15
    const qsizetype e = s.indexOf(u'e');
    if (e >= 0) {
        QString mant = s.left(e);
        QString exp = s.mid(e + 1);  // sign and at least two digits, as "e-05"
        s = mant + u'E' + exp;
    }
    return localiseDigits(s);
}

QString scientific(double value, int decimals) {
    if (!std::isfinite(value)) return QLocale().toString(value);
    // Negative decimals count as 0. Example: 12345.6 with 2 decimals gives "1.23e+04", then
    // "1.23E+04", then the locale's symbols.
    QString s = QString::number(value, 'e', std::max(decimals, 0));  // "1.2346e+12"
    s.replace(u'e', u'E');
    return localiseDigits(s);
}

QString shortDate(const QDate& date) {
    QString fmt = QLocale().dateFormat(QLocale::ShortFormat);
    static const QRegularExpression years(QStringLiteral("y+"));
    // "d/M/yy" becomes "d/M/yyyy", the same rule the archive window's date editors use.
    fmt.replace(years, QStringLiteral("yyyy"));
    return QLocale().toString(date, fmt);
}

QString longTime(const QTime& time) {
    const QString fmt = QLocale().timeFormat(QLocale::LongFormat);
    // Drop the unquoted time-zone field "t" and the blanks around it.
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt[i];
        // Quote marks toggle quoting and are copied, so a t inside quotes is kept as a literal.
        if (c == u'\'') quoted = !quoted;
        // Blanks already copied before the field are removed, then repeated t's and the blanks
        // after them are skipped: "HH:mm:ss t" becomes "HH:mm:ss".
        if (!quoted && c == u't') {
            while (!out.isEmpty() && out.back().isSpace()) out.chop(1);
            while (i + 1 < fmt.size() && fmt[i + 1] == u't') ++i;
            while (i + 1 < fmt.size() && fmt[i + 1].isSpace()) ++i;
            continue;
        }
        out += c;
    }
    return QLocale().toString(time, out.trimmed());
}

}  // namespace num
