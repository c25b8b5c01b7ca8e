#pragma once
// A widget that shows an ImageCanvas. Drawing goes into the image; paintEvent
// only copies it, so the drawing persists when the window is covered.
#include "canvas/canvas.h"

#include <QWidget>
#include <memory>

class CanvasWidget : public QWidget {
    Q_OBJECT
public:
    // sizeTwips: the canvas's size in twips, converted with the screen's t.
    CanvasWidget(const QString& name, QSizeF sizeTwips, QColor background, CanvasUnits units,
                 QWidget* parent = nullptr);

    ImageCanvas& canvas() { return *canvas_; }
    const QImage& image() const { return canvas_->image(); }

    // The size the canvas has at the window's default size.
    QSize designSize() const { return design_; }
    // Shows the canvas at another size: the image takes that size and the
    // units scale with it, so a drawing in units covers the same part of the
    // canvas. Emits resized() (the drawing is erased) when the size changed.
    void setDisplaySize(QSize px);
    // A canvas whose drawing grows over time and cannot be drawn again keeps
    // it, stretched, across setDisplaySize.
    void setKeepsDrawing(bool keep) { keepsDrawing_ = keep; }

    // The display sizes of two canvases stacked in a window `d` pixels larger
    // (or smaller) than its design size: both take the width, the height is
    // shared in proportion to their design heights, and neither goes below
    // three fifths of its design size.
    static void shareGrowth(CanvasWidget* upper, CanvasWidget* lower, QSize d);

    // While held, changes of the image are shown only when the hold ends
    // (the block cycle shows its canvases once, at its end).
    void holdRepaints(bool hold);

signals:
    // Mouse press with the position in the canvas's units.
    void pressed(QPointF position, Qt::MouseButton button);
    // The canvas has a new size; its owner draws it again.
    void resized();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void imageChanged();

    std::unique_ptr<ImageCanvas> canvas_;
    QSize design_;
    CanvasUnits designUnits_;
    bool keepsDrawing_ = false;
    bool held_ = false;
    bool pending_ = false;
};
