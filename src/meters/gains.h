#pragma once
// The amplifier gains: every sample read through the buffer's accessor is
// divided by both, so a gain must be a number other than 0.
#include "base/settings.h"

#include <QString>
#include <functional>
#include <optional>

struct AppState;

namespace gains {

// A usable gain typed in the user's locale: a finite number other than 0.
std::optional<float> parse(const QString& text);

// Default number-to-text form of a single-precision gain ("2,5", not the
// digits of its binary double expansion).
QString toText(float gain);

// "MEMORIZZA": hands the texts to `save` as "TPreAmpl" and "TAmpl", then
// sets Amplificatore, then PreAmplificatore (also when the save failed: the
// caller tells the user). When either text is not a usable gain nothing is
// saved, the gains stay as they are, and the message for the user is returned.
using Save = std::function<void(const SettingsStore::Values&)>;
std::optional<QString> store(const QString& preText, const QString& amplText, AppState& state, const Save& save);

}  // namespace gains
