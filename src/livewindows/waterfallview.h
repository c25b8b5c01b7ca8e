/*
 * Declares a widget that owns a WaterfallPicture, hands it out by reference, uses its default size
 * as the size hint, and emits the widget-local point of each mouse press.
 */
#pragma once
// Shows a WaterfallPicture at the widget's size and reports presses.
#include "waterfall/waterfallpicture.h"

#include <QWidget>

class WaterfallView : public QWidget {
    Q_OBJECT
public:
    explicit WaterfallView(QWidget* parent = nullptr);
    WaterfallPicture& picture() { return picture_; }
    QSize sizeHint() const override { return WaterfallPicture::kDefaultSize; }

signals:
    void pressed(QPoint position);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    WaterfallPicture picture_;
};
