#pragma once
// Prints a list with a heading row as a grid: the headings on every page
// with a rule under them, a line of cells per row (each cell wrapped within
// its column), every other row shaded, thin lines at the columns' left
// edges, and a page break before a row that would not fit. With
// fit-to-page the columns are stretched or shrunk to the printable width.
// It asks for its own page setup each time.
#include <QColor>
#include <QList>

class ListView;
class PageSurface;

class ListboxPrinter {
public:
    ListboxPrinter();

    // Page setup, print dialog, then the whole job. Cancelling either
    // dialog prints nothing.
    void print(ListView* list, bool fitToPage);

    // The whole job on a page surface (the printable area of each page).
    void printTo(PageSurface& page, ListView* list, bool fitToPage);

protected:
    // Draws the headings and the rule under them; returns the height of the
    // heading band (0 when the list has no heading row). Refills the
    // columns' left x in `positions`.
    double printHeaders(int firstColumn, PageSurface& page, float scale, QList<int>& positions);
    // Draws one cell; `height` receives the cell's height.
    void printCell(int row, int column, PageSurface& page, int x, double y, int width, double& height);
    // The height a row takes (its tallest cell) at the given widths.
    double rowHeight(int row, PageSurface& page, const QList<int>& widths);

    ListView* source = nullptr;
    QColor lineColor;
    QColor TextColor;
    QColor backColor;

private:
    int columnWidth(int column) const; // on screen, 0 when hidden
    void setCellFont(PageSurface& page, int row, int column);
    void drawColumnLines(PageSurface& page, const QList<int>& positions);
};
