/*
 * Parses, formats and stores the two amplifier gains. store checks both texts with parse before it
 * calls save, so a bad value leaves both the settings and the state untouched.
 */
#include "meters/gains.h"

#include "signal/appstate.h"
#include "base/numbers.h"

#include <cmath>

namespace gains {

std::optional<float> parse(const QString& text) {
    const auto g = num::toSingle(text);
    // Infinity and NaN are refused along with 0.
    if (!g || *g == 0.0f || !std::isfinite(*g)) return std::nullopt;
    return g;
}

QString toText(float gain) {
    // The shortest decimal that reads back as this float: 7 significant digits.
    const double shown = QString::number(double(gain), 'g', 7).toDouble();
    return num::toText(shown);
}

std::optional<QString> store(const QString& preText, const QString& amplText, AppState& state, const Save& save) {
    const auto pre = parse(preText);
    const auto ampl = parse(amplText);
    auto refuse = [](const QString& caption, const QString& text) {
        return QStringLiteral("Valore non valido per \"%1\": \"%2\".\n"
                              "Inserire un numero diverso da zero. Nessun valore memorizzato.")
            .arg(caption, text);
    };
    if (!pre) return refuse(QStringLiteral("Amplificazione Pre Amplificatore"), preText);
    if (!ampl) return refuse(QStringLiteral("Amplificazione Amplificatore"), amplText);
    // The texts are saved as the user typed them, not as the parsed floats.
    save({{QStringLiteral("TPreAmpl"), preText}, {QStringLiteral("TAmpl"), amplText}});
    state.Amplificatore = *ampl;
    state.PreAmplificatore = *pre;
    return std::nullopt;
}

}  // namespace gains
