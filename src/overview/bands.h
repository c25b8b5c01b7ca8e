#pragma once
// Frequency bands of the band-power series: "0-10,10-20,…" in Hz, decimal
// point whatever the locale (a command-line argument, not a typed value).
// Band [from, to) holds the spectrum bins whose frequency k × rate / N is at
// least `from` and below `to`; its power is the sum of those bins' powers.
#include <QString>
#include <optional>
#include <vector>

struct Band {
    double from = 0;
    double to = 0;
};

// The ten 10 Hz bands 0-10 … 90-100 of the level meter.
std::vector<Band> defaultBands();

// Null with the reason in *error (Italian) when the text is not a list of
// FROM-TO pairs with 0 <= FROM < TO.
std::optional<std::vector<Band>> parseBands(const QString& text, QString* error = nullptr);

// "10-20" as parseBands reads it back.
QString bandText(const Band& band);
