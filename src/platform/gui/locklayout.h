#pragma once
// Designed placement with locked edges. Every control is placed at its
// designed bounds inside its container and keeps its distance to each
// locked edge of that container whenever the container changes size:
// locked left and right it stretches, locked right only it moves with the
// right edge, otherwise it keeps its left distance and width (the same
// vertically with top and bottom). The rule applies down the containers;
// a caption that a new size would cut then grows into the room beside it.
#include <QRect>
#include <QSize>

class QWidget;

namespace LockLayout {

enum Lock { Left = 1, Top = 2, Right = 4, Bottom = 8 };

// Declares a container laid out for `designSize` (the size its children's
// bounds are given for). Called once per container before placing.
void setContainer(QWidget* container, QSize designSize);

// Places `w` in `container` at `bounds`, given in the container's own
// coordinates, with the lock edges `locks` (an or of Lock).
void place(QWidget* w, QWidget* container, const QRect& bounds, int locks);

// Sets a control's geometry and lays out what it contains at once.
void setGeometry(QWidget* w, const QRect& r);

// Brings the children of `container` in line with its current size
// (runs by itself on every resize of the container).
void relayout(QWidget* container);

int locks(const QWidget* w);

} // namespace LockLayout
