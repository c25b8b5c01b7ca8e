#include "overview/spectrogramimage.h"

#include "app/numbers.h"
#include "canvas/plotdecor.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <cmath>

namespace {

constexpr int kLeft = 64, kRight = 96, kTop = 34, kBottom = 76;
const QColor kCovered(40, 160, 60);
const QColor kGap(220, 40, 40);
const QColor kUncovered(215, 215, 215);
const QColor kInk(40, 40, 40);

void paintColumns(QImage& image, const DaySummary& s, const SpectrogramLayout& l, const DbScale& scale) {
    const DaySpectrogram& sg = s.spectrogram;
    const PowerColors colors(ColorMap::viridis(), scale);
    const int w = l.plot.width(), h = l.plot.height();
    // Row of the summary for each pixel row, top (half the sample rate) first.
    std::vector<int> rowOf(size_t(std::max(h, 0)));
    for (int y = 0; y < h; ++y)
        rowOf[size_t(y)] = sg.rows > 1 ? int(std::lround((1.0 - (y + 0.5) / h) * (sg.rows - 1))) : 0;
    for (int x = 0; x < w && sg.columns > 0; ++x) {
        const float* column = sg.column(int(int64_t(x) * sg.columns / w));
        if (!column) continue;
        for (int y = 0; y < h; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(l.plot.top() + y));
            line[l.plot.left() + x] = colors.at(column[rowOf[size_t(y)]]);
        }
    }
}

void paintCoverage(QPainter& p, const DaySummary& s, const SpectrogramLayout& l) {
    const QRect& bar = l.coverage;
    auto xOf = [&](int64_t ms) { return bar.left() + int(double(ms) * bar.width() / DaySummary::kDayMs); };
    p.fillRect(bar, kUncovered);
    for (const DaySpan& c : s.covered) p.fillRect(QRect(xOf(c.fromMs), bar.top(), std::max(1, xOf(c.toMs) - xOf(c.fromMs)), bar.height()), kCovered);
    for (const DayGap& g : s.gaps) {
        const int64_t to = std::min(g.startMs + g.durationMs, DaySummary::kDayMs);
        p.fillRect(QRect(xOf(g.startMs), bar.top(), std::max(1, xOf(to) - xOf(g.startMs)), bar.height()), kGap);
    }
    p.setPen(kInk);
    p.drawText(bar.left(), bar.bottom() + 4 + p.fontMetrics().ascent(),
               QStringLiteral("copertura %1 % delle 24 ore; in rosso i buchi oltre %2 s: %3")
                   .arg(num::format(s.coveragePercent, QStringLiteral("0.00")),
                        num::format(DaySummary::kGapMs / 1000.0, QStringLiteral("0.0")))
                   .arg(s.gaps.size()));
}

}  // namespace

SpectrogramLayout SpectrogramLayout::forSize(QSize size) {
    SpectrogramLayout l;
    l.plot = QRect(kLeft, kTop, std::max(1, size.width() - kLeft - kRight), std::max(1, size.height() - kTop - kBottom));
    l.coverage = QRect(l.plot.left(), l.plot.bottom() + 26, l.plot.width(), 12);
    l.colorBar = QRect(l.plot.right() + 30, l.plot.top(), 16, l.plot.height());
    return l;
}

void fitToPicture(DaySummaryOptions& options, QSize size) {
    const SpectrogramLayout layout = SpectrogramLayout::forSize(size);
    options.columns = layout.plot.width();
    options.rows = layout.plot.height();
}

int64_t SpectrogramLayout::columnStartMs(int x) const {
    if (x < plot.left() || x > plot.right()) return -1;
    return int64_t(x - plot.left()) * DaySummary::kDayMs / plot.width();
}

int64_t SpectrogramLayout::columnEndMs(int x) const {
    if (x < plot.left() || x > plot.right()) return -1;
    return int64_t(x - plot.left() + 1) * DaySummary::kDayMs / plot.width();
}

int64_t SpectrogramLayout::msAt(int x) const {
    if (x < plot.left() || x > plot.right()) return -1;
    return (columnStartMs(x) + columnEndMs(x)) / 2;
}

QImage renderSpectrogram(const DaySummary& s, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(kBlank);
    const SpectrogramLayout l = SpectrogramLayout::forSize(size);
    const DbScale scale = DbScale::fitting(s.spectrogram.power);
    paintColumns(image, s, l, scale);

    QPainter p(&image);
    QFont font = p.font();
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(kInk);
    p.drawRect(l.plot.adjusted(-1, -1, 0, 0));
    QString title = QFileInfo(s.path).fileName();
    if (s.date.isValid()) title += QStringLiteral("  ") + num::shortDate(s.date);
    p.drawText(kLeft, 14, title);
    drawValueAxis(p, l.plot, 0, s.sampleRate / 2, QStringLiteral("Hz"));
    drawBottomAxis(p, l.plot, 0, 24, 3, QStringLiteral("ore"));
    drawColorBar(p, l.colorBar, ColorMap::viridis(), scale, QStringLiteral("dB"));
    paintCoverage(p, s, l);
    return image;
}

bool writeSpectrogramPng(const DaySummary& s, const QString& path, QSize size, QString* error) {
    QImageWriter writer(path, "png");
    // The fastest compression: a day of noise hardly packs tighter, and the
    // default takes longer than reading the day.
    writer.setQuality(80);
    if (writer.write(renderSpectrogram(s, size))) return true;
    if (error) *error = writer.errorString();
    return false;
}
