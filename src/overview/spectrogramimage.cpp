/*
 * Draws a day summary's spectrogram into a QImage. plotPowers maps each plot pixel to the
 * strongest power of the spectrogram cells under it. Either the given limits or automaticLimits
 * fix the dB range. drawSpectrogram then colours the pixels and paints the frame, title, axes,
 * colour bar and coverage bar around them. SpectrogramLayout converts between pixel columns and
 * milliseconds of the shown stretch; rebuilding it from the same size and stretch maps a click
 * back to time.
 */
#include "overview/spectrogramimage.h"

#include "base/numbers.h"
#include "canvas/plotdecor.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <cmath>
#include <limits>

namespace {

// Margins around the plot, in pixels. The default 1600×622 size minus these gives the 1440×512
// plot.
constexpr int kLeft = 64, kRight = 96, kTop = 34, kBottom = 76;
const QColor kCovered(40, 160, 60);
const QColor kGap(220, 40, 40);
const QColor kUncovered(215, 215, 215);
const QColor kInk(40, 40, 40);
// NaN marks a pixel with no recorded block; drawSpectrogram leaves such pixels kBlank.
constexpr float kNone = std::numeric_limits<float>::quiet_NaN();

// Cells [from, to) of `count` equal cells over [origin, origin + count × size)
// that the pixel spanning [a, b) shows: those whose middle lies in it, else
// the one under its middle. Empty (from >= to) when it lies outside.
std::pair<int, int> cellsUnder(double a, double b, double origin, double size, int count) {
    // Cell i's middle lies at origin + (i + 0.5) × size, so this finds the first middle at or
    // after a. With origin 0, size 10 and pixel [12, 37): from = ceil(0.7) = 1 and to = ceil(3.2)
    // = 4, giving cells 1 to 3 with middles 15, 25 and 35.
    int from = int(std::ceil((a - origin) / size - 0.5));
    int to = int(std::ceil((b - origin) / size - 0.5));
    // A pixel narrower than a cell may hold no middle. Pixel [12, 14) gives from = to = 1, so it
    // takes the cell under 13, which is cell 1.
    if (to <= from) {
        from = int(std::floor(((a + b) / 2 - origin) / size));
        to = from + 1;
    }
    // Clamping to [0, count) can leave from >= to for a pixel beyond the cells, which callers
    // treat as empty.
    return {std::max(from, 0), std::min(to, count)};
}

double topHzOf(const DaySummary& s, const PictureOptions& o) {
    const double half = s.sampleRate / 2;
    // A topHz of 0, a negative one, or one at or above half the rate falls back to half the sample
    // rate.
    return o.topHz > 0 && o.topHz < half ? o.topHz : half;
}

// The power each pixel of the plot shows, row by row from the top; NaN
// where no block was recorded.
std::vector<float> plotPowers(const DaySummary& s, const SpectrogramLayout& l, const PictureOptions& o) {
    // A detail spectrogram replaces the summary's cells, but the sample rate still comes from the
    // summary.
    const DaySpectrogram& sg = o.detail ? *o.detail : s.spectrogram;
    const int w = l.plot.width(), h = l.plot.height(), rows = sg.rows;
    std::vector<float> out(size_t(w) * size_t(h), kNone);
    // Nothing to map, or a zero span, returns all NaN; this also keeps the divisions below away
    // from zero.
    if (sg.columns <= 0 || rows <= 0 || l.toMs <= l.fromMs || sg.toMs <= sg.fromMs) return out;

    // Rows stand at r × half the rate / (rows - 1).
    const double top = topHzOf(s, o), step = rows > 1 ? s.sampleRate / 2 / (rows - 1) : 1.0;
    std::vector<std::pair<int, int>> rowsOf(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        auto& r = rowsOf[size_t(y)];
        // y counts down from the top. Pixel row y covers [top × (h-1-y)/h, top × (h-y)/h), so with
        // h = 512, row 511 covers [0, top/512).
        r = rows > 1 ? cellsUnder(top * (h - 1 - y) / h, top * (h - y) / h, -step / 2, step, rows) : std::pair{0, 1};
        // When top is a whole multiple k of step, the half-open bound excludes row k, which sits
        // exactly at top. The top pixel is extended to include it, and 1e-9 absorbs rounding in
        // top/step.
        if (y == 0 && rows > 1) r.second = std::min(rows, int(std::floor(top / step + 1e-9)) + 1);  // the top row too
        // Guarantees each pixel row at least one spectrogram row, even when cellsUnder returned an
        // empty range.
        r.first = std::min(r.first, r.second - 1);
    }
    // Columns are placed over the spectrogram's own stretch, so a zoomed stretch picks out only
    // the columns inside it.
    const double span = double(l.toMs - l.fromMs), cell = double(sg.toMs - sg.fromMs) / sg.columns;
    std::vector<float> column(static_cast<size_t>(rows));
    for (int x = 0; x < w; ++x) {
        const double a = double(l.fromMs) + span * x / w, b = double(l.fromMs) + span * (x + 1) / w;
        const auto [c0, c1] = cellsUnder(a, b, double(sg.fromMs), cell, sg.columns);
        bool any = false;
        std::fill(column.begin(), column.end(), 0.0f);
        for (int c = c0; c < c1; ++c) {
            // A null column has no block. The pixel stays NaN unless some column under it has
            // data.
            const float* peaks = sg.peakColumn(c);
            if (!peaks) continue;
            any = true;
            // Taking the maximum across columns keeps one loud block visible however many columns
            // share the pixel.
            for (int r = 0; r < rows; ++r) column[size_t(r)] = std::max(column[size_t(r)], peaks[r]);
        }
        if (!any) continue;
        for (int y = 0; y < h; ++y) {
            const auto [r0, r1] = rowsOf[size_t(y)];
            float most = 0;
            for (int r = std::max(r0, 0); r < r1; ++r) most = std::max(most, column[size_t(r)]);
            out[size_t(y) * size_t(w) + size_t(x)] = most;
        }
    }
    return out;
}

// Ticks at a round time step, labelled with the time of day.
void drawTimeAxis(QPainter& p, const SpectrogramLayout& l) {
    static const int64_t steps[] = {1000, 2000, 5000, 10000, 15000, 30000, 60000, 120000, 300000, 600000,
                                    900000, 1800000, 3600000, 7200000, 10800000, 21600000, 43200000};
    const int64_t span = l.toMs - l.fromMs;
    // Allows one label per 90 pixels, and at least 2, then picks the smallest step that stays
    // within that. For a whole day over 1440 px, most = 16: 1 h gives 24 labels, too many, while 2
    // h gives 12, so the step is 2 h.
    const int most = std::max(2, l.plot.width() / 90);
    int64_t step = steps[std::size(steps) - 1];
    for (int64_t s : steps)
        if (span / s <= most) {
            step = s;
            break;
        }
    p.save();
    p.setPen(kInk);
    const QFontMetrics fm = p.fontMetrics();
    int captionX = l.plot.right() + 12;  // right of the last label
    // The first tick falls on the first multiple of step at or after fromMs.
    for (int64_t t = (l.fromMs + step - 1) / step * step; t <= l.toMs; t += step) {
        // xAt(toMs) lands one past the right edge. This keeps a tick at toMs on the frame.
        const int x = std::min(l.xAt(t), l.plot.right() + 1);
        p.drawLine(x, l.plot.bottom() + 1, x, l.plot.bottom() + 4);
        QString text = QStringLiteral("%1:%2").arg(t / 3600000, 2, 10, QLatin1Char('0')).arg(t / 60000 % 60, 2, 10, QLatin1Char('0'));
        // Seconds are shown only when ticks come less than a minute apart.
        if (step < 60000) text += QStringLiteral(":%1").arg(t / 1000 % 60, 2, 10, QLatin1Char('0'));
        const int w = fm.horizontalAdvance(text);
        p.drawText(x - w / 2, l.plot.bottom() + 6 + fm.ascent(), text);
        // The caption "ora" moves right past the last label so the two never overlap.
        captionX = std::max(captionX, x + w / 2 + 6);
    }
    p.drawText(captionX, l.plot.bottom() + 6 + fm.ascent(), QStringLiteral("ora"));
    p.restore();
}

void paintCoverage(QPainter& p, const DaySummary& s, const SpectrogramLayout& l) {
    const QRect& bar = l.coverage;
    // Clamping keeps stretches that reach past the shown range inside the bar. Each stretch gets
    // at least 1 px so short gaps stay visible.
    auto xOf = [&](int64_t ms) { return std::clamp(l.xAt(ms), bar.left(), bar.right() + 1); };
    auto span = [&](int64_t from, int64_t to, const QColor& colour) {
        if (to <= l.fromMs || from >= l.toMs) return;
        p.fillRect(QRect(xOf(from), bar.top(), std::max(1, xOf(to) - xOf(from)), bar.height()), colour);
    };
    p.fillRect(bar, kUncovered);
    for (const DaySpan& c : s.covered) span(c.fromMs, c.toMs, kCovered);
    // Gaps are painted after the covered stretches, so red lies over green. A gap running past
    // midnight is cut at the end of the day.
    for (const DayGap& g : s.gaps) span(g.startMs, std::min(g.startMs + g.durationMs, DaySummary::kDayMs), kGap);
    p.setPen(kInk);
    p.drawText(bar.left(), bar.bottom() + 4 + p.fontMetrics().ascent(),
               QStringLiteral("copertura %1 % delle 24 ore; in rosso i buchi oltre %2 s: %3")
                   .arg(num::format(s.coveragePercent, QStringLiteral("0.00")),
                        num::format(DaySummary::kGapMs / 1000.0, QStringLiteral("0.0")))
                   .arg(s.gaps.size()));
}

QString titleOf(const DaySummary& s, const SpectrogramLayout& l, const PictureOptions& o) {
    QString title = QFileInfo(s.path).fileName();
    if (s.date.isValid()) title += QStringLiteral("  ") + num::shortDate(s.date);
    auto clock = [](int64_t ms) {
        return QStringLiteral("%1:%2:%3")
            .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
            .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
            .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'));
    };
    // The clock range is added only when a part of the day is shown.
    if (l.fromMs > 0 || l.toMs < DaySummary::kDayMs)
        title += QStringLiteral("  dalle %1 alle %2").arg(clock(l.fromMs), clock(l.toMs));
    title += o.limits ? QStringLiteral("   colori: limiti indicati")
                      : QStringLiteral("   colori: dal %1° al %2° percentile")
                            .arg(num::toText(kLowPercentile), num::toText(kHighPercentile));
    return title;
}

}  // namespace

DbScale automaticLimits(std::vector<float> powers) {
    // Zeros, negatives, infinities and the NaN of blank pixels have no usable dB, so they take no
    // part in the percentiles.
    std::erase_if(powers, [](float p) { return !(p > 0) || !std::isfinite(p); });
    // With nothing left, a default-constructed scale is returned.
    if (powers.empty()) return {};
    // Nearest rank; powers order as their dB do.
    auto percentile = [&](double pct) {
        // Nearest rank is ceil(p/100 × n), taken at index rank - 1. With n = 1000 the 5th
        // percentile is index 49 and the 99.9th is index 998. The 1e-9 stops an exact product such
        // as 50 from rounding up to 51.
        const double rank = std::ceil(pct / 100 * double(powers.size()) - 1e-9);
        const size_t k = std::min(powers.size() - 1, size_t(std::max(0.0, rank - 1)));
        // nth_element reorders the by-value copy. Only element k is in its sorted place
        // afterwards, which is enough.
        std::nth_element(powers.begin(), powers.begin() + std::ptrdiff_t(k), powers.end());
        return 10.0 * std::log10(double(powers[k]));
    };
    DbScale scale;
    scale.low = std::floor(percentile(kLowPercentile));
    scale.high = std::ceil(percentile(kHighPercentile));
    // Forces at least 10 dB of range. Limits of 40 and 44 dB become 34 and 44.
    scale.low = std::min(scale.low, scale.high - 10.0);
    return scale;
}

SpectrogramLayout SpectrogramLayout::forSize(QSize size, int64_t fromMs, int64_t toMs) {
    SpectrogramLayout l;
    // The plot keeps at least 1×1 pixel however small the size, so the divisions by its width stay
    // defined.
    l.plot = QRect(kLeft, kTop, std::max(1, size.width() - kLeft - kRight), std::max(1, size.height() - kTop - kBottom));
    l.coverage = QRect(l.plot.left(), l.plot.bottom() + 26, l.plot.width(), 12);
    l.colorBar = QRect(l.plot.right() + 30, l.plot.top(), 16, l.plot.height());
    l.fromMs = fromMs;
    // toMs is kept at least 1 ms past fromMs, so the span never divides by zero.
    l.toMs = std::max(toMs, fromMs + 1);
    return l;
}

void fitToPicture(DaySummaryOptions& options, QSize size) {
    const SpectrogramLayout layout = SpectrogramLayout::forSize(size);
    options.columns = layout.plot.width();
    options.rows = layout.plot.height();
}

int64_t SpectrogramLayout::columnStartMs(int x) const {
    if (x < plot.left() || x > plot.right()) return -1;
    // Integer division: column x covers [start, end), and neighbouring columns share their
    // boundary. For a whole day over 1440 px, the first column is [0, 60000).
    return fromMs + int64_t(x - plot.left()) * (toMs - fromMs) / plot.width();
}

int64_t SpectrogramLayout::columnEndMs(int x) const {
    if (x < plot.left() || x > plot.right()) return -1;
    return fromMs + int64_t(x - plot.left() + 1) * (toMs - fromMs) / plot.width();
}

int64_t SpectrogramLayout::msAt(int x) const {
    if (x < plot.left() || x > plot.right()) return -1;
    return (columnStartMs(x) + columnEndMs(x)) / 2;
}

int SpectrogramLayout::xAt(int64_t ms) const {
    // floor makes this the inverse of columnStartMs. Times before fromMs or after toMs give
    // columns outside the plot, which callers clamp.
    return plot.left() + int(std::floor(double(ms - fromMs) * plot.width() / double(toMs - fromMs)));
}

SpectrogramPicture drawSpectrogram(const DaySummary& s, QSize size, const PictureOptions& o) {
    SpectrogramPicture out;
    out.image = QImage(size, QImage::Format_RGB32);
    out.image.fill(kBlank);
    const SpectrogramLayout l = SpectrogramLayout::forSize(size, o.fromMs, o.toMs);
    const std::vector<float> powers = plotPowers(s, l, o);
    // Automatic limits come from the pixels actually shown, so zooming or lowering topHz changes
    // the scale.
    out.scale = o.limits ? *o.limits : automaticLimits(powers);
    const PowerColors colors(ColorMap::viridis(), out.scale);
    const int w = l.plot.width();
    for (int y = 0; y < l.plot.height(); ++y) {
        // Format_RGB32 lets a scan line be written directly as QRgb values, starting at the plot's
        // left edge.
        auto* line = reinterpret_cast<QRgb*>(out.image.scanLine(l.plot.top() + y)) + l.plot.left();
        for (int x = 0; x < w; ++x)
            if (const float v = powers[size_t(y) * size_t(w) + size_t(x)]; !std::isnan(v)) line[x] = colors.at(v);
    }

    QPainter p(&out.image);
    QFont font = p.font();
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(kInk);
    // The frame is drawn one pixel outside the plot on the top and left, so it covers no plot
    // pixel there.
    p.drawRect(l.plot.adjusted(-1, -1, 0, 0));
    p.drawText(kLeft, 14, titleOf(s, l, o));
    drawValueAxis(p, l.plot, 0, topHzOf(s, o), QStringLiteral("Hz"));
    drawTimeAxis(p, l);
    drawColorBar(p, l.colorBar, ColorMap::viridis(), out.scale, QStringLiteral("dB"));
    paintCoverage(p, s, l);
    return out;
}

QImage renderSpectrogram(const DaySummary& s, QSize size, const PictureOptions& options) {
    return drawSpectrogram(s, size, options).image;
}

bool writeSpectrogramPng(const DaySummary& s, const QString& path, QSize size, QString* error,
                         const PictureOptions& options) {
    QImageWriter writer(path, "png");
    // The fastest compression: a day of noise hardly packs tighter, and the
    // default takes longer than reading the day.
    writer.setQuality(80);
    // error is filled only on failure, and only when a pointer was given.
    if (writer.write(renderSpectrogram(s, size, options))) return true;
    if (error) *error = writer.errorString();
    return false;
}
