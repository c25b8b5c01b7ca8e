#pragma once
// Window layouts are given in twips; widgets are placed in pixels with the
// screen's twips per pixel. Edges are rounded, not sizes, so that shapes
// that share an edge in twips share it on screen.
#include "canvas/canvas.h"

#include <QRect>
#include <cmath>

inline int twipsToPixels(double twips) { return int(std::lround(twips / twipsPerPixel())); }

inline QRect twipRect(double left, double top, double width, double height) {
    const int x0 = twipsToPixels(left), y0 = twipsToPixels(top);
    return QRect(x0, y0, twipsToPixels(left + width) - x0, twipsToPixels(top + height) - y0);
}

inline QSize twipSize(double width, double height) {
    return QSize(twipsToPixels(width), twipsToPixels(height));
}
