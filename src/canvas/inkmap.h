#pragma once
// Where a canvas's pixels were drawn on, kept as one vertical extent per
// strip of columns. A plot drawn again over its background is cleared,
// copied and shown again only there: a trace across the canvas has a
// bounding rectangle as large as the canvas, but a spectrum that is low
// except at a few peaks covers a small part of it.
#include <QRect>
#include <QRegion>
#include <algorithm>
#include <cstddef>
#include <vector>

class InkMap {
public:
    static constexpr int kStrip = 32;  // columns per strip: few to walk, little excess around a peak

    // Empty, for an image `size` large.
    void reset(QSize size) {
        size_ = size;
        spans_.assign(size_t((size.width() + kStrip - 1) / kStrip), Span{});
        empty_ = true;
    }
    void clear() {
        if (empty_) return;
        std::fill(spans_.begin(), spans_.end(), Span{});
        empty_ = true;
    }

    // Adds the pixels of `r` (clipped to the image).
    void add(const QRect& r) {
        const QRect in = r & QRect(QPoint(0, 0), size_);
        if (in.isEmpty()) return;
        for (int s = in.left() / kStrip; s <= in.right() / kStrip; ++s) {
            Span& span = spans_[size_t(s)];
            span.top = std::min(span.top, in.top());
            span.bottom = std::max(span.bottom, in.bottom());
        }
        empty_ = false;
    }
    void addAll() { add(QRect(QPoint(0, 0), size_)); }
    void add(const InkMap& other) {
        if (other.empty_) return;
        if (other.size_ != size_) return addAll();
        for (size_t s = 0; s < spans_.size(); ++s) {
            spans_[s].top = std::min(spans_[s].top, other.spans_[s].top);
            spans_[s].bottom = std::max(spans_[s].bottom, other.spans_[s].bottom);
        }
        empty_ = false;
    }
    bool coversAll() const {
        return !empty_ && std::all_of(spans_.begin(), spans_.end(),
                                      [&](const Span& s) { return s.top == 0 && s.bottom == size_.height() - 1; });
    }

    // Calls f(rect) for each drawn-on part; neighbouring strips of one
    // extent come as one rectangle.
    template <typename F>
    void forEachRect(F f) const {
        if (empty_) return;
        size_t s = 0;
        while (s < spans_.size()) {
            const Span span = spans_[s];
            size_t e = s + 1;
            while (e < spans_.size() && spans_[e].top == span.top && spans_[e].bottom == span.bottom) ++e;
            if (span.top <= span.bottom) {
                const int left = int(s) * kStrip;
                const int right = std::min(int(e) * kStrip, size_.width()) - 1;
                f(QRect(QPoint(left, span.top), QPoint(right, span.bottom)));
            }
            s = e;
        }
    }
    // The drawn-on parts as a region of at most kRegionRects rectangles:
    // neighbours are joined where that adds the least area. A region of
    // many strips of different heights breaks into hundreds of bands, each
    // copied to the screen on its own.
    static constexpr int kRegionRects = 6;
    QRegion region() const {
        std::vector<QRect> rects;
        forEachRect([&](const QRect& rect) { rects.push_back(rect); });
        auto area = [](const QRect& r) { return qint64(r.width()) * r.height(); };
        while (rects.size() > size_t(kRegionRects)) {
            size_t best = 0;
            qint64 bestExtra = -1;
            for (size_t i = 0; i + 1 < rects.size(); ++i) {
                const qint64 extra = area(rects[i] | rects[i + 1]) - area(rects[i]) - area(rects[i + 1]);
                if (bestExtra < 0 || extra < bestExtra) {
                    best = i;
                    bestExtra = extra;
                }
            }
            rects[best] |= rects[best + 1];
            rects.erase(rects.begin() + std::ptrdiff_t(best) + 1);
        }
        QRegion r;
        for (const QRect& rect : rects) r += rect;
        return r;
    }

private:
    struct Span {
        int top = 1 << 30;  // empty while top > bottom
        int bottom = -1;
    };
    QSize size_;
    std::vector<Span> spans_;
    bool empty_ = true;
};
