// The everyday road through the real windows: create a ledger with its
// base amount, add accounts, book, reconcile, rename an account, edit a
// transaction, quit and find everything as left after a restart. Also the
// main window's edit command for the selected transaction.
#include "editors/accountwindow.h"
#include "editors/newbookwindow.h"
#include "editors/transactionwindow.h"
#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "mainwindow/summarywindow.h"
#include "platform/clock.h"
#include "store/listboxmanager.h"
#include "testsupport.h"

#include <QFile>
#include <QTest>

namespace {
// The restart step relies on a new call after the window is closed and deleted giving a fresh
// window.
SummaryWindow* sw()
{
    return SummaryWindow::instance();
}
QString dataFile(const QString& name)
{
    return ListboxManager::ProgramDataFolder + QLatin1Char('/') + name;
}
// Revenue accounts use RadioButton1 and other accounts RadioButton2; the opening amount may be
// empty, as Rent's is. A failed QVERIFY here returns from this helper only, so the test goes on.
void addAccount(const QString& name, bool revenue, const QString& opening)
{
    sw()->showAccountEditorForNew();
    AccountWindow* a = AccountWindow::current();
    QVERIFY(a);
    QTest::keyClicks(a->EditField1, name);
    QTest::mouseClick(revenue ? a->RadioButton1 : a->RadioButton2, Qt::LeftButton);
    QTest::keyClicks(a->EditField3, opening);
    QTest::mouseClick(a->PushButton1, Qt::LeftButton);
    QVERIFY(!AccountWindow::current());
}
// The account must be choosable; the amount goes into EditField1, the adjustment into EditField5
// and the description into EditField3, while the date is set directly. OK must close the editor.
void book(const QString& account, const QString& amount, const QString& adjustment, const QDate& date,
          const QString& description)
{
    sw()->showTransactionEditor();
    TransactionWindow* e = TransactionWindow::instance();
    QVERIFY(e->chooseAccount(account));
    QTest::keyClicks(e->EditField1, amount);
    QTest::keyClicks(e->EditField5, adjustment);
    QTest::keyClicks(e->EditField3, description);
    e->CalendarControl1->setSelectedDate(date);
    QTest::mouseClick(e->PushButton1, Qt::LeftButton);
    QVERIFY(!TransactionWindow::exists());
}
} // namespace

class TestEverydayRoad : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        ListboxManager::ProgramDataFolder = TestEnv::dataFolder();
        Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(12, 0)));
    }

    // Cleared so each test compares only the messages it caused.
    void init() { TestSeam::seam().messages.clear(); }

    void cleanup()
    {
        if (TransactionWindow::exists())
            TransactionWindow::instance()->PushButton2->click();
        if (AccountWindow* a = AccountWindow::current())
            a->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void newLedgerToRestartKeepsEverything()
    {
        // OK on the sheet opens the base-account editor, which takes 1000 as the opening amount.
        sw()->showNewLedgerSheet();
        newBookWindow* nb = newBookWindow::current();
        QTest::keyClicks(nb->EditField1, "Household");
        QTest::mouseClick(nb->PushButton1, Qt::LeftButton);
        AccountWindow* base = AccountWindow::current();
        QVERIFY(base);
        QTest::keyClicks(base->EditField3, "1000");
        QTest::mouseClick(base->PushButton1, Qt::LeftButton);

        addAccount("Salary", true, "0");
        addAccount("Rent", false, "");
        book("Salary", "2500", "", QDate(2024, 6, 1), "June pay");
        book("Rent", "800", "20", QDate(2024, 6, 2), "June rent");
        ListView* t = sw()->transBox;
        QCOMPARE(t->rowCount(), 2);

        // The rent is reconciled, as the user's checkbox click records it.
        t->setCellCheck(1, true);
        t->setCell(1, Trans::Reconciled, QStringLiteral("true"));
        sw()->calcAll();

        // The account is renamed; its transactions follow.
        sw()->accountsBox->setListIndex(2);
        sw()->editAccount();
        AccountWindow* a = AccountWindow::current();
        // Selecting all makes the typed name replace the old one instead of being appended to it.
        a->EditField1->selectAll();
        QTest::keyClicks(a->EditField1, "Housing");
        QTest::mouseClick(a->PushButton1, Qt::LeftButton);
        QCOMPARE(t->cell(1, Trans::Account), QStringLiteral("Housing"));

        // Editing the withdrawal and pressing OK unchanged keeps sign,
        // amount and adjustment.
        t->setListIndex(1);
        sw()->editTransaction();
        TransactionWindow* e = TransactionWindow::instance();
        // The withdrawal is shown with the second radio button, so pressing OK unchanged must keep
        // the negative sign.
        QVERIFY(e->RadioButton2->isChecked());
        QTest::mouseClick(e->PushButton1, Qt::LeftButton);
        QCOMPARE(t->cell(1, Trans::Amount), QStringLiteral("-800.00"));
        QCOMPARE(t->cell(1, Trans::Adjustment), QStringLiteral("20.00"));
        QCOMPARE(t->cell(1, Trans::Total), QStringLiteral("-820.00 "));
        // 1000 + 2500 − (800 + 20) = 2680. Both this balance and the total above carry a trailing
        // blank, which the restart check trims away.
        QCOMPARE(sw()->accountsBox->cell(0, Acc::Balance), QStringLiteral("2680.00 "));
        QCOMPARE(TestSeam::seam().messages, QStringList());

        // Quit and start again.
        sw()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!SummaryWindow::exists());
        SummaryWindow* w = sw();
        QCOMPARE(w->LedgerList->rowCount(), 1);
        // The typed name comes back with two leading blanks.
        QCOMPARE(w->LedgerList->cell(0, 0), QStringLiteral("  Household"));
        w->LedgerList->setListIndex(0);

        ListView* acc = w->accountsBox;
        QCOMPARE(acc->rowCount(), 3);
        const QList<QStringList> accounts = {{"Initial Balance", "Initial Balance", "1000.00", "2680.00"},
                                             {"Salary", "Revenue", "0.00", "2500.00"},
                                             {"Housing", "Expense", "0.00", "-820.00"}};
        for (int r = 0; r < 3; ++r) {
            QCOMPARE(acc->cell(r, Acc::Name), accounts[r][0]);
            QCOMPARE(acc->cell(r, Acc::Type), accounts[r][1]);
            QCOMPARE(acc->cell(r, Acc::Opening), accounts[r][2]);
            QCOMPARE(acc->cell(r, Acc::Balance).trimmed(), accounts[r][3]);
        }
        t = w->transBox;
        QCOMPARE(t->rowCount(), 2);
        QCOMPARE(t->cell(0, Trans::Description), QStringLiteral("June pay"));
        QCOMPARE(t->cell(1, Trans::Account), QStringLiteral("Housing"));
        // The date is stored as month/day/year.
        QCOMPARE(t->cell(1, Trans::Date), QStringLiteral("6/2/2024"));
        // Reconciled marks survive the restart: the pay is unmarked and the rent is marked.
        QVERIFY(!t->cellCheck(0));
        QVERIFY(t->cellCheck(1));
    }

    void editTransactionNeedsASelectedRow()
    {
        sw()->transBox->setListIndex(-1);
        sw()->editTransaction();
        QCOMPARE(TestSeam::seam().messages, QStringList({"No transaction selected."}));
        QVERIFY(!TransactionWindow::exists());
    }

    // Works on the ledger the road above left open.
    void editTransactionOpensTheLowestSelectedRowAndSavesTheList()
    {
        SummaryWindow* w = sw();
        QVERIFY(w->ledgerSelected());
        // The transaction file is removed first, so its existence at the end shows that
        // editTransaction saved the list.
        QVERIFY(QFile::remove(dataFile(LedgerFiles::transFile(w->theLedger))));
        // Both rows are selected, row 1 first, yet the editor must show row 0, June pay.
        w->transBox->setSelected(1, true);
        w->transBox->setSelected(0, true);
        w->editTransaction();
        TransactionWindow* e = TransactionWindow::instance();
        QVERIFY(e->editingOn);
        // whichWindow points at the editor itself.
        QCOMPARE(e->whichWindow.data(), static_cast<QWidget*>(e));
        QCOMPARE(e->EditField3->text(), QStringLiteral("June pay"));
        QCOMPARE(e->EditField1->text(), QStringLiteral("2500.00"));
        QVERIFY(e->RadioButton1->isChecked());
        QVERIFY(QFile::exists(dataFile(LedgerFiles::transFile(w->theLedger))));
    }
};

CW_TEST_MAIN(TestEverydayRoad)
#include "tst_everydayroad.moc"
