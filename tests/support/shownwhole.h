#pragma once
// Checks that text is shown whole, measured the way the controls draw it.
#include <QStringList>

class QImage;
class QWidget;
class ListView;

// Every shown label, push button, checkbox and radio button inside `root`'s
// window whose text is wider than the room its control leaves for it, or
// taller (a label's lines), or a label's text that a control stacked above
// it covers in part; one line each: "QLabel "Amount:" 52x19 in 50x20".
// A checkbox or radio button with no room for a single character beside its
// indicator shows no caption by design and is not counted.
QStringList cutTexts(const QWidget* root);

// Whether a list shows the whole text of a cell: the cell painted at its
// column's width leaves as much ink as the same cell painted very wide.
bool cellShownWhole(const ListView* view, int row, int column);

// The width from the leftmost to the rightmost dark pixel of a picture.
int inkWidth(const QImage& img);
