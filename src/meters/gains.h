#pragma once
// The amplifier gains: every sample read through the buffer's accessor is
// divided by both, so a gain must be a number other than 0.
#include <QString>
#include <optional>

struct AppState;

namespace gains {

// A usable gain typed in the user's locale: a finite number other than 0.
std::optional<float> parse(const QString& text);

// Default number-to-text form of a single-precision gain ("2,5", not the
// digits of its binary double expansion).
QString toText(float gain);

// "MEMORIZZA": stores the texts under "TPreAmpl" and "TAmpl" and sets
// Amplificatore, then PreAmplificatore. When either text is not a usable
// gain nothing is stored, the gains stay as they are, and the message for
// the user is returned.
std::optional<QString> store(const QString& preText, const QString& amplText, AppState& state);

}  // namespace gains
