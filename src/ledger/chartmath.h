#pragma once
// The arithmetic of the charts, window-free: the one conversion of reals to
// whole numbers, the y scale and its grid, bar rectangles, pie outlines,
// label shortening and the amounts the builders read from account cells.
// Nothing here divides by zero or turns an infinite or undefined value
// into a whole number.
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringView>
#include <functional>

namespace ChartMath {

// Real to whole number: to the nearest, halves away from zero; values past
// the int range saturate and an undefined value gives 0.
int toWhole(double v);

// The value a chart works with: an infinite or undefined value counts as 0
// and magnitudes are held to 1e300, so that no sum or range overflows.
double usable(double v);

// The y scale of a chart whose inner picture is `chartHeight` pixels high.
// `min` and `max` carry over between drawings: they are widened to take in
// the values and never narrowed. The grid spans the band from y = yMargin/2
// down `band` pixels, split into `numberOfLines` intervals (at most 4).
// With no range (no entries, or every value 0) there are no intervals: the
// grid is one line at the bottom of the band and the scale is 0.
struct YScale {
    double min = 0;
    double max = 0;
    double range = 0;
    double band = 0;      // pixels the grid spans
    double yscale = 0;    // pixels per unit of value
    double interval = 0;  // pixels between grid lines
    int numberOfLines = 0;
    double yMargin = 20;

    // y of grid line i (counted from the top), a real.
    double lineY(int i) const;
    // The value grid line i stands for: from max at the top to min at the bottom.
    double lineValue(int i) const;
    // y of the value 0 (the line the bars stand on), a real.
    double zeroY() const;
};
YScale setYScale(double& min, double& max, const QList<double>& values, int chartHeight, int yMargin,
                 int labelHeight);

// A bar of the bar kind: entry i of a chart whose slots are `slot` wide and
// whose first slot begins at `first`; it rises from `zeroY` by value ×
// yscale (a negative value hangs below it). Heights are never negative.
struct Bar {
    int x = 0, top = 0, w = 0, h = 0;
    bool negative = false;
};
Bar bar(double slot, int first, int i, double value, double yscale, int zeroY);

// The outlines of a pie's slices in a picture of width × height: one
// polygon per entry (centre, arc points, end point), the first slice
// starting straight below the centre and the slices turning counter-
// clockwise on the screen; the last one closes straight below the centre.
// Each slice takes its share of the magnitudes' sum; an entry of 0 gets an
// empty outline, and so does every entry when the sum is 0. The number of
// points depends on the diameter and the number of entries only, never on
// the size of the amounts.
QList<QList<QPoint>> pieSlices(const QList<double>& values, int width, int height);

// Shortens a label to fit a width: characters are dropped from the end
// until the text measures narrower than the width, then "..." is added (not
// counted against the width). A text already narrower, or any text when
// `forceNoEllipse`, is returned whole. A width of 0 or less leaves no room
// for any label: the result is empty. Always ends, whatever the text.
QString createEllipse(const QString& text, int width, bool forceNoEllipse,
                      const std::function<double(const QString&)>& measure);

// The value a bar chart shows for an account's amount cell: the text cut
// before its first ".", one leading "-" removed, then its leading number.
double barValue(QStringView cell);
// The value the pie shows for an account's opening amount: its leading number.
double pieAmount(QStringView cell);

} // namespace ChartMath
