#include "widgets/canvaswidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

CanvasWidget::CanvasWidget(const QString& name, QSizeF sizeTwips, QColor background,
                           CanvasUnits units, QWidget* parent)
    : QWidget(parent) {
    setObjectName(name);
    const double t = twipsPerPixel();
    const QSize px(int(std::lround(sizeTwips.width() / t)), int(std::lround(sizeTwips.height() / t)));
    setFixedSize(px);
    setAttribute(Qt::WA_OpaquePaintEvent);
    design_ = px;
    designUnits_ = units;
    canvas_ = std::make_unique<ImageCanvas>(px, background, units);
    canvas_->setOnChange([this] { imageChanged(); });
}

void CanvasWidget::setDisplaySize(QSize px) {
    px = px.expandedTo(QSize(1, 1));
    if (px == canvas_->pixelSize()) return;
    setFixedSize(px);
    const double sx = double(px.width()) / design_.width();
    const double sy = double(px.height()) / design_.height();
    const QImage kept = keepsDrawing_ ? canvas_->image().copy() : QImage();
    canvas_->resize(px, {designUnits_.x * sx, designUnits_.y * sy});
    if (keepsDrawing_) canvas_->drawStretched(kept);
    emit resized();
}

void CanvasWidget::shareGrowth(CanvasWidget* upper, CanvasWidget* lower, QSize d) {
    auto grown = [](CanvasWidget* c, int dw, int dh) {
        const QSize s = c->designSize();
        return QSize(std::max(s.width() + dw, s.width() * 3 / 5), std::max(s.height() + dh, s.height() * 3 / 5));
    };
    const int hu = upper->designSize().height();
    const int hl = lower->designSize().height();
    const int dyUpper = int(std::lround(double(d.height()) * hu / (hu + hl)));
    upper->setDisplaySize(grown(upper, d.width(), dyUpper));
    lower->setDisplaySize(grown(lower, d.width(), d.height() - dyUpper));
}

void CanvasWidget::holdRepaints(bool hold) {
    held_ = hold;
    if (!held_ && pending_) imageChanged();
}

void CanvasWidget::imageChanged() {
    pending_ = held_;
    if (held_) return;
    // Only the pixels that changed: the controls placed on the canvas
    // outside them are not painted again either.
    QRegion dirty(canvas_->takeChanged());
    if (dirty.isEmpty()) return;
    // Controls placed on the canvas that paint their own background hide
    // it: they need no repaint for a new image.
    for (QObject* o : children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && w->isVisible() && w->autoFillBackground()) dirty -= w->geometry();
    }
    update(dirty);
}

void CanvasWidget::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const QImage& image = canvas_->image();
    // In bands of 64 rows: Qt hands a copy of 128 rows or more to its
    // thread pool, and waking threads on the other processor for a few
    // hundred kilobytes, twice a second, costs more than the copy itself.
    constexpr int kBandRows = 64;
    for (const QRect& r : e->region())
        for (int y = r.top(); y <= r.bottom(); y += kBandRows) {
            const QRect band(r.left(), y, r.width(), std::min(kBandRows, r.bottom() - y + 1));
            p.drawImage(band.topLeft(), image, band);
        }
}

void CanvasWidget::mousePressEvent(QMouseEvent* e) {
    emit pressed(canvas_->fromPixel(e->position()), e->button());
    QWidget::mousePressEvent(e);
}
