/*
 * Prints a ListView as a paged grid on a PageSurface. print asks for page setup and a printer
 * through the platform dialogs, then opens a PrinterSurface and hands it to printTo, which can
 * also be given any surface directly. printTo works out the column widths, has printHeaders draw
 * the headings and fill in each column's left x, then measures each row with rowHeight before
 * drawing its cells with printCell. Every helper reads `source`, which is set only by print and
 * printTo, so the helpers must run after one of them.
 */
#include "reports/listboxprinter.h"

#include "platform/gui/dialogs.h"
#include "platform/gui/listview.h"
#include "platform/gui/pagesetuptext.h"
#include "platform/gui/pagesurface.h"

#include <QHeaderView>
#include <QPageLayout>
#include <QPrinter>
#include <algorithm>
#include <cmath>

ListboxPrinter::ListboxPrinter()
    : lineColor(221, 221, 221)
    , TextColor(0, 0, 0)
    , backColor(245, 245, 245)
{
}

void ListboxPrinter::print(ListView* list, bool fitToPage)
{
    if (!list)
        return;
    source = list;
    QPageLayout layout = PageSetupText::layoutFor(QString());
    QWidget* window = list->window();
    if (!Dialogs::get().pageSetup(layout, window))
        return;
    QPrinter printer;
    printer.setPageLayout(layout);
    if (!Dialogs::get().print(printer, window))
        return;
    PrinterSurface page(printer);
    // If the surface did not start, nothing is printed and finish is not called.
    if (!page.started())
        return;
    printTo(page, list, fitToPage);
    page.finish();
}

int ListboxPrinter::columnWidth(int column) const
{
    // A hidden column counts as zero width, so it takes no space and printCell draws nothing for
    // it.
    if (source->isColumnHidden(column))
        return 0;
    return source->header()->sectionSize(column);
}

namespace {
// The list's text size in points on the 72 dpi page; a list sized in
// pixels was given the design's points as pixels.
double designSize(const QFont& f)
{
    if (f.pointSizeF() > 0)
        return f.pointSizeF();
    // A font with neither a point nor a pixel size falls back to 12.
    return f.pixelSize() > 0 ? f.pixelSize() : 12;
}
} // namespace

void ListboxPrinter::setCellFont(PageSurface& page, int row, int column)
{
    const QFont f = source->font();
    page.setFontName(f.family());
    page.setTextSize(designSize(f));
    page.setBold(source->cellBold(row, column));
    page.setItalic(false);
    page.setUnderline(false);
}

void ListboxPrinter::drawColumnLines(PageSurface& page, const QList<int>& positions)
{
    for (int x : positions) {
        page.setColor(lineColor);
        // The lines run the full page height and are drawn once a page's rows are done, so they
        // lie over the row shading.
        page.drawLine(x, 0, x, page.pageHeight());
        page.setColor(TextColor);
    }
}

void ListboxPrinter::printTo(PageSurface& page, ListView* list, bool fitToPage)
{
    source = list;
    if (!source)
        return;
    const int columns = source->columnCount();
    float scale = 1;
    // Example: on-screen widths 100, 200 and 100 on a page 600 wide give a scale of 1.5, so the
    // widths become 150, 300 and 150. When every column is hidden the total is 0 and the scale
    // stays 1.
    if (fitToPage) {
        double total = 0;
        for (int c = 0; c < columns; ++c)
            total += columnWidth(c);
        if (total > 0)
            scale = float(page.pageWidth() / total);
    }
    QList<int> widths;
    for (int c = 0; c < columns; ++c)
        widths.append(int(std::lround(columnWidth(c) * double(scale))));

    QList<int> positions;
    // The 3-unit gap below the heading rule.
    const double top = printHeaders(0, page, scale, positions) + 3;
    double y = top;
    const double printable = page.pageHeight();
    for (int row = 0; row < source->rowCount(); ++row) {
        // A row that would run past the page starts the next one, unless
        // it is the first on its page (then it cannot fit anywhere).
        const double height = rowHeight(row, page, widths);
        if (y > top && y + height > printable) {
            drawColumnLines(page, positions);
            page.nextPage();
            // Each new page repeats the headings, and the column positions are filled in again.
            y = printHeaders(0, page, scale, positions) + 3;
        }
        double tallest = 0;
        for (int c = 0; c < columns; ++c) {
            double h = 0;
            // printHeaders starts at column 0, so `positions` has an entry for every column.
            printCell(row, c, page, positions.value(c), y, widths[c], h);
            tallest = std::max(tallest, h);
        }
        // The 2-unit gap between rows.
        y += tallest + 2;
    }
    drawColumnLines(page, positions);
}

double ListboxPrinter::rowHeight(int row, PageSurface& page, const QList<int>& widths)
{
    double tallest = 0;
    for (int c = 0; c < source->columnCount(); ++c) {
        // Zero-width columns are skipped here, matching printCell, which gives them a height of 0.
        if (widths[c] <= 0)
            continue;
        setCellFont(page, row, c);
        // A row is at least one line high, even when all its cells are empty.
        tallest = std::max({tallest, page.textHeight(), page.stringHeight(source->cell(row, c), widths[c])});
    }
    return tallest;
}

double ListboxPrinter::printHeaders(int firstColumn, PageSurface& page, float scale, QList<int>& positions)
{
    positions.clear();
    const bool headings = !source->header()->isHidden();
    // Headings print plain, in the text colour, on every page.
    const QFont f = source->font();
    page.setFontName(f.family());
    page.setTextSize(designSize(f));
    page.setBold(false);
    page.setItalic(false);
    page.setUnderline(false);
    page.setColor(TextColor);
    int x = 0;
    double band = 0;
    for (int c = firstColumn; c < source->columnCount(); ++c) {
        const int w = int(std::lround(columnWidth(c) * double(scale)));
        if (headings && w > 0) {
            const QString text = source->heading(c);
            band = std::max({band, page.textHeight(), page.stringHeight(text, w)});
            int offset = 3;
            const double tw = page.stringWidth(text);
            // Example: w = 100 and tw = 40 give an offset of 30. Text at least as wide as its
            // column keeps the 3-unit indent.
            if (tw < w)
                offset = int(std::floor(w / 2.0 - tw / 2.0));
            page.drawString(text, x + offset, page.textAscent(), w);
        }
        positions.append(x);
        x += w;
    }
    // The positions are still filled in when the headings are hidden, but no rule is drawn.
    if (!headings)
        return 0;
    page.setColor(lineColor);
    page.drawLine(0, band, page.pageWidth(), band);
    page.setColor(TextColor);
    return band;
}

void ListboxPrinter::printCell(int row, int column, PageSurface& page, int x, double y, int width, double& height)
{
    const QString text = source->cell(row, column);
    setCellFont(page, row, column);
    height = std::max(page.textHeight(), width > 0 ? page.stringHeight(text, width) : 0.0);
    // A column of no width (hidden on screen) prints nothing.
    if (width <= 0) {
        height = 0;
        return;
    }
    // Rows 0, 2, 4 and so on are shaded. The fill is drawn before the text so the text stays
    // visible.
    if (row % 2 == 0) {
        page.setColor(backColor);
        page.fillRect(x, y, width, height);
    }
    page.setColor(TextColor);
    const int tw = int(std::lround(page.stringWidth(text)));
    int left = x + 3;
    const Qt::Alignment align = source->columnAlignment(column) & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignHCenter) {
        // Example: x = 0, width = 100 and tw = 40 give left = 3 + 30 = 33.
        left = (x + 3) + int(std::floor(width / 2.0 - tw / 2.0));
        if (left < x)
            left = x + 3;
    } else if (align & Qt::AlignRight) {
        // Right-aligned text has no padding. Text wider than its column starts at x.
        left = x + width - tw;
        if (left < x)
            left = x;
    }
    page.drawString(text, left, y + page.textAscent(), width);
}
