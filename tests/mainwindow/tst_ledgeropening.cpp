// Opening a ledger from its files into the main window's lists, and the
// ledger list written to and read from BookList.
#include "ledger/balances.h"
#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "mainwindow/summarywindow.h"
#include "platform/listmodel.h"
#include "store/listboxmanager.h"
#include "datafiles.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>
#include <sys/stat.h>

namespace {
// instance() gives the main window, building it again after a close, as the restart test relies
// on.
SummaryWindow* sw()
{
    return SummaryWindow::instance();
}
// Rows are saved exactly as given, without computing totals. With withTransFile false there is no
// transactions file, and the save results are not checked.
void writeLedger(const QString& ledger, const QList<QStringList>& accounts, const QList<QStringList>& trans,
                 bool withTransFile = true)
{
    ListModel a(Acc::kColumns), t(Trans::kColumns);
    for (const QStringList& r : accounts)
        a.addRowCells(r);
    for (const QStringList& r : trans)
        t.addRowCells(r);
    ListboxManager::saveListBox(a, LedgerFiles::accountFile(ledger));
    if (withTransFile)
        ListboxManager::saveListBox(t, LedgerFiles::transFile(ledger));
}
// A Food payment of -5.00 whose reconciled text is given, so different spellings of it can be
// tested.
QStringList tRow(const QString& reconciled)
{
    return {"", "Food", "1/2/2024", "x", "", "-5.00", "0.00", "-5.00", "", "", reconciled, "Never"};
}

// Bank (the base account, 1000.00 to start), Salary, Rent and Food (25.00 to
// start), with the rows of a month, three of them reconciled, as the program
// stores them; with `booking`, one more rent payment booked after them.
std::unique_ptr<ListModel> monthAccounts()
{
    // Only opening amounts are set; totals and balances are left empty.
    auto a = std::make_unique<ListModel>(Acc::kColumns);
    a->addRowCells({"999", "Bank", "Base Account", "1000.00", "", "", ""});
    a->addRowCells({"999", "Salary", "Revenue", "0.00", "", "", ""});
    a->addRowCells({"999", "Rent", "Expense", "0.00", "", "", ""});
    a->addRowCells({"999", "Food", "Expense", "25.00", "", "", ""});
    return a;
}
// Base 1000.00 + 2000.00 - 800.00 - 50.25 - 12.10 = 2137.65. With the booking's -800.00 it is
// 1337.65.
std::unique_ptr<ListModel> monthTransactions(bool booking)
{
    auto t = std::make_unique<ListModel>(Trans::kColumns);
    const auto add = [&](const char* account, const char* date, const char* amount, const char* reconciled) {
        t->addRowCells({"", account, date, "x", "", amount, "0.00", amount, "", "", reconciled, "Never"});
    };
    add("Salary", "5/1/2024", "2000.00", "true");
    add("Rent", "5/2/2024", "-800.00", "true");
    add("Food", "5/3/2024", "-50.25", "false");
    add("Food", "5/4/2024", "-12.10", "true");
    if (booking)
        add("Rent", "6/1/2024", "-800.00", "false");
    Balances::doCheckboxes(*t);
    return t;
}
// The accounts with their totals computed over `trans`, as a save leaves
// them (Reconcile mode counts reconciled rows only).
std::unique_ptr<ListModel> computedAccounts(ListModel& trans, bool reconcile = false)
{
    // The totals are computed over the given rows, in Regular or Reconcile terms, onto fresh
    // copies of the accounts.
    auto a = monthAccounts();
    Balances::Totals totals;
    Balances::compute(*a, trans, reconcile, totals);
    return a;
}

// Every cell of every row is taken, so the comparisons catch a difference in any column.
QList<QStringList> rowsOf(const ListModel& m)
{
    QList<QStringList> out;
    for (int r = 0; r < m.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m.columnCount(); ++c)
            cells.append(m.cell(r, c));
        out.append(cells);
    }
    return out;
}

// A file's inode and modification time: a save replaces the file, a write
// in place changes the time.
QString stamp(const QString& file)
{
    // A missing file shows as "<missing>", so a file that appears or vanishes also changes the
    // stamp.
    struct stat st {};
    if (::stat(QFile::encodeName(dataPath(file)).constData(), &st) != 0)
        return QStringLiteral("<missing>");
    // Nanoseconds are zero-padded to nine digits, so two writes within one second still give
    // different stamps.
    return QStringLiteral("inode %1, %2.%3 s")
        .arg(st.st_ino)
        .arg(st.st_mtim.tv_sec)
        .arg(st.st_mtim.tv_nsec, 9, 10, QLatin1Char('0'));
}
QStringList stamps(const QString& ledger)
{
    return {stamp(LedgerFiles::accountFile(ledger)), stamp(LedgerFiles::transFile(ledger))};
}

// The click must actually select the row before the test goes on.
void clickLedger(SummaryWindow* w, int row)
{
    QTest::mouseClick(w->LedgerList->viewport(), Qt::LeftButton, {},
                      w->LedgerList->visualRect(w->LedgerList->list()->index(row, 0)).center());
    QCOMPARE(w->LedgerList->listIndex(), row);
}
} // namespace

class TestLedgerOpening : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // No per-test cleanup: the window and its list carry over between tests unless a test closes
    // them.
    void initTestCase() { ListboxManager::ProgramDataFolder = TestEnv::dataFolder(); }

    void openingLoadsBothFilesWithPicturesAndReconciledMarks()
    {
        // The file holds no balances. Bank opens at 10.00, and three Food payments of -5.00 give
        // 10.00 - 15.00 = -5.00.
        writeLedger("  Home",
                    {{"", "Bank", "Initial Balance", "10.00", "", "", ""},
                     {"", "Sales", "Revenue", "0.00", "", "", ""},
                     {"", "Food", "Expense", "0.00", "", "", ""}},
                    {tRow("true"), tRow("TRUE"), tRow("false")});
        sw()->LedgerList->addRow("  Home");
        sw()->LedgerList->setListIndex(sw()->LedgerList->lastIndex());
        ListView* a = sw()->accountsBox;
        ListView* t = sw()->transBox;
        QCOMPARE(a->rowCount(), 3);
        QCOMPARE(a->cell(0, Acc::Opening), QStringLiteral("10.00"));
        QCOMPARE(a->cell(0, Acc::Balance), QStringLiteral("-5.00")); // the file held none
        // Each account's picture follows its type: the base account, revenue and expense each show
        // their own.
        QCOMPARE(a->rowPicture(0), QStringLiteral("CWIcon242"));
        QCOMPARE(a->rowPicture(1), QStringLiteral("accountPlus9"));
        QCOMPARE(a->rowPicture(2), QStringLiteral("accountMinus9"));
        QCOMPARE(t->rowCount(), 3);
        // "true" and "TRUE" both give a checked row.
        QVERIFY(t->cellCheck(0));
        QVERIFY(t->cellCheck(1));
        QVERIFY(!t->cellCheck(2));

        // With no ledger row selected, opening changes nothing.
        const int rows = t->rowCount();
        // With the list's signals blocked, clearing the selection doesn't empty the lists itself.
        // openABook must then leave them alone when no row is selected.
        QSignalBlocker block(sw()->LedgerList);
        sw()->LedgerList->setListIndex(-1);
        sw()->openABook();
        QCOMPARE(t->rowCount(), rows);
    }

    void ledgerWithoutTransactionFileShowsItsAccountsOnly()
    {
        // Accounts without a transactions file show the accounts and no rows. A ledger with no
        // files at all shows nothing.
        writeLedger("  Accounts only", {{"", "Bank", "Initial Balance", "1.00", "", "", ""}}, {}, false);
        sw()->LedgerList->addRow("  Accounts only");
        sw()->LedgerList->setListIndex(sw()->LedgerList->lastIndex());
        QCOMPARE(sw()->accountsBox->rowCount(), 1);
        QCOMPARE(sw()->transBox->rowCount(), 0);

        sw()->LedgerList->addRow("  No files yet");
        sw()->LedgerList->setListIndex(sw()->LedgerList->lastIndex());
        QCOMPARE(sw()->accountsBox->rowCount(), 0);
        QCOMPARE(sw()->transBox->rowCount(), 0);
    }

    void ledgerListSurvivesARestartThroughBookList()
    {
        SummaryWindow* w = sw();
        w->LedgerList->setListIndex(-1);
        w->LedgerList->deleteAllRows();
        // The empty name is dropped on saving and the duplicate is kept, so three rows come back.
        for (const char* name : {"  Home", "  Work", "", "  Home"})
            w->LedgerList->addRow(QString::fromUtf8(name));
        w->saveBooks();
        w->close();
        // Deferred deletes are run so the window is really gone and the next sw() builds a new one
        // from BookList.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!SummaryWindow::exists());

        w = sw();
        QCOMPARE(w->LedgerList->rowCount(), 3);
        QCOMPARE(w->LedgerList->cell(0, 0), QStringLiteral("  Home"));
        QCOMPARE(w->LedgerList->cell(1, 0), QStringLiteral("  Work"));
        QCOMPARE(w->LedgerList->cell(2, 0), QStringLiteral("  Home"));
        QCOMPARE(w->LedgerList->rowPicture(1), QStringLiteral("Book_Icon32"));
        QCOMPARE(w->LedgerList->listIndex(), -1);
    }

    // What a killed save or Reconcile mode leaves in the accounts file is set
    // right from the transactions when the ledger is chosen in the list; a
    // ledger whose files agree is opened without writing either file, also
    // when the user comes back to it.
    void openingSetsStaleTotalsRightAndWritesNothingWhenTheyAgree_data()
    {
        // The second column is whether the transactions file holds the booking.
        QTest::addColumn<QString>("left");        // what the accounts file holds
        QTest::addColumn<bool>("booking");        // the transactions file holds the booking
        QTest::addColumn<QString>("bankBalance"); // the base account's, computed
        QTest::addRow("killed between the files: a booking's transactions, the accounts from before it")
            << "before the booking" << true << "1337.65";
        QTest::addRow("killed in Reconcile mode: the reconciled totals") << "reconciled" << false << "2137.65";
        QTest::addRow("the base account's balance alone stale") << "bank balance" << false << "2137.65";
        QTest::addRow("one account's balance alone stale") << "food balance" << false << "2137.65";
        QTest::addRow("an older version's type texts and amounts") << "old forms" << false << "2137.65";
        QTest::addRow("files that agree") << "agreeing" << true << "1337.65";
    }

    void openingSetsStaleTotalsRightAndWritesNothingWhenTheyAgree()
    {
        QFETCH(QString, left);
        QFETCH(bool, booking);
        QFETCH(QString, bankBalance);
        // Earlier tests leave a window and files behind, so both are cleared for a start from
        // disk.
        if (SummaryWindow::exists())
            sw()->close();
        QCoreApplication::processEvents();
        QDir data(ListboxManager::ProgramDataFolder);
        for (const QString& f : data.entryList(QDir::Files | QDir::Hidden))
            data.remove(f);
        TestSeam::seam().messages.clear();

        const QString home = QStringLiteral("  Home");
        const auto trans = monthTransactions(booking);
        const auto expected = computedAccounts(*trans);
        std::unique_ptr<ListModel> stored;
        if (left == QLatin1String("before the booking")) {
            // Accounts computed without the 6/1 rent, while the transactions file has it: Bank's
            // stored balance would be 2137.65 against a true 1337.65.
            stored = computedAccounts(*monthTransactions(false));
        } else if (left == QLatin1String("reconciled")) {
            // Reconciled totals: only 2000.00, -800.00 and -12.10 count, so Bank would hold
            // 2187.90 and not 2137.65.
            stored = computedAccounts(*monthTransactions(false), true);
        } else {
            stored = computedAccounts(*trans);
            if (left == QLatin1String("bank balance"))
                stored->setCell(0, Acc::Balance, QStringLiteral("1000.00"));
            else if (left == QLatin1String("food balance"))
                stored->setCell(3, Acc::Balance, QStringLiteral("25.00"));
            else if (left == QLatin1String("old forms")) {
                stored->setCell(0, Acc::Type, QStringLiteral("asset"));
                stored->setCell(1, Acc::Type, QStringLiteral("Asset"));
                stored->setCell(0, Acc::Opening, QStringLiteral("1000"));
            }
        }
        QVERIFY(ListboxManager::saveListBox(*stored, LedgerFiles::accountFile(home)));
        QVERIFY(ListboxManager::saveListBox(*trans, LedgerFiles::transFile(home)));
        // Shop, a second ledger whose files agree.
        const auto shopTrans = monthTransactions(false);
        QVERIFY(ListboxManager::saveListBox(*computedAccounts(*shopTrans), LedgerFiles::accountFile("  Shop")));
        QVERIFY(ListboxManager::saveListBox(*shopTrans, LedgerFiles::transFile("  Shop")));
        QVERIFY(LedgerFiles::writeBookList(ListboxManager::ProgramDataFolder, {home, QStringLiteral("  Shop")}));
        const bool stale = left != QLatin1String("agreeing");
        // The stored rows differ from the computed ones exactly in the stale cases, so each row
        // really tests what its name says.
        QCOMPARE(ListboxManager::serialize(*stored) != ListboxManager::serialize(*expected), stale);

        SummaryWindow* w = sw();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(w->RadioButton1->isChecked());
        // The stamps are taken before opening. When the files agree, opening must change neither
        // inode nor time.
        const QStringList before = stamps(home);
        clickLedger(w, 0);
        QCOMPARE(w->theLedger, home);

        // The pane shows the totals of every transaction.
        QCOMPARE(w->accountsBox->cell(0, Acc::Balance), bankBalance);
        QCOMPARE(rowsOf(*w->accountsBox->list()), rowsOf(*expected));
        QCOMPARE(w->transBox->rowCount(), trans->rowCount());
        if (stale) {
            // The accounts file holds them; the transactions are what they were.
            QCOMPARE(readFile(LedgerFiles::accountFile(home)), ListboxManager::serialize(*expected));
            QCOMPARE(readFile(LedgerFiles::transFile(home)), ListboxManager::serialize(*trans));
        } else {
            QCOMPARE(stamps(home), before);
            // Away to Shop (leaving Home saves it) and back: neither opening writes.
            const QStringList shop = stamps(QStringLiteral("  Shop"));
            // Leaving Home for Shop saves Home, so Home's stamps are taken again after that.
            // Coming back must not change them.
            clickLedger(w, 1);
            QCOMPARE(w->accountsBox->rowCount(), 4);
            QCOMPARE(stamps(QStringLiteral("  Shop")), shop);
            const QStringList afterLeaving = stamps(home);
            clickLedger(w, 0);
            QCOMPARE(rowsOf(*w->accountsBox->list()), rowsOf(*expected));
            QCOMPARE(stamps(home), afterLeaving);
        }
        // Setting stale totals right shows no message in any row.
        QCOMPARE(TestSeam::seam().messages, QStringList());
    }
};

CW_TEST_MAIN(TestLedgerOpening)
#include "tst_ledgeropening.moc"
