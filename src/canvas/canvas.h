#pragma once
// Drawing surfaces in the units of each plot. The origin is the top-left
// corner, y grows downward, everything is clipped at the edges. Callers use
// their own units; value-to-pixel conversion lives in toPixel/fromPixel.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLine>
#include <QPointF>
#include <QSize>
#include <QRegion>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "canvas/inkmap.h"

// Screen twips per vertical pixel (15 on a 96-dpi screen).
double twipsPerPixel();
// Tests pin t; 0 returns to the screen's value.
void setTwipsPerPixel(double t);

// Pixels per unit along x and y.
struct CanvasUnits {
    double x = 1.0;
    double y = 1.0;

    static CanvasUnits pixels() { return {1.0, 1.0}; }
    static CanvasUnits twips() { return {1.0 / twipsPerPixel(), 1.0 / twipsPerPixel()}; }
    // One spectrum bin (44.707 twips) across, 15 twips down.
    static CanvasUnits spectrum() { return {44.707 / twipsPerPixel(), 15.0 / twipsPerPixel()}; }
};

class Canvas {
public:
    Canvas(QSize pixelSize, QColor background, CanvasUnits units);
    virtual ~Canvas() = default;

    QSize pixelSize() const { return size_; }
    QColor background() const { return background_; }
    CanvasUnits units() const { return units_; }
    void setUnits(CanvasUnits u) { units_ = u; }
    // Width and height of the drawing area in this canvas's units.
    double width() const { return size_.width() / units_.x; }
    double height() const { return size_.height() / units_.y; }

    QPointF toPixel(QPointF p) const { return {p.x() * units_.x, p.y() * units_.y}; }
    QPointF fromPixel(QPointF px) const { return {px.x() / units_.x, px.y() / units_.y}; }

    // A new size and units: the drawing is erased to the background.
    void resize(QSize pixelSize, CanvasUnits units);

    // Erase to the background colour.
    void clear();
    // A segment in a colour and a width in pixels. Non-finite coordinates draw nothing.
    void line(QPointF a, QPointF b, QColor color, int widthPx = 1);
    // Text whose top-left corner is at p.
    void text(QPointF p, const QString& s, QColor color);
    // Clear, then the background that `paint` draws on this canvas: the same
    // drawing for the same key as long as size and units stay. A backend may
    // keep the result and copy it instead of drawing it again; a mirror sees
    // the clear and every operation of `paint` either way.
    void clearTo(int key, const std::function<void(Canvas&)>& paint);

    // Every later operation is also applied, in units, to the mirror (tests
    // use a recording canvas to see what a window draws). nullptr detaches.
    void setMirror(Canvas* mirror) { mirror_ = mirror; }

    QFont font() const { return font_; }
    void setFont(const QFont& f) { font_ = f; }

    // Groups many operations: between begin and end a backend may keep its
    // drawing state open and report the change once, at the end. Nestable;
    // what is drawn is the same as without the batch.
    void beginBatch();
    void endBatch();
    bool inBatch() const { return batchDepth_ > 0; }
    // Begin on construction, end on destruction.
    class Batch {
    public:
        explicit Batch(Canvas& c) : c_(c) { c_.beginBatch(); }
        ~Batch() { c_.endBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Canvas& c_;
    };

protected:
    // The outermost begin and end of a batch.
    virtual void batchBegun() {}
    virtual void batchEnded() {}
    // The size or units changed (already set).
    virtual void resized() {}
    virtual void paintClear() = 0;
    virtual void paintLine(QPointF a, QPointF b, QColor color, int widthPx, QPointF ua,
                           QPointF ub) = 0;
    virtual void paintText(QPointF p, const QString& s, QColor color, QPointF up) = 0;
    // The background of `key` kept by an earlier clearTo, copied in; false
    // when there is none.
    virtual bool restoreBackground(int) { return false; }
    // Keeps what the canvas holds now as the background of `key`.
    virtual void keepBackground(int) {}

private:
    QSize size_;
    QColor background_;
    CanvasUnits units_;
    QFont font_;
    Canvas* mirror_ = nullptr;
    int batchDepth_ = 0;
};

class QPainter;

// Screen backend: draws into a QImage. Within a batch one painter stays open
// and the change is reported once.
class ImageCanvas : public Canvas {
public:
    ImageCanvas(QSize pixelSize, QColor background, CanvasUnits units);
    ~ImageCanvas() override;
    // The pixels, with every line drawn so far (lines a batch holds back included).
    const QImage& image() const;
    // Called after every change of the image (the widget schedules a repaint).
    void setOnChange(std::function<void()> f) { onChange_ = std::move(f); }
    // Draws `picture` stretched over the whole canvas: a drawing that can
    // only be kept, not drawn again, follows a new size this way.
    void drawStretched(const QImage& picture);
    // The pixels that may differ from when this was last asked (empty when
    // none): the widget shows only those again.
    QRegion takeChanged();

protected:
    void batchBegun() override;
    void batchEnded() override;
    void resized() override;
    void paintClear() override;
    void paintLine(QPointF a, QPointF b, QColor color, int widthPx, QPointF, QPointF) override;
    void paintText(QPointF p, const QString& s, QColor color, QPointF) override;
    bool restoreBackground(int key) override;
    void keepBackground(int key) override;

private:
    struct Background {
        int key;
        CanvasUnits units;
        QImage image;
    };
    // Marks pixels as drawn on (clipped to the image).
    void touched(const QRect& r);
    // The image is laid anew from `base`: a clear (kPlainBase) or a kept
    // background. Over the same base only what was drawn since differs.
    void laid(int base);
    // The pixels that may differ from `base`, or nullptr for all of them
    // (another base is laid, or the drawing covers everything).
    const InkMap* stale(int base) const;
    static constexpr int kPlainBase = -0x7fffffff;
    static constexpr int kNoBase = kPlainBase + 1;  // the pixels follow no base
    void changed();
    bool fillAxisLine(QPoint a, QPoint b, QColor color);
    bool directlyDrawable(QPoint a, QPoint b, QColor color) const;
    void fillSlantedLine(QPoint a, QPoint b, QColor color);
    void flushLines();
    QImage image_;
    std::vector<QLine> pending_;  // one-pixel lines of pendingColor_ not yet drawn (batch only)
    QColor pendingColor_;
    std::vector<Background> backgrounds_;
    std::unique_ptr<QPainter> batchPainter_;  // open only within a batch
    QColor penColor_;                         // pen of the batch painter
    int penWidth_ = -1;                       // -1: not set
    bool dirty_ = false;
    InkMap changed_;         // pixels changed since takeChanged()
    InkMap ink_;             // pixels drawn over the base since it was laid
    int base_ = kPlainBase;  // what lies under the ink
    std::function<void()> onChange_;
};

// Test backend: remembers every operation, in units and in pixels.
class RecordingCanvas : public Canvas {
public:
    struct Op {
        enum Kind { Clear, Line, Text } kind;
        QPointF a, b;          // units (b unused for text)
        QPointF pa, pb;        // pixels
        QColor color;
        int width = 1;
        QString text;
    };

    explicit RecordingCanvas(QSize pixelSize = {1000, 1000}, QColor background = Qt::black,
                             CanvasUnits units = CanvasUnits::pixels());

    const std::vector<Op>& ops() const { return ops_; }
    // Operations since the last clear.
    std::vector<Op> opsSinceClear() const;
    std::vector<Op> lines() const;
    std::vector<Op> texts() const;
    void reset() { ops_.clear(); }

protected:
    void paintClear() override;
    void paintLine(QPointF a, QPointF b, QColor color, int widthPx, QPointF ua, QPointF ub) override;
    void paintText(QPointF p, const QString& s, QColor color, QPointF up) override;

private:
    std::vector<Op> ops_;
};
