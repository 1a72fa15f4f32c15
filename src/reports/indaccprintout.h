#pragma once
// The per-account printout: a title with the account's name, four column
// headings, a line per listed row (date, description, invoice number,
// total) with every other row shaded, and the closing total.
#include <QString>
#include <QStringList>
#include <vector>

class PageSurface;

namespace IndAccPrintout {

struct Line {
    QString date, description, invoice, total;
};

// Draws the whole printout on `page`, starting new pages as needed; no row
// and no total line is drawn below the page's printable height.
void draw(PageSurface& page, const QString& account, const std::vector<Line>& lines, const QString& total);

} // namespace IndAccPrintout
