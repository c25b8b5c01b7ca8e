/*
 * Places windows on screen and remembers where each one was: geometries are stored as "x y w h"
 * text under the window's objectName in one settings group, written by a Keeper event filter when
 * the window closes and read back by place. inside and beside are plain rectangle arithmetic used
 * by place, which works on framed rectangles and converts back to client geometry at the end.
 * scrollWhenCut, fitFrame and frameMargins handle windows that do not fit the screen.
 */
#include "widgets/windowplace.h"

#include "base/settings.h"

#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QStringList>
#include <QWidget>
#include <algorithm>

namespace windowplace {

namespace {
const QString kWindows = QStringLiteral("Finestre");

// The screen's free area where `w` is, or none.
std::optional<QRect> freeArea(const QWidget* w) {
    if (const QScreen* s = w ? w->screen() : nullptr) return s->availableGeometry();
    return std::nullopt;
}

// Saves the geometry of a shown window when it closes.
class Keeper : public QObject {
public:
    using QObject::QObject;
    // Returns false so the close still happens; a window closed while hidden keeps its earlier
    // saved place. The client geometry is saved, without the frame.
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* w = static_cast<QWidget*>(o);
        if (e->type() == QEvent::Close && w->isVisible())
            SaveSetting(kWindows, w->objectName(), toText(w->geometry()));  // a failure loses only the place
        return false;
    }
};
}  // namespace

// The size is cut to the screen first, so the clamp's upper bound never falls below its lower
// bound; on a screen 0..1919 a rectangle at x 1800 and 300 wide moves to 1620.
QRect inside(QRect r, const QRect& screen) {
    r.setWidth(std::min(r.width(), screen.width()));
    r.setHeight(std::min(r.height(), screen.height()));
    r.moveLeft(std::clamp(r.left(), screen.left(), screen.right() - r.width() + 1));
    r.moveTop(std::clamp(r.top(), screen.top(), screen.bottom() - r.height() + 1));
    return r;
}

// Right of the anchor at its top; if that overflows, left of it; if that also leaves the screen,
// against its right edge, lowered by keepClear so the anchor's title and menu stay visible.
QRect beside(const QRect& anchor, const QSize& size, const QRect& screen, int keepClear) {
    QRect r(QPoint(anchor.right() + 1, anchor.top()), size);
    if (r.right() > screen.right()) {
        r.moveRight(anchor.left() - 1);
        if (r.left() < screen.left()) r.moveTopRight(QPoint(screen.right(), anchor.top() + keepClear));
    }
    return inside(r, screen);
}

QString toText(const QRect& r) {
    return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Anything but exactly four integers, or a size of zero or less, is rejected.
std::optional<QRect> fromText(const QString& text) {
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 4) return std::nullopt;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].toInt(&ok);
        if (!ok) return std::nullopt;
    }
    if (v[2] <= 0 || v[3] <= 0) return std::nullopt;
    return QRect(v[0], v[1], v[2], v[3]);
}

void place(QWidget* window, const QWidget* anchor) {
    const std::optional<QRect> screen = freeArea(anchor ? anchor : window);
    if (!screen) return;
    // The new window's frame is taken to be as thick as the main window's.
    const QMargins frame = anchor ? QMargins(anchor->geometry().left() - anchor->frameGeometry().left(),
                                             anchor->geometry().top() - anchor->frameGeometry().top(),
                                             anchor->frameGeometry().right() - anchor->geometry().right(),
                                             anchor->frameGeometry().bottom() - anchor->geometry().bottom())
                                  : QMargins();
    QRect outer;
    // A saved place wins over placing beside the anchor; the frame is added back so the whole
    // framed window is pulled onto the screen. With neither, the window stays where the system
    // puts it.
    if (const auto kept = fromText(GetSetting(kWindows, window->objectName()))) {
        outer = inside(kept->marginsAdded(frame), *screen);
    } else if (anchor) {
        // keepClear is the anchor's title bar plus its menu bar.
        int keepClear = frame.top();
        if (const auto* main = qobject_cast<const QMainWindow*>(anchor))
            if (const QWidget* menu = main->menuWidget()) keepClear += menu->height();
        const QSize size = window->size().grownBy(frame);
        outer = beside(anchor->frameGeometry(), size, *screen, keepClear);
    } else {
        return;
    }
    // setGeometry takes the client area, so the frame comes off again.
    window->setGeometry(outer.marginsRemoved(frame));
}

// Moves every child widget that is not a window onto a page fixed at the window's size at the
// call, inside a scroll area, so the window can shrink to 200×150 and scroll but never grow past
// that size.
void scrollWhenCut(QWidget* window) {
    const QSize design = window->size();
    auto* page = new QWidget;
    page->setFixedSize(design);
    for (QObject* o : window->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) w->setParent(page);
    auto* scroll = new QScrollArea(window);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(page);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    window->setMinimumSize(200, 150);
    window->setMaximumSize(design);
    window->resize(design);
}

// A 2000×1200 window with a 32 px title bar on a 1920×1050 area gives 1920×1018.
QSize fitFrame(QSize size, const QMargins& frame, const QRect& screen) {
    return size.boundedTo(screen.size().shrunkBy(frame));
}

QMargins frameMargins(const QWidget* window) {
    const QRect inner = window->geometry(), outer = window->frameGeometry();
    const QMargins own(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                       outer.bottom() - inner.bottom());
    // Before the window manager framed it, a title bar of this height is
    // what most desktops add.
    constexpr int kTypicalTitleBar = 32;
    // Margins of zero on a hidden window mean the window manager has not framed it yet.
    return own.isNull() && !window->isVisible() ? QMargins(0, kTypicalTitleBar, 0, 0) : own;
}

// The Keeper is a child of the window and is deleted with it.
void keepOnClose(QWidget* window) { window->installEventFilter(new Keeper(window)); }

}  // namespace windowplace
