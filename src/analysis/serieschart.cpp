#include "analysis/serieschart.h"

#include "analysis/analisistate.h"
#include "base/numbers.h"
#include "canvas/canvas.h"

#include <algorithm>
#include <optional>

namespace {
// Bands charted: TElementiSerie rounded like the labels it hides, at most
// one per swatch; nullopt when the box holds no number.
std::optional<int> bandCount(const QString& text) {
    const auto v = num::toDouble(text);
    const auto n = v ? num::toInt32(*v) : std::nullopt;
    if (!n) return std::nullopt;
    return std::clamp(*n, 0, SeriesChart::kBands);
}
}  // namespace

QString SeriesChart::DisegnaSerie(Canvas& c, AnalisiState& s, const Inputs& in) {
    Canvas::Batch batch(c);
    if (s.ColonnaSerie > kWrapAfter) {
        c.clear();
        s.ColonnaSerie = 0;
        s.SaltaDisegno = false;
    }

    // Seconds of data one transform covers (1 with the defaults).
    const auto tn = num::toDouble(in.tn), acq = num::toDouble(in.acqSec);
    if (tn && acq && *acq != 0.0) s.SecondiTrascorsi = float(double(s.SecondiTrascorsi) + *tn / *acq);

    // Time mark. Without a number of seconds there are no automatic marks;
    // "Scrivi Orario" still writes one.
    bool automatic = false;
    if (in.automaticMarks)
        if (const auto every = num::toDouble(in.secondsPerMark)) automatic = double(s.SecondiTrascorsi) > *every;
    if (automatic || s.RichiestaOrario) {
        s.SecondiTrascorsi = 0.0f;
        int row = kAutomaticMarkRow;
        if (s.RichiestaOrario) {
            s.RichiestaOrario = false;
            row = kRequestedMarkRow;
        }
        const double x = s.ColonnaSerie;
        // The text is placed in device pixels: 3 per column unit.
        c.text(c.fromPixel({3.0 * x, double(row)}), in.time, in.textColour);
        c.line({x, kMarkTop}, {x, kMarkBottom}, markColour());
    }

    // Full scale: with "Autoscale" the largest visible band of this column;
    // with "ValMax" the box's number (while it holds none, the largest of
    // the last full scale and the visible bands).
    const std::optional<int> bands = bandCount(in.bands);
    if (in.autoscale) s.FondoScala = -1000.0;
    for (int k = 0; k < bands.value_or(0); ++k)
        if (s.BandaVisibile[size_t(k)] && s.Potenza[size_t(k)] > s.FondoScala) s.FondoScala = s.Potenza[size_t(k)];
    if (!in.autoscale)
        if (const auto v = num::toDouble(in.maxValue)) s.FondoScala = *v;
    const QString shown = num::format(s.FondoScala, QStringLiteral("0"));

    const auto step = num::toDouble(in.step);
    // A full scale of 0 leaves every height undefined: nothing drawn, the
    // previous heights kept.
    if (!s.SaltaDisegno && s.FondoScala != 0.0) {
        const double x = s.ColonnaSerie;
        const double rise = fullHeight(in.twips);
        for (int k = 0; k < bands.value_or(0); ++k) {
            if (!s.BandaVisibile[size_t(k)]) continue;
            const double h = -s.Potenza[size_t(k)] * rise / s.FondoScala;
            if (step && size_t(k) < in.colours.size())
                c.line({x - *step, double(s.AltezzaPrecedente[size_t(k)]) + kBaseline}, {x, h + kBaseline},
                       in.colours[size_t(k)]);
            s.AltezzaPrecedente[size_t(k)] = float(h);
        }
    }
    if (step)
        if (const auto next = num::toInt16(s.ColonnaSerie + *step)) s.ColonnaSerie = *next;
    s.SaltaDisegno = false;
    return shown;
}
