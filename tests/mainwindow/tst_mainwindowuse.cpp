// The main window tried as a new user would: create two ledgers, restart,
// switch between them, rename one and delete one.
#include "editors/accountwindow.h"
#include "editors/newbookwindow.h"
#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "mainwindow/summarywindow.h"
#include "store/listboxmanager.h"
#include "datafiles.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Drives the same dialogs a user would. A failed QVERIFY here returns only from this helper, so
// the calling test keeps running after it.
void createLedger(SummaryWindow* w, const QString& name, const QString& amount)
{
    QTest::mouseClick(w->addgroupbutton, Qt::LeftButton);
    newBookWindow* sheet = newBookWindow::current();
    QVERIFY(sheet);
    QTest::keyClicks(sheet->EditField1, name);
    QTest::mouseClick(sheet->PushButton1, Qt::LeftButton);
    // The new ledger's base account starts in the account editor.
    AccountWindow* base = AccountWindow::current();
    QVERIFY(base);
    // The typed amount is later read back with two decimals, so "1000" appears as "1000.00" in the
    // accounts box.
    base->EditField3->setText(amount);
    QTest::mouseClick(base->PushButton1, Qt::LeftButton);
    // Lets queued events from the closing editor run before the caller checks the window's state.
    QCoreApplication::processEvents();
}

void restart()
{
    // Closing must destroy the singleton, so the next instance() builds a fresh window from what
    // is on disk.
    SummaryWindow::instance()->close();
    QCoreApplication::processEvents();
    QVERIFY(!SummaryWindow::exists());
}
} // namespace

class TestMainWindowUse : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Set before any window exists, so every ledger file this test writes and reads lands in
        // the test data folder.
        ListboxManager::ProgramDataFolder = TestEnv::dataFolder();
    }

    void createRestartSwitchRenameAndDelete()
    {
        SummaryWindow* w = SummaryWindow::instance();
        createLedger(w, QStringLiteral("Home"), QStringLiteral("1000"));
        // Ledger names are kept with two leading spaces, and the data file name carries the same
        // prefix.
        QCOMPARE(w->theLedger, QStringLiteral("  Home"));
        createLedger(w, QStringLiteral("Club"), QStringLiteral("50"));
        QCOMPARE(w->theLedger, QStringLiteral("  Club"));
        QVERIFY(QFile::exists(dataPath("  HomeAccountData")));
        QVERIFY(QFile::exists(dataPath("  ClubAccountData")));

        restart();
        w = SummaryWindow::instance();
        QCOMPARE(w->LedgerList->rowCount(), 2);
        w->LedgerList->setListIndex(0);
        QCOMPARE(w->accountsBox->cell(0, Acc::Opening), QStringLiteral("1000.00"));
        w->LedgerList->setListIndex(1);
        QCOMPARE(w->accountsBox->cell(0, Acc::Opening), QStringLiteral("50.00"));
        // Going back to the first ledger checks that each switch reloads the accounts rather than
        // leaving the last ones shown.
        w->LedgerList->setListIndex(0);
        QCOMPARE(w->accountsBox->cell(0, Acc::Opening), QStringLiteral("1000.00"));

        // Calling the handler directly acts as finishing an edit of row 0. The ledger's data file
        // must move to the new name.
        w->LedgerList_CellLostFocus(0, QStringLiteral("House"));
        QCOMPARE(w->theLedger, QStringLiteral("  House"));
        QVERIFY(QFile::exists(dataPath("  HouseAccountData")));
        QVERIFY(!QFile::exists(dataPath("  HomeAccountData")));

        w->LedgerList->setListIndex(1);
        // Queued before the action so its confirmation prompt is answered "Delete" and the
        // selected second ledger is removed.
        TestSeam::seam().askAnswers.enqueue(QStringLiteral("Delete"));
        w->deletegroupbutton_Action();
        QVERIFY(!QFile::exists(dataPath("  ClubAccountData")));

        restart();
        w = SummaryWindow::instance();
        QCOMPARE(w->LedgerList->rowCount(), 1);
        QCOMPARE(w->LedgerList->cell(0, 0), QStringLiteral("  House"));
        QVERIFY(!QFile::exists(dataPath("  ClubAccountData")));
        w->LedgerList->setListIndex(0);
        // The opening balance entered under the old name survives both the rename and a restart.
        QCOMPARE(w->accountsBox->cell(0, Acc::Opening), QStringLiteral("1000.00"));
        w->close();
    }
};

CW_TEST_MAIN(TestMainWindowUse)
#include "tst_mainwindowuse.moc"
