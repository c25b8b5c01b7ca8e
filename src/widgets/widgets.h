#pragma once
// Small building blocks for the windows: a named-control factory, labels
// that are rewritten often, the red mark of an unusable text box, the strip for controls over a canvas, and
// the filled/hollow rectangle shape used as indicator, bar and frame.
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QString>
#include <QWidget>
#include <algorithm>

// Creates a control with its objectName and caption (when the type has one).
template <typename W>
W* make(QWidget* parent, const QString& name) {
    auto* w = new W(parent);
    w->setObjectName(name);
    return w;
}

template <typename W>
W* make(QWidget* parent, const QString& name, const QString& text) {
    auto* w = new W(text, parent);
    w->setObjectName(name);
    return w;
}

// Sets the text of a label rewritten often (every block, every second)
// without laying its window out again: the label keeps a fixed size, which
// grows only when a text needs more room, so neither it nor what stands
// beside it moves and nothing but the label is painted again.
inline void setSteadyText(QLabel* label, const QString& text) {
    if (label->text() == text) return;
    label->setText(text);
    const QSize hint = label->sizeHint();
    const QSize size(std::max(hint.width(), label->minimumWidth()), hint.height());
    if (label->minimumSize() != size || label->maximumSize() != size) label->setFixedSize(size);
}

// A text box whose text cannot be used is shown red until it can.
inline void markBadBox(QLineEdit* box, bool bad) {
    const QString style = bad ? QStringLiteral("QLineEdit { background-color: rgb(255,0,0); }") : QString();
    if (box->styleSheet() != style) box->setStyleSheet(style);
}

// A place in a layout whose size never follows what it holds: its one
// child fills it, and the child's text or visibility changes never lay out
// the window again (the slot itself has no layout, so they stop here).
class FixedSlot : public QWidget {
public:
    explicit FixedSlot(QWidget* parent) : QWidget(parent) {}
    // The size the layout reserves.
    void setHint(QSize hint) {
        hint_ = hint;
        updateGeometry();
    }
    QSize sizeHint() const override { return hint_; }
    QSize minimumSizeHint() const override { return hint_; }

protected:
    void resizeEvent(QResizeEvent*) override {
        for (QObject* o : children())
            if (o->isWidgetType()) static_cast<QWidget*>(o)->setGeometry(rect());
    }

private:
    QSize hint_;
};

// Controls drawn over a black canvas: light text on a dark strip.
inline QFrame* canvasOverlay(QWidget* canvas) {
    auto* f = new QFrame(canvas);
    f->setAutoFillBackground(true);
    f->setStyleSheet(QStringLiteral(
        "QFrame { background: rgb(32,32,32); } QLabel, QRadioButton, QCheckBox { color: rgb(220,220,220); }"));
    return f;
}

// A rectangle shape: filled with fillColor when filled, a border otherwise.
class ShapeWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor)
public:
    explicit ShapeWidget(QWidget* parent = nullptr) : QWidget(parent) {}
    QColor fillColor() const { return fill_; }
    void setFillColor(const QColor& c) { fill_ = c; update(); }
    bool filled() const { return filled_; }
    void setFilled(bool f) { filled_ = f; update(); }
    void setBorderColor(const QColor& c) { border_ = c; update(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (filled_) p.fillRect(rect(), fill_);
        if (border_.isValid()) {
            p.setPen(border_);
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }

private:
    QColor fill_ = Qt::white;
    QColor border_ = Qt::black;
    bool filled_ = true;
};
