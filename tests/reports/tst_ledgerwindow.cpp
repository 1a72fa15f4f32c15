// The ledger summary window driven as a user would: opening, the month
// pop-up, the year field with its arrows, colours, the heading strip and
// printing to PDF.
#include "ledger/ledgerfiles.h"
#include "ledger/ledgersummary.h"
#include "app/menubar1.h"
#include "mainwindow/summarywindow.h"
#include "platform/clock.h"
#include "platform/gui/updownarrows.h"
#include "reports/ledgerwindow.h"
#include "store/listboxmanager.h"
#include "store/windowspecs.h"
#include "styletexts.h"
#include "ledgerfixture.h"
#include "shownwhole.h"
#include "testsupport.h"

#include "widgets/autobutton.h"
#include <QFontDatabase>
#include <QHeaderView>
#include <QScopeGuard>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QToolButton>

namespace {
// The name keeps its two leading spaces; the window title checked later is this name followed by "
// - Summary", so the spaces carry through to "  Books - Summary".
const QString kLedger = QStringLiteral("  Books");

// Bank; Sales (revenue, negative balance); Rent (expense); `extra` more
// sales in 2023 to fill pages; with `widestDate`, a sale on 12/28/2026,
// a date of the widest form.
SummaryWindow* openLedger(int extra = 0, bool widestDate = false)
{
    // The accounts list has seven columns and the transactions list twelve; each account row gives
    // a number, a name, a type and an opening balance, with the last three cells left empty.
    SummaryWindow* m = mainWindowWithoutLedgers();
    ListModel a(7), t(12);
    a.addRowCells({"42", "Bank", "Base Account", "1000", "", "", ""});
    a.addRowCells({"999", "Sales", "Revenue", "-500", "", "", ""});
    a.addRowCells({"999", "Rent", "Expense", "0", "", "", ""});
    // The helper passes "i-" plus the description as an extra value, so each transaction in a
    // ledger gets a distinct one as long as its description is distinct.
    const auto tr = [&](const QString& acct, const QString& date, const QString& desc, const QString& total) {
        addTransaction(t, acct, date, desc, "i-" + desc, total);
    };
    tr("Sales", "3/2/2024", "march sale", "100");
    tr("Rent", "3/1/2024", "march rent", "-40");
    tr("Rent", "5/1/2023", "old rent", "-30");
    // This date is not in month/day/year form: All Transactions still lists it, but the 2024 year
    // view leaves it out and its 5 is not in the year's deposits.
    tr("Sales", "2024-12-31", "odd date", "5");
    for (int i = 0; i < extra; ++i)
        tr("Sales", QString("7/%1/2023").arg(i % 28 + 1), "sale " + QString::number(i), "1");
    if (widestDate)
        tr("Sales", "12/28/2026", "late sale", "7");
    loadLedger(m, kLedger, a, t);
    return m;
}

// Returns null when showLedgerSummary made no window, as when no ledger is selected; the tests
// that dereference the result first open a ledger so that one exists.
ledgerWindow* openSummary(SummaryWindow* m)
{
    m->showLedgerSummary();
    return ledgerWindow::exists() ? ledgerWindow::instance() : nullptr;
}
} // namespace

class TestLedgerWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // With the clock fixed on 1 June 2024, a newly opened window fills its year field with 2024,
    // which later checks expect.
    void initTestCase()
    {
        ListboxManager::ProgramDataFolder = TestEnv::dataFolder();
        Clock::setFixed(QDateTime(QDate(2024, 6, 1), QTime(12, 0)));
    }

    // Flushing deferred deletes after close makes sure a closed window is really gone, so the next
    // test's exists() cannot see it; the seam is reset so no answer or output path carries over.
    void cleanup()
    {
        if (ledgerWindow::exists())
            ledgerWindow::instance()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TestSeam::seam().messages.clear();
        TestSeam::seam().printToPdf.clear();
        TestSeam::seam().pageSetupAnswer = nullptr;
    }

    void opensForTheSelectedLedgerOnly()
    {
        SummaryWindow* m = SummaryWindow::instance();
        // Index -1 means no ledger is selected, so the summary only reports the message and opens
        // no window.
        m->LedgerList->setListIndex(-1);
        m->showLedgerSummary();
        QVERIFY(!ledgerWindow::exists());
        QCOMPARE(TestSeam::seam().messages, QStringList{"No ledger selected."});

        // Opening through the toolbar action takes the same path a user's click would.
        openLedger()->Toolbar11->Ledger->trigger();
        QVERIFY(ledgerWindow::exists());
        ledgerWindow* w = ledgerWindow::instance();
        QVERIFY(w->isVisible() && w->isModal());
        QCOMPARE(w->windowTitle(), QString("  Books - Summary"));
        QCOMPARE(w->PopupMenu1->currentText(), QString("All Transactions"));
        QCOMPARE(w->TextField1->text(), QString("2024"));
        // Rows with an empty description are account heading and total rows; rowColours relies on
        // rows 5 and 9 holding the Sales and Rent balances.
        QCOMPARE(column(w->ledgerbox, 2),
                 QStringList({"", "", "", "march sale", "odd date", "", "", "march rent", "old rent", ""}));
        QVERIFY(w->ledgerbox->cellBold(0, 0) && w->ledgerbox->cellBold(2, 1) && w->ledgerbox->cellBold(5, 6));
        // StaticText2 is the empty-list label; it is shown only when the list has no rows, as the
        // empty-ledger and February cases check.
        QVERIFY(!w->StaticText2->isVisible());
    }

    void boundsComeFromTheDesignTitleAndAreNotKept()
    {
        auto& specs = smartWindowsGlobals::windowSpecs();
        // The spec is added under the design title, not the ledger's window title; the window
        // takes its bounds from it, and moving the window is not saved back under either title.
        specs.prepend(windowSpecsClass{"Ledger Summary", 40, 50, 700, 480});
        ledgerWindow* w = openSummary(openLedger());
        QCOMPARE(w->geometry(), QRect(40, 50, 700, 480));
        w->setGeometry(100, 120, 650, 400);
        w->close();
        QVERIFY(!smartWindowsGlobals::find("  Books - Summary"));
        QCOMPARE(smartWindowsGlobals::find("Ledger Summary")->theLeft, 40);
        w = openSummary(SummaryWindow::instance());
        QCOMPARE(w->geometry(), QRect(40, 50, 700, 480));
    }

    void ledgerWithoutAccountsOpensEmpty()
    {
        SummaryWindow* m = SummaryWindow::instance();
        m->LedgerList->setListIndex(-1);
        m->LedgerList->deleteAllRows();
        ListModel none(7);
        // Saving empty account and transaction files under the ledger's name gives a ledger that
        // loads with no rows; Show Year then leaves it empty as well.
        ListboxManager::saveListBox(none, LedgerFiles::accountFile("  Bare"));
        ListboxManager::saveListBox(none, LedgerFiles::transFile("  Bare"));
        m->LedgerList->addRow("  Bare");
        m->LedgerList->setListIndex(0);
        ledgerWindow* w = openSummary(m);
        QVERIFY(w);
        QCOMPARE(w->ledgerbox->rowCount(), 0);
        QVERIFY(w->StaticText2->isVisible());
        QTest::mouseClick(w->PushButton2, Qt::LeftButton);
        QCOMPARE(w->ledgerbox->rowCount(), 0);
    }

    void monthAndYearViews()
    {
        ledgerWindow* w = openSummary(openLedger());
        w->PopupMenu1->setCurrentIndex(5); // May: any year
        QCOMPARE(column(w->ledgerbox, 2), QStringList({"", "", "", "", "", "old rent", ""}));

        w->PopupMenu1->setCurrentIndex(2); // February: nothing
        QCOMPARE(w->ledgerbox->rowCount(), 0);
        QVERIFY(w->StaticText2->isVisible());

        // Show Year for 2024: the date that does not read is left out and
        // the totals are still written.
        QTest::mouseClick(w->PushButton2, Qt::LeftButton);
        QCOMPARE(w->PushButton2->text(), QString("Show All"));
        QVERIFY(!w->TextField1->isEnabled() && !w->UpDownArrows1->isEnabled());
        QVERIFY(!w->StaticText2->isVisible());
        QCOMPARE(column(w->ledgerbox, 2), QStringList({"", "", "", "march sale", "", "", "march rent", ""}));
        // The year totals come from 2024's month/day/year transactions only: rent -40 and sale
        // 100, and not 105, because "2024-12-31" was left out.
        QCOMPARE(w->ledgerbox->cell(0, LedgerSummary::Withdrawal), QString("-40.00"));
        QCOMPARE(w->ledgerbox->cell(0, LedgerSummary::Deposit), QString("100.00"));

        // A month chosen in the year view rebuilds at once; the year view's
        // caption and disabled field stay until Show All.
        w->PopupMenu1->setCurrentIndex(3);
        // March 2024 inside the year view gives 8 rows, against the 10 of All Transactions, which
        // also held old rent and odd date.
        QCOMPARE(w->ledgerbox->rowCount(), 8);
        QCOMPARE(w->PushButton2->text(), QString("Show All"));
        QTest::mouseClick(w->PushButton2, Qt::LeftButton);
        QCOMPARE(w->PushButton2->text(), QString("Show Year"));
        QVERIFY(w->TextField1->isEnabled() && w->UpDownArrows1->isEnabled());
        QCOMPARE(w->ledgerbox->cell(3, 2), QString("march sale"));

        // A year without transactions: empty list, label, still "Show Year".
        w->TextField1->setText("1999");
        QTest::mouseClick(w->PushButton2, Qt::LeftButton);
        QCOMPARE(w->ledgerbox->rowCount(), 0);
        QVERIFY(w->StaticText2->isVisible());
        QCOMPARE(w->PushButton2->text(), QString("Show Year"));
    }

    void arrowsStepTheYearWithoutRebuilding()
    {
        ledgerWindow* w = openSummary(openLedger());
        const int rows = w->ledgerbox->rowCount();
        // The trailing "x" does not stop the arrow: stepping starts from 2010, and both the field
        // and theYear become 2011.
        w->TextField1->setText("2010x");
        QTest::mouseClick(w->UpDownArrows1->upButton(), Qt::LeftButton);
        QCOMPARE(w->TextField1->text(), QString("2011"));
        QCOMPARE(w->theYear, 2011);
        // At the largest int the up arrow leaves the text as it is instead of wrapping past the
        // limit.
        w->TextField1->setText("2147483647");
        QTest::mouseClick(w->UpDownArrows1->upButton(), Qt::LeftButton);
        QCOMPARE(w->TextField1->text(), QString("2147483647"));
        w->TextField1->setText("2024");
        QTest::mouseClick(w->UpDownArrows1->downButton(), Qt::LeftButton);
        QCOMPARE(w->TextField1->text(), QString("2023"));
        // The arrows only change the year; the list stays as it was until Show Year rebuilds it
        // for 2023, when old rent appears.
        QCOMPARE(w->ledgerbox->rowCount(), rows);
        QTest::mouseClick(w->PushButton2, Qt::LeftButton);
        QCOMPARE(w->ledgerbox->cell(5, 2), QString("old rent"));
    }

    void rowColours()
    {
        ledgerWindow* w = openSummary(openLedger());
        // Row 0 green even with a minus in its balance.
        w->ledgerbox->setCell(0, LedgerSummary::Balance, "-1.00 ");
        // Row 0's green wins over the rule for minus signs that the later rows show.
        QCOMPARE(w->rowTextColor(0), QColor(0, 128, 64));
        // Sales closes negative but is a revenue account: the list's colour.
        QCOMPARE(w->ledgerbox->cell(5, LedgerSummary::Type), QString("Revenue"));
        QVERIFY(w->ledgerbox->cell(5, LedgerSummary::Balance).startsWith("-"));
        QVERIFY(!w->rowTextColor(5).isValid());
        // Rent closes negative: red; so does a minus anywhere in the cell.
        QCOMPARE(w->rowTextColor(9), QColor(255, 0, 0));
        w->ledgerbox->setCell(5, LedgerSummary::Type, "");
        QCOMPARE(w->rowTextColor(5), QColor(255, 0, 0));
        w->ledgerbox->setCell(2, LedgerSummary::Balance, "1-2");
        QCOMPARE(w->rowTextColor(2), QColor(255, 0, 0));
    }

    void longestDateFitsItsColumnUncut()
    {
        // A date of the widest form, measured as the list draws it in the
        // font in use.
        ledgerWindow* w = openSummary(openLedger(0, true));
        // Waiting for the window to be exposed and then a short time lets the list lay out its
        // columns before the date cell is measured.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTest::qWait(50);
        const ListView* list = w->ledgerbox;
        int row = -1;
        // The loop ends once a row matches, since row is no longer below zero.
        for (int r = 0; r < list->rowCount() && row < 0; ++r)
            row = list->cell(r, LedgerSummary::Date).trimmed() == QLatin1String("12/28/2026") ? r : -1;
        QVERIFY(row >= 0);
        // On failure the message gives column 0's width, which helps tell how far the date
        // overran.
        QVERIFY2(cellShownWhole(list, row, LedgerSummary::Date), qPrintable(QString::number(list->columnWidth(0))));
        // The design's 11 points, on screen as in print.
        QCOMPARE(list->font().pointSize(), 11);
    }

    void headingsShowWholeOrShortenedInTheirColumns_data()
    {
        QTest::addColumn<QString>("family");
        for (const char* family : {"DejaVu Sans", "Noto Sans"})
            QTest::addRow("%s 12pt", family) << QString::fromLatin1(family);
    }

    // A heading with room in its column is drawn whole; one without is
    // shortened with "…", never cut at the column's edge.
    void headingsShowWholeOrShortenedInTheirColumns()
    {
        QFETCH(QString, family);
        if (!QFontDatabase::hasFamily(family))
            QSKIP("the font family is not installed");
        const QFont before = QApplication::font();
        // The guard puts the application font back even when a check ends the test early.
        const auto restore = qScopeGuard([&] { QApplication::setFont(before); });
        QFont desktop(family);
        desktop.setPointSize(12);
        QApplication::setFont(desktop);
        // Amounts of billions: the amount columns take the room they need
        // and the name and description columns give way.
        SummaryWindow* m = mainWindowWithoutLedgers();
        ListModel a(7), t(12);
        // Balances in the billions widen the amount columns, leaving the name and description
        // columns too narrow for their headings.
        a.addRowCells({"42", "Bank", "Base Account", "-1234567890.12", "", "", ""});
        a.addRowCells({"999", "Sales", "Revenue", "-7654321098.00", "", "", ""});
        addTransaction(t, "Sales", "12/28/2023", "big sale", "i-1", "-2345678901.23");
        loadLedger(m, kLedger, a, t);
        ledgerWindow* w = openSummary(m);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QHeaderView* header = w->ledgerbox->header();
        // StyleTexts records each heading text the style draws on the header; grab() forces a
        // paint and take() returns what was recorded, which must be one text per column.
        auto* drawn = new StyleTexts(header);
        header->grab();
        const QList<StyleTexts::Text> texts = drawn->take();
        QCOMPARE(texts.size(), LedgerSummary::kColumns);
        int shortened = 0;
        for (int c = 0; c < texts.size(); ++c) {
            const QString heading = w->ledgerbox->heading(c);
            QVERIFY2(StyleTexts::unlikeWholeOrShortened(texts[c], heading).isEmpty(),
                     qPrintable(StyleTexts::unlikeWholeOrShortened(texts[c], heading)));
            // Adding the bool counts the headings drawn differently from their full text, that is,
            // shortened ones.
            shortened += texts[c].text != heading;
        }
        // Without at least one shortened heading the loop would check only whole headings and
        // prove nothing about shortening.
        QVERIFY2(shortened > 0, "every heading has room: the case shows nothing");
    }

    void headingPressesNeverReachTheList()
    {
        ledgerWindow* w = openSummary(openLedger());
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QStringList before = column(w->ledgerbox, 2);
        QHeaderView* header = w->ledgerbox->header();
        QSignalSpy pressed(w->ledgerbox, &ListView::headerPressed);
        // Seven columns, clicked five pixels inside each column's left edge, halfway down the
        // header.
        for (int c = 0; c < 7; ++c) {
            const QPoint inHeader(header->sectionViewportPosition(c) + 5, header->height() / 2);
            const QPoint inWindow = header->mapTo(w, inHeader);
            QWidget* hit = w->childAt(inWindow);
            // Each point over the header hits Canvas2, so the click goes to it; this is why
            // headerPressed never fires and the rows keep their order.
            QCOMPARE(hit, w->Canvas2);
            QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(w, inWindow));
        }
        QCOMPARE(pressed.count(), 0);
        QCOMPARE(column(w->ledgerbox, 2), before);
    }

    // The summary holds every other window, the main window's menu bar too:
    // File > Print... is chosen from the menus the summary shows itself.
    void filePrintIsChosenFromTheMenusWhileTheSummaryIsInFront()
    {
        ledgerWindow* w = openSummary(openLedger());
        QVERIFY(QTest::qWaitForWindowActive(w));
        const QString pdf = TestEnv::home() + "/menu.pdf";
        QFile::remove(pdf);
        // Page setup is answered yes, and the print is written to this PDF file rather than sent
        // through a print dialog.
        TestSeam::seam().pageSetupAnswer = [](QPageLayout&) { return true; };
        TestSeam::seam().printToPdf = pdf;

        auto* bar = w->findChild<QMenuBar*>();
        QVERIFY(bar && bar->isVisible());
        QAction* file = MenuBar1::instance().action("FileMenu");
        QVERIFY(bar->actions().contains(file));
        QVERIFY(!bar->geometry().intersects(w->PopupMenu1->geometry())); // above the designed controls
        // Clicks go through the windows, as the user's do, so modality applies.
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, bar->mapTo(w, bar->actionGeometry(file).center()));
        QMenu* menu = file->menu();
        QTRY_VERIFY(menu->isVisible());
        QAction* print = MenuBar1::FilePrint();
        QVERIFY(print->isEnabled());
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(print).center());
        // Printing can finish after the click returns, so the check is repeated until the PDF text
        // holds a transaction.
        QTRY_VERIFY(pdfText(pdf).contains("march sale"));
    }

    void escapeLeavesTheSummaryOpen()
    {
        ledgerWindow* w = openSummary(openLedger());
        w->ledgerbox->setFocus();
        // A key click on the focused list is the Escape a user would press; processEvents lets any
        // close it posted run before the check.
        QTest::keyClick(w->ledgerbox, Qt::Key_Escape);
        QCoreApplication::processEvents();
        QVERIFY(ledgerWindow::exists());
        QVERIFY(w->isVisible());
    }

    void printsEveryRowWithTheHeadingsOnEachPage()
    {
        // With 150 extra sales the list is long enough to need at least three Letter pages.
        ledgerWindow* w = openSummary(openLedger(150));
        auto& seam = TestSeam::seam();
        seam.pageSetupAnswer = [](QPageLayout& l) {
            // The margins are 36 points, half an inch, on each side of a portrait Letter page.
            l = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(36, 36, 36, 36));
            return true;
        };
        const QString pdf = TestEnv::home() + "/summary.pdf";
        seam.printToPdf = pdf;
        QTest::mouseClick(w->Canvas1, Qt::LeftButton);
        const QString text = pdfText(pdf);
        // pdfText separates pages with a form feed, so splitting on it gives one string per page.
        const QStringList pages = text.split('\f', Qt::SkipEmptyParts);
        QVERIFY2(pages.size() >= 3, qPrintable(text.left(400)));
        for (const QString& page : pages) {
            if (page.trimmed().isEmpty())
                continue;
            QVERIFY2(page.contains("Withdrawal") && page.contains("Balance"), qPrintable(page.left(200)));
            QVERIFY(page.contains("sale ")); // no page with headings only
        }
        // Samples rows 0, 37, 74, 111 and 148; the trailing space keeps "sale 14" from matching
        // inside "sale 148".
        for (int i = 0; i < 150; i += 37)
            QVERIFY(text.contains("sale " + QString::number(i) + " "));
        QVERIFY(text.contains("old rent"));

        // File > Print... is enabled while the window is in front and prints the same.
        MenuBar1::instance().refreshEnabling(w);
        QVERIFY(MenuBar1::FilePrint()->isEnabled());
        QFile::remove(pdf);
        QVERIFY(MenuBar1::instance().choose("FilePrint", w));
        // The menu path must give exactly the same text as clicking Canvas1, so both print the
        // same rows and pages.
        QCOMPARE(pdfText(pdf), text);

        // Opened again: a fresh window back at its first state.
        w->PopupMenu1->setCurrentIndex(4);
        w->close();
        QVERIFY(!ledgerWindow::exists());
        w = openSummary(SummaryWindow::instance());
        QCOMPARE(w->PopupMenu1->currentIndex(), 0);
        QCOMPARE(w->PushButton2->text(), QString("Show Year"));
    }
};

CW_TEST_MAIN(TestLedgerWindow)
#include "tst_ledgerwindow.moc"
