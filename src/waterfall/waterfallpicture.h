#pragma once
// The waterfall and, beside it on the same time axis, the chart of the ten
// band levels. Each keeps one pixel row per history row in a ring image: a
// block draws only the rows it changed, and painting copies each ring in
// two pieces so that the newest row is at the top, stretched to the plot's
// height. The frame (axes, time labels, colour bar, legend) is drawn over
// them with the shared plot frame, and kept as an image of its own until
// what it shows changes. Plain QImage and QPainter: it renders without a
// display.
#include "canvas/colormap.h"
#include "waterfall/waterfallring.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <optional>
#include <vector>

class QPainter;

class WaterfallPicture {
public:
    // Plot 514 x 480 pixels at this size: two pixels a bin, one a row.
    static constexpr QSize kDefaultSize{1019, 544};
    static inline const QColor kGap{160, 160, 160};     // no block for more than 2 s
    static inline const QColor kBlank{255, 255, 255};  // before the first block

    struct Layout {
        QRect plot, colorBar, chart, legend;
        static Layout forSize(QSize size);
    };
    struct Cell {
        int64_t slice;
        int bin;
    };

    // What is shown. A change draws every row again at the next paint.
    void show(const WaterfallRing* ring, int64_t labelMs);
    void setSize(QSize size);
    void setScale(const DbScale& scale);
    // Width of a bin on the frequency axis.
    void setHzPerBin(double hz);

    // The block cycle's share: draws the rows the history changed since the
    // last call. False when it leaves everything to the next paint instead
    // (something shown changed, the band chart's range moved, or the
    // history moved on by a whole picture).
    bool update();
    // Draws what is new (every row when due), then copies the rings and draws the frame.
    void paint(QPainter& p);
    // What the next paint changes: the top row while the newest row only
    // took more blocks; the rows with their time labels when the picture
    // scrolled; everything when what the frame shows changed.
    QRect changedArea() const;
    // The cell under a point; nullopt outside the plot or before any block.
    std::optional<Cell> cellAt(QPoint point) const;
    // The whole picture as an image.
    QImage render();

    QSize size() const { return size_; }
    const Layout& layout() const { return layout_; }
    const DbScale& scale() const { return scale_; }
    const DbScale& bandRange() const { return bands_; }
    // Line colour of band j on the chart: ten colours told apart at a glance.
    static QColor bandColour(int j);
    // "00-09 Hz", the meter's name of band j.
    static QString bandName(int j);

private:
    void redrawAll();
    void drawRow(int64_t slice);
    int bandX(float level) const;
    int ringY(int64_t slice) const;
    void copyRing(QPainter& p, const QImage& ring, const QRect& target) const;
    // Everything but the rows and the time labels, kept in frame_.
    void drawFrame();
    void drawTimeLabels(QPainter& p) const;

    const WaterfallRing* ring_ = nullptr;
    int64_t labelMs_ = 60'000;
    QSize size_ = kDefaultSize;
    Layout layout_ = Layout::forSize(kDefaultSize);
    DbScale scale_;
    DbScale bands_;
    double hzPerBin_ = 2.0;
    std::optional<PowerColors> colours_;
    QImage rows_, chart_, frame_;
    std::vector<int> binOfX_;
    int64_t drawnHead_ = 0;
    std::optional<int64_t> paintedHead_;
    bool stale_ = true;
};
