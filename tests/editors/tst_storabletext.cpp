// Text typed into any editor is stored as typed or refused: one that would
// change on saving ("@#@", a trailing "@#", a line end) is refused with the
// editor's message, and nothing is written; the line and paragraph
// separators, which end no line of a file, are stored as typed.
#include "editors/accountwindow.h"
#include "editors/newbookwindow.h"
#include "editors/transactionwindow.h"
#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "mainwindow/summarywindow.h"
#include "platform/listmodel.h"
#include "store/listboxmanager.h"
#include "testsupport.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {
// The one ledger every case works in; after each case row 0 of LedgerList and theLedger must still
// equal this exact name, leading blanks included.
const QString kLedger = QStringLiteral("  Home");

// SummaryWindow::instance() is called afresh each time, so no test keeps a pointer of its own to
// the main window.
SummaryWindow* sw()
{
    return SummaryWindow::instance();
}

// Every file of the data folder and BookList beside it, by name.
QMap<QString, QByteArray> filesOnDisk()
{
    QMap<QString, QByteArray> files;
    // The folder set in initTestCase, so this reads the files the program has just written.
    const QString data = ListboxManager::ProgramDataFolder;
    // The BookList path is listed first and the folder's own entries follow; keys are full paths,
    // so comparing two maps catches a file added, removed or changed.
    QStringList paths{LedgerFiles::bookListPath(data)};
    // QDir::Hidden is included so a dot-named file written by a save is counted too.
    for (const QString& name : QDir(data).entryList(QDir::Files | QDir::Hidden))
        paths.append(data + QLatin1Char('/') + name);
    for (const QString& path : paths) {
        QFile f(path);
        // A file that cannot be opened is kept under a marker rather than dropped, so it still
        // shows up as a difference when compared with a readable one.
        files.insert(path, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
    }
    return files;
}

// Takes every cell of one row, across the model's columnCount, so a row can be captured before a
// refused edit and compared after it.
QStringList cellsOf(const ListView* list, int row)
{
    QStringList cells;
    for (int c = 0; c < list->list()->columnCount(); ++c)
        cells.append(list->cell(row, c));
    return cells;
}

// Pastes `text` into a one-line field the way the user does. The field
// holds the text as pasted and shows a blank for each line end.
void paste(QLineEdit* field, const QString& text)
{
    // Going through the system clipboard makes the field's own paste path take the text, not
    // setText.
    QGuiApplication::clipboard()->setText(text);
    field->paste();
    QCOMPARE(field->text(), text);
    QString shown = text;
    // For example, "Cash\r\nbox" must display as "Cash  box", with one blank for each of the two
    // characters.
    shown.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    QCOMPARE(field->displayText(), shown);
}

// The editors and their fields, each typed into as the user pastes text.
enum class Field { Description, Invoice, Memo, AccountName, AccountNotes, NewLedger, LedgerRename };
} // namespace
// Registers Field with Qt's meta-type system so it can be a column type in addColumn<Field> and
// read back with QFETCH.
Q_DECLARE_METATYPE(Field)

class TestStorableText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Set before anything is saved, so every file below lands in the test's data folder.
        ListboxManager::ProgramDataFolder = TestEnv::dataFolder();
        // Row 0 is Bank and row 1 is Rent, with notes; the single transaction is on Rent. Row 1 of
        // the accounts and row 0 of the transactions are the rows the refusal test snapshots.
        ListModel a(Acc::kColumns), t(Trans::kColumns);
        a.addRowCells({"999", "Bank", "Initial Balance", "100.00", "-5.00", "95.00", ""});
        a.addRowCells({"999", "Rent", "Expense", "0.00", "-5.00", "-5.00", "notes"});
        t.addRowCells({"", "Rent", "1/2/2024", "June", "A1", "-5.00", "0.00", "-5.00", "", "memo", "false", "Never"});
        // Both files are written before the ledger is listed, so selecting it at row 0 loads them.
        QVERIFY(ListboxManager::saveListBox(a, LedgerFiles::accountFile(kLedger)));
        QVERIFY(ListboxManager::saveListBox(t, LedgerFiles::transFile(kLedger)));
        sw()->LedgerList->addRow(kLedger);
        // The book list must hold the ledger on disk as well; otherwise the "nothing written"
        // checks would compare against a book list that a later save could change.
        QVERIFY(sw()->saveBooks());
        sw()->show();
        // The window must be exposed before mouse clicks and key events can reach its widgets.
        QVERIFY(QTest::qWaitForWindowExposed(sw()));
        // Selecting row 0 opens the ledger, which is what makes theLedger equal kLedger.
        sw()->LedgerList->setListIndex(0);
        QCOMPARE(sw()->theLedger, kLedger);
    }

    // Every row compares the whole message list against exactly one message, so earlier rows must
    // leave nothing behind.
    void init() { TestSeam::seam().messages.clear(); }

    // The message names what the pasted text holds, in the words of the
    // field it was pasted into.
    void textThatWouldChangeOnSavingIsRefusedInEveryEditor_data()
    {
        QTest::addColumn<Field>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // Each editor gives the subject of its message, plus a request that only the account
        // editor adds.
        const struct {
            const char* name;
            Field field;
            QString what, request;
        } editors[] = {
            {"transaction description", Field::Description, QStringLiteral("The description"), QString()},
            {"transaction invoice", Field::Invoice, QStringLiteral("The invoice number"), QString()},
            {"transaction memo", Field::Memo, QStringLiteral("The memo"), QString()},
            {"account name", Field::AccountName, QStringLiteral("An account name"),
             QStringLiteral(" Please enter a different name.")},
            {"account notes", Field::AccountNotes, QStringLiteral("The notes"), QStringLiteral(" Please change them.")},
            {"new ledger", Field::NewLedger, QStringLiteral("A ledger name"), QString()},
            {"ledger renamed in place", Field::LedgerRename, QStringLiteral("A ledger name"), QString()},
        };
        // Shared by the three line-end texts and by "separator on the second line". That last row
        // expects the line-break refusal, not the "@#@" one, so a line end is reported ahead of
        // the separator.
        const QString lineBreak = QStringLiteral(" cannot hold a line break.");
        const struct {
            const char* name;
            QString text, refusal;
        } texts[] = {
            {"two lines", QStringLiteral("line1\nline2"), lineBreak},
            {"CR", QStringLiteral("Cash\rbox"), lineBreak},
            {"CR LF", QStringLiteral("Cash\r\nbox"), lineBreak},
            {"separator", QStringLiteral("Cash@#@box"), QStringLiteral(" cannot hold the text \"@#@\".")},
            {"trailing @#", QStringLiteral("Cash@#"), QStringLiteral(" cannot end in \"@#\".")},
            {"separator on the second line", QStringLiteral("Cash\n@#@"), lineBreak},
        };
        // 7 editors times 6 texts makes 42 rows. For example, account name with two lines expects
        // "An account name cannot hold a line break. Please enter a different name."
        for (const auto& e : editors) {
            for (const auto& t : texts)
                QTest::addRow("%s, %s", e.name, t.name) << e.field << t.text << e.what + t.refusal + e.request;
        }
        // The notes field is a text area: the separators pasted into it are
        // line breaks there.
        const QString notes = QStringLiteral("The notes cannot hold a line break. Please change them.");
        // In the notes area U+2028 and U+2029 are refused with the line-break message. In the
        // transaction fields the same characters are stored, as the last test shows.
        QTest::newRow("account notes, U+2028") << Field::AccountNotes << QStringLiteral("Cash\u2028box") << notes;
        QTest::newRow("account notes, U+2029") << Field::AccountNotes << QStringLiteral("Cash\u2029box") << notes;
    }
    void textThatWouldChangeOnSavingIsRefusedInEveryEditor()
    {
        QFETCH(Field, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        // Snapshots taken before any widget is touched; all of them are compared again after the
        // case ends.
        const QMap<QString, QByteArray> before = filesOnDisk();
        const QStringList transBefore = cellsOf(sw()->transBox, 0);
        const QStringList accountsBefore = cellsOf(sw()->accountsBox, 1);
        // Taken by reference, so the comparisons below see the messages added while the case runs.
        auto& messages = TestSeam::seam().messages;

        switch (field) {
        case Field::Description:
        case Field::Invoice:
        case Field::Memo: {
            sw()->showTransactionEditor();
            TransactionWindow* w = TransactionWindow::instance();
            // Rent is chosen and 12 typed so that account and amount are both set, and only the
            // pasted text can cause a refusal.
            w->PopupMenu1->setCurrentIndex(w->PopupMenu1->findText(QStringLiteral("Rent")));
            QTest::keyClicks(w->EditField1, "12");
            // EditField3 is the description, EditField4 the invoice and EditField6 the memo.
            QLineEdit* f = field == Field::Description ? w->EditField3 : field == Field::Invoice ? w->EditField4 : w->EditField6;
            paste(f, typed);
            QTest::mouseClick(w->PushButton1, Qt::LeftButton);
            QCOMPARE(messages, QStringList{message});
            // A refusal leaves the editor open and adds no row; the single stored transaction is
            // still the only one.
            QVERIFY(TransactionWindow::exists());
            QCOMPARE(sw()->transBox->rowCount(), 1);
            // Closed without booking, so the next data row starts without this sheet.
            w->done(QDialog::Rejected);
            break;
        }
        case Field::AccountName:
        case Field::AccountNotes: {
            // Row 1 is Rent, the account row snapshotted in accountsBefore.
            sw()->accountsBox->setListIndex(1);
            sw()->editAccount();
            AccountWindow* w = AccountWindow::current();
            QVERIFY(w);
            if (field == Field::AccountName) {
                // Everything is selected first, so the paste replaces the name instead of
                // inserting into it.
                w->EditField1->selectAll();
                paste(w->EditField1, typed);
            } else {
                // The notes are not a QLineEdit, so paste() and its displayText check do not
                // apply; the clipboard is filled and pasted directly.
                w->EditField4->selectAll();
                QGuiApplication::clipboard()->setText(typed);
                w->EditField4->paste();
            }
            QTest::mouseClick(w->PushButton1, Qt::LeftButton);
            QCOMPARE(messages, QStringList{message});
            // After the refusal the same account dialog is still the current one.
            QCOMPARE(AccountWindow::current(), w);
            w->done(QDialog::Rejected);
            break;
        }
        case Field::NewLedger: {
            sw()->showNewLedgerSheet();
            newBookWindow* w = newBookWindow::current();
            QVERIFY(w);
            paste(w->EditField1, typed);
            QTest::mouseClick(w->PushButton1, Qt::LeftButton);
            QCOMPARE(messages, QStringList{message});
            QCOMPARE(newBookWindow::current(), w);
            w->done(QDialog::Rejected);
            break;
        }
        case Field::LedgerRename: {
            ListView* list = sw()->LedgerList;
            // Opens the list's own in-place editor on row 0; findChild then picks up the QLineEdit
            // created for it.
            list->edit(list->list()->index(0, 0));
            auto* editor = list->findChild<QLineEdit*>();
            QVERIFY(editor);
            editor->selectAll();
            paste(editor, typed);
            // Return commits the in-place edit, which is what submits the rename.
            QTest::keyClick(editor, Qt::Key_Return);
            // The rename is judged once the editor has closed.
            QVERIFY(TestEnv::waitFor([&] { return !messages.isEmpty(); }));
            QCOMPARE(messages, QStringList{message});
            break;
        }
        }
        // Nothing changed: not the lists, not a file.
        QCOMPARE(sw()->LedgerList->rowCount(), 1);
        QCOMPARE(sw()->LedgerList->cell(0, 0), kLedger);
        QCOMPARE(sw()->theLedger, kLedger);
        QCOMPARE(cellsOf(sw()->transBox, 0), transBefore);
        QCOMPARE(cellsOf(sw()->accountsBox, 1), accountsBefore);
        QCOMPARE(filesOnDisk(), before);
    }

    // Run last: each row books or changes what the rows above left alone.
    void lineAndParagraphSeparatorsAreStoredAsTyped_data()
    {
        QTest::addColumn<Field>("field");
        QTest::addColumn<QString>("typed");
        const struct {
            const char* name;
            Field field;
        } editors[] = {
            {"transaction description", Field::Description},
            {"transaction invoice", Field::Invoice},
            {"transaction memo", Field::Memo},
        };
        // Two rows per transaction field, six in all; each one books one more transaction into the
        // ledger.
        for (const auto& e : editors) {
            QTest::addRow("%s, U+2028", e.name) << e.field << QStringLiteral("Cash\u2028box");
            QTest::addRow("%s, U+2029", e.name) << e.field << QStringLiteral("Cash\u2029box");
        }
    }
    void lineAndParagraphSeparatorsAreStoredAsTyped()
    {
        QFETCH(Field, field);
        QFETCH(QString, typed);
        sw()->showTransactionEditor();
        TransactionWindow* w = TransactionWindow::instance();
        w->PopupMenu1->setCurrentIndex(w->PopupMenu1->findText(QStringLiteral("Rent")));
        QTest::keyClicks(w->EditField1, "12");
        // Maps the field to the Trans column that is read back from both the list and the file.
        // The text goes in with insert at the cursor instead of a paste.
        const int column = field == Field::Description ? Trans::Description : field == Field::Invoice ? Trans::Invoice : Trans::Memo;
        (field == Field::Description ? w->EditField3 : field == Field::Invoice ? w->EditField4 : w->EditField6)->insert(typed);
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        // No message at all: the text is accepted as typed.
        QCOMPARE(TestSeam::seam().messages, QStringList());
        // A booking closes the editor, unlike the refusals above.
        QVERIFY(!TransactionWindow::exists());
        // The new transaction is taken as the last row; the first data row here finds the one
        // stored transaction, so its row is 1.
        const int row = sw()->transBox->rowCount() - 1;
        QCOMPARE(sw()->transBox->cell(row, column), typed);
        // Saved so, and read back cell for cell.
        ListModel back(Trans::kColumns);
        // Whole means the file was read to its end, with no partial read.
        QCOMPARE(ListboxManager::loadListBox(back, LedgerFiles::transFile(kLedger)).status, TextFile::ReadResult::Whole);
        // Exactly row + 1 rows shows that the typed text read back as part of a single row.
        QCOMPARE(back.rowCount(), row + 1);
        QCOMPARE(back.cell(row, column), typed);
    }
};

CW_TEST_MAIN(TestStorableText)
#include "tst_storabletext.moc"
