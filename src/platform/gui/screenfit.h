#pragma once
// Windows kept on the screens.
//
// Remembered window bounds kept within reach. A record of a window's
// position and size may come from another screen, another desktop or a
// damaged file; before a window is shown at such bounds they are brought
// within the available area of a screen: the size no larger than that area
// (the window's frame included), and at least part of the title bar on
// it. Bounds the user left partly off a screen stay as they are as long as
// the title bar can still be grabbed; a window that lies on no screen at
// all is brought wholly onto the nearest one.
//
// A window that opens with nothing remembered is brought wholly onto the
// screen, its frame included: it gives up size down to its minimum, and
// where even that does not fit, its title bar and left edge stay on the
// screen.
//
// Either way the window is fitted again, once, when a window manager's
// frame becomes known after the window is mapped; later moves are the
// user's and are left alone.
//
// The frame is counted in logical pixels that cover it whole: at a
// fractional scale the window system's frame is rounded up, never down.
#include <QList>
#include <QMargins>
#include <QRect>

class QWidget;

namespace ScreenFit {

// `left`, `top`, `width`, `height`: the remembered content-area bounds
// (any values). `current`: the window's own bounds, whose size stands in
// for a width or height that is not positive. `frame`: the window frame
// around the content area (the title bar is its top), as far as known.
// `areas`: the screens' available areas, the main screen first.
QRect fitted(qint64 left, qint64 top, qint64 width, qint64 height, const QRect& current, const QMargins& frame,
             const QList<QRect>& areas);

// `bounds` (content area) with `frame` around it brought wholly onto the
// area it lies on most (else the nearest): no larger than the area, though
// not below `minimum`, and where that does not fit, its top-left corner on
// the area.
QRect wholly(const QRect& bounds, const QSize& minimum, const QMargins& frame, const QList<QRect>& areas);

// Applies the bounds to `window`, fitted to the screens there are now.
void restore(QWidget* window, qint64 left, qint64 top, qint64 width, qint64 height);

// Where a window with nothing remembered opens, before it is brought onto
// the screen.
enum class Start {
    // The framework's default placement: where the window is, except that
    // a dialog given no place of its own is centred over the window it
    // belongs to, else on the main screen.
    Default,
    // Centred on the main screen's available area, as the design of some
    // windows asks.
    MainScreenCentre,
};

// Brings `window`, about to be shown with nothing remembered, wholly onto
// the screen from where `start` puts it. A window that is centred is
// centred frame and all, and again when the fit is repeated once the
// window manager's frame is known.
void place(QWidget* window, Start start = Start::Default);

// Runs place() when `window` is first shown: for windows whose bounds are
// not remembered. Attach it when the window is built.
void placeOnFirstShow(QWidget* window, Start start = Start::Default);

} // namespace ScreenFit
