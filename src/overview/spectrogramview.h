#pragma once
// Shows a rendered spectrogram at its own size and reports presses. The
// owner renders again when the size changes.
#include <QImage>
#include <QWidget>

class SpectrogramView : public QWidget {
    Q_OBJECT
public:
    explicit SpectrogramView(QWidget* parent = nullptr);
    void setImage(const QImage& image);
    const QImage& image() const { return image_; }
    QSize sizeHint() const override { return {1200, 520}; }

signals:
    void pressed(QPoint position);
    void resized(QSize size);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QImage image_;
};
