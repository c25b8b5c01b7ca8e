/*
 * Paints its WaterfallPicture on each paint event, keeps the picture sized to the widget, and
 * reports each press position through pressed().
 */
#include "livewindows/waterfallview.h"

#include <QMouseEvent>
#include <QPainter>

WaterfallView::WaterfallView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(640, 360);
    setCursor(Qt::CrossCursor);
}

void WaterfallView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    picture_.paint(p);
}

void WaterfallView::resizeEvent(QResizeEvent* e) { picture_.setSize(e->size()); }

void WaterfallView::mousePressEvent(QMouseEvent* e) { emit pressed(e->position().toPoint()); }
