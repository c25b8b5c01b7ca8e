/*
 * Displays a prerendered image at the widget's top-left, unscaled, and turns left-button gestures
 * into signals. A press records its x, a move records where the drag has reached and repaints the
 * shading, and a release decides between click and drag by the kDragPixels threshold. Before
 * emitting, the release resets both positions to -1. Resizes are forwarded as a signal so that the
 * owner can render a new image at the new size.
 */
#include "archivewindow/archivechartview.h"

#include <QMouseEvent>
#include <QPainter>

ArchiveChartView::ArchiveChartView(QWidget* parent, QSize hint) : QWidget(parent), hint_(hint) {
    // The minimum height is the hint's height capped at 60: the 52-pixel strip keeps 52, while a
    // 320-pixel chart may shrink to 60.
    setMinimumSize(400, std::min(hint.height(), 60));
    setCursor(Qt::CrossCursor);
}

void ArchiveChartView::setImage(const QImage& image) {
    image_ = image;
    update();
}

void ArchiveChartView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!image_.isNull()) p.drawImage(0, 0, image_);
    // The shading appears only after the pointer has moved at least kDragPixels from the press,
    // the same threshold that release uses to tell a drag from a click.
    if (pressX_ >= 0 && dragX_ >= 0 && std::abs(dragX_ - pressX_) >= kDragPixels)
        p.fillRect(QRect(QPoint(std::min(pressX_, dragX_), 0), QPoint(std::max(pressX_, dragX_), height())),
                   QColor(60, 120, 220, 60));
}

void ArchiveChartView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    pressX_ = e->position().toPoint().x();
    dragX_ = -1;
}

void ArchiveChartView::mouseMoveEvent(QMouseEvent* e) {
    if (pressX_ < 0) return;
    dragX_ = e->position().toPoint().x();
    update();
}

void ArchiveChartView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || pressX_ < 0) return;
    const QPoint at = e->position().toPoint();
    const int from = pressX_;
    // Both positions are reset before emitting, so a handler that repaints or re-renders finds no
    // drag in progress.
    pressX_ = dragX_ = -1;
    update();
    if (std::abs(at.x() - from) < kDragPixels)
        emit clicked(at);
    else
        emit dragged(std::min(from, at.x()), std::max(from, at.x()));
}

void ArchiveChartView::resizeEvent(QResizeEvent* e) { emit resized(e->size()); }
