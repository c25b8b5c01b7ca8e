#pragma once
// Shows a rendered spectrogram at its own size and reports the mouse: a
// click (press and release in place), a drag across it (the stretch marked
// while dragging), and a right click. The owner renders again when the size
// changes.
#include <QImage>
#include <QWidget>
#include <optional>

class SpectrogramView : public QWidget {
    Q_OBJECT
public:
    explicit SpectrogramView(QWidget* parent = nullptr);
    void setImage(const QImage& image);
    const QImage& image() const { return image_; }
    QSize sizeHint() const override { return {1200, 520}; }

signals:
    void pressed(QPoint position);        // a left click
    void dragged(int fromX, int toX);     // fromX < toX
    void rightClicked();
    void resized(QSize size);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QImage image_;
    std::optional<QPoint> pressAt_;
    int dragX_ = 0;
};
