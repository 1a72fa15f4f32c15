/*
 * Draws the accounts list, the transactions list or both as report rows on a page surface. Report
 * keeps a line counter against a per-page capacity that run() computes before either part draws.
 * Each row puts down its alternating band, then its cells, then finishRow() advances the line and
 * only marks a page break. The break is carried out by the next drawing call, so nothing is ever
 * drawn on a page that was only requested. linesPerPage() supplies the capacity and is also
 * public.
 */
#include "mainwindow/accountsreport.h"

#include "ledger/cells.h"
#include "platform/gui/pagesurface.h"
#include "platform/listmodel.h"
#include "platform/textcase.h"

#include <QColor>
#include <cmath>

namespace AccountsReport {

namespace {
const QColor kTitle(0, 0, 255);
const QColor kBand(209, 229, 255);
const QColor kBase(0, 128, 64);
const QColor kNegative(255, 0, 0);
const QColor kBlack(0, 0, 0);

constexpr double kLeft = 50;
constexpr double kRight = 530;
// Rows sit one text height apart from this baseline, so row n of a page is at th() * n + 80.
constexpr double kRowBase = 80;  // first row's baseline below the top
constexpr double kBandAbove = 10; // band from 10 points above the baseline ...
constexpr double kBandHeight = 12; // ... to 2 points below it

// Cuts a text longer than `limit` characters to them and "...".
QString cut(QStringView text, int limit)
{
    if (text.size() <= limit)
        return text.toString();
    qsizetype n = limit;
    if (n > 0 && text[n - 1].isHighSurrogate())
        --n; // never split a character in two
    return text.left(n).toString() + QStringLiteral("...");
}

// Draws on the surface; a page break is only carried out when something
// is drawn after it, so a report never ends with an empty page.
class Report {
public:
    Report(PageSurface& s, const ListModel& accounts, const ListModel& trans, const QString& title)
        : s(s)
        , accounts(accounts)
        , trans(trans)
        , title(title)
    {
    }

    void run(const QString& request)
    {
        const bool all = ci::equals(request, u"all");
        const bool doAccounts = all || ci::equals(request, u"accounts");
        const bool doTrans = all || ci::equals(request, u"transactions");
        s.setFontName(QStringLiteral("Geneva"));
        s.setTextSize(9);
        // Computed once from the font set just above, so both parts share one page capacity.
        perPage = linesPerPage(s.pageHeight(), th());
        line = 0;
        if (doAccounts)
            accountsPart();
        if (doTrans)
            transactionsPart(all);
    }

private:
    // The line step, rounded to whole points; lineY() multiplies it by the current line.
    int th() const { return int(std::lround(s.textHeight())); }
    double lineY(double offset) const { return double(th()) * line + offset; }

    void breakPage()
    {
        pendingPage = true;
        line = 0;
    }
    void flush()
    {
        if (pendingPage) {
            s.nextPage();
            pendingPage = false;
        }
    }
    void text(const QString& t, double x, double y)
    {
        flush();
        s.drawString(t, x, y);
    }
    void rightAligned(const QString& t, double right, double y)
    {
        text(t, std::trunc(right - s.stringWidth(t)), y);
    }
    // The band of `row`, drawn `ahead` lines below the current one.
    void band(int row, int ahead = 0)
    {
        // Only even rows (0, 2, 4, …) are banded.
        if (row % 2 != 0)
            return;
        flush();
        s.setColor(kBand);
        s.fillRect(kLeft, lineY(kRowBase - kBandAbove) + ahead * th(), kRight - kLeft, kBandHeight);
        s.setColor(kBlack);
    }
    // A band reaches up into the row above it, so it goes down before that
    // row's text: a row draws its own band unless the row above already did,
    // and the next row's when that row falls on the same page.
    void bands(int row, int rows)
    {
        if (!nextBandDrawn)
            band(row);
        // If the row after this one fits on the same page (line + 1 <= perPage), its band is drawn
        // now, one line down. Otherwise finishRow() breaks the page first, and that row draws its
        // own band at the top of the new page.
        nextBandDrawn = row + 1 < rows && line + 1 <= perPage;
        if (nextBandDrawn)
            band(row + 1, 1);
    }
    void partTitle(const QString& words, double offset)
    {
        s.setBold(true);
        s.setColor(kTitle);
        text(title + words, kLeft, lineY(offset));
        s.setBold(false);
        s.setColor(kBlack);
    }
    void headings(const QList<std::pair<QString, double>>& items)
    {
        s.setBold(true);
        s.setColor(kBlack);
        const double y = lineY(60);
        for (const auto& [t, x] : items)
            text(t, x, y);
        s.setBold(false);
    }
    void finishRow()
    {
        ++line;
        // The break is only pending, so a list that fills its last page exactly leaves no empty
        // page behind.
        if (line > perPage)
            breakPage();
    }

    void accountsPart()
    {
        partTitle(QStringLiteral(": Accounts"), 44);
        headings({{QStringLiteral("Acc #"), 50},
                  {QStringLiteral("Account"), 115},
                  {QStringLiteral("Type"), 240},
                  {QStringLiteral("Opening"), 315},
                  {QStringLiteral("Transactions"), 380},
                  {QStringLiteral("Balance"), 475}});
        nextBandDrawn = false;
        for (int r = 0; r < accounts.rowCount(); ++r) {
            bands(r, accounts.rowCount());
            const double y = lineY(kRowBase);
            // The first account row is set apart in kBase green, and its type keeps only the word
            // before the first space.
            s.setColor(r == 0 ? kBase : kBlack);
            text(accounts.cell(r, Acc::Number), 50, y);
            text(cut(accounts.cellView(r, Acc::Name), 23), 115, y);
            QStringView type = accounts.cellView(r, Acc::Type);
            if (r == 0) {
                const qsizetype space = type.indexOf(u' ');
                if (space >= 0)
                    type = type.left(space);
            }
            text(type.toString(), 240, y);
            rightAligned(accounts.cell(r, Acc::Opening), 370, y);
            rightAligned(accounts.cell(r, Acc::Total), 450, y);
            const QString balance = accounts.cell(r, Acc::Balance);
            if (balance.startsWith(u'-'))
                s.setColor(kNegative);
            rightAligned(balance, 530, y);
            s.setColor(kBlack);
            finishRow();
        }
        // Breaks the page when fewer than three lines are left after the accounts, so the
        // transactions title is not stranded at a page bottom.
        if (line + 3 > perPage)
            breakPage();
        ++line;
    }

    void transactionsPart(bool all)
    {
        // Leaves a blank line after the accounts. When the page has no room for it, the
        // transactions start on a new page instead of under a rule.
        ++line;
        if (line > perPage) {
            breakPage();
        } else if (all) {
            flush();
            s.setColor(kBlack);
            const double y = lineY(kRowBase);
            s.drawLine(kLeft, y, kRight, y);
        }
        // Together, the three lines skipped here and the ++line below put the headings below the
        // rule. Transactions drawn alone start at the top of the page.
        if (all)
            line += 3;
        else
            line = 0;
        partTitle(QStringLiteral(": Transactions"), 60);
        ++line;
        headings({{QStringLiteral("Acc #"), 50},
                  {QStringLiteral("Account"), 115},
                  {trans.heading(Trans::Date), 210},
                  {trans.heading(Trans::Description), 285},
                  {trans.heading(Trans::Invoice), 385},
                  {trans.heading(Trans::Total), 460}});
        nextBandDrawn = false;
        for (int r = 0; r < trans.rowCount(); ++r) {
            bands(r, trans.rowCount());
            const double y = lineY(kRowBase);
            s.setColor(kBlack);
            text(trans.cell(r, Trans::Number), 50, y);
            text(cut(trans.cellView(r, Trans::Account), 18), 115, y);
            text(trans.cell(r, Trans::Date), 210, y);
            text(cut(trans.cellView(r, Trans::Description), 18), 285, y);
            text(trans.cell(r, Trans::Invoice), 385, y);
            rightAligned(trans.cell(r, Trans::Total), 530, y);
            finishRow();
        }
        // The break set here is never flushed when nothing follows, so no trailing page appears.
        ++line;
        if (line > perPage)
            breakPage();
    }

    PageSurface& s;
    const ListModel& accounts;
    const ListModel& trans;
    const QString title;
    int perPage = 0;
    int line = 0;
    // Set by breakPage() and cleared by flush() when the next page is actually started.
    bool pendingPage = false;
    bool nextBandDrawn = false;
};
} // namespace

int linesPerPage(double pageHeight, int textHeight)
{
    // Clamped to 1 so the division below can never be by zero or a negative height.
    const int step = std::max(1, textHeight);
    // For example, page height 792 and text height 11 give 792 / 15 + 5 = 57.8 from this formula
    // and floor((792 − 80 − 2) / 11) = 64 from the fit, so the page holds 57 lines.
    const double byFormula = pageHeight / double(textHeight + 4) + 5;
    // The lowest row's band ends 2 points below its baseline.
    const double fitting = std::floor((pageHeight - kRowBase - (kBandHeight - kBandAbove)) / step);
    const double n = std::min(byFormula, fitting);
    // Written this way so that a NaN also yields 0.
    if (!(n > 0))
        return 0;
    // The cap keeps the conversion to int in range for huge page heights.
    return int(std::min(n, 1.0e6));
}

void draw(PageSurface& surface, const ListModel& accounts, const ListModel& trans, const QString& request,
          const QString& title)
{
    // A new Report per call, so the line, page and band state never carries over between drawings.
    Report(surface, accounts, trans, title).run(request);
}

} // namespace AccountsReport
