#pragma once
// A one-line caption for texts of any length: what does not fit ends in
// "…", the whole text is in the tooltip, and the caption's size never
// depends on its text, so a long message cannot widen the window.
#include <QLabel>

class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // More to read under the whole text in the tooltip ("" for none).
    void setDetails(const QString& details);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    // The text as shown in a width of `width` pixels.
    QString shownText(int width) const;
    // The whole text when it does not show whole, then the details.
    void updateToolTip(const QString& shown);

    QString details_;
};
