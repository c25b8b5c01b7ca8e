#include "canvas/canvas.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {
double gTwipsOverride = 0.0;

bool finite(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// Liang-Barsky: cut the segment to the rectangle so that far-away
// coordinates never reach the rasteriser. False when nothing is left.
bool clipSegment(QPointF& a, QPointF& b, const QRectF& r) {
    double t0 = 0.0, t1 = 1.0;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) { if (t > t1) return false; if (t > t0) t0 = t; }
        else { if (t < t0) return false; if (t < t1) t1 = t; }
    }
    const QPointF a0 = a;
    a = QPointF(a0.x() + t0 * dx, a0.y() + t0 * dy);
    b = QPointF(a0.x() + t1 * dx, a0.y() + t1 * dy);
    return true;
}
}  // namespace

double twipsPerPixel() {
    if (gTwipsOverride > 0.0) return gTwipsOverride;
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (QScreen* s = app->primaryScreen()) {
            const double dpi = s->logicalDotsPerInchY();
            if (dpi > 0) return 1440.0 / dpi;
        }
    }
    return 15.0;
}

void setTwipsPerPixel(double t) { gTwipsOverride = t; }

Canvas::Canvas(QSize pixelSize, QColor background, CanvasUnits units)
    : size_(pixelSize), background_(background), units_(units) {
    font_.setPointSize(8);
}

void Canvas::resize(QSize pixelSize, CanvasUnits units) {
    size_ = pixelSize;
    units_ = units;
    resized();
    clear();
}

void Canvas::clear() {
    paintClear();
    if (mirror_) mirror_->clear();
}

void Canvas::line(QPointF a, QPointF b, QColor color, int widthPx) {
    if (mirror_) mirror_->line(a, b, color, widthPx);
    if (!finite(a) || !finite(b)) return;
    paintLine(toPixel(a), toPixel(b), color, widthPx, a, b);
}

void Canvas::text(QPointF p, const QString& s, QColor color) {
    if (mirror_) mirror_->text(p, s, color);
    if (!finite(p)) return;
    paintText(toPixel(p), s, color, p);
}

void Canvas::clearTo(int key, const std::function<void(Canvas&)>& paint) {
    if (mirror_) mirror_->clearTo(key, paint);
    Canvas* mirror = std::exchange(mirror_, nullptr);  // it has had its own
    if (!restoreBackground(key)) {
        paintClear();
        paint(*this);
        keepBackground(key);
    }
    mirror_ = mirror;
}

void Canvas::beginBatch() {
    if (batchDepth_++ == 0) batchBegun();
}

void Canvas::endBatch() {
    if (batchDepth_ == 0) return;
    if (--batchDepth_ == 0) batchEnded();
}

ImageCanvas::ImageCanvas(QSize pixelSize, QColor background, CanvasUnits units)
    : Canvas(pixelSize, background, units), image_(pixelSize, QImage::Format_RGB32) {
    image_.fill(background);  // shown whole when its widget first paints: nothing changed yet
    changed_.reset(pixelSize);
    ink_.reset(pixelSize);
}

QRegion ImageCanvas::takeChanged() {
    QRegion r = changed_.region();
    changed_.clear();
    return r;
}

void ImageCanvas::touched(const QRect& r) {
    changed_.add(r);
    ink_.add(r);
}

void ImageCanvas::laid(int base) {
    // A plot drawn again each block over the same grid changes only where
    // its old and new drawing lie, not the whole canvas.
    if (base == base_ && base != kNoBase) changed_.add(ink_);
    else changed_.addAll();
    base_ = base;
    ink_.clear();
}

ImageCanvas::~ImageCanvas() = default;

const QImage& ImageCanvas::image() const {
    const_cast<ImageCanvas*>(this)->flushLines();  // what has been drawn, drawn
    return image_;
}

void ImageCanvas::batchBegun() {
    batchPainter_ = std::make_unique<QPainter>(&image_);
    penWidth_ = -1;
}

void ImageCanvas::batchEnded() {
    flushLines();
    batchPainter_.reset();
    if (dirty_) {
        dirty_ = false;
        if (onChange_) onChange_();
    }
}

void ImageCanvas::resized() {
    pending_.clear();  // erased anyway
    if (batchPainter_) batchPainter_->end();
    image_ = QImage(pixelSize(), QImage::Format_RGB32);
    if (batchPainter_) batchPainter_->begin(&image_);
    penWidth_ = -1;
    backgrounds_.clear();
    changed_.reset(pixelSize());
    ink_.reset(pixelSize());
    base_ = kNoBase;  // not drawn yet: all of it changes
}

void ImageCanvas::drawStretched(const QImage& picture) {
    flushLines();
    QPainter local;
    if (!batchPainter_) local.begin(&image_);
    QPainter& p = batchPainter_ ? *batchPainter_ : local;
    p.drawImage(QRect(QPoint(0, 0), image_.size()), picture);
    touched(image_.rect());
    changed();
}

void ImageCanvas::changed() {
    if (batchPainter_) dirty_ = true;
    else if (onChange_) onChange_();
}

const InkMap* ImageCanvas::stale(int base) const {
    return base == base_ && base != kNoBase && !ink_.coversAll() ? &ink_ : nullptr;
}

void ImageCanvas::paintClear() {
    pending_.clear();  // erased anyway
    const InkMap* stale = this->stale(kPlainBase);
    if (stale && image_.isDetached()) {
        // Only what was drawn since the last clear differs from the
        // background: a plot drawn again each block need not fill it all.
        const QRgb px = background().rgb();
        uchar* const bits = image_.bits();
        const qsizetype stride = image_.bytesPerLine();
        stale->forEachRect([&](const QRect& r) {
            for (int y = r.top(); y <= r.bottom(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(bits + y * stride);
                std::fill(row + r.left(), row + r.right() + 1, px);
            }
        });
    } else {
        if (batchPainter_) batchPainter_->end();
        image_.fill(background());
        if (batchPainter_) batchPainter_->begin(&image_);
        penWidth_ = -1;  // a new begin resets the painter's pen
    }
    laid(kPlainBase);
    changed();
}

void ImageCanvas::paintLine(QPointF a, QPointF b, QColor color, int widthPx, QPointF, QPointF) {
    const double m = widthPx + 2.0;
    if (!clipSegment(a, b, QRectF(-m, -m, image_.width() + 2 * m, image_.height() + 2 * m)))
        return;
    // Whole pixels, as the screen addresses them.
    const QPoint ia(int(std::lround(a.x())), int(std::lround(a.y())));
    const QPoint ib(int(std::lround(b.x())), int(std::lround(b.y())));
    // Caps and wide pens reach past the ends by up to the width.
    const int reach = std::max(widthPx, 1) + 1;
    touched(QRect(ia, ib).normalized().adjusted(-reach, -reach, reach, reach));
    if (widthPx == 1) {
        if (!pending_.empty() && color != pendingColor_) flushLines();
        if (directlyDrawable(ia, ib, color)) {
            flushLines();  // what waits for the painter comes first
            if (!fillAxisLine(ia, ib, color)) fillSlantedLine(ia, ib, color);
            changed();
            return;
        }
        // Within a batch, the other one-pixel lines of one colour go to the
        // painter together, in their order.
        if (batchPainter_) {
            pendingColor_ = color;
            pending_.emplace_back(ia, ib);
            changed();
            return;
        }
    }
    flushLines();
    QPainter local;
    if (!batchPainter_) local.begin(&image_);
    QPainter& p = batchPainter_ ? *batchPainter_ : local;
    // Within a batch the pen is set only when it changes.
    if (!batchPainter_ || color != penColor_ || widthPx != penWidth_) {
        p.setPen(QPen(color, widthPx, Qt::SolidLine, widthPx > 1 ? Qt::FlatCap : Qt::SquareCap));
        penColor_ = color;
        penWidth_ = widthPx;
    }
    p.drawLine(ia, ib);
    changed();
}

void ImageCanvas::flushLines() {
    if (pending_.empty()) return;
    if (pendingColor_ != penColor_ || penWidth_ != 1) {
        batchPainter_->setPen(QPen(pendingColor_, 1, Qt::SolidLine, Qt::SquareCap));
        penColor_ = pendingColor_;
        penWidth_ = 1;
    }
    batchPainter_->drawLines(pending_.data(), int(pending_.size()));
    pending_.clear();
}

// Lines written straight into the pixels: opaque, into a buffer of our own,
// and either along an axis (clipped here) or with both ends inside (the
// painter clips the others, and its clipping is not ours to copy).
bool ImageCanvas::directlyDrawable(QPoint a, QPoint b, QColor color) const {
    if (color.alpha() != 255) return false;
    if (batchPainter_ && !image_.isDetached()) return false;  // the painter's buffer is shared
    if (a.x() == b.x() || a.y() == b.y()) return true;
    return image_.rect().contains(a) && image_.rect().contains(b);
}

// A one-pixel horizontal or vertical line covers both end pixels, as the
// painter's cosmetic pen does; writing the pixels directly is much cheaper
// for the long grid lines.
bool ImageCanvas::fillAxisLine(QPoint a, QPoint b, QColor color) {
    if (a.x() != b.x() && a.y() != b.y()) return false;
    const int x0 = std::max(std::min(a.x(), b.x()), 0);
    const int x1 = std::min(std::max(a.x(), b.x()), image_.width() - 1);
    const int y0 = std::max(std::min(a.y(), b.y()), 0);
    const int y1 = std::min(std::max(a.y(), b.y()), image_.height() - 1);
    const QRgb px = color.rgb();
    // One access to the pixels: scanLine() checks for sharing on every call.
    uchar* const bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    for (int y = y0; y <= y1; ++y) {
        auto* row = reinterpret_cast<QRgb*>(bits + y * stride);
        for (int x = x0; x <= x1; ++x) row[x] = px;
    }
    return true;
}

// Any other one-pixel line with both ends inside the image, pixel for pixel
// what the painter's cosmetic pen draws between whole-pixel ends: the longer
// axis is walked one pixel at a time, both ends included; the other
// coordinate advances by the slope in 16.16 fixed point, half a step ahead
// when it rises. The painter goes through a span per pixel, which made a
// trace of 16384 short segments cost several milliseconds.
void ImageCanvas::fillSlantedLine(QPoint a, QPoint b, QColor color) {
    const bool yMajor = std::abs(b.y() - a.y()) > std::abs(b.x() - a.x());
    int a0 = yMajor ? a.y() : a.x(), b0 = yMajor ? a.x() : a.y();
    int a1 = yMajor ? b.y() : b.x(), b1 = yMajor ? b.x() : b.y();
    if (a1 < a0) {
        std::swap(a0, a1);
        std::swap(b0, b1);
    }
    const int64_t inc = (int64_t(b1 - b0) << 16) / (a1 - a0);
    int64_t minor = (int64_t(b0) << 16) + (inc > 0 ? inc - (inc >> 1) : 0);
    const QRgb px = color.rgb();
    uchar* const bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    for (int major = a0; major <= a1; ++major, minor += inc) {
        const int m = int(minor >> 16);
        const int x = yMajor ? m : major, y = yMajor ? major : m;
        reinterpret_cast<QRgb*>(bits + y * stride)[x] = px;
    }
}

bool ImageCanvas::restoreBackground(int key) {
    const CanvasUnits u = units();
    for (const Background& b : backgrounds_) {
        if (b.key != key || b.image.size() != image_.size() || b.units.x != u.x || b.units.y != u.y) continue;
        pending_.clear();  // overwritten anyway
        // Copied into the pixels the painter already has, so no new buffer
        // is allocated and the batch painter stays valid.
        if (!image_.isDetached()) {
            if (batchPainter_) batchPainter_->end();
            image_.detach();
            if (batchPainter_) batchPainter_->begin(&image_);
            penWidth_ = -1;
        }
        // Over the same background only what was drawn since differs.
        if (const InkMap* stale = this->stale(key)) {
            uchar* const bits = image_.bits();
            const qsizetype stride = image_.bytesPerLine();
            stale->forEachRect([&](const QRect& r) {
                for (int y = r.top(); y <= r.bottom(); ++y)
                    std::memcpy(bits + y * stride + r.left() * 4, b.image.constScanLine(y) + r.left() * 4,
                                size_t(r.width()) * 4);
            });
        } else {
            std::memcpy(image_.bits(), b.image.constBits(), size_t(image_.sizeInBytes()));
        }
        laid(key);
        changed();
        return true;
    }
    return false;
}

void ImageCanvas::keepBackground(int key) {
    const CanvasUnits u = units();
    std::erase_if(backgrounds_, [&](const Background& b) { return b.key == key; });
    flushLines();
    backgrounds_.push_back({key, u, image_.copy()});  // the raster painter has drawn everything already
    // What was drawn is the base now; it is already counted as changed.
    base_ = key;
    ink_.clear();
}

void ImageCanvas::paintText(QPointF pos, const QString& s, QColor color, QPointF) {
    if (std::fabs(pos.x()) > 1e6 || std::fabs(pos.y()) > 1e6) return;
    flushLines();
    QPainter local;
    if (!batchPainter_) local.begin(&image_);
    QPainter& p = batchPainter_ ? *batchPainter_ : local;
    p.setPen(color);
    penWidth_ = -1;  // the line pen must be set again
    p.setFont(font());
    const QFontMetrics fm(font());
    p.drawText(pos + QPointF(0, fm.ascent()), s);
    const QPoint at = (pos + QPointF(0, fm.ascent())).toPoint();
    touched((fm.boundingRect(s).translated(at) | QRect(at.x(), int(pos.y()), fm.horizontalAdvance(s), fm.height()))
                .adjusted(-3, -3, 3, 3));
    changed();
}

RecordingCanvas::RecordingCanvas(QSize pixelSize, QColor background, CanvasUnits units)
    : Canvas(pixelSize, background, units) {}

std::vector<RecordingCanvas::Op> RecordingCanvas::opsSinceClear() const {
    std::vector<Op> out;
    for (const Op& op : ops_) {
        if (op.kind == Op::Clear) out.clear();
        else out.push_back(op);
    }
    return out;
}

std::vector<RecordingCanvas::Op> RecordingCanvas::lines() const {
    std::vector<Op> out;
    for (const Op& op : ops_)
        if (op.kind == Op::Line) out.push_back(op);
    return out;
}

std::vector<RecordingCanvas::Op> RecordingCanvas::texts() const {
    std::vector<Op> out;
    for (const Op& op : ops_)
        if (op.kind == Op::Text) out.push_back(op);
    return out;
}

void RecordingCanvas::paintClear() { ops_.push_back({Op::Clear, {}, {}, {}, {}, background(), 1, {}}); }

void RecordingCanvas::paintLine(QPointF a, QPointF b, QColor color, int widthPx, QPointF ua,
                                QPointF ub) {
    ops_.push_back({Op::Line, ua, ub, a, b, color, widthPx, {}});
}

void RecordingCanvas::paintText(QPointF p, const QString& s, QColor color, QPointF up) {
    ops_.push_back({Op::Text, up, {}, p, {}, color, 1, s});
}
