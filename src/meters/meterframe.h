#pragma once
// The bar frame shared by both meter windows: bars LevelVmeter, peak marks
// LMax, slot frames Shape1, click areas LValue, the full-scale captions and
// the fixed captions under the bars. It shows a MeterBars (twips).
#include "meters/meterlevels.h"

#include <QFrame>
#include <QLabel>
#include <vector>

class ShapeWidget;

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

class MeterFrame : public QFrame {
    Q_OBJECT
public:
    // `bars` bars, `peakMarks` peak marks (the marks without a bar are hidden),
    // `bandCaptions` the fixed caption line under the bars.
    MeterFrame(int bars, int peakMarks, const QString& bandCaptions, QWidget* parent);

    MeterBars bars;
    std::vector<ShapeWidget*> LevelVmeter;
    std::vector<ShapeWidget*> LMax;
    std::vector<ShapeWidget*> Shape1;
    std::vector<ClickLabel*> LValue;
    QLabel* LLevelMax;
    QLabel* Label4;
    QLabel* Label1;  // "Level"
    QLabel* Label2;  // "Hz"
    QLabel* Label3;  // band captions

    // Moves and colours the bars and marks to match `bars`.
    void sync();

signals:
    void valueClicked(int index);
};
