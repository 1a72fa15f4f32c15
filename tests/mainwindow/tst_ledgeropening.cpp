// Opening a ledger from its files into the main window's lists, and the
// ledger list written to and read from BookList.
#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "mainwindow/summarywindow.h"
#include "platform/listmodel.h"
#include "store/listboxmanager.h"
#include "testsupport.h"

#include <QFile>
#include <QTest>

namespace {
SummaryWindow* sw()
{
    return SummaryWindow::instance();
}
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
QStringList tRow(const QString& reconciled)
{
    return {"", "Food", "1/2/2024", "x", "", "-5.00", "0.00", "-5.00", "", "", reconciled, "Never"};
}
} // namespace

class TestLedgerOpening : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ListboxManager::ProgramDataFolder = TestEnv::dataFolder(); }

    void openingLoadsBothFilesWithPicturesAndReconciledMarks()
    {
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
        QCOMPARE(a->cell(0, Acc::Opening), QStringLiteral("10.00")); // as on file: no recomputation
        QCOMPARE(a->cell(0, Acc::Balance), QString());
        QCOMPARE(a->rowPicture(0), QStringLiteral("CWIcon242"));
        QCOMPARE(a->rowPicture(1), QStringLiteral("accountPlus9"));
        QCOMPARE(a->rowPicture(2), QStringLiteral("accountMinus9"));
        QCOMPARE(t->rowCount(), 3);
        QVERIFY(t->cellCheck(0));
        QVERIFY(t->cellCheck(1));
        QVERIFY(!t->cellCheck(2));

        // With no ledger row selected, opening changes nothing.
        const int rows = t->rowCount();
        QSignalBlocker block(sw()->LedgerList);
        sw()->LedgerList->setListIndex(-1);
        sw()->openABook();
        QCOMPARE(t->rowCount(), rows);
    }

    void ledgerWithoutTransactionFileShowsItsAccountsOnly()
    {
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
        for (const char* name : {"  Home", "  Work", "", "  Home"})
            w->LedgerList->addRow(QString::fromUtf8(name));
        w->saveBooks();
        w->close();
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
};

CW_TEST_MAIN(TestLedgerOpening)
#include "tst_ledgeropening.moc"
