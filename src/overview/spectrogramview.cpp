/*
 * Holds a rendered picture and paints it unscaled at the top-left on white. Presses and resizes
 * are forwarded as signals, so the owner can map a press to an image pixel and render again at the
 * new size.
 */
#include "overview/spectrogramview.h"

#include <QMouseEvent>
#include <QPainter>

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
}

void SpectrogramView::mousePressEvent(QMouseEvent* e) { emit pressed(e->position().toPoint()); }

void SpectrogramView::resizeEvent(QResizeEvent* e) { emit resized(e->size()); }
