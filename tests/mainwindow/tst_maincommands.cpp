// Toolbar commands, the notes pane, the File menu and closing the main window.
#include "app/globals.h"
#include "app/menubar1.h"
#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "mainwindow/summarywindow.h"
#include "platform/gui/pagesetuptext.h"
#include "store/listboxmanager.h"
#include "datafiles.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QSignalSpy>

namespace {
// Builds the "  Home" ledger on disk: the base account opens at 1000.00, then Rent (expense) and
// Sales (revenue), with five transactions whose eleventh cell marks s1 and r2 as reconciled.
// Rent's rows are typed "rent" and "RENT", so the delete test below shows that account matching
// ignores case.
void makeHome()
{
    ListModel acc(Acc::kColumns);
    acc.addRowCells({"999", "Initial Balance", "Initial Balance", "1000.00", "", "", ""});
    acc.addRowCells({"999", "Rent", "Expense", "0.00", "", "", ""});
    acc.addRowCells({"999", "Sales", "Revenue", "0.00", "", "", ""});
    // A QVERIFY failure here only returns from this helper; the test that called it still goes on.
    QVERIFY(ListboxManager::saveListBox(acc, LedgerFiles::accountFile("  Home")));
    ListModel trans(Trans::kColumns);
    const QList<QStringList> rows = {
        {"", "Sales", "1/1/2024", "s1", "", "100.00", "", "100.00", "", "", "true", "Never"},
        {"", "rent", "1/2/2024", "r1", "", "-10.00", "", "-10.00", "", "", "false", "Never"},
        {"", "Sales", "1/3/2024", "s2", "", "50.00", "", "50.00", "", "", "false", "Never"},
        {"", "RENT", "1/4/2024", "r2", "", "-20.00", "", "-20.00", "", "", "true", "Never"},
        {"", "Sales", "1/5/2024", "s3", "", "25.00", "", "25.00", "", "", "false", "Never"},
    };
    for (const QStringList& r : rows)
        trans.addRowCells(r);
    QVERIFY(ListboxManager::saveListBox(trans, LedgerFiles::transFile("  Home")));
    // Lists the single ledger, so row 0 of LedgerList is "  Home" in every test.
    QVERIFY(LedgerFiles::writeBookList(ListboxManager::ProgramDataFolder, {"  Home"}));
}
} // namespace

// Each test gets freshly written data files and the window singleton, and talks to it through w.
class TestMainCommands : public QObject {
    Q_OBJECT
    SummaryWindow* w = nullptr;

private slots:
    void initTestCase()
    {
        // Every data file read or written below, through readFile and dataPath, resolves inside
        // this folder.
        ListboxManager::ProgramDataFolder = TestEnv::dataFolder();
    }

    void init()
    {
        // Removes every file, WindowData and notes included, so nothing a previous test or close
        // wrote leaks into the next test.
        QDir d(ListboxManager::ProgramDataFolder);
        for (const QString& f : d.entryList(QDir::Files))
            d.remove(f);
        makeHome();
        // Resetting the scripted dialogs empties messages, shown and askAnswers, which every
        // comparison below counts from.
        TestSeam::seam() = ScriptedDialogs();
        // Fetched only after the files exist, so the window's ledger list can offer "  Home".
        w = SummaryWindow::instance();
    }

    void cleanup()
    {
        if (SummaryWindow::exists())
            SummaryWindow::instance()->close();
        // Lets the closed window's queued events run before the next init asks for a window again.
        QCoreApplication::processEvents();
    }

    void toolbarRefusalsSayWhyAndChangeNothing_data()
    {
        // ledger selects row 0 when true; account -1 selects no account and 0 selects the base
        // account; an empty message means no dialog at all. "delete" in lowercase is expected to
        // match like "Delete".
        QTest::addColumn<bool>("ledger");
        QTest::addColumn<int>("account");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("message");
        QTest::newRow("Add without ledger") << false << -1 << "Add" << "No ledger selected.";
        QTest::newRow("Delete without account") << true << -1 << "delete" << "No account selected.";
        QTest::newRow("Delete base account") << true << 0 << "Delete" << "The Base Account cannot be deleted.";
        QTest::newRow("Edit without account") << true << -1 << "Edit" << "No account selected.";
        QTest::newRow("Transactions on base account") << true << 0 << "Transactions" << "No account selected";
        QTest::newRow("Ledger without ledger") << false << -1 << "Ledger" << "No ledger selected.";
        QTest::newRow("Print without ledger") << false << -1 << "Print" << "No ledger selected.";
        QTest::newRow("Print with ledger does nothing") << true << -1 << "Print" << "";
        QTest::newRow("Graphs without ledger") << false << -1 << "Graphs" << "No ledger selected.";
        QTest::newRow("Notes without ledger") << false << -1 << "Notes" << "No ledger selected";
        QTest::newRow("unknown item") << false << -1 << "ToolItem9" << "";
    }

    void toolbarRefusalsSayWhyAndChangeNothing()
    {
        QFETCH(bool, ledger);
        QFETCH(int, account);
        QFETCH(QString, item);
        QFETCH(QString, message);
        if (ledger)
            w->LedgerList->setListIndex(0);
        w->accountsBox->setListIndex(account);
        const int height = w->contentHeight();
        const QByteArray trans = readFile("  HomeTransData");
        w->Toolbar11_Action(item);
        // Since shown equals messages, any dialog that appeared was one of the expected messages
        // and none was a question.
        QCOMPARE(TestSeam::seam().messages, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(TestSeam::seam().shown, TestSeam::seam().messages); // no question asked
        // The height and the transactions file are taken before the action, so any layout change
        // or save shows up here.
        QCOMPARE(w->contentHeight(), height);
        QCOMPARE(readFile("  HomeTransData"), trans);
    }

    void deleteAccountRemovesItsTransactionsInAnyCase()
    {
        w->LedgerList->setListIndex(0);
        w->accountsBox->setListIndex(1);
        // The first answer, Cancel, must leave all 3 accounts and 5 transactions in place.
        TestSeam::seam().askAnswers.enqueue("Cancel");
        w->Toolbar11_Action("Delete");
        QCOMPARE(w->accountsBox->rowCount(), 3);
        QCOMPARE(w->transBox->rowCount(), 5);

        TestSeam::seam().askAnswers.enqueue("Delete");
        // Row 4 is s3; once r1 and r2 above it are removed, it becomes row 2, which is the
        // selection checked below.
        w->transBox->setSelected(4, true); // a transaction that stays keeps its selection
        // Both kinds of model notice are counted, so a removal done as a layout change also adds
        // up to one.
        QSignalSpy removed(w->transBox->list(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy relaid(w->transBox->list(), &QAbstractItemModel::layoutChanged);
        w->Toolbar11_Action("Delete");
        QCOMPARE(TestSeam::seam().shown.last(),
                 QStringLiteral("Are you sure you want to delete the account and all of its transactions?"));
        // Rows 1 and 3 went in one batch, not one notice per row.
        QCOMPARE(removed.size() + relaid.size(), 1);
        QCOMPARE(w->transBox->selectedRows(), QList<int>{2});
        QCOMPARE(w->accountsBox->rowCount(), 2);
        QCOMPARE(w->accountsBox->cell(1, Acc::Name), QStringLiteral("Sales"));
        QStringList left;
        for (int r = 0; r < w->transBox->rowCount(); ++r)
            left << w->transBox->cell(r, Trans::Description);
        QCOMPARE(left, (QStringList{"s1", "s2", "s3"}));
        // Both files are rewritten by the delete. The balance checked next is 1000.00 + 100.00 +
        // 50.00 + 25.00 = 1175.00, because the Rent amounts are gone.
        QVERIFY(!readFile("  HomeAccountData").contains("Rent"));
        QVERIFY(!readFile("  HomeTransData").contains("r1"));
        // Recomputed: the base account's balance holds the revenue only.
        QCOMPARE(w->accountsBox->cell(0, Acc::Balance).trimmed(), QStringLiteral("1175.00"));
    }

    void notesPaneOpensAndClosesWithTheWindowArithmetic()
    {
        w->LedgerList->setListIndex(0);
        QFile notes(dataPath("  HomeNotes"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        // Markup is written so that the field is shown to load it as plain text, not as rich text.
        notes.write("<b>not bold</b>");
        notes.close();
        const int height = w->contentHeight();
        const int canvas = w->Canvas11->height();
        w->Toolbar11_Action("Notes");
        QVERIFY(w->notesOpen);
        QCOMPARE(w->contentHeight(), height + 150);
        // Opening adds 150 to the content height, and the canvas gains 150 - 133 = 17 of it. The
        // field sits 20 below the canvas, and StaticText12 and Canvas12 sit 20 above the field.
        QCOMPARE(w->Canvas11->height(), canvas + 150 - 133);
        QCOMPARE(w->notesfld->y(), w->Canvas11->y() + w->Canvas11->height() + 20);
        QCOMPARE(w->StaticText12->y(), w->notesfld->y() - 20);
        QCOMPARE(w->Canvas12->y(), w->notesfld->y() - 20);
        QVERIFY(!w->notesfld->isHidden());
        QCOMPARE(w->notesfld->toPlainText(), QStringLiteral("<b>not bold</b>"));
        // Typed notes reach the file when the field loses the focus, not before.
        w->notesfld->setPlainText("typed");
        QCOMPARE(readFile("  HomeNotes"), QByteArray("<b>not bold</b>"));
        // The focus-out event is sent directly, so the save runs without the window being shown or
        // focused.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(w->notesfld, &out);
        QCOMPARE(readFile("  HomeNotes"), QByteArray("typed"));
        w->Toolbar11_Action("Notes");
        QVERIFY(!w->notesOpen);
        QCOMPARE(w->contentHeight(), height);
        QCOMPARE(w->Canvas11->height(), canvas);
        QCOMPARE(w->StaticText12->y(), w->Canvas11->y() + w->Canvas11->height());
        QVERIFY(w->notesfld->isHidden());
    }

    // After opening, the height is cut to 560. Closing would subtract 150 and give 410, but the
    // content height stops at 500.
    void notesPaneKeepsTheMinimum()
    {
        w->LedgerList->setListIndex(0);
        w->Toolbar11_Action("Notes");
        w->setContentHeight(560);
        w->Toolbar11_Action("Notes");
        QCOMPARE(w->contentHeight(), 500);
    }

    void printMenuSetsWhatToPrint()
    {
        // Preset to a value the menu never sets here, so a refused choice is visible as no change.
        w->printRequest = "accounts";
        w->Toolbar11_DropDownMenuAction("Print/Save Both");
        QCOMPARE(w->printRequest, QStringLiteral("accounts")); // no ledger: refused
        QCOMPARE(TestSeam::seam().messages, QStringList{"No ledger selected."});
        w->LedgerList->setListIndex(0);
        w->Toolbar11_DropDownMenuAction("Print/Save Both");
        QCOMPARE(w->printRequest, QStringLiteral("all"));
        // Lowercase text still selects the transactions entry.
        w->Toolbar11_DropDownMenuAction("print/save transactions");
        QCOMPARE(w->printRequest, QStringLiteral("transactions"));
        // File > Print always prints both.
        MenuBar1::instance().choose("FilePrint", w);
        QCOMPARE(w->printRequest, QStringLiteral("all"));
        // The toolbar's Print menu holds the three entries.
        QMenu* menu = w->Toolbar11->dropDownMenu(w->Toolbar11->Print);
        QVERIFY(menu);
        QStringList entries;
        for (QAction* a : menu->actions())
            entries << a->text();
        QCOMPARE(entries, (QStringList{"Print/Save Accounts", "Print/Save Transactions", "Print/Save Both"}));
    }

    void fileMenuEnablingFollowsTheSelectedLedger()
    {
        MenuBar1& bar = MenuBar1::instance();
        bar.refreshEnabling(w);
        for (const char* on : {"FilePrint", "FileNewAccount", "FileNewTransaction", "FilePageSetup"})
            QVERIFY2(bar.action(on)->isEnabled(), on);
        for (const char* off : {"FileExportData", "FileImportData"})
            QVERIFY2(!bar.action(off)->isEnabled(), off);
        // Without a ledger a new account or transaction has nowhere to go.
        bar.choose("FileNewAccount", w);
        bar.choose("FileNewTransaction", w);
        // Each refused choice shows its own message, so the two choices give two messages.
        QCOMPARE(TestSeam::seam().messages, (QStringList{"No ledger selected.", "No ledger selected."}));
        w->LedgerList->setListIndex(0);
        bar.refreshEnabling(w);
        QVERIFY(bar.action("FileExportData")->isEnabled());
        QVERIFY(bar.action("FileImportData")->isEnabled());
    }

    void pageSetupKeepsTheConfirmedLayoutOnly()
    {
        // Globals::ps holds the page layout as text. It is cleared so that the first confirmed
        // dialog is the one that fills it.
        Globals::ps.clear();
        // The scripted dialog edits the layout it is given and returns whether the user confirmed.
        TestSeam::seam().pageSetupAnswer = [](QPageLayout& l) {
            l.setOrientation(QPageLayout::Landscape);
            return true;
        };
        MenuBar1::instance().choose("FilePageSetup", w);
        QVERIFY(!Globals::ps.isEmpty());
        QCOMPARE(PageSetupText::layoutFor(Globals::ps).orientation(), QPageLayout::Landscape);
        const QString kept = Globals::ps;
        // This answer changes the orientation but returns false, so the text kept from the first
        // call must survive unchanged.
        TestSeam::seam().pageSetupAnswer = [](QPageLayout& l) {
            l.setOrientation(QPageLayout::Portrait);
            return false;
        };
        MenuBar1::instance().choose("FilePageSetup", w);
        QCOMPARE(Globals::ps, kept);
    }

    void closingInReconcileLeavesRegularFilesNotesAndWindowDataOnce()
    {
        w->LedgerList->setListIndex(0);
        w->Toolbar11_Action("Notes");
        w->notesfld->setPlainText("typed notes");
        w->RadioButton2->setChecked(true);
        // Choosing Reconcile wrote the account file with Sales at 100.00, since only s1 is
        // reconciled.
        QVERIFY(readFile("  HomeAccountData").contains("Sales@#@Revenue@#@0.00@#@100.00@#@")); // reconciled only
        w->close();
        // Either no window remains or instance() now returns a different object.
        QVERIFY(!SummaryWindow::exists() || SummaryWindow::instance() != w);
        // Closing recomputes in regular mode: 100.00 + 50.00 + 25.00 = 175.00.
        QVERIFY(readFile("  HomeAccountData").contains("Sales@#@Revenue@#@0.00@#@175.00@#@"));
        // The notes never lost the focus, so the close itself wrote them.
        QCOMPARE(readFile("  HomeNotes"), QByteArray("typed notes"));
        // One write of the window data splits into five pieces at newlines.
        QCOMPARE(readFile("WindowData").split('\n').size(), 5);
    }

    void closeHandlingRunsOnceAndWritesNoLedgerFileWithoutALedger()
    {
        // Called with no ledger selected, so there is no ledger name to build the data file names
        // from.
        w->Event_Close();
        QVERIFY(SummaryWindow::programEnding());
        // File names built from an empty ledger name would be exactly "TransData" and
        // "AccountData", so neither may appear.
        QVERIFY(!QFile::exists(dataPath("TransData")));
        QVERIFY(!QFile::exists(dataPath("AccountData")));
        QVERIFY(QFile::exists(dataPath("WindowData")));
        // Removing WindowData makes any second run of the close handling visible as a new file.
        QFile::remove(dataPath("WindowData"));
        w->close(); // the handling already ran: nothing more is written
        QVERIFY(!QFile::exists(dataPath("WindowData")));
    }
};

CW_TEST_MAIN(TestMainCommands)
#include "tst_maincommands.moc"
