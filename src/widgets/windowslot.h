#pragma once
// One secondary window: at most one instance, created hidden on first use,
// shown modeless, destroyed when the user closes it, created again in its
// design state on the next use. It opens where it was last closed, else
// next to the anchor window (windowplace).
#include "widgets/windowplace.h"

#include <QPointer>
#include <QWidget>
#include <functional>

template <typename W>
class WindowSlot {
public:
    explicit WindowSlot(std::function<W*()> factory) : factory_(std::move(factory)) {}
    WindowSlot(const WindowSlot&) = delete;
    WindowSlot& operator=(const WindowSlot&) = delete;
    ~WindowSlot() { delete window_.data(); }

    // The window the secondary windows open next to.
    void setAnchor(const QWidget* anchor) { anchor_ = anchor; }

    // The window, created hidden when it does not exist.
    W* get() {
        if (!window_) {
            window_ = factory_();
            window_->setAttribute(Qt::WA_DeleteOnClose);
            windowplace::keepOnClose(window_);
        }
        return window_;
    }
    W* show() {
        W* w = get();
        if (placed_ != w) {
            windowplace::place(w, anchor_);
            placed_ = w;
        }
        w->show();
        w->raise();
        w->activateWindow();
        return w;
    }
    bool exists() const { return !window_.isNull(); }
    // The window if it exists, without creating it.
    W* peek() const { return window_.data(); }
    void close() {
        if (window_) window_->close();
    }

private:
    std::function<W*()> factory_;
    QPointer<W> window_;
    QPointer<W> placed_;  // the instance placed already
    QPointer<const QWidget> anchor_;
};
