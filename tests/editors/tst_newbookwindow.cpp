// The new-ledger sheet: naming rules, what OK does to the ledger list,
// the open ledger, BookList and the ledger that was open before.
#include "editors/accountwindow.h"
#include "editors/newbookwindow.h"
#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "mainwindow/summarywindow.h"
#include "platform/listmodel.h"
#include "store/listboxmanager.h"
#include "testsupport.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {
SummaryWindow* sw()
{
    return SummaryWindow::instance();
}
// A file that can't be opened reads as an empty array, which the checks compare like any other
// content; the cancelled base-account check relies on this.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
// Names such as "  HomeAccountData" are resolved against ProgramDataFolder.
QByteArray ledgerFile(const QString& name)
{
    return fileBytes(ListboxManager::ProgramDataFolder + QLatin1Char('/') + name);
}
QByteArray bookList()
{
    return fileBytes(LedgerFiles::bookListPath(ListboxManager::ProgramDataFolder));
}
// Column 0 of each row of the ledger list, in order.
QStringList ledgerRows()
{
    QStringList rows;
    for (int r = 0; r < sw()->LedgerList->rowCount(); ++r)
        rows.append(sw()->LedgerList->cell(r, 0));
    return rows;
}
} // namespace

class TestNewBookWindow : public QObject {
    Q_OBJECT

    // A ledger "  Home" with files, listed and open.
    void openHome()
    {
        // Home has Bank with a base of 100 and Food with one reconciled −5 transaction. saveBooks
        // makes the book list read "  Home\n" before each test.
        ListModel a(Acc::kColumns), t(Trans::kColumns);
        a.addRowCells({"", "Bank", "Initial Balance", "100.00", "-5.00", "95.00", ""});
        a.addRowCells({"", "Food", "Expense", "0.00", "-5.00", "-5.00", ""});
        t.addRowCells({"", "Food", "1/2/2024", "x", "", "-5.00", "0.00", "-5.00", "", "", "true", "Never"});
        QVERIFY(ListboxManager::saveListBox(a, LedgerFiles::accountFile("  Home")));
        QVERIFY(ListboxManager::saveListBox(t, LedgerFiles::transFile("  Home")));
        sw()->LedgerList->addRow("  Home");
        sw()->saveBooks();
        sw()->LedgerList->setListIndex(0);
        sw()->doCheckboxes();
        QCOMPARE(sw()->accountsBox->rowCount(), 2);
    }

    // Returns null if no sheet opened. Only okFollowsTheNameField checks for null; the other
    // callers use the result directly.
    newBookWindow* typeName(const QString& name)
    {
        sw()->showNewLedgerSheet();
        newBookWindow* w = newBookWindow::current();
        if (w)
            QTest::keyClicks(w->EditField1, name);
        return w;
    }

private Q_SLOTS:
    void initTestCase() { ListboxManager::ProgramDataFolder = TestEnv::dataFolder(); }

    // Empties the list and removes the files of every name the tests create, including "   Work"
    // with three blanks from " Work", so each test starts with Home alone, open and saved.
    void init()
    {
        TestSeam::seam().messages.clear();
        sw()->LedgerList->setListIndex(-1);
        sw()->LedgerList->deleteAllRows();
        sw()->theLedger.clear();
        for (const QString& l : {"  Home", "  Work", "   Work", "  Garden"}) {
            for (const QString& f : {LedgerFiles::accountFile(l), LedgerFiles::transFile(l), LedgerFiles::notesFile(l)})
                QFile::remove(ListboxManager::ProgramDataFolder + QLatin1Char('/') + f);
        }
        openHome();
    }

    void cleanup()
    {
        if (AccountWindow* w = AccountWindow::current())
            w->reject();
        if (newBookWindow* w = newBookWindow::current())
            w->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void okFollowsTheNameField()
    {
        // The sheet opens with an empty field and a disabled OK button; every edit, whether typed,
        // deleted or inserted, re-enables or disables it.
        newBookWindow* w = typeName(QString());
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("New Ledger"));
        QVERIFY(!w->PushButton1->isEnabled());
        QTest::keyClick(w->EditField1, Qt::Key_Return); // the disabled default does nothing
        QCOMPARE(newBookWindow::current(), w);
        QTest::keyClicks(w->EditField1, "W");
        QVERIFY(w->PushButton1->isEnabled());
        QTest::keyClick(w->EditField1, Qt::Key_Backspace);
        QVERIFY(!w->PushButton1->isEnabled());
        w->EditField1->insert("Pasted"); // as a paste does
        QVERIFY(w->PushButton1->isEnabled());
    }

    void cancelChangesNothing()
    {
        const QByteArray books = bookList();
        newBookWindow* w = typeName("Work");
        QTest::mouseClick(w->PushButton2, Qt::LeftButton);
        QVERIFY(!newBookWindow::current());
        QVERIFY(!AccountWindow::current());
        QCOMPARE(ledgerRows(), QStringList({"  Home"}));
        QCOMPARE(sw()->theLedger, QStringLiteral("  Home"));
        QCOMPARE(sw()->accountsBox->rowCount(), 2);
        QCOMPARE(bookList(), books);
    }

    void newLedgerIsListedOpenedAndAsksForItsBaseAccount()
    {
        sw()->RadioButton2->setChecked(true); // Reconcile mode (recomputes and saves Home)
        const QByteArray homeAcc = ledgerFile("  HomeAccountData");
        const QByteArray homeTrans = ledgerFile("  HomeTransData");
        QVERIFY(homeTrans.contains("@#@Food@#@"));
        // A typed leading blank is kept, and the usual two blanks are added in front, giving "
        // Work".
        newBookWindow* w = typeName(" Work");
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);

        QVERIFY(!newBookWindow::current());
        QCOMPARE(ledgerRows(), QStringList({"  Home", "   Work"}));
        // The new ledger becomes row 1 and is selected, the mode returns to the first radio
        // button, and both boxes are empty.
        QCOMPARE(sw()->LedgerList->listIndex(), 1);
        QCOMPARE(sw()->LedgerList->rowPicture(1), QStringLiteral("Book_Icon32"));
        QCOMPARE(sw()->theLedger, QStringLiteral("   Work"));
        QVERIFY(sw()->RadioButton1->isChecked());
        QCOMPARE(sw()->accountsBox->rowCount(), 0);
        QCOMPARE(sw()->transBox->rowCount(), 0);
        // Listed with its base account, in the same step as its files.
        QCOMPARE(bookList(), QByteArray("  Home\n"));
        // Switching away from Home leaves Home's saved files byte for byte as they were.
        QCOMPARE(ledgerFile("  HomeAccountData"), homeAcc);
        QCOMPARE(ledgerFile("  HomeTransData"), homeTrans);

        AccountWindow* a = AccountWindow::current();
        QVERIFY(a);
        QCOMPARE(a->EditField1->text(), QStringLiteral("Initial Balance"));
        QCOMPARE(a->StaticText4->text(), QStringLiteral("Amount:"));
        QTest::keyClicks(a->EditField3, "250");
        QTest::mouseClick(a->PushButton1, Qt::LeftButton);
        // The base account record starts with 999 and stores 250.00; only then does the book list
        // name Work.
        QVERIFY(ledgerFile("   WorkAccountData").startsWith("999@#@Initial Balance@#@Initial Balance@#@250.00@#@"));
        QCOMPARE(bookList(), QByteArray("  Home\n   Work\n"));
    }

    void cancellingTheBaseAccountLeavesTheLedgerWithoutAccounts()
    {
        newBookWindow* w = typeName("Work");
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        QTest::mouseClick(AccountWindow::current()->PushButton2, Qt::LeftButton);
        QCOMPARE(ledgerRows(), QStringList({"  Home", "  Work"}));
        QCOMPARE(sw()->accountsBox->rowCount(), 0);
        // Leaving it lists it as it is, without accounts.
        sw()->LedgerList->setListIndex(0);
        QCOMPARE(bookList(), QByteArray("  Home\n  Work\n"));
        QVERIFY(ledgerFile("  WorkAccountData").isEmpty());
    }

    void unusableNamesAreRefusedAndNothingChanges_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("existing ledger") << "Home";
        QTest::newRow("existing ledger, other case") << "hOME";
        QTest::newRow("blanks only") << "   ";
        QTest::newRow("slash") << "a/b";
        QTest::newRow("too long for a file name") << QString(250, 'x');
    }
    // A refused name gives exactly one message, keeps the sheet open with focus back in the name
    // field, and opens no account editor. The list, the open ledger and the book list stay
    // unchanged.
    void unusableNamesAreRefusedAndNothingChanges()
    {
        QFETCH(QString, name);
        const QByteArray books = bookList();
        newBookWindow* w = typeName(name);
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        QCOMPARE(TestSeam::seam().messages.size(), 1);
        QCOMPARE(newBookWindow::current(), w);
        QCOMPARE(w->focusWidget(), w->EditField1);
        QVERIFY(!AccountWindow::current());
        QCOMPARE(ledgerRows(), QStringList({"  Home"}));
        QCOMPARE(sw()->theLedger, QStringLiteral("  Home"));
        QCOMPARE(sw()->accountsBox->rowCount(), 2);
        QCOMPARE(bookList(), books);
    }
};

CW_TEST_MAIN(TestNewBookWindow)
#include "tst_newbookwindow.moc"
