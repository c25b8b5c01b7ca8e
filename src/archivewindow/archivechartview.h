#pragma once
// Shows one of the archive's pictures at its own size. A click reports
// where; a drag across it reports the stretch chosen (shaded meanwhile),
// for the window to zoom to those days. The owner renders again when the
// size changes.
#include <QImage>
#include <QWidget>

class ArchiveChartView : public QWidget {
    Q_OBJECT
public:
    ArchiveChartView(QWidget* parent, QSize hint);
    void setImage(const QImage& image);
    const QImage& image() const { return image_; }
    QSize sizeHint() const override { return hint_; }

signals:
    void clicked(QPoint position);
    void dragged(int fromX, int toX);
    void resized(QSize size);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    static constexpr int kDragPixels = 5;  // less is a click
    QImage image_;
    QSize hint_;
    int pressX_ = -1, dragX_ = -1;
};
