// The per-account window driven as a user would: opening, the date range,
// add, edit and delete (the list and balance against the ledger files), the
// printout (on paper and on a recording surface).
#include "app/globals.h"
#include "editors/transactionwindow.h"
#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "platform/amounts.h"
#include "platform/clock.h"
#include "platform/textcase.h"
#include "mainwindow/summarywindow.h"
#include "platform/gui/datecontrol.h"
#include "platform/gui/pagesurface.h"
#include "reports/indaccprintout.h"
#include "reports/indaccwindow.h"
#include "store/listboxmanager.h"
#include "ledgerfixture.h"
#include "testsupport.h"

#include "widgets/autobutton.h"
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>

namespace {
// The leading spaces are part of the ledger's name and reach every file name built from it through
// LedgerFiles.
const QString kLedger = QStringLiteral("  Test");

// The open result is not checked: a file that cannot be opened reads as an empty array.
QByteArray readFile(const QString& name)
{
    QFile f(ListboxManager::ProgramDataFolder + "/" + name);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Opens a fresh ledger in the main window: Bank, Sales (revenue), Rent
// (expense); Rent's transactions are main rows 1, 3 and 4.
SummaryWindow* openLedger()
{
    // The models get 7 account and 12 transaction columns.
    SummaryWindow* m = mainWindowWithoutLedgers();
    ListModel a(7), t(12);
    a.addRowCells({"1", "Bank", "Base Account", "1000", "", "", ""});
    a.addRowCells({"999", "Sales", "Revenue", "0", "", "", ""});
    a.addRowCells({"999", "Rent", "Expense", "100", "", "", ""});
    const auto tr = [&](const QString& acct, const QString& date, const QString& desc, const QString& total) {
        addTransaction(t, acct, date, desc, "inv-" + desc, total, "memo " + desc);
    };
    // Transaction rows in order are 0 s1 Sales, 1 r1 Rent, 2 s2 Sales, 3 r2 "rent" and 4 r3 Rent.
    // Rent's balance is 100 − 40 − 12.5 − 7 = 40.50, and Sales' is 0 + 500 + 20 = 520.
    tr("Sales", "3/1/2011", "s1", "500");
    tr("Rent", "3/5/2011", "r1", "-40");
    tr("Sales", "3/9/2011", "s2", "20");
    // The lower-case account name still counts as Rent: the window lists this row as transaction
    // 3.
    tr("rent", "3/7/2011", "r2", "-12.5");
    tr("Rent", "4/1/2011", "r3", "-7");
    loadLedger(m, kLedger, a, t);
    return m;
}

// Account row 2 is Rent. A null return means no window was opened, and a test that dereferences it
// fails at that point.
indAccWindow* openRent(SummaryWindow* m)
{
    m->accountsBox->setListIndex(2);
    m->showAccountTransactions();
    return indAccWindow::exists() ? indAccWindow::instance() : nullptr;
}

void click(QWidget* b)
{
    QTest::mouseClick(b, Qt::LeftButton);
}

// A transaction as the window and the files can both tell it: the
// transaction row it is, date, description, invoice and total.
QString rowText(const QString& index, const ListModel& l, int r)
{
    // The total is parsed and reformatted, so a window cell with its display space and a stored
    // value without it produce the same text.
    return QStringList{index, l.cell(r, Trans::Date), l.cell(r, Trans::Description), l.cell(r, Trans::Invoice),
                       Amounts::formatLong(Amounts::leadingNumber(l.cellView(r, Trans::Total)))}
        .join(" | ");
}

// The window lists what the transactions file holds for its account, in
// file order, each row naming its transaction, and shows the balance that
// the accounts file holds for it.
void expectWindowMatchesFiles(const indAccWindow* w)
{
    // The files are reloaded from disk rather than read from the open models, so this also checks
    // what was saved.
    ListModel accounts(Acc::kColumns), trans(Trans::kColumns);
    QVERIFY(!ListboxManager::loadListBox(accounts, LedgerFiles::accountFile(kLedger)).failed());
    QVERIFY(!ListboxManager::loadListBox(trans, LedgerFiles::transFile(kLedger)).failed());
    QStringList stored, shown;
    for (int i = 0; i < trans.rowCount(); ++i) {
        // A transaction's file row number is its index, and each window row's IndAcc::kTransIndex
        // cell must name the same one, in the same order.
        if (ci::equals(trans.cellView(i, Trans::Account), w->accNum))
            stored.append(rowText(QString::number(i), trans, i));
    }
    const ListModel& list = *w->ListBox1->list();
    for (int r = 0; r < list.rowCount(); ++r)
        shown.append(rowText(list.cell(r, IndAcc::kTransIndex), list, r));
    QCOMPARE(shown, stored);
    QString balance;
    for (int a = 0; a < accounts.rowCount(); ++a) {
        if (ci::equals(accounts.cellView(a, Acc::Name), w->accNum))
            balance = accounts.cell(a, Acc::Balance).trimmed();
    }
    // An empty balance means no account row matched, which fails here rather than comparing two
    // empty texts.
    QVERIFY(!balance.isEmpty());
    QCOMPARE(w->Label3->text().trimmed(), balance);
}
} // namespace

class TestIndAccWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        ListboxManager::ProgramDataFolder = TestEnv::dataFolder();
        // Today is fixed at noon on 6/15/2011, so which repeating transactions fall due does not
        // depend on the real date.
        Clock::setFixed(QDateTime(QDate(2011, 6, 15), QTime(12, 0)));
    }

    void cleanup()
    {
        // An editor left open by a failed test is closed first, because it was opened from the
        // account window that is closed next.
        if (TransactionWindow::exists())
            TransactionWindow::instance()->PushButton2->click();
        if (indAccWindow::exists())
            indAccWindow::instance()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Only these seam lists are cleared, so every test here relies on them starting empty.
        TestSeam::seam().messages.clear();
        TestSeam::seam().askAnswers.clear();
        TestSeam::seam().printToPdf.clear();
    }

    void escapeLeavesTheWindowOpen()
    {
        indAccWindow* w = openRent(openLedger());
        QTest::keyClick(w->ListBox1, Qt::Key_Escape);
        // Events are processed so that a close posted by the key press would have taken effect
        // before the check.
        QCoreApplication::processEvents();
        QVERIFY(indAccWindow::exists() && w->isVisible());
    }

    void openerShowsTheAccountsTransactionsAndBalance()
    {
        SummaryWindow* m = openLedger();
        // Account row 0 is Bank. Asking for its transactions shows "No account selected" and opens
        // no window.
        m->accountsBox->setListIndex(0);
        m->showAccountTransactions();
        QVERIFY(!indAccWindow::exists());
        QCOMPARE(TestSeam::seam().messages, QStringList{"No account selected"});

        indAccWindow* w = openRent(m);
        QVERIFY(w && w->isVisible());
        QVERIFY(w->isModal());
        QCOMPARE(w->accNum, QString("Rent"));
        QCOMPARE(w->StaticText3->text(), QString("Rent"));
        // Column 8 holds IndAcc::kTransIndex. Rows 1, 3 and 4 include the "rent" row.
        QCOMPARE(column(w->ListBox1, 8), QStringList({"1", "3", "4"}));
        QCOMPARE(column(w->ListBox1, Trans::Total), QStringList({"-40.00 ", "-12.50 ", "-7.00 "}));
        QCOMPARE(w->ListBox1->cell(1, Trans::Memo), QString("memo r2"));
        QCOMPARE(w->Label3->text(), m->accountsBox->cell(2, Acc::Balance));
        QCOMPARE(w->Label3->text(), QString("40.50 "));
        QCOMPARE(Globals::gfrontIndAccWindow.data(), static_cast<QWidget*>(w));

        // OK closes; the next opening meets a fresh window.
        w->DateControl1->setDateValue(QDate(2020, 1, 1));
        // BevelButton1 closes the window. The reopened one starts From at 3/5/2011, Rent's
        // earliest transaction date, rather than the 2020 set before closing.
        click(w->BevelButton1);
        QVERIFY(!indAccWindow::exists());
        indAccWindow* again = openRent(m);
        QCOMPARE(again->DateControl1->DateValue(), QDate(2011, 3, 5));
        QCOMPARE(again->ListBox1->rowCount(), 3);
    }

    void toolbarItemAndDoubleClickOpenTheSelectedAccount()
    {
        SummaryWindow* m = openLedger();
        m->accountsBox->setListIndex(2);
        m->Toolbar11->Transactions->trigger();
        QVERIFY(indAccWindow::exists());
        QCOMPARE(indAccWindow::instance()->accNum, QString("Rent"));
        indAccWindow::instance()->close();

        // The accounts list must be on screen before visualRect gives a real point to click.
        QVERIFY(QTest::qWaitForWindowExposed(m));
        QWidget* vp = m->accountsBox->viewport();
        const QPoint sales = m->accountsBox->visualRect(m->accountsBox->list()->index(1, 1)).center();
        // The single click selects Sales (account row 1) before the double click, whose window
        // then lists Sales' transactions 0 and 2.
        QTest::mouseClick(vp, Qt::LeftButton, {}, sales);
        QTest::mouseDClick(vp, Qt::LeftButton, {}, sales);
        QVERIFY(indAccWindow::exists());
        QCOMPARE(indAccWindow::instance()->StaticText3->text(), QString("Sales"));
        QCOMPARE(column(indAccWindow::instance()->ListBox1, 8), QStringList({"0", "2"}));
    }

    void applyNarrowsToBothEndDaysAndShowAllRestores()
    {
        SummaryWindow* m = openLedger();
        indAccWindow* w = openRent(m);
        w->DateControl1->setDateValue(QDate(2011, 3, 5));
        w->DateControl2->setDateValue(QDate(2011, 3, 7));
        // Both end days are included: r1 on 3/5 and r2 on 3/7 stay, and r3 on 4/1 goes. The label
        // then shows the sum of the listed rows, −40 + −12.5 = −52.5, in a different form from the
        // balance.
        click(w->BevelButton2);
        QCOMPARE(column(w->ListBox1, 8), QStringList({"1", "3"}));
        QCOMPARE(w->Label3->text(), QString("-52.5"));
        // Add, delete and edit (Canvas1 to Canvas3) are turned off while rows are hidden. Printing
        // (Canvas4) stays on.
        QVERIFY(!w->Canvas1->isEnabled() && !w->Canvas2->isEnabled() && !w->Canvas3->isEnabled());
        QVERIFY(w->Canvas4->isEnabled());

        // BevelButton3 lists every row again and shows the balance again, but leaves the To date
        // as it was.
        click(w->BevelButton3);
        QCOMPARE(column(w->ListBox1, 8), QStringList({"1", "3", "4"}));
        QCOMPARE(w->Label3->text(), QString("40.50 "));
        QVERIFY(w->Canvas1->isEnabled() && w->Canvas2->isEnabled() && w->Canvas3->isEnabled());
        QCOMPARE(w->DateControl2->DateValue(), QDate(2011, 3, 7));

        // A range that removes nothing sums and leaves the buttons alone.
        w->DateControl1->setDateValue(QDate(2011, 1, 1));
        // The whole year keeps all three rows. The label still shows their sum, −40 − 12.5 − 7 =
        // −59.5, and Canvas2 stays on because nothing was removed.
        w->DateControl2->setDateValue(QDate(2011, 12, 31));
        click(w->BevelButton2);
        QCOMPARE(w->ListBox1->rowCount(), 3);
        QCOMPARE(w->Label3->text(), QString("-59.5"));
        QVERIFY(w->Canvas2->isEnabled());
    }

    // The wheel resting on the From or To field, as when the user scrolls,
    // changes no date and takes no focus: the range applied lists what it
    // listed. In the field the user is in, it steps the part the cursor
    // stands in: the day, not the month.
    void theWheelStepsOnlyTheFieldTheUserIsInWhereTheCursorIs()
    {
        indAccWindow* w = openRent(openLedger());
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->DateControl1->setDateValue(QDate(2011, 3, 5));
        w->DateControl2->setDateValue(QDate(2011, 3, 6));
        w->ListBox1->setFocus();
        // One wheel notch down over From and one up over To, with the focus in the list.
        for (const auto& [field, angle] : {std::pair{w->DateControl1, -120}, std::pair{w->DateControl2, 120}}) {
            QVERIFY(turnWheelOver(field->findChild<QLineEdit*>(), angle));
            QVERIFY(w->ListBox1->hasFocus());
        }
        QCOMPARE(w->DateControl1->DateValue(), QDate(2011, 3, 5));
        QCOMPARE(w->DateControl2->DateValue(), QDate(2011, 3, 6));
        click(w->BevelButton2);
        // The dates are unchanged, so 3/5 to 3/6 lists only r1.
        QCOMPARE(column(w->ListBox1, 8), QStringList({"1"}));

        // The cursor put in To's day by a click, the wheel moves the day.
        auto* text = w->DateControl2->findChild<QLineEdit*>();
        // The cursor sits after the "6" of "3/6/2011", inside the day part.
        text->setCursorPosition(3); // "3/6|/2011"
        const QPoint day = text->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QTest::mouseClick(text, Qt::LeftButton, {}, day);
        QVERIFY(w->DateControl2->hasFocus());
        QVERIFY(turnWheelOver(text, 120));
        // One notch up moves To's day from 6 to 7. From is untouched.
        QCOMPARE(w->DateControl2->DateValue(), QDate(2011, 3, 7));
        QCOMPARE(w->DateControl1->DateValue(), QDate(2011, 3, 5));
        click(w->BevelButton3); // the whole list again, then the new range
        click(w->BevelButton2);
        QCOMPARE(column(w->ListBox1, 8), QStringList({"1", "3"}));
    }

    void deleteRemovesTheTransactionEverywhereAndSaves()
    {
        SummaryWindow* m = openLedger();
        indAccWindow* w = openRent(m);
        auto& seam = TestSeam::seam();

        // Nothing is selected yet, so this only shows the message.
        click(w->Canvas2);
        QCOMPARE(seam.messages, QStringList{"No transaction selected."});

        w->ListBox1->setListIndex(0);
        seam.askAnswers.enqueue("Cancel");
        click(w->Canvas2);
        // One row at a time: the question counts none.
        QCOMPARE(seam.shown.last(), QStringLiteral("Are you sure you want to delete the selected transaction(s)?"));
        // Answering Cancel leaves all 5 transactions and all 3 listed rows.
        QCOMPARE(m->transBox->rowCount(), 5);
        QCOMPARE(w->ListBox1->rowCount(), 3);

        seam.askAnswers.enqueue("Delete");
        click(w->Canvas2);
        // The delete removes main row 1, so r2 and r3 move up to rows 2 and 3, and the list's
        // indexes follow. Rent's balance becomes 100 − 12.5 − 7 = 80.50.
        QCOMPARE(m->transBox->rowCount(), 4);
        QCOMPARE(column(w->ListBox1, 8), QStringList({"2", "3"}));
        QCOMPARE(m->transBox->cell(2, Trans::Description), QString("r2"));
        QCOMPARE(w->Label3->text(), QString("80.50 "));
        // Both files are saved with the change.
        QVERIFY(!readFile(LedgerFiles::transFile(kLedger)).contains("r1@#@"));
        QVERIFY(readFile(LedgerFiles::accountFile(kLedger)).contains("80.50@#@"));
    }

    void addBooksOnTheWindowsAccount()
    {
        SummaryWindow* m = openLedger();
        indAccWindow* w = openRent(m);
        // Canvas1 opens the editor with the account fixed to Rent. The expense button is preset,
        // and OK stays off until something is entered.
        click(w->Canvas1);
        QVERIFY(TransactionWindow::exists());
        TransactionWindow* e = TransactionWindow::instance();
        QCOMPARE(e->PopupMenu1->currentText(), QString("Rent"));
        QVERIFY(!e->PopupMenu1->isEnabled());
        QVERIFY(e->RadioButton2->isChecked()); // Rent is an expense account
        QVERIFY(!e->PushButton1->isEnabled());
        QTest::keyClicks(e->EditField1, "25");
        QTest::keyClicks(e->EditField3, "water");
        click(e->PushButton1);
        QVERIFY(!TransactionWindow::exists());

        // The new transaction is main row 5. The typed 25 is booked as an expense, so the balance
        // goes from 40.50 to 15.50.
        QCOMPARE(m->transBox->rowCount(), 6);
        QCOMPARE(w->ListBox1->rowCount(), 4);
        QCOMPARE(w->ListBox1->cell(3, 8), QString("5"));
        QCOMPARE(w->ListBox1->cell(3, Trans::Description), QString("water"));
        QCOMPARE(w->Label3->text(), QString("15.50 "));
        QVERIFY(readFile(LedgerFiles::transFile(kLedger)).contains("water@#@"));
    }

    void editKeepsSignAmountAndAdjustment()
    {
        SummaryWindow* m = openLedger();
        ListModel& t = *m->transBox->list();
        // The cells are changed directly, then calcAll recomputes them before the window opens.
        t.setCell(1, Trans::Amount, "-100");
        t.setCell(1, Trans::Adjustment, "5");
        t.setCell(1, Trans::Total, "-105");
        t.setCell(1, Trans::Repeat, "Monthly");
        m->calcAll();
        indAccWindow* w = openRent(m);

        click(w->Canvas3);
        QVERIFY(!TransactionWindow::exists());
        QCOMPARE(TestSeam::seam().messages, QStringList{"No transaction selected"});

        w->ListBox1->setListIndex(0);
        click(w->Canvas3);
        TransactionWindow* e = TransactionWindow::instance();
        // The editor shows the amount without its sign and gives the sign through RadioButton2. In
        // edit, the account popup is enabled, unlike in add.
        QCOMPARE(e->EditField1->text(), QString("100.00"));
        QCOMPARE(e->EditField5->text(), QString("5.00"));
        QVERIFY(e->RadioButton2->isChecked());
        QCOMPARE(e->PopupMenu2->currentText(), QString("Monthly"));
        QCOMPARE(e->CalendarControl1->SelectedDate(), QDate(2011, 3, 5));
        QVERIFY(e->PopupMenu1->isEnabled());
        click(e->PushButton1);

        // After OK the amount, adjustment and total are kept, now in their formatted forms.
        QCOMPARE(t.cell(1, Trans::Amount), QString("-100.00"));
        QCOMPARE(t.cell(1, Trans::Adjustment), QString("5.00"));
        QCOMPARE(t.cell(1, Trans::Total), QString("-105.00 "));
        QCOMPARE(Amounts::leadingNumber(w->ListBox1->cell(0, Trans::Total)), -105.0);
        QCOMPARE(w->ListBox1->cell(0, 8), QString("1"));
    }

    // A monthly Rent bill booked from the window with a date that makes its
    // next occurrence due (today is 6/15/2011): the booking and the copy
    // that falls due with it are both listed, with the balance they leave.
    void bookingThatMakesARepeatDueListsItsCopies_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("gst");
        QTest::addColumn<bool>("summedFirst");
        // The columns pick edit or add, booking with a GST row (editor Canvas1 after a GST of 3),
        // and a prior Apply that hid nothing.
        QTest::newRow("add") << false << false << false;
        QTest::newRow("add with its GST row") << false << true << false;
        QTest::newRow("edit") << true << false << false;
        QTest::newRow("add after an Apply that removed nothing") << false << false << true;
    }
    void bookingThatMakesARepeatDueListsItsCopies()
    {
        QFETCH(bool, edit);
        QFETCH(bool, gst);
        QFETCH(bool, summedFirst);
        SummaryWindow* m = openLedger();
        indAccWindow* w = openRent(m);
        if (summedFirst) {
            w->DateControl1->setDateValue(QDate(2011, 1, 1));
            // All three Rent rows fall inside 1/1 to 4/5, so Apply hides nothing and Canvas1 stays
            // on.
            w->DateControl2->setDateValue(QDate(2011, 4, 5)); // the new rows fall after it
            click(w->BevelButton2);
            QCOMPARE(w->ListBox1->rowCount(), 3);
            QVERIFY(w->Canvas1->isEnabled());
        }
        if (edit) {
            w->ListBox1->setListIndex(0); // r1, 3/5/2011
            click(w->Canvas3);
        } else {
            click(w->Canvas1);
        }
        TransactionWindow* e = TransactionWindow::instance();
        if (!edit) {
            // The new bill is dated 4/10/2011, so its monthly copy falls on 5/10/2011, before
            // today.
            e->CalendarControl1->setSelectedDate(QDate(2011, 4, 10));
            QTest::keyClicks(e->EditField1, "30");
            QTest::keyClicks(e->EditField3, "power");
        }
        e->PopupMenu2->setCurrentIndex(1); // Monthly
        if (gst) {
            QTest::keyClicks(e->EditField5, "3");
            click(e->Canvas1);
        } else {
            click(e->PushButton1);
        }
        QVERIFY(!TransactionWindow::exists());

        // An edited r1 (3/5) gives a copy dated 4/5. In add, the booking takes main row 5, so the
        // copy lands at row 6; in edit it lands at row 5.
        const QString copyDate = edit ? "4/5/2011" : "5/10/2011";
        QCOMPARE(m->transBox->cell(edit ? 5 : 6, Trans::Date), copyDate); // the copy, before any GST row
        expectWindowMatchesFiles(w);
        if (QTest::currentTestFailed())
            return;
        // The copy is the last row the window lists.
        QCOMPARE(w->ListBox1->cell(w->ListBox1->lastIndex(), Trans::Date), copyDate);
        if (edit)
            QCOMPARE(w->ListBox1->cell(w->ListBox1->listIndex(), IndAcc::kTransIndex), QString("1"));
    }

    // A list longer than the window, scrolled to its middle: a booking made
    // from it, a new transaction or an edit of the selected one, leaves the
    // same transaction selected and the list scrolled where it was.
    void bookingKeepsTheSelectionAndScrollOfALongList_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::newRow("add") << false;
        QTest::newRow("edit of the selected row") << true;
    }
    void bookingKeepsTheSelectionAndScrollOfALongList()
    {
        QFETCH(bool, edit);
        SummaryWindow* m = mainWindowWithoutLedgers();
        ListModel a(Acc::kColumns), t(Trans::kColumns);
        a.addRowCells({"1", "Bank", "Base Account", "1000", "", "", ""});
        a.addRowCells({"999", "Sales", "Revenue", "0", "", "", ""});
        a.addRowCells({"999", "Rent", "Expense", "0", "", "", ""});
        // Every fifth row (i % 5 == 4) is Sales, which leaves 200 Rent rows, enough to need
        // scrolling.
        for (int i = 0; i < 250; ++i) {
            const QString n = QString::number(i);
            addTransaction(t, i % 5 == 4 ? "Sales" : "Rent", QStringLiteral("%1/%2/2010").arg(i % 12 + 1).arg(i % 28 + 1),
                           "row " + n, "inv-" + n, i % 5 == 4 ? QString("10") : QString("-" + n));
        }
        loadLedger(m, kLedger, a, t);
        indAccWindow* w = openRent(m);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->ListBox1->rowCount(), 200);
        QScrollBar* bar = w->ListBox1->verticalScrollBar();
        QVERIFY(bar->maximum() > 100);
        w->ListBox1->setListIndex(97);
        // One past the middle of the scroll range, so a reset to the top or to the end would both
        // show.
        bar->setValue(bar->maximum() / 2 + 1);
        QCoreApplication::processEvents();
        const int scrolled = bar->value();
        const QString selected = w->ListBox1->cell(97, IndAcc::kTransIndex);

        if (edit) {
            click(w->Canvas3);
        } else {
            click(w->Canvas1);
        }
        TransactionWindow* e = TransactionWindow::instance();
        e->EditField1->setText("33");
        e->EditField3->setText("booked");
        click(e->PushButton1);
        QVERIFY(!TransactionWindow::exists());
        QCoreApplication::processEvents();

        // An added row goes to the end of the list, index 200. An edit keeps row 97 in place.
        QCOMPARE(w->ListBox1->rowCount(), edit ? 200 : 201);
        QCOMPARE(w->ListBox1->cell(w->ListBox1->listIndex(), IndAcc::kTransIndex), selected);
        QCOMPARE(w->ListBox1->cell(edit ? 97 : 200, Trans::Description), QString("booked"));
        QCOMPARE(bar->value(), scrolled);
        expectWindowMatchesFiles(w);
    }

    // Edited onto Sales from Rent's window: the transaction leaves the list,
    // which keeps showing Rent's balance, also after a delete that follows.
    void editMovingARowToAnotherAccountTakesItOffTheList()
    {
        SummaryWindow* m = openLedger();
        indAccWindow* w = openRent(m);
        // r2 is main row 3.
        w->ListBox1->setListIndex(1); // r2, main row 3
        click(w->Canvas3);
        TransactionWindow* e = TransactionWindow::instance();
        QVERIFY(e->chooseAccount("Sales"));
        click(e->PushButton1);
        QCOMPARE(m->transBox->cell(3, Trans::Account), QString("Sales"));
        // Once on Sales, row 3 leaves Rent's list. Rent's balance becomes 100 − 40 − 7 = 53.00.
        QCOMPARE(column(w->ListBox1, 8), QStringList({"1", "4"}));
        QCOMPARE(w->Label3->text(), QString("53.00 "));
        expectWindowMatchesFiles(w);
        if (QTest::currentTestFailed())
            return;

        // Row 1 is now r3 (main row 4). Deleting it leaves 100 − 40 = 60.00.
        w->ListBox1->setListIndex(1);
        TestSeam::seam().askAnswers.enqueue("Delete");
        click(w->Canvas2);
        QCOMPARE(column(w->ListBox1, 8), QStringList({"1"}));
        QCOMPARE(w->Label3->text(), QString("60.00 "));
        expectWindowMatchesFiles(w);
    }

    void aRowNamingNoTransactionIsRefused()
    {
        SummaryWindow* m = openLedger();
        indAccWindow* w = openRent(m);
        // Index 77 names no row among the 5 transactions.
        w->ListBox1->setCell(0, 8, "77");
        w->ListBox1->setListIndex(0);
        TestSeam::seam().askAnswers.enqueue("Delete");
        click(w->Canvas2);
        // The delete is refused with a single message and nothing is removed from either list.
        QCOMPARE(TestSeam::seam().messages.size(), 1);
        QCOMPARE(m->transBox->rowCount(), 5);
        QCOMPARE(w->ListBox1->rowCount(), 3);
    }

    void printsTheListedRowsToPaper()
    {
        SummaryWindow* m = openLedger();
        indAccWindow* w = openRent(m);
        const QString pdf = TestEnv::home() + "/rent.pdf";
        // The seam prints to this PDF instead of a printer.
        TestSeam::seam().printToPdf = pdf;
        click(w->Canvas4);
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains("Account Transactions: Rent"), qPrintable(text));
        QVERIFY(text.contains("inv-r2"));
        // r1 comes before r3 in the printout, following file order.
        QVERIFY(text.indexOf("r1") < text.indexOf("r3"));
        QVERIFY(text.contains("Total:"));
        QVERIFY(text.contains("40.50"));
    }

    void printoutPageGeometry()
    {
        // Recording metrics at 9 points: a line is 10.8 high, the ascent 7.2.
        const auto lines = [](int count) {
            std::vector<IndAccPrintout::Line> out;
            for (int i = 0; i < count; ++i)
                out.push_back({"1/1/2020", "row" + QString::number(i), "", "1.00 "});
            return out;
        };
        const auto rowOps = [](const RecordingSurface& s) {
            QList<RecordingSurface::Op> out;
            for (const auto& op : s.ops)
                if (op.verb == "text" && op.text.startsWith("row"))
                    out.append(op);
            return out;
        };

        // Each row is on the page given by its op.
        RecordingSurface tall(540, 735); // 54 lines by the rule of thumb
        IndAccPrintout::draw(tall, "Rent", lines(60), "60");
        const auto rows = rowOps(tall);
        QCOMPARE(rows[54].page, 1);
        QCOMPARE(rows[55].page, 2);
        // A new page starts its rows at y 80.
        QCOMPARE(rows[55].y, 80.0);
        // The first row is drawn in (0, 128, 64) and the second in black.
        QCOMPARE(rows[0].color, QColor(0, 128, 64));
        QCOMPARE(rows[1].color, QColor(Qt::black));
        // Every band lies under the text of the row above it as well.
        QCOMPARE(textsPaintedOver(tall), QStringList());
        // The first op is the title, bold and blue.
        QCOMPARE(tall.ops[0].text, QString("Account Transactions: Rent"));
        QVERIFY(tall.ops[0].bold);
        QCOMPARE(tall.ops[0].color, QColor(0, 0, 255));

        // A short page: the rule of thumb would run rows off the paper.
        RecordingSurface shortPage(540, 300);
        IndAccPrintout::draw(shortPage, "Rent", lines(40), "40");
        for (const auto& op : shortPage.ops) {
            if (op.verb == "text")
                QVERIFY2(op.y + 3.6 <= 300, qPrintable(op.text + " at " + QString::number(op.y)));
        }
        const auto shortRows = rowOps(shortPage);
        QCOMPARE(shortRows.size(), 40);
        // Every row comes after the one before it, either on a later page or lower on the same
        // page.
        for (int i = 1; i < shortRows.size(); ++i)
            QVERIFY(shortRows[i].page > shortRows[i - 1].page || shortRows[i].y > shortRows[i - 1].y);

        // The total follows one empty line, or alone on a new page near the end.
        RecordingSurface fifty(540, 735);
        IndAccPrintout::draw(fifty, "Rent", lines(50), "50");
        QCOMPARE(fifty.ops.last().text, QString("50"));
        QCOMPARE(fifty.ops.last().y, 80 + 51 * 10.8);
        RecordingSurface fiftyThree(540, 735);
        IndAccPrintout::draw(fiftyThree, "Rent", lines(53), "53");
        // With 53 rows the total moves to page 2, at 80 + 10.8 = 90.8.
        QCOMPARE(fiftyThree.ops.last().page, 2);
        QCOMPARE(fiftyThree.ops.last().y, 80 + 10.8);
    }
};

CW_TEST_MAIN(TestIndAccWindow)
#include "tst_indaccwindow.moc"
