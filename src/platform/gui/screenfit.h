#pragma once
// Windows kept on the screens.
//
// Remembered window bounds brought back on the screen. A record of a
// window's position and size may come from another screen, another
// desktop or a damaged file; before a window is shown at such bounds the
// whole of it, frame included, is brought onto the screen it lies on most
// (else the nearest), moved as little as needed, as the toolkit's own
// geometry restore does: made smaller only where it does not fit, down to
// its minimum size, and where even that does not fit, its title bar and
// left edge on the screen.
//
// A window that opens with nothing remembered goes through the same fit
// from where it is placed.
//
// Where a screen is too short even for a window's minimum height, frame
// included, window managers do not keep its title bar on the screen (some
// push it off the top to keep the bottom edge on): the window is then let
// go below its minimum height, as tall as the screen's available area
// allows, its title bar on the area and what does not fit cut off at its
// bottom.
//
// The screens' areas are taken in whole logical pixels that lie on the
// screen's device pixels: at a fractional scale the framework rounds them
// to the nearest logical pixel, which may be half a device pixel more than
// there is.
//
// Either way the window is fitted again when a window manager's frame
// becomes known after the window is mapped, and again for a moment after
// whenever the window manager changes the frame; later moves are the
// user's and are left alone.
//
// When a screen goes away or its area shrinks, every open window that no
// longer lies wholly on a screen is brought back by the same fit. A window
// that comes onto a screen of another scale keeps its size in its own
// units, brought wholly onto that screen by the same fit.
//
// A window manager that maximises a window in one direction on its own as
// it maps it (KWin, with a window as tall as the screen's area), and then
// holds it larger than it asked for, is asked to take that back, so the
// fitted size holds.
//
// The frame is counted in logical pixels that cover it whole: at a
// fractional scale the window system's frame is rounded up, never down.
#include <QList>
#include <QMargins>
#include <QRect>

class QScreen;
class QWidget;

namespace ScreenFit {

// `left`, `top`, `width`, `height`: the remembered content-area bounds
// (any values). `current`: the window's own bounds, whose size stands in
// for a width or height that is not positive. `minimum`: the least size the
// window takes. `frame`: the window frame around the content area (the
// title bar is its top), as far as known. `areas`: the screens' available
// areas, the main screen first. The bounds come back wholly on the area
// they lie on most (else the nearest), moved as little as needed, no larger
// than the area though not below `minimum`, and where that does not fit,
// with the top-left corner of the frame on the area.
QRect fitted(qint64 left, qint64 top, qint64 width, qint64 height, const QRect& current, const QSize& minimum,
             const QMargins& frame, const QList<QRect>& areas);

// The frame around a window as the window system tells it: `told` in
// logical pixels as the framework hands it on at `scale` device pixels to
// the logical one, each side rounded to the nearest. Comes back in whole
// logical pixels that cover the frame, rounded up; none where a side is
// below zero, as while a window manager is still wrapping the window in
// its frame.
QMargins framing(const QMargins& told, qreal scale);

// Applies the bounds to `window`, fitted to the screens there are now.
void restore(QWidget* window, qint64 left, qint64 top, qint64 width, qint64 height);

// Where a window with nothing remembered opens, before it is brought onto
// the screen.
enum class Start {
    // The framework's default placement: where the window is, except that
    // a dialog given no place of its own is centred over the shown window
    // it belongs to, else on the main screen. A dialog with a shown owner
    // is fitted onto the owner's screen.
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

// The available area of the screen `window` lies on most, frame
// included, else of the nearest one; invalid when there is no screen.
QRect screenAreaOf(const QWidget* window);

// Brings `window`, shown and changed in size by the program, wholly onto
// `area` (a screen's available area, as screenAreaOf() gave it before the
// change; an invalid one for the screen it lies on most now) by the same
// fit as at opening, with the frame as now known: moved as little as
// needed, made smaller only where it does not fit, down to its minimum
// size, and where even that does not fit, its title bar and left edge on
// the area.
void keepOn(QWidget* window, const QRect& area = QRect());

// Runs place() when `window` is first shown: for windows whose bounds are
// not remembered. Attach it when the window is built.
void placeOnFirstShow(QWidget* window, Start start = Start::Default);

// The screen `window` lies on most, frame included (else the nearest):
// the one a dialog belonging to it opens on. What screenAreaOf() gives
// the available area of.
QScreen* screenOf(const QWidget* window);

// The shown window `window` belongs to: its parent's window, or where that
// is not shown (an editor booking unseen), the shown window that one
// belongs to, and so on; nullptr where there is none. A dialog opens over
// it, and it takes the keys back when the dialog closes.
QWidget* ownerOf(const QWidget* window);

// The window a dialog is made for: `named`'s window, else the one the user
// works in (the active window, else the modal one in front).
QWidget* ownerFor(QWidget* named);

// Opens the dialog `dialog`, when it is first shown, with its frame
// centred over the frame of its shown owner (ownerOf(), else the window
// the user works in) and wholly on the screen the owner lies on most, by
// the same fit as place(), again once a window manager's frame is known.
// A dialog given a place of its own keeps it, brought onto that screen.
// Without a shown owner, as placeOnFirstShow(). Attach it before the
// dialog is first shown.
void placeOverOwner(QWidget* dialog);

} // namespace ScreenFit
