#pragma once
// The bar frame shared by both meter windows: bars LevelVmeter, peak marks
// LMax, slot frames Shape1, click areas LValue, the full-scale captions and
// the fixed captions under the bars. It shows a MeterBars (twips).
#include "meters/meterlevels.h"

#include <QFrame>
#include <QLabel>
#include <vector>

class ShapeWidget;

// The font of both meter windows.
QFont meterFont();
// The read-out line of a clicked bar: "Frequenza 10-19 Hz -->1234,500".
QString meterValueText(const QString& band, double value);

// A transparent caption that reports a click (press and release on it).
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool pressed_ = false;
};

// A fixed caption line whose blank-separated groups stand at a regular
// pitch (twips), so that they line up with the bars whatever the font.
// text() stays the caption as written.
class SpacedCaption : public QLabel {
    Q_OBJECT
public:
    SpacedCaption(const QString& text, double firstCentreTwips, double pitchTwips, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double first_;
    double pitch_;
};

class MeterFrame : public QFrame {
    Q_OBJECT
public:
    // `bars` bars, `peakMarks` peak marks (the marks without a bar are hidden),
    // `bandCaptions` the fixed caption line under the bars, its groups
    // `captionPitch` twips apart from the first at `captionFirst`.
    MeterFrame(int bars, int peakMarks, const QString& bandCaptions, double captionFirst,
               double captionPitch, QWidget* parent);

    MeterBars bars;
    std::vector<ShapeWidget*> LevelVmeter;
    std::vector<ShapeWidget*> LMax;
    std::vector<ShapeWidget*> Shape1;
    std::vector<ClickLabel*> LValue;
    QLabel* LLevelMax;
    QLabel* Label4;
    QLabel* Label1;  // "Level"
    QLabel* Label2;  // "Hz"
    SpacedCaption* Label3;  // band captions

    // Moves and colours the bars and marks to match `bars`.
    void sync();

signals:
    void valueClicked(int index);
};
