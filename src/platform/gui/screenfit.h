#pragma once
// Remembered window bounds kept within reach. A record of a window's
// position and size may come from another screen, another desktop or a
// damaged file; before a window is shown at such bounds they are brought
// within the available area of a screen: the size no larger than that area
// (the window's frame included), and at least part of the title bar on
// it. Bounds the user left partly off a screen stay as they are as long as
// the title bar can still be grabbed; a window that lies on no screen at
// all is brought wholly onto the nearest one.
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

// Applies the bounds to `window`, fitted to the screens there are now.
void restore(QWidget* window, qint64 left, qint64 top, qint64 width, qint64 height);

} // namespace ScreenFit
