/*
 * Tells a left click from a drag by how far the pointer moved along x between press and release,
 * and paints the image with a band over the stretch being dragged. pressAt_ is set only between a
 * left press and its release; a right press clears it. While it is set, dragX_ follows the mouse.
 */
#include "overviewwindow/spectrogramview.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// A press and release closer than this are a click, not a drag.
constexpr int kClickPixels = 4;
}  // namespace

SpectrogramView::SpectrogramView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(480, 240);
    setCursor(Qt::CrossCursor);
}

void SpectrogramView::setImage(const QImage& image) {
    image_ = image;
    update();
}

void SpectrogramView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!image_.isNull()) p.drawImage(0, 0, image_);
    // The band appears only past the same kClickPixels threshold the release uses, so a band is
    // shown exactly when releasing would report a drag.
    if (pressAt_ && std::abs(dragX_ - pressAt_->x()) >= kClickPixels) {
        const QRect band(QPoint(std::min(dragX_, pressAt_->x()), 0), QPoint(std::max(dragX_, pressAt_->x()), height() - 1));
        p.fillRect(band, QColor(255, 255, 255, 70));
        p.setPen(QPen(Qt::white, 1, Qt::DashLine));
        p.drawRect(band.adjusted(0, 0, -1, -1));
    }
}

void SpectrogramView::mousePressEvent(QMouseEvent* e) {
    // A right press also abandons a drag in progress, so the following left release does nothing.
    if (e->button() == Qt::RightButton) {
        pressAt_.reset();
        emit rightClicked();
        return;
    }
    if (e->button() != Qt::LeftButton) return;
    pressAt_ = e->position().toPoint();
    dragX_ = pressAt_->x();
}

void SpectrogramView::mouseMoveEvent(QMouseEvent* e) {
    if (!pressAt_) return;
    dragX_ = e->position().toPoint().x();
    update();
}

void SpectrogramView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !pressAt_) return;
    const QPoint from = *pressAt_;
    pressAt_.reset();
    update();
    const int x = e->position().toPoint().x();
    // A press at 100 released at 102 is a click reported at the press point. Released at 90, it
    // reports dragged(90, 100), smaller x first.
    if (std::abs(x - from.x()) < kClickPixels)
        emit pressed(from);
    else
        emit dragged(std::min(from.x(), x), std::max(from.x(), x));
}

void SpectrogramView::resizeEvent(QResizeEvent* e) { emit resized(e->size()); }
