#pragma once
// Where secondary windows open: where the user left them last time (kept in
// the settings store), else next to the main window; always inside the
// screen. The geometry arithmetic is plain and tested on its own.
#include <QMargins>
#include <QRect>
#include <QString>
#include <optional>

class QWidget;

namespace windowplace {

// A window frame of `size` beside `anchor` (the main window's frame):
// right of it when it fits on the screen there, else left of it, top edges
// aligned; else over the main window at the screen's right edge, `keepClear`
// pixels below the anchor's top (its title and menu bar stay visible).
// Always inside `screen`.
QRect beside(const QRect& anchor, const QSize& size, const QRect& screen, int keepClear);
// `r` moved, and cut where it is larger than the screen, so that it lies inside `screen`.
QRect inside(QRect r, const QRect& screen);

// "x y width height"; nullopt for other text or an empty size.
QString toText(const QRect& r);
std::optional<QRect> fromText(const QString& text);

// Places `window` before its first show: its remembered geometry, else
// beside `anchor`. The remembered one is kept when the window closes.
// Failures of the settings store are silent: the window opens beside the
// main window and nothing is kept.
void place(QWidget* window, const QWidget* anchor);

// For a window of fixed size that small screens cannot hold whole: its
// controls move, unchanged, into a scroll area, and the window may shrink
// below its design size (never grow above it). Call once it is built.
void scrollWhenCut(QWidget* window);

// A window's client area of `size` whose frame has `frame` margins, made to
// fit `screen` (the free area): the client size it may have there.
QSize fitFrame(QSize size, const QMargins& frame, const QRect& screen);
// The margins of `window`'s frame: its own once the window manager has
// framed it, else those of a typical title bar.
QMargins frameMargins(const QWidget* window);
void keepOnClose(QWidget* window);

}  // namespace windowplace
