// Page layout of the list printer, checked on a recording surface with
// fixed metrics (10 points: ascent 8, line 12, 5 points a character).
#include "platform/gui/listview.h"
#include "platform/gui/pagesurface.h"
#include "reports/listboxprinter.h"
#include "testsupport.h"

#include <QHeaderView>

namespace {
using Op = RecordingSurface::Op;

// Three columns of 100, 50 and 150 on screen; column 1 right-aligned.
struct Fixture {
    ListView list{3};
    Fixture(int rows)
    {
        list.list()->setHeadings({"A", "Amount", "A heading far wider than its column, which wraps it onto two lines"});
        QFont f = list.font();
        f.setPointSize(10);
        list.setFont(f);
        list.setColumnAlignment(1, Qt::AlignRight);
        list.resize(400, 300);
        list.show();
        list.header()->resizeSection(0, 100);
        list.header()->resizeSection(1, 50);
        list.header()->resizeSection(2, 150);
        for (int r = 0; r < rows; ++r)
            list.list()->addRowCells({"row" + QString::number(r), "1.00", ""});
    }
};

QList<Op> ops(const RecordingSurface& s, const QString& verb, int page = 0)
{
    QList<Op> out;
    for (const Op& op : s.ops)
        if (op.verb == verb && (page == 0 || op.page == page))
            out.append(op);
    return out;
}
const Op* text(const RecordingSurface& s, const QString& t)
{
    for (const Op& op : s.ops)
        if (op.verb == "text" && op.text == t)
            return &op;
    return nullptr;
}
} // namespace

class TestListboxPrinter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void gridGeometryWithFitToPage()
    {
        Fixture fx(2);
        RecordingSurface page(540, 400); // scale 540 / 300 = 1.8: widths 180, 90, 270
        ListboxPrinter().printTo(page, &fx.list, true);
        QCOMPARE(page.pages, 1);

        // Headings: baseline at the ascent, centred when narrower, else 3 in.
        QCOMPARE(text(page, "A")->y, 8.0);
        QCOMPARE(text(page, "A")->x, 87.0);
        QCOMPARE(text(page, "A heading far wider than its column, which wraps it onto two lines")->x, 273.0);
        QVERIFY(!text(page, "Amount")->bold);
        // The rule under the band (the wrapped heading is two lines high).
        const Op rule = ops(page, "line").first();
        QCOMPARE(rule.y, 24.0);
        QCOMPARE(rule.w, 540.0);
        QCOMPARE(rule.color, QColor(221, 221, 221));

        // Rows: 3 below the rule, then 2 below the tallest cell.
        QCOMPARE(text(page, "row0")->y, 27.0 + 8);
        QCOMPARE(text(page, "row0")->x, 3.0);
        QCOMPARE(text(page, "row1")->y, 27.0 + 14 + 8);
        // Right-aligned text ends at its column's right edge.
        const Op amount = ops(page, "text").at(4);
        QCOMPARE(amount.text, QString("1.00"));
        QCOMPARE(amount.x + 20, 270.0);
        // Even rows shaded in every column, odd rows not.
        const QList<Op> rects = ops(page, "rect");
        QCOMPARE(rects.size(), 3);
        for (const Op& r : rects) {
            QCOMPARE(r.y, 27.0);
            QCOMPARE(r.color, QColor(245, 245, 245));
        }
        QCOMPARE(rects.last().x + rects.last().w, 540.0); // the last column ends at the page's width
        // Column lines at each left edge over the whole page, after the rows.
        const QList<Op> lines = ops(page, "line").mid(1);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0].x, 0.0);
        QCOMPARE(lines[1].x, 180.0);
        QCOMPARE(lines[2].x, 270.0);
        QCOMPARE(lines[2].h, 400.0);
        // Cell text prints black whatever the screen shows.
        for (const Op& t : ops(page, "text"))
            QCOMPARE(t.color, QColor(Qt::black));
    }

    void withoutFitToPageColumnsKeepTheirScreenWidths()
    {
        Fixture fx(1);
        RecordingSurface page(540, 400);
        ListboxPrinter().printTo(page, &fx.list, false);
        const QList<Op> lines = ops(page, "line").mid(1);
        QCOMPARE(lines[1].x, 100.0);
        QCOMPARE(lines[2].x, 150.0);
    }

    void rowsNeverRunPastThePageAndNoPageHoldsOnlyHeadings()
    {
        // Page of 151: headings band 24, first row at 27, rows 14 apart:
        // the 9th row (at 139) ends exactly at the page's bottom.
        Fixture fx(9);
        RecordingSurface exact(540, 151);
        ListboxPrinter().printTo(exact, &fx.list, true);
        QCOMPARE(exact.pages, 1); // the last row fills the page: no headings-only page

        // A tall (wrapped) row near the bottom moves whole to the next page.
        Fixture tall(8);
        tall.list.setCell(7, 2, QString(120, 'w')); // three lines in 270 points
        RecordingSurface page(540, 150);
        ListboxPrinter().printTo(page, &tall.list, true);
        QCOMPARE(page.pages, 2);
        for (const Op& r : ops(page, "rect"))
            QVERIFY2(r.y + r.h <= 150, qPrintable(QString::number(r.y + r.h)));
        QCOMPARE(text(page, "row7")->page, 2);
        QCOMPARE(text(page, "row7")->y, 27.0 + 8);
        // Headings and column lines on the new page too; shading follows the
        // list's row number (row 7 is odd: not shaded).
        QVERIFY(std::any_of(page.ops.begin(), page.ops.end(),
                            [](const Op& o) { return o.page == 2 && o.text == "Amount"; }));
        QCOMPARE(ops(page, "rect", 2).size(), 0);
        QCOMPARE(ops(page, "line", 1).size(), 4);
        QCOMPARE(ops(page, "line", 2).size(), 4);
    }

    void headingsPrintPlainAfterABoldCell()
    {
        Fixture fx(10);
        fx.list.setCellBold(8, 0, true); // the last row of page one
        RecordingSurface page(540, 150);
        ListboxPrinter().printTo(page, &fx.list, true);
        QCOMPARE(page.pages, 2);
        QVERIFY(text(page, "row8")->bold);
        for (const Op& o : ops(page, "text", 2)) {
            if (o.text == "A" || o.text == "Amount")
                QVERIFY(!o.bold);
        }
    }

    void emptyListPrintsHeadingsAndLines()
    {
        Fixture fx(0);
        RecordingSurface page(540, 400);
        ListboxPrinter().printTo(page, &fx.list, true);
        QCOMPARE(page.pages, 1);
        QCOMPARE(page.texts().size(), 3);
        QCOMPARE(ops(page, "line").size(), 4);
    }

    void cancellingEitherDialogPrintsNothing()
    {
        Fixture fx(1);
        auto& seam = TestSeam::seam();
        const QString pdf = TestEnv::home() + "/cancel.pdf";
        seam.printToPdf = pdf;
        seam.pageSetupAnswer = nullptr; // page setup cancelled
        ListboxPrinter().print(&fx.list, true);
        QVERIFY(!QFile::exists(pdf));
        seam.pageSetupAnswer = [](QPageLayout&) { return true; };
        seam.printToPdf.clear(); // print dialog cancelled
        ListboxPrinter().print(&fx.list, true);
        QVERIFY(!QFile::exists(pdf));
    }
};

CW_TEST_MAIN(TestListboxPrinter)
#include "tst_listboxprinter.moc"
