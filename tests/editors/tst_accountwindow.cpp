// The account editor driven through the main window's openers: new
// accounts, edits with renames reaching the transactions, the base-account
// look, and what reaches the ledger files.
#include "editors/accountwindow.h"
#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "mainwindow/summarywindow.h"
#include "platform/listmodel.h"
#include "store/listboxmanager.h"
#include "ledgerfixture.h"
#include "testsupport.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {
SummaryWindow* sw()
{
    return SummaryWindow::instance();
}
ScriptedDialogs& seam()
{
    return TestSeam::seam();
}
QByteArray fileBytes(const QString& name)
{
    QFile f(ListboxManager::ProgramDataFolder + QLatin1Char('/') + name);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
bool fileExists(const QString& name)
{
    return QFile::exists(ListboxManager::ProgramDataFolder + QLatin1Char('/') + name);
}

// Writes a ledger's files, lists it and opens it.
void openLedger(const QString& ledger, const QList<QStringList>& accounts, const QList<QStringList>& trans)
{
    // The two models take the account and transaction column counts, so each row below lists its
    // cells in those columns' order.
    ListModel a(Acc::kColumns), t(Trans::kColumns);
    for (const QStringList& r : accounts)
        a.addRowCells(r);
    for (const QStringList& r : trans)
        t.addRowCells(r);
    // Both files are written before the ledger is listed, so opening it reads them from disk; a
    // failed QVERIFY here returns only from this helper, and the calling test goes on.
    QVERIFY(ListboxManager::saveListBox(a, LedgerFiles::accountFile(ledger)));
    QVERIFY(ListboxManager::saveListBox(t, LedgerFiles::transFile(ledger)));
    // Selecting the newly added last row is what opens the ledger, as the comparison of theLedger
    // with the name confirms.
    sw()->LedgerList->addRow(ledger);
    sw()->LedgerList->setListIndex(sw()->LedgerList->lastIndex());
    QCOMPARE(sw()->theLedger, ledger);
}

// Three accounts: Bank as the base account, Rent with a negative balance, Sales with a positive
// one. The three transactions are named "Rent", "rent" and "Rental", so tests can tell a match in
// any letter case from a mere prefix; only the first is ticked.
void standardLedger(const QString& ledger)
{
    openLedger(ledger,
               {{"999", "Bank", "Initial Balance", "1000.00", "0.00", "1000.00", "base notes"},
                {"999", "Rent", "Expense", "0.00", "-30.00", "-30.00", "rent notes"},
                {"999", "Sales", "Revenue", "50.00", "0.00", "50.00", ""}},
               {{"", "Rent", "1/2/2024", "a", "", "-10.00", "0.00", "-10.00", "", "", "true", "Never"},
                {"", "rent", "1/3/2024", "b", "", "-20.00", "0.00", "-20.00", "", "", "false", "Never"},
                {"", "Rental", "1/4/2024", "c", "", "-1.00", "0.00", "-1.00", "", "", "false", "Never"}});
    sw()->doCheckboxes();
}
} // namespace

class TestAccountWindow : public QObject {
    Q_OBJECT
    int m_n = 0;
    // Every test gets its own ledger files ("  Ledger1", "  Ledger2", …), with the two leading
    // blanks kept, because the main window is one instance shared by all tests and the files stay
    // in the data folder.
    QString nextLedger() { return QStringLiteral("  Ledger%1").arg(++m_n); }

private Q_SLOTS:
    // Runs before any test writes a file, so every helper's path lands in the test environment's
    // folder.
    void initTestCase() { ListboxManager::ProgramDataFolder = TestEnv::dataFolder(); }

    void init()
    {
        // The seam records every message, shown dialog and beep across tests; clearing it here
        // lets each test compare only what it caused.
        seam().messages.clear();
        seam().shown.clear();
        seam().beeps = 0;
    }

    void cleanup()
    {
        // A test that leaves an editor open would leak it into the next one; rejecting it is the
        // same path as Cancel.
        if (AccountWindow* w = AccountWindow::current())
            w->reject();
        // The editor's deletion is deferred; flushing it here is what lets current() report no
        // window afterwards.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!AccountWindow::current());
    }

    void newAccountWithoutLedgerIsRefused()
    {
        // Index -1 deselects the ledger, so the opener refuses with a message and creates no
        // editor.
        sw()->LedgerList->setListIndex(-1);
        sw()->showAccountEditorForNew();
        QCOMPARE(seam().messages, QStringList({"No ledger selected."}));
        QVERIFY(!AccountWindow::current());
    }

    void newAccountIsAppendedSavedAndComputed()
    {
        const QString ledger = nextLedger();
        standardLedger(ledger);
        sw()->showAccountEditorForNew();
        AccountWindow* w = AccountWindow::current();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("Account Information"));
        // A new sheet starts with both name and ID marked changed and editing off, Expense
        // (RadioButton2) chosen with its minus picture, and OK disabled until a name is typed.
        QVERIFY(w->nameChanged && w->idChanged && !w->editingOn);
        QVERIFY(w->RadioButton2->isChecked());
        QVERIFY(!w->PushButton1->isEnabled());
        QCOMPARE(w->canvas2Picture(), QStringLiteral("accountMinus9"));

        QTest::keyClicks(w->EditField1, "Consulting");
        QVERIFY(w->PushButton1->isEnabled());
        // Choosing RadioButton1 switches the picture to the plus one, and the row is later saved
        // with type Revenue.
        QTest::mouseClick(w->RadioButton1, Qt::LeftButton);
        QCOMPARE(w->canvas2Picture(), QStringLiteral("accountPlus9"));
        QTest::keyClicks(w->EditField3, "-250");
        QTest::keyClicks(w->EditField4, "first line");
        QTest::keyClick(w->EditField4, Qt::Key_Return); // refused with a beep
        QTest::keyClicks(w->EditField4, " same line");
        QCOMPARE(seam().beeps, 1);
        // The refused Return left no line break, so the two typed pieces join into one line.
        QCOMPARE(w->EditField4->toPlainText(), QStringLiteral("first line same line"));
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);

        QVERIFY(!AccountWindow::current());
        ListView* a = sw()->accountsBox;
        // Three standard rows plus the new one, appended last at index 3.
        QCOMPARE(a->rowCount(), 4);
        QCOMPARE(a->cell(3, Acc::Number), QStringLiteral("999"));
        QCOMPARE(a->cell(3, Acc::Name), QStringLiteral("Consulting"));
        QCOMPARE(a->cell(3, Acc::Type), QStringLiteral("Revenue"));
        QCOMPARE(a->cell(3, Acc::Opening), QStringLiteral("-250.00")); // the sign stays
        // The displayed balance carries a trailing blank; the file line checked below holds it
        // without one.
        QCOMPARE(a->cell(3, Acc::Balance), QStringLiteral("-250.00 "));
        QCOMPARE(a->cell(3, Acc::Notes), QStringLiteral("first line same line"));
        QCOMPARE(a->rowPicture(3), QStringLiteral("accountPlus9"));
        // After the save no account is selected.
        QCOMPARE(a->listIndex(), -1);
        // In the saved line the opening amount is followed by 0.00 and then the balance, each
        // field joined by the "@#@" separator.
        QVERIFY(fileBytes(LedgerFiles::accountFile(ledger)).contains("@#@Consulting@#@Revenue@#@-250.00@#@0.00@#@-250.00@#@"));
    }

    // What the sheet refuses when OK is pressed: a name another account
    // has (in any letter case, the base account's too, when added or when
    // edited), an amount that is no number, and characters standing for
    // bytes that would read back as another character (typed as an input
    // method enters them). The sheet stays with the field in question
    // focused, and nothing is written.
    void typedValuesThatCannotBeUsedAreRefusedAndNothingWritten_data()
    {
        QTest::addColumn<int>("editedRow"); // -1: a new account
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Each row expects exactly one of these messages, and it must match word for word.
        const QString taken = QStringLiteral("That account name is already in use. Please enter a different name.");
        const QString bytes = QStringLiteral("The text holds characters from U+F780 to U+F7FF that would not read back as "
                                             "typed. Please remove them.");
        // Holds two characters from the refused U+F780 to U+F7FF range after three plain letters.
        const QString joined = QStringLiteral("Caf\uf7c3\uf7a9");
        QTest::newRow("taken name, same case") << -1 << "Sales" << "" << "" << taken << "name";
        QTest::newRow("taken name, other case") << -1 << "sALES" << "" << "" << taken << "name";
        QTest::newRow("the base account's name") << -1 << "BANK" << "" << "" << taken << "name";
        // Editing row 1 (Rent) keeps its own amount and notes, so only the name collides, with
        // Sales in another case.
        QTest::newRow("edited onto another account's name") << 1 << "sales" << "0.00" << "rent notes" << taken << "name";
        // The thousands comma makes the amount fail the plain-number check, and the focus moves to
        // the amount field.
        QTest::newRow("amount that is no number")
            << -1 << "Food" << "1,000.00" << ""
            << QStringLiteral("Please enter the amount as a plain number, for example 1250.00 or -75.50.") << "amount";
        QTest::newRow("byte characters in the name") << -1 << joined << "" << "" << bytes << "name";
        QTest::newRow("byte characters in the notes") << -1 << "Cafe" << "" << joined << bytes << "notes";
    }
    void typedValuesThatCannotBeUsedAreRefusedAndNothingWritten()
    {
        QFETCH(int, editedRow);
        QFETCH(QString, name);
        QFETCH(QString, amount);
        QFETCH(QString, notes);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        const QString ledger = nextLedger();
        standardLedger(ledger);
        // Files and list columns are captured before the editor opens, so anything written by
        // opening, or by the refused OK, would show up as a difference.
        const QByteArray accountsBefore = fileBytes(LedgerFiles::accountFile(ledger));
        const QByteArray transBefore = fileBytes(LedgerFiles::transFile(ledger));
        const QStringList namesBefore = column(sw()->accountsBox, Acc::Name);
        const QStringList transAccountsBefore = column(sw()->transBox, Trans::Account);
        if (editedRow < 0) {
            sw()->showAccountEditorForNew();
        } else {
            sw()->accountsBox->setListIndex(editedRow);
            sw()->editAccount();
        }
        AccountWindow* w = AccountWindow::current();
        QVERIFY(w);
        // Selecting all first makes insert replace the existing text, for example "Rent" when
        // editing; inserting the text whole, rather than typing it key by key, is how an input
        // method enters it.
        w->EditField1->selectAll();
        w->EditField1->insert(name);
        w->EditField3->setText(amount);
        w->EditField4->clear();
        w->EditField4->insertPlainText(notes);
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        QCOMPARE(seam().messages, QStringList{message});
        QCOMPARE(AccountWindow::current(), w);
        QWidget* const fields[] = {w->EditField1, w->EditField3, w->EditField4};
        // The focus column's word is looked up in the same order as the fields array, so "name",
        // "amount" and "notes" pick EditField1, EditField3 and EditField4.
        QCOMPARE(w->focusWidget(), fields[QStringList({"name", "amount", "notes"}).indexOf(focus)]);
        QCOMPARE(column(sw()->accountsBox, Acc::Name), namesBefore);
        QCOMPARE(column(sw()->transBox, Trans::Account), transAccountsBefore);
        QCOMPARE(fileBytes(LedgerFiles::accountFile(ledger)), accountsBefore);
        QCOMPARE(fileBytes(LedgerFiles::transFile(ledger)), transBefore);
    }

    void clearingTheNameDisablesOk()
    {
        standardLedger(nextLedger());
        sw()->showAccountEditorForNew();
        AccountWindow* w = AccountWindow::current();
        QTest::keyClicks(w->EditField1, "x");
        QVERIFY(w->PushButton1->isEnabled());
        // Deleting the only character leaves the name empty, which disables OK again.
        QTest::keyClick(w->EditField1, Qt::Key_Backspace);
        QVERIFY(!w->PushButton1->isEnabled());
        // Return would trigger the default button, but a disabled one closes nothing, so the same
        // window stays current.
        QTest::keyClick(w->EditField1, Qt::Key_Return); // the disabled default button does nothing
        QCOMPARE(AccountWindow::current(), w);
        QTest::keyClicks(w->EditField1, " ");
        // The check is only for an empty name; a single blank is enough to enable OK.
        QVERIFY(w->PushButton1->isEnabled()); // blanks are a name
    }

    void noSelectedAccountOpensNoEditor()
    {
        standardLedger(nextLedger());
        // With no account selected, editAccount only shows a message.
        sw()->accountsBox->setListIndex(-1);
        sw()->editAccount();
        QCOMPARE(seam().messages, QStringList({"No account selected."}));
        QVERIFY(!AccountWindow::current());
    }

    void editFillsTheSheetFromTheRow()
    {
        standardLedger(nextLedger());
        sw()->calcAll();
        sw()->accountsBox->setListIndex(1);
        sw()->editAccount();
        AccountWindow* w = AccountWindow::current();
        QVERIFY(w);
        // An edit sheet has editing on, has finished opening, and keeps nameChanged false until
        // the name is typed into.
        QVERIFY(w->editingOn && !w->windowOpening && !w->nameChanged);
        // The old name and ID are kept so a rename can find the transactions that used the old
        // name.
        QCOMPARE(w->oldName, QStringLiteral("Rent"));
        QCOMPARE(w->oldID, QStringLiteral("999"));
        QCOMPARE(w->EditField1->text(), QStringLiteral("Rent"));
        QCOMPARE(w->EditField3->text(), QStringLiteral("0.00"));
        QCOMPARE(w->EditField4->toPlainText(), QStringLiteral("rent notes"));
        // -30 agrees with Rent's 0.00 opening plus -10.00 and -20.00 from "Rent" and "rent";
        // counting Rental's -1.00 would give -31.
        QCOMPARE(w->accountBalance, -30);
        QVERIFY(w->RadioButton2->isChecked());
        // An edited account's type cannot be switched: both radio buttons stay visible but are
        // disabled.
        QVERIFY(!w->RadioButton1->isEnabled() && !w->RadioButton2->isEnabled());
        QVERIFY(!w->RadioButton1->isHidden() && !w->StaticText3->isHidden() && !w->Canvas2->isHidden());
        // Ordinary accounts show "Opening Balance:", while the base account's sheet shows
        // "Amount:".
        QCOMPARE(w->StaticText4->text(), QStringLiteral("Opening Balance:"));
        QVERIFY(w->PushButton1->isEnabled());
    }

    void editRenameFollowsToTransactions_data()
    {
        // Each row leads to every transaction whose account equals Rent in any letter case ending
        // up named as result, while Rental keeps its own name.
        QTest::addColumn<QString>("typed"); // empty: the name is not touched
        QTest::addColumn<QString>("result");
        QTest::newRow("untouched: other cases take the account's own") << "" << "Rent";
        QTest::newRow("own name in another case") << "RENT" << "RENT";
        QTest::newRow("typed back to the same name") << "Rent" << "Rent";
        QTest::newRow("new name") << "Housing" << "Housing";
    }
    void editRenameFollowsToTransactions()
    {
        QFETCH(QString, typed);
        QFETCH(QString, result);
        const QString ledger = nextLedger();
        standardLedger(ledger);
        sw()->accountsBox->setListIndex(1);
        sw()->editAccount();
        AccountWindow* w = AccountWindow::current();
        if (!typed.isEmpty()) {
            w->EditField1->selectAll();
            QTest::keyClicks(w->EditField1, typed);
            QVERIFY(w->nameChanged);
        }
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        QCOMPARE(seam().messages, QStringList());
        QVERIFY(!AccountWindow::current());

        ListView* a = sw()->accountsBox;
        ListView* t = sw()->transBox;
        // Saving an edit leaves the row's number cell empty, unlike the "999" a newly added row
        // gets.
        QCOMPARE(a->cell(1, Acc::Number), QString());
        QCOMPARE(a->cell(1, Acc::Name), result);
        QCOMPARE(a->cell(1, Acc::Type), QStringLiteral("Expense"));
        QCOMPARE(a->cell(1, Acc::Balance), QStringLiteral("-30.00 "));
        QCOMPARE(t->cell(0, Trans::Account), result);
        QCOMPARE(t->cell(1, Trans::Account), result);
        QCOMPARE(t->cell(2, Trans::Account), QStringLiteral("Rental"));
        // Renaming carries only the account name: the tick of each transaction and its total,
        // shown with a trailing blank, come through unchanged.
        QVERIFY(t->cellCheck(0));
        QVERIFY(!t->cellCheck(1));
        QCOMPARE(t->cell(1, Trans::Total), QStringLiteral("-20.00 "));
        const QByteArray trans = fileBytes(LedgerFiles::transFile(ledger));
        // Exactly the two renamed lines hold the name between separators; "@#@Rental@#@" never
        // contains "@#@Rent@#@".
        QCOMPARE(trans.count(("@#@" + result + "@#@").toUtf8()), 2);
    }

    void editOfTheBaseAccountUsesItsLookAndType()
    {
        const QString ledger = nextLedger();
        // The file gives this account the type "Base Account", with no number.
        openLedger(ledger, {{"", "Bank", "Base Account", "1000.00", "0.00", "1000.00", ""}}, {});
        sw()->accountsBox->setListIndex(0);
        sw()->editAccount();
        AccountWindow* w = AccountWindow::current();
        QCOMPARE(w->EditField1->text(), QStringLiteral("Bank"));
        // For the base account the type choice, its label and the picture are hidden, and the
        // amount label reads "Amount:".
        QVERIFY(w->RadioButton1->isHidden() && w->RadioButton2->isHidden());
        QVERIFY(w->StaticText3->isHidden() && w->Canvas2->isHidden());
        QCOMPARE(w->StaticText4->text(), QStringLiteral("Amount:"));
        QVERIFY(!w->nameChanged);
        w->EditField3->setText("-75.5");
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        // Saving rewrites the base account's type as "Initial Balance", and "-75.5" is stored with
        // two decimals as "-75.50".
        QCOMPARE(sw()->accountsBox->cell(0, Acc::Type), QStringLiteral("Initial Balance"));
        QCOMPARE(sw()->accountsBox->cell(0, Acc::Opening), QStringLiteral("-75.50"));
        QCOMPARE(sw()->accountsBox->cell(0, Acc::Balance), QStringLiteral("-75.50 "));
    }

    void editWritesRevenueOrExpenseFromOldTypeTexts()
    {
        openLedger(nextLedger(),
                   {{"", "Bank", "Initial Balance", "0", "", "", ""},
                    {"", "Fees", "revenue", "0", "", "", ""},
                    {"", "Odd", "Something", "0", "", "", ""}},
                   {});
        // Rows 1 and 2 are opened and saved unchanged, so only the type normalising shows:
        // lower-case "revenue" becomes "Revenue", and an unknown type becomes "Expense".
        for (int r : {1, 2}) {
            sw()->accountsBox->setListIndex(r);
            sw()->editAccount();
            QTest::mouseClick(AccountWindow::current()->PushButton1, Qt::LeftButton);
        }
        QCOMPARE(sw()->accountsBox->cell(1, Acc::Type), QStringLiteral("Revenue"));
        QCOMPARE(sw()->accountsBox->cell(2, Acc::Type), QStringLiteral("Expense"));
    }

    void cancelChangesNothing()
    {
        const QString ledger = nextLedger();
        standardLedger(ledger);
        const QByteArray acc = fileBytes(LedgerFiles::accountFile(ledger));
        const QByteArray trn = fileBytes(LedgerFiles::transFile(ledger));
        sw()->accountsBox->setListIndex(1);
        sw()->editAccount();
        AccountWindow* w = AccountWindow::current();
        w->EditField1->setText("Changed");
        w->EditField3->setText("5");
        w->EditField4->setPlainText("other");
        // The guard turns null once the editor is deleted, which happens only after the
        // deferred-delete flush below.
        QPointer<AccountWindow> gone = w;
        QTest::mouseClick(w->PushButton2, Qt::LeftButton);
        QVERIFY(!AccountWindow::current());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(gone.isNull());
        QCOMPARE(sw()->accountsBox->cell(1, Acc::Name), QStringLiteral("Rent"));
        // The "rent" transaction keeps its lower-case name, so Cancel did not run the rename.
        QCOMPARE(sw()->transBox->cell(1, Trans::Account), QStringLiteral("rent"));
        QCOMPARE(fileBytes(LedgerFiles::accountFile(ledger)), acc);
        QCOMPARE(fileBytes(LedgerFiles::transFile(ledger)), trn);

        // Escape is Cancel as well; the next opening starts afresh.
        sw()->showAccountEditorForNew();
        w = AccountWindow::current();
        // The new sheet has none of the cancelled edit's state: editing is off and the name is
        // empty.
        QVERIFY(!w->editingOn && w->EditField1->text().isEmpty());
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY(!AccountWindow::current());
        // Escape added no row; the ledger still holds its three accounts.
        QCOMPARE(sw()->accountsBox->rowCount(), 3);
    }

    void baseAccountOfAnEmptyLedger()
    {
        const QString ledger = nextLedger();
        openLedger(ledger, {}, {});
        // With no accounts in the ledger, makeNewAccount opens the sheet for the base account.
        sw()->makeNewAccount();
        AccountWindow* w = AccountWindow::current();
        QVERIFY(w);
        QCOMPARE(w->EditField1->text(), QStringLiteral("Initial Balance"));
        // 15 is the length of "Initial Balance", so the cursor stands after the pre-filled name.
        QCOMPARE(w->EditField1->cursorPosition(), 15);
        // The notes are pre-filled with a 176-character text of instructions, of which only the
        // start is compared.
        QCOMPARE(w->EditField4->toPlainText().size(), 176);
        QVERIFY(w->EditField4->toPlainText().startsWith("Enter your total available cash amount in the 'Amount' field."));
        QVERIFY(w->RadioButton1->isHidden() && w->RadioButton2->isHidden() && w->StaticText3->isHidden());
        // Unlike the base account's edit sheet, this one shows the picture, while the type choice
        // and its label stay hidden.
        QVERIFY(!w->Canvas2->isHidden());
        QCOMPARE(w->StaticText4->text(), QStringLiteral("Amount:"));
        QVERIFY(w->PushButton1->isEnabled());
        // The amount field takes the focus, since the name is already filled in.
        QCOMPARE(w->focusWidget(), w->EditField3);

        QTest::keyClicks(w->EditField3, "1500");
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        ListView* a = sw()->accountsBox;
        QCOMPARE(a->rowCount(), 1);
        QCOMPARE(a->cell(0, Acc::Name), QStringLiteral("Initial Balance"));
        QCOMPARE(a->cell(0, Acc::Type), QStringLiteral("Initial Balance"));
        QCOMPARE(a->cell(0, Acc::Balance), QStringLiteral("1500.00 "));
        // The new base account's row gets the CWIcon242 picture and the number 999 in the file.
        QCOMPARE(a->rowPicture(0), QStringLiteral("CWIcon242"));
        QVERIFY(fileBytes(LedgerFiles::accountFile(ledger)).startsWith("999@#@Initial Balance@#@Initial Balance@#@1500.00@#@"));
    }

    void makeNewAccountWithAccountsRecomputesAndSaves()
    {
        const QString ledger = nextLedger();
        // The ledger already has an account, so makeNewAccount opens no editor.
        openLedger(ledger, {{"", "Bank", "Initial Balance", "10", "", "", ""}}, {});
        // Removing the transactions file first means its reappearance proves that makeNewAccount
        // saved.
        QFile::remove(ListboxManager::ProgramDataFolder + "/" + LedgerFiles::transFile(ledger));
        sw()->makeNewAccount();
        QVERIFY(!AccountWindow::current());
        // The opening "10" is recomputed into the two-decimal form "10.00".
        QCOMPARE(sw()->accountsBox->cell(0, Acc::Opening), QStringLiteral("10.00"));
        QVERIFY(fileExists(LedgerFiles::transFile(ledger)));
    }

    void okAfterTheLedgerWasClosedWritesNoLedgersFile()
    {
        const QString ledger = nextLedger();
        standardLedger(ledger);
        sw()->showAccountEditorForNew();
        AccountWindow* w = AccountWindow::current();
        sw()->LedgerList->setListIndex(-1); // the ledger is left: saved, then its lists emptied
        // Taken after the ledger was left, so the comparison shows the OK itself wrote nothing to
        // that ledger's accounts file.
        const QByteArray before = fileBytes(LedgerFiles::accountFile(ledger));
        w->EditField1->setText("Orphan");
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        QCOMPARE(fileBytes(LedgerFiles::accountFile(ledger)), before);
        // No file named AccountData may be created in the data folder when OK is pressed with no
        // ledger open.
        QVERIFY(!fileExists("AccountData"));
    }
};

CW_TEST_MAIN(TestAccountWindow)
#include "tst_accountwindow.moc"
