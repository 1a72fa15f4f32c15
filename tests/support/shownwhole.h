#pragma once
// Checks that text is shown whole, measured the way the controls draw it.
#include <QList>
#include <QRect>
#include <QStringList>
#include <functional>

class QImage;
class QPaintDevice;
class QWidget;
class ListView;

// Every shown label, push button, checkbox, radio button, date field,
// menu (a combo box's choice) and list heading inside `root`'s window whose
// text is wider than the room its control leaves for it, or taller (a
// label's lines), or a label's text that a
// control stacked above it covers in part; one line each:
// "QLabel "Amount:" 52x19 in 50x20". A text shortened with "…" where the
// control draws it so counts as whole.
// A checkbox or radio button with no room for a single character beside its
// indicator shows no caption by design and is not counted.
QStringList cutTexts(const QWidget* root);

// Controls of `root`'s window (buttons, fields, menus, lists, calendars:
// what a user clicks or types in) that overlap one another, and labels
// whose text lies under or over a control, whatever their stacking; one
// line each: "QLineEdit "Memo" 174,160 180x20 over QCalendarWidget ...".
QStringList overlappingControls(const QWidget* root);

// Whether a list shows the whole text of a cell: the cell painted at its
// column's width leaves as much ink as the same cell painted very wide.
bool cellShownWhole(const ListView* view, int row, int column);

// A caption shown in a window and where it lies, in the window's
// coordinates: a label's glyphs (the line boxes of several lines), or a
// checkbox's or radio button's indicator with its text.
struct ShownCaption {
    const QWidget* control;
    QString text;
    QRect area;
};
// Every caption shown inside `root`'s window, buttons without room for
// a caption left out as in cutTexts.
QList<ShownCaption> shownCaptions(const QWidget* root);

// The width from the leftmost to the rightmost dark pixel of a picture.
int inkWidth(const QImage& img);

// A text the program drew on a picture with QPainter::drawText at a point
// (as the charts draw theirs): its glyphs and the part of the picture it
// could be drawn on (the picture, or its clip), in the picture's pixels.
struct DrawnText {
    QString text;
    QRectF glyphs;
    QRectF picture;
    const QPaintDevice* device;
};
// The texts drawn so while `draw` runs, in order.
QList<DrawnText> textsDrawnBy(const std::function<void()>& draw);
// Those whose glyphs their picture cuts, or that run into another text on
// the same picture; one line each.
QStringList cutOrCrowded(const QList<DrawnText>& texts);
