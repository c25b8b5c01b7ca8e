/*
 * Keeps two ring images, rows_ for the spectrum colours and chart_ for the band traces, with one
 * pixel row per ring slice, plus frame_ for everything else. Each setter that changes what is
 * shown sets stale_, and so does update when the band range moves or the history jumps a whole
 * ring. While stale_ is clear, update draws only the rows from drawnHead_ to the ring's head. Once
 * it is set, the next paint calls redrawAll. paint then lays frame_ outside the plot and chart,
 * copies each ring in two pieces and adds the time labels. changedArea compares paintedHead_ with
 * the ring's head to tell the caller how much to repaint.
 */
#include "waterfall/waterfallpicture.h"

#include "canvas/plotdecor.h"
#include "waterfall/waterfallscale.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

namespace {
// Margins and widths in pixels, from which Layout::forSize carves the picture.
constexpr int kLeft = 64, kTop = 24, kBottom = 40;
constexpr int kBarGap = 14, kBarWidth = 14, kBarLabels = 44, kLegend = 112;
const QColor kInk(40, 40, 40);

// Two scales count as the same when their low and high match; any other fields are not compared.
bool same(const DbScale& a, const DbScale& b) { return a.low == b.low && a.high == b.high; }

QFont font() {
    QFont f;
    f.setPixelSize(12);
    return f;
}
}  // namespace

// At 1019 x 544: the height is 544-24-40 = 480, the free width is 771, the chart gets 257 and the
// plot 514 at x = 64. The colour bar follows at 592, the chart at 650, and the legend at 917 with
// 102 pixels. The free width is at least 3, so the chart is at least 1 pixel wide and the plot at
// least 2.
WaterfallPicture::Layout WaterfallPicture::Layout::forSize(QSize size) {
    Layout l;
    const int height = std::max(1, size.height() - kTop - kBottom);
    const int free = std::max(3, size.width() - kLeft - kBarGap - kBarWidth - kBarLabels - kLegend);
    const int chart = free / 3;
    l.plot = QRect(kLeft, kTop, free - chart, height);
    l.colorBar = QRect(l.plot.right() + 1 + kBarGap, kTop, kBarWidth, height);
    l.chart = QRect(l.colorBar.right() + 1 + kBarLabels, kTop, chart, height);
    l.legend = QRect(l.chart.right() + 11, kTop, kLegend - 10, height);
    return l;
}

QColor WaterfallPicture::bandColour(int j) {
    static const std::array<QColor, WaterfallRing::kBands> colours{
        QColor(31, 119, 180), QColor(255, 127, 14), QColor(44, 160, 44),  QColor(214, 39, 40),
        QColor(148, 103, 189), QColor(140, 86, 75), QColor(227, 119, 194), QColor(0, 0, 0),
        QColor(188, 189, 34), QColor(23, 190, 207)};
    // Out-of-range j is clamped, so -1 gets the first colour and 12 the last.
    return colours[size_t(std::clamp(j, 0, WaterfallRing::kBands - 1))];
}

QString WaterfallPicture::bandName(int j) {
    // Pads both ends to two digits: j = 0 gives "00-09 Hz", j = 3 gives "30-39 Hz".
    return QStringLiteral("%1-%2 Hz").arg(10 * j, 2, 10, QChar(u'0')).arg(10 * j + 9, 2, 10, QChar(u'0'));
}

void WaterfallPicture::show(const WaterfallRing* ring, int64_t labelMs) {
    ring_ = ring;
    labelMs_ = labelMs;
    stale_ = true;
}

void WaterfallPicture::setSize(QSize size) {
    if (size == size_) return;
    size_ = size;
    layout_ = Layout::forSize(size);
    stale_ = true;
}

void WaterfallPicture::setScale(const DbScale& scale) {
    if (same(scale, scale_)) return;
    scale_ = scale;
    stale_ = true;
}

void WaterfallPicture::setHzPerBin(double hz) {
    if (hz == hzPerBin_) return;
    hzPerBin_ = hz;
    stale_ = true;
}

// Newer slices sit higher and wrap around. With 480 rows, slice 0 is image row 479, slice 1 is
// 478, slice 480 is 479 again, and slice -1 is 0.
int WaterfallPicture::ringY(int64_t slice) const {
    const int n = ring_->rows();
    const int64_t r = slice % n;
    return n - 1 - int(r < 0 ? r + n : r);
}

// Levels of 0 or less become minus infinity dB before going through the band scale.
int WaterfallPicture::bandX(float level) const {
    const double db = level > 0 ? 10.0 * std::log10(double(level)) : -INFINITY;
    return int(std::lround(bands_.unit(db) * (chart_.width() - 1)));
}

void WaterfallPicture::drawRow(int64_t slice) {
    const int y = ringY(slice);
    // Both images use the same y, so a slice's spectrum row and its band trace stay level.
    auto* line = reinterpret_cast<QRgb*>(rows_.scanLine(y));
    auto* chart = reinterpret_cast<QRgb*>(chart_.scanLine(y));
    const WaterfallRing::Kind kind = ring_->kind(slice);
    if (kind != WaterfallRing::Kind::Data) {
        // Gap and empty slices paint one flat colour across both images; no band trace is drawn
        // for them.
        const QRgb c = (kind == WaterfallRing::Kind::Gap ? kGap : kBlank).rgb();
        std::fill_n(line, rows_.width(), c);
        std::fill_n(chart, chart_.width(), c);
        return;
    }
    const float* power = ring_->power(slice);
    std::array<QRgb, WaterfallRing::kBins> colour;
    // The colour of each bin is looked up once, then spread over the pixels that binOfX_ assigns
    // to it.
    for (size_t b = 0; b < colour.size(); ++b) colour[b] = colours_->at(power[b]);
    for (int x = 0; x < rows_.width(); ++x) line[x] = colour[size_t(binOfX_[size_t(x)])];

    // Each band's trace runs from its place in the row below to its place now.
    std::fill_n(chart, chart_.width(), kBlank.rgb());
    const float* level = ring_->bands(slice);
    // This is nullptr when the slice before holds no data, and then each band draws a single pixel
    // at its own place. Later bands are painted over earlier ones where they overlap.
    const float* before = ring_->bands(slice - 1);
    for (int j = 0; j < WaterfallRing::kBands; ++j) {
        const int x = bandX(level[j]);
        const int from = before ? bandX(before[j]) : x;
        std::fill(chart + std::min(x, from), chart + std::max(x, from) + 1, bandColour(j).rgb());
    }
}

void WaterfallPicture::redrawAll() {
    stale_ = false;
    // With no ring the images still get one row, so the fills and the copies below always have an
    // image to work on.
    const int n = ring_ ? ring_->rows() : 1;
    // Images and the pixel-to-bin table are rebuilt only when the plot width or the ring length
    // changes.
    if (rows_.size() != QSize(layout_.plot.width(), n)) {
        rows_ = QImage(layout_.plot.width(), n, QImage::Format_RGB32);
        binOfX_.resize(size_t(rows_.width()));
        // Floor of x·kBins/width: each bin covers width/kBins pixels, with any remainder spread
        // along the row.
        for (int x = 0; x < rows_.width(); ++x) binOfX_[size_t(x)] = x * WaterfallRing::kBins / rows_.width();
    }
    if (chart_.size() != QSize(layout_.chart.width(), n)) chart_ = QImage(layout_.chart.width(), n, QImage::Format_RGB32);
    rows_.fill(kBlank);
    chart_.fill(kBlank);
    // The colour map is rebuilt here from the current scale_, so setScale takes effect only
    // through a full redraw.
    colours_.emplace(ColorMap::viridis(), scale_);
    if (ring_ && !ring_->empty()) {
        // bands_ is refreshed before drawFrame, so the chart's axis labels match the positions the
        // rows are drawn at.
        bands_ = waterfall::bandScale(*ring_);
        drawnHead_ = ring_->head();
        // Slices head-n+1 to head cover every image row exactly once.
        for (int64_t s = drawnHead_ - n + 1; s <= drawnHead_; ++s) drawRow(s);
    }
    drawFrame();
}

bool WaterfallPicture::update() {
    if (!ring_ || ring_->empty()) return false;
    // A changed band range would misplace every older trace. A jump of a whole ring or more would
    // overwrite every row anyway. Both are left to redrawAll.
    if (!stale_ && (!same(waterfall::bandScale(*ring_), bands_) || ring_->head() - drawnHead_ >= ring_->rows()))
        stale_ = true;
    if (stale_) return false;
    // Starts at drawnHead_ itself, since the row drawn last may have taken more blocks since.
    for (int64_t s = drawnHead_; s <= ring_->head(); ++s) drawRow(s);
    drawnHead_ = ring_->head();
    return true;
}

void WaterfallPicture::copyRing(QPainter& p, const QImage& ring, const QRect& target) const {
    const int n = ring.height();
    // Scales ring rows to target pixels with integer division, so both pieces end on the same
    // pixel where they meet.
    auto yAt = [&](int r) { return target.top() + int(int64_t(r) * target.height() / n); };
    // Image rows from the newest one down come first, then those at the image's top.
    const int newest = (ring_ && !ring_->empty()) ? ringY(ring_->head()) : 0;
    // Image rows newest to n-1 are the head and the slices just before it; rows 0 to newest-1 are
    // the oldest. With 480 rows and head slice 5, newest is 474, so 6 rows go on top and 474
    // below.
    const int first = n - newest;
    p.drawImage(QRect(target.left(), yAt(0), target.width(), yAt(first) - yAt(0)), ring,
                QRect(0, newest, ring.width(), first));
    if (newest > 0)
        p.drawImage(QRect(target.left(), yAt(first), target.width(), yAt(n) - yAt(first)), ring,
                    QRect(0, 0, ring.width(), newest));
}

void WaterfallPicture::paint(QPainter& p) {
    // update returns false on an empty ring as well, so the full redraw happens only when stale_
    // is also set.
    if (!update() && stale_) redrawAll();
    // The frame around the rings only: they cover the rest.
    p.save();
    p.setClipRegion(QRegion(QRect(QPoint(0, 0), size_)) - layout_.plot - layout_.chart, Qt::IntersectClip);
    p.drawImage(0, 0, frame_);
    p.restore();
    copyRing(p, rows_, layout_.plot);
    copyRing(p, chart_, layout_.chart);
    drawTimeLabels(p);
    // Remembered so that changedArea can tell a scroll from a growing top row.
    paintedHead_ = (ring_ && !ring_->empty()) ? std::optional(ring_->head()) : std::nullopt;
}

QRect WaterfallPicture::changedArea() const {
    if (stale_ || !ring_ || ring_->empty() || !paintedHead_) return QRect(QPoint(0, 0), size_);
    const QRect& plot = layout_.plot;
    const int right = layout_.chart.right();
    // Scrolled: the rows, and the time labels beside them (half a text line beyond).
    if (*paintedHead_ != ring_->head()) return QRect(0, plot.top() - 10, right + 1, plot.height() + 20);
    // Rows rounded up to whole pixels: a 500-pixel plot over 480 rows gives 2.
    const int rowHeight = (plot.height() + ring_->rows() - 1) / ring_->rows();
    return QRect(plot.left(), plot.top(), right - plot.left() + 1, rowHeight);
}

QImage WaterfallPicture::render() {
    QImage image(size_, QImage::Format_RGB32);
    QPainter p(&image);
    paint(p);
    return image;
}

std::optional<WaterfallPicture::Cell> WaterfallPicture::cellAt(QPoint point) const {
    const QRect& plot = layout_.plot;
    if (!ring_ || ring_->empty() || !plot.contains(point)) return std::nullopt;
    // The top row of the plot is the head slice, and each row further down is one slice older.
    const int row = int(int64_t(point.y() - plot.top()) * ring_->rows() / plot.height());
    const int bin = int(int64_t(point.x() - plot.left()) * WaterfallRing::kBins / plot.width());
    return Cell{ring_->head() - row, bin};
}

void WaterfallPicture::drawTimeLabels(QPainter& p) const {
    if (!ring_) return;
    const Layout& l = layout_;
    p.save();
    p.setFont(font());
    std::vector<SideLabel> labels;
    for (const waterfall::TimeLabel& t : waterfall::timeLabels(*ring_, labelMs_))
        labels.push_back({l.plot.top() + int(std::lround(t.rowsFromTop * l.plot.height() / ring_->rows())), t.text});
    drawSideLabels(p, l.plot, labels);
    p.setPen(QPen(QColor(0, 0, 0, 60), 1, Qt::DotLine));
    // Faint dotted lines carry the label heights across the band chart, which shares the time
    // axis.
    for (const SideLabel& s : labels) p.drawLine(l.chart.left(), s.y, l.chart.right(), s.y);
    p.restore();
}

void WaterfallPicture::drawFrame() {
    frame_ = QImage(size_, QImage::Format_RGB32);
    frame_.fill(Qt::white);
    QPainter p(&frame_);
    const Layout& l = layout_;
    p.setFont(font());
    p.setPen(kInk);
    p.drawRect(l.plot.adjusted(-1, -1, 0, 0));
    p.drawRect(l.chart.adjusted(-1, -1, 0, 0));
    p.drawText(l.plot.left(), l.plot.top() - 8, QStringLiteral("più recente in alto"));

    // The frequency axis runs from 0 to kBins bins times hzPerBin_, with a tick about every 70
    // pixels.
    const double top = WaterfallRing::kBins * hzPerBin_;
    drawBottomAxis(p, l.plot, 0, top, niceStep(top, std::max(1, l.plot.width() / 70)), QStringLiteral("Hz"));
    drawColorBar(p, l.colorBar, ColorMap::viridis(), scale_, QStringLiteral("dB"));
    drawBottomAxis(p, l.chart, bands_.low, bands_.high,
                   niceStep(bands_.high - bands_.low, std::max(1, l.chart.width() / 50)), QString());
    p.setPen(kInk);
    p.drawText(l.chart.left(), l.chart.top() - 8, QStringLiteral("Bande del VU meter, dB"));

    const int step = 18;
    // One entry per band, then one more with the gap colour for slices without data.
    for (int j = 0; j <= WaterfallRing::kBands; ++j) {
        const int y = l.legend.top() + 4 + j * step;
        if (j < WaterfallRing::kBands) {
            p.fillRect(QRect(l.legend.left(), y + 5, 16, 3), bandColour(j));
        } else {
            p.fillRect(QRect(l.legend.left(), y + 1, 16, 10), kGap);
        }
        p.setPen(kInk);
        p.drawText(l.legend.left() + 22, y + 11, j < WaterfallRing::kBands ? bandName(j) : QStringLiteral("nessun dato"));
    }
}
