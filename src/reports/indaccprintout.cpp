#include "reports/indaccprintout.h"

#include "platform/gui/pagesurface.h"

#include <algorithm>
#include <cmath>

namespace IndAccPrintout {

void draw(PageSurface& page, const QString& account, const std::vector<Line>& lines, const QString& total)
{
    page.setFontName(QStringLiteral("Geneva"));
    page.setTextSize(9);
    const double h = page.textHeight();
    const double pageHeight = page.pageHeight();
    // Lines a page holds by the old rule of thumb; the check on the row's
    // own bottom below keeps small pages and tall fonts on the paper too.
    const int limit = std::max(1, int(pageHeight / (h + 4)) + 5);
    // A row reaches below its baseline by the font's descent and by the
    // shaded band (2 points).
    const double below = std::max(2.0, h - page.textAscent());
    const auto fits = [&](double y) { return y + below <= pageHeight; };
    int n = 0;

    page.setBold(true);
    page.setColor(QColor(0, 0, 255));
    page.drawString(QStringLiteral("Account Transactions: ") + account, 50, 44 + n * h);
    page.setBold(false);
    page.setColor(Qt::black);

    page.setBold(true);
    page.drawString(QStringLiteral("Date"), 50, 60 + n * h);
    page.drawString(QStringLiteral("Description"), 120, 60 + n * h);
    page.drawString(QStringLiteral("Inv #"), 400, 60 + n * h);
    page.drawString(QStringLiteral("Amount"), 450, 60 + n * h);
    page.setBold(false);

    const auto band = [&](size_t row, double y) {
        if (row % 2 == 0) {
            page.setColor(QColor(209, 229, 255));
            page.fillRect(50, y - 10, 480, 12);
            page.setColor(Qt::black);
        }
    };
    // A band reaches up into the row above it, so it goes down before that
    // row's text: a row draws its own band unless the row above already did,
    // and the next row's when that row falls on the same page.
    bool nextBandDrawn = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (n > 0 && !fits(80 + n * h)) {
            page.nextPage();
            n = 0;
        }
        const double y = 80 + n * h;
        if (!nextBandDrawn)
            band(i, y);
        nextBandDrawn = i + 1 < lines.size() && n + 1 <= limit && fits(y + h);
        if (nextBandDrawn)
            band(i + 1, y + h);
        page.setColor(i == 0 ? QColor(0, 128, 64) : QColor(Qt::black));
        page.drawString(lines[i].date, 50, y);
        page.drawString(lines[i].description, 120, y);
        page.drawString(lines[i].invoice, 400, y);
        page.drawString(lines[i].total, 450, y);
        page.setColor(Qt::black);
        ++n;
        if (n > limit) {
            page.nextPage();
            n = 0;
        }
    }

    if (n + 3 > limit) {
        page.nextPage();
        n = 0;
    }
    ++n;
    if (n > 1 && !fits(80 + n * h)) {
        page.nextPage();
        n = 1;
    }
    page.setColor(Qt::black);
    page.setBold(false);
    page.drawString(QStringLiteral("Total: "), 400, 80 + n * h);
    page.drawString(total, 450, 80 + n * h);
}

} // namespace IndAccPrintout
