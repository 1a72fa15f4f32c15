// The transfer window as the user drives it: filling its lists after
// opening, the amount checks and the preview, Reset, Execute booking both
// legs through hidden editors, and the repeat check on every way of closing.
#include "editors/transactionwindow.h"
#include "editors/transferwindow.h"
#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "mainwindow/summarywindow.h"
#include "platform/amounts.h"
#include "platform/clock.h"
#include "store/listboxmanager.h"
#include "ledgerfixture.h"
#include "testsupport.h"

#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {
// The one ledger these tests use. initTestCase writes it as the book list's single entry, and
// every account and transaction file name is made from it.
const QString kLedger = QStringLiteral("  Firm");

// Replaces the named file in the program data folder with the text as UTF-8. A failed open makes
// QVERIFY return from this void helper and marks the test failed.
void writeFile(const QString& name, const QString& text)
{
    QFile f(ListboxManager::ProgramDataFolder + QLatin1Char('/') + name);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// Reads a program data file as lines, dropping empty ones so a trailing newline adds no entry. A
// file that cannot be opened gives an empty list, which then fails the count checks.
QStringList fileLines(const QString& name)
{
    QFile f(ListboxManager::ProgramDataFolder + QLatin1Char('/') + name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A point in a field just past the end of its text, in whatever font the
// field is set: a click there puts the cursor after the last character.
QPoint pastTheText(QLineEdit* field)
{
    // Probes along the field's vertical middle.
    const int y = field->height() / 2;
    int x = field->width() - 1;
    // Walks left from the right edge while the point one pixel further left still maps to the end
    // of the text. It stops at the first x where a click would land before the last character.
    while (x > 0 && field->cursorPositionAt(QPoint(x - 1, y)) == field->text().size())
        --x;
    // Moves two pixels past that boundary, clamped inside the field, so the click stays in the
    // widget but falls after the text.
    return QPoint(std::min(x + 2, field->width() - 1), y);
}
} // namespace

// Each test slot runs between init, which rewrites and reopens the ledger, and cleanup, which
// closes the transfer window so the next slot gets a new one. main is fetched once in initTestCase
// and shared by every slot.
class TestTransferWindow : public QObject {
    Q_OBJECT

    SummaryWindow* main = nullptr;

    // Clears the ledger selection before rewriting the files, then selects row 0 again and calls
    // calcAll, so the main window opens the ledger from the four accounts written here. transText
    // is the whole transaction file and is empty by default.
    void openLedger(const QString& transText = QString())
    {
        main->LedgerList->setListIndex(-1);
        // Four accounts in row order: Bank 1000.00, Sales 500.00, Rent -200.00 and Cash 0.00.
        // Tests use these row numbers, and choosing row 0 in either list draws the base-account
        // message.
        writeFile(LedgerFiles::accountFile(kLedger),
                  "999@#@Bank@#@Base Account@#@1000.00@#@0.00@#@1000.00@#@@#@\n"
                  "999@#@Sales@#@Revenue@#@500.00@#@0.00@#@500.00@#@@#@\n"
                  "999@#@Rent@#@Expense@#@-200.00@#@0.00@#@-200.00@#@@#@\n"
                  "999@#@Cash@#@Revenue@#@0.00@#@0.00@#@0.00@#@@#@\n");
        writeFile(LedgerFiles::transFile(kLedger), transText);
        main->LedgerList->setListIndex(0);
        main->calcAll();
    }

    // The window's lists are filled later by a timer, not when it opens. So this waits until the
    // first list has as many rows as the main window's account list.
    transferWindow* openWindow()
    {
        main->showTransferWindow();
        transferWindow* w = transferWindow::instance();
        // QVERIFY returns from its enclosing function, which cannot be this one since it returns a
        // pointer. The void lambda lets a timeout be recorded as a failure while the window is
        // still returned.
        [&] { QVERIFY(TestEnv::waitFor([&] { return w->ListBox1->rowCount() == main->accountsBox->rowCount(); })); }();
        return w;
    }

    // The first list is the source and the second the destination; -1 clears a selection.
    void select(transferWindow* w, int from, int to)
    {
        w->ListBox1->setListIndex(from);
        w->ListBox2->setListIndex(to);
    }

    // Amount texts as numbers to the cent, whatever their form.
    static QStringList amounts(const QStringList& texts)
    {
        QStringList out;
        for (const QString& t : texts)
            out << QString::number(Amounts::leadingNumber(t), 'f', 2);
        return out;
    }

    // True when both lists show the main window's balances, changed by the
    // amount in the field on the selected rows exactly when Execute is enabled.
    bool showsWhatExecuteBooks(transferWindow* w)
    {
        // Source and destination rows, -1 when none is selected.
        const int s = w->ListBox1->listIndex();
        const int d = w->ListBox2->listIndex();
        // The amount counts only while Execute is enabled. Otherwise the lists must show the
        // balances unchanged, so a disabled preview must leave every balance as loaded.
        const double amount = w->transBtn->isEnabled() ? Amounts::leadingNumber(w->EditField1->text()) : 0;
        // An enabled Execute without two distinct selected rows is a mismatch at once.
        if (amount > 0 && (s < 0 || d < 0 || s == d))
            return false;
        QStringList expected;
        // Example with the ledger holding Bank 1300.00 and Cash 300.00, Sales as source, Cash as
        // destination and 400 typed: expected is 1300.00, 100.00, -200.00, 700.00.
        for (int i = 0; i < main->accountsBox->rowCount(); ++i) {
            double balance = Amounts::leadingNumber(main->accountsBox->cell(i, Acc::Balance));
            if (i == s)
                balance -= amount;
            if (i == d)
                balance += amount;
            expected << QString::number(balance, 'f', 2);
        }
        bool same = true;
        // Both lists are checked because each shows every account's balance in column 1. A
        // mismatch is logged before false is returned, so the failing row shows what differed.
        for (const ListView* l : {w->ListBox1, w->ListBox2}) {
            const QStringList shown = amounts(column(l, 1));
            if (shown != expected) {
                qWarning() << "shown" << shown << "expected" << expected;
                same = false;
            }
        }
        return same;
    }

private Q_SLOTS:
    // Sets the data folder, book list and a fixed clock before the main window is fetched. Dates
    // the window books, such as those the repeat check adds, are then the same on every run.
    void initTestCase()
    {
        ListboxManager::ProgramDataFolder = TestEnv::dataFolder();
        LedgerFiles::writeBookList(ListboxManager::ProgramDataFolder, {kLedger});
        Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(12, 0)));
        main = SummaryWindow::instance();
    }

    void init()
    {
        // Clears the messages recorded by the test seam, so each slot sees only the messages its
        // own steps raised. It then reopens the ledger with no transactions.
        TestSeam::seam().messages.clear();
        openLedger();
    }

    void cleanup()
    {
        // Closes any window left open and delivers pending deferred deletes. The check then proves
        // no instance carries into the next slot.
        if (transferWindow::exists())
            transferWindow::instance()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!transferWindow::exists());
    }

    void opensEmptyAndFillsBothListsOnceFromTheAccounts()
    {
        main->showTransferWindow();
        transferWindow* w = transferWindow::instance();
        // The spy is attached before the event loop runs, so the timer's first timeout cannot be
        // missed.
        QSignalSpy fired(w->Timer1, &QTimer::timeout);
        QCOMPARE(w->windowTitle(), QStringLiteral("Transfer Funds Between Accounts"));
        QCOMPARE(w->size(), QSize(635, 300));
        // Right after opening, the lists are still empty and the field holds "0.00" disabled.
        QCOMPARE(w->ListBox1->rowCount(), 0);
        QCOMPARE(w->EditField1->text(), QStringLiteral("0.00"));
        QVERIFY(!w->EditField1->isEnabled());
        QVERIFY(!w->resetBtn->isEnabled());
        QVERIFY(!w->transBtn->isEnabled());
        QVERIFY(TestEnv::waitFor([&] { return !fired.isEmpty(); }));
        // Filled by the timer, which fired once and will not again.
        QCOMPARE(fired.size(), 1);
        QVERIFY(!w->Timer1->isActive());
        QCOMPARE(w->ListBox1->rowCount(), 4);
        QCOMPARE(w->ListBox2->rowCount(), 4);
        QCOMPARE(column(w->ListBox1, 0), QStringList({"Bank", "Sales", "Rent", "Cash"}));
        QCOMPARE(column(w->ListBox2, 1), QStringList({"1000.00 ", "500.00 ", "-200.00 ", "0.00 "}));
        // Alternate rows shaded, the first one blue.
        const QImage img = w->ListBox1->viewport()->grab().toImage();
        const int x = img.width() - 3;
        QCOMPARE(QColor(img.pixel(x, w->ListBox1->visualRect(w->ListBox1->model()->index(0, 1)).center().y())),
                 QColor(0xD9, 0xE9, 0xFF));
        QCOMPARE(QColor(img.pixel(x, w->ListBox1->visualRect(w->ListBox1->model()->index(1, 1)).center().y())),
                 QColor(Qt::white));

        // Closed and opened again: a new window in its starting state.
        select(w, 1, 3);
        w->EditField1->setText("20");
        QVERIFY(w->transBtn->isEnabled());
        w->close();
        // close alone ends the instance; no deferred delete needs delivering first.
        QVERIFY(!transferWindow::exists());
        w = openWindow();
        QCOMPARE(w->EditField1->text(), QStringLiteral("0.00"));
        QVERIFY(!w->EditField1->isEnabled());
        QVERIFY(!w->resetBtn->isEnabled());
        QVERIFY(!w->transBtn->isEnabled());
        QCOMPARE(w->ListBox1->listIndex(), -1);
        // The reopened window shows the loaded balance with its trailing space, not a preview.
        QCOMPARE(w->ListBox1->cell(1, 1), QStringLiteral("500.00 "));
    }

    // The amount field is enabled only while both lists have a selection, and it follows each
    // change of either one.
    void amountFieldNeedsARowInBothLists()
    {
        transferWindow* w = openWindow();
        w->ListBox1->setListIndex(1);
        QVERIFY(!w->EditField1->isEnabled());
        w->ListBox2->setListIndex(2);
        QVERIFY(w->EditField1->isEnabled());
        w->ListBox1->setListIndex(-1);
        QVERIFY(!w->EditField1->isEnabled());
    }

    // Each row gives source and destination rows, the amount typed, the one message expected,
    // whether Execute is enabled, and the column-1 text of both rows. Text with a trailing space
    // means the cell kept its loaded form; text without one means the window wrote a preview.
    void amountChecksAndPreview_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message"); // empty: none
        QTest::addColumn<bool>("execute");
        QTest::addColumn<QString>("fromShows");
        QTest::addColumn<QString>("toShows");
        const QString insufficient = QStringLiteral(
            "The selected account does not have a sufficient funds from which to transfer the amount entered.");
        const QString same = QStringLiteral("Source and destination accounts cannot be the same account.");
        const QString base = QStringLiteral(
            "Funds cannot be transferred from or to the base account. Choose two other accounts.");
        // The whole balance may move: 500 from Sales to Cash previews 0.00 and 500.00.
        QTest::newRow("whole balance") << 1 << 3 << "500" << "" << true << "0.00" << "500.00";
        // 500.01 is a cent over Sales' 500.00. It draws the funds message, and both cells keep
        // their loaded form.
        QTest::newRow("a cent too much") << 1 << 3 << "500.01" << insufficient << false << "500.00 " << "0.00 ";
        // A destination may sink further: Rent -200.00 plus 50 previews -150.00.
        QTest::newRow("into a negative balance") << 1 << 2 << "50" << "" << true << "450.00" << "-150.00";
        QTest::newRow("same account") << 1 << 1 << "5" << same << false << "500.00 " << "500.00 ";
        // With the same account and an amount over the funds, only the funds message appears, so
        // funds are checked before sameness.
        QTest::newRow("same account, funds checked first") << 1 << 1 << "600" << insufficient << false << "500.00 "
                                                           << "500.00 ";
        // Rent's balance is below zero, so even 1 is refused.
        QTest::newRow("negative source refuses any amount") << 2 << 1 << "1" << insufficient << false << "-200.00 "
                                                            << "500.00 ";
        // Told when the base account is chosen, before any amount is typed.
        QTest::newRow("from the base account") << 0 << 1 << "5" << base << false << "1000.00 " << "500.00 ";
        QTest::newRow("to the base account") << 1 << 0 << "5" << base << false << "500.00 " << "1000.00 ";
        // Zero, negatives, sub-cent amounts, trailing letters and empty text give no message and
        // no Execute. Yet the cells take the preview form with no trailing space.
        QTest::newRow("zero is nothing to book") << 1 << 3 << "0" << "" << false << "500.00" << "0.00";
        QTest::newRow("below zero") << 1 << 3 << "-5" << "" << false << "500.00" << "0.00";
        QTest::newRow("less than a cent") << 1 << 3 << "0.004" << "" << false << "500.00" << "0.00";
        QTest::newRow("not a number") << 1 << 3 << "12abc" << "" << false << "500.00" << "0.00";
        // Seventeen digits before the point is more than the message allows, so it draws the size
        // message and leaves the cells loaded.
        QTest::newRow("more digits than an amount can hold")
            << 1 << 3 << "99999999999999999.99"
            << "The amount is too large. An amount can have at most 13 digits before the decimal point." << false
            << "500.00 " << "0.00 ";
        QTest::newRow("empty") << 1 << 3 << "" << "" << false << "500.00" << "0.00";
    }
    void amountChecksAndPreview()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        QFETCH(bool, execute);
        QFETCH(QString, fromShows);
        QFETCH(QString, toShows);
        transferWindow* w = openWindow();
        select(w, from, to);
        QCoreApplication::processEvents(); // what a choice tells comes once it is made
        const QStringList toldOnChoosing = TestSeam::seam().messages;
        // Only rows that choose the base account expect a message from the choice alone. Every
        // other row expects none until the amount is set.
        QCOMPARE(toldOnChoosing, from == 0 || to == 0 ? QStringList({message}) : QStringList());
        w->EditField1->setText(amount);
        // Messages after typing are the ones past those told on choosing. A message already told
        // on choosing is not told again for the amount, so each row raises at most one.
        QCOMPARE(TestSeam::seam().messages.mid(toldOnChoosing.size()),
                 message.isEmpty() || !toldOnChoosing.isEmpty() ? QStringList() : QStringList({message}));
        QCOMPARE(w->transBtn->isEnabled(), execute);
        // Each list previews the same changes, so both rows are checked in both lists.
        QCOMPARE(w->ListBox1->cell(from, 1), fromShows);
        QCOMPARE(w->ListBox2->cell(to, 1), toShows);
        QCOMPARE(w->ListBox2->cell(from, 1), fromShows);
        QCOMPARE(w->ListBox1->cell(to, 1), toShows);
    }

    // The base account chosen by a click in either list is told at once;
    // the amount typed next is typed whole, with no message in its way,
    // and Execute stays off.
    void theBaseAccountIsToldWhenChosenNeverWhileTyping_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("from the base account") << 0 << 1;
        QTest::newRow("to the base account") << 1 << 0;
    }
    void theBaseAccountIsToldWhenChosenNeverWhileTyping()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        const QString base = QStringLiteral(
            "Funds cannot be transferred from or to the base account. Choose two other accounts.");
        transferWindow* w = openWindow();
        // The clicks need the window exposed so the rows' visual rectangles have real positions.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // Clicks the source row in the first list, then the destination row in the second.
        for (const auto& [list, row] : {std::pair{w->ListBox1, from}, std::pair{w->ListBox2, to}}) {
            const QRect r = list->visualRect(list->list()->index(row, 0));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        }
        // The message can arrive after the clicks through the event loop, hence the wait.
        QVERIFY(TestEnv::waitFor([] { return !TestSeam::seam().messages.isEmpty(); }));
        QCOMPARE(TestSeam::seam().messages, QStringList{base});

        // Clicking the field and pressing Ctrl+A selects "0.00", so the typed digits replace it.
        QTest::mouseClick(w->EditField1, Qt::LeftButton);
        QTest::keyClick(w->EditField1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w->EditField1, "250");
        QCOMPARE(w->EditField1->text(), QStringLiteral("250"));
        QCoreApplication::processEvents();
        // Still exactly the one message after typing and processing events, so nothing was raised
        // while typing.
        QCOMPARE(TestSeam::seam().messages, QStringList{base});
        QVERIFY(!w->transBtn->isEnabled());
        // A click on the disabled Execute button books nothing.
        QTest::mouseClick(w->transBtn, Qt::LeftButton);
        QCOMPARE(main->transBox->rowCount(), 0);
    }

    // The amount field opens holding "0.00". Taking the focus by a click
    // or by Tab selects its text, so typing 100 books 100.00, not 1000.00:
    // both legs as the ledger's file holds them. A second click places the
    // cursor as in any field.
    void typedAmountReplacesTheFieldAndIsBooked_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("click") << QStringLiteral("click");
        QTest::newRow("Tab") << QStringLiteral("tab");
    }
    void typedAmountReplacesTheFieldAndIsBooked()
    {
        QFETCH(QString, how);
        transferWindow* w = openWindow();
        // The window must be active for the click or Tab to give the field keyboard focus.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        select(w, 1, 3);
        QCOMPARE(w->EditField1->text(), QStringLiteral("0.00"));
        if (how == QLatin1String("click")) {
            // A click past the text would normally leave the cursor at the end and give "0.00100".
            // The "100" checked below shows that taking focus selected the whole text.
            QTest::mouseClick(w->EditField1, Qt::LeftButton, {}, pastTheText(w->EditField1));
        } else {
            // Tab from the destination list moves focus to the amount field, which is next in the
            // tab order.
            w->ListBox2->setFocus();
            QTest::keyClick(w->ListBox2, Qt::Key_Tab);
        }
        QVERIFY(w->EditField1->hasFocus());
        QTest::keyClicks(w->EditField1, "100");
        QCOMPARE(w->EditField1->text(), QStringLiteral("100"));
        QTest::mouseClick(w->transBtn, Qt::LeftButton);
        QStringList totals;
        // Reads the Total field of each saved line; the withdrawal is written before the deposit.
        for (const QString& line : fileLines(LedgerFiles::transFile(kLedger)))
            totals << line.split(QStringLiteral("@#@")).value(Trans::Total);
        QCOMPARE(totals, (QStringList{QStringLiteral("-100.00"), QStringLiteral("100.00")}));

        // Focused already: a click places the cursor, as in any field.
        w->EditField1->setEnabled(true);
        w->EditField1->setFocus();
        w->EditField1->setText(QStringLiteral("0.00"));
        w->EditField1->setCursorPosition(0);
        QTest::mouseClick(w->EditField1, Qt::LeftButton, {}, pastTheText(w->EditField1));
        QVERIFY(!w->EditField1->hasSelectedText());
        QTest::keyClicks(w->EditField1, "5");
        QCOMPARE(w->EditField1->text(), QStringLiteral("0.005"));
    }

    void refusedAmountKeepsThePreviewButCannotBeBooked()
    {
        transferWindow* w = openWindow();
        select(w, 1, 3);
        w->EditField1->setText("50");
        QVERIFY(w->transBtn->isEnabled());
        // 600 is over Sales' 500.00. It draws one message, and the list keeps the 450.00 preview
        // from 50, so a refused amount leaves the last valid preview.
        w->EditField1->setText("600");
        QCOMPARE(TestSeam::seam().messages.size(), 1);
        QCOMPARE(w->ListBox1->cell(1, 1), QStringLiteral("450.00"));
        QVERIFY(!w->transBtn->isEnabled());
        QTest::mouseClick(w->transBtn, Qt::LeftButton);
        QCOMPARE(main->transBox->rowCount(), 0);

        // A new source without the funds for the amount cannot be booked either.
        w->EditField1->setText("50");
        QVERIFY(w->transBtn->isEnabled());
        w->ListBox1->setListIndex(2);
        QVERIFY(!w->transBtn->isEnabled());
        w->ListBox1->setListIndex(-1);
        QVERIFY(!w->transBtn->isEnabled());
    }

    void executeBooksAWithdrawalAndADepositAndSaves()
    {
        transferWindow* w = openWindow();
        select(w, 1, 3);
        // Four backspaces erase the four characters of "0.00" before the new amount is typed.
        QTest::keyClicks(w->EditField1, "\b\b\b\b125.50");
        QCOMPARE(w->EditField1->text(), QStringLiteral("125.50"));
        // A valid amount typed key by key raises no message on the way.
        QVERIFY(TestSeam::seam().messages.isEmpty());
        QTest::mouseClick(w->transBtn, Qt::LeftButton);
        // Execute books both legs without leaving a TransactionWindow instance behind, and it
        // disables its own button and Reset.
        QVERIFY(!TransactionWindow::exists());
        QVERIFY(!w->transBtn->isEnabled());
        QVERIFY(!w->resetBtn->isEnabled());

        // The withdrawal comes first: Sales -125.50 marked as a transfer to Cash, then Cash
        // +125.50 marked as a transfer from Sales. Totals carry the trailing space of stored
        // values.
        const ListView* t = main->transBox;
        QCOMPARE(t->rowCount(), 2);
        QCOMPARE(t->cell(0, Trans::Account), QStringLiteral("Sales"));
        QCOMPARE(t->cell(0, Trans::Description), QStringLiteral("Transfer to Cash"));
        QCOMPARE(t->cell(0, Trans::Total), QStringLiteral("-125.50 "));
        QCOMPARE(t->cell(1, Trans::Account), QStringLiteral("Cash"));
        QCOMPARE(t->cell(1, Trans::Description), QStringLiteral("Transfer from Sales"));
        QCOMPARE(t->cell(1, Trans::Total), QStringLiteral("125.50 "));
        const ListView* a = main->accountsBox;
        // 500.00 - 125.50 = 374.50 for Sales and 0.00 + 125.50 for Cash, while the base account
        // Bank stays at 1000.00.
        QCOMPARE(a->cell(1, Acc::Balance), QStringLiteral("374.50 "));
        QCOMPARE(a->cell(3, Acc::Balance), QStringLiteral("125.50 "));
        QCOMPARE(a->cell(0, Acc::Balance), QStringLiteral("1000.00 "));
        QCOMPARE(fileLines(LedgerFiles::transFile(kLedger)).size(), 2);
        // The account file's second line is Sales, saved with its new balance between separators.
        QVERIFY(fileLines(LedgerFiles::accountFile(kLedger)).value(1).contains("@#@374.50@#@"));

        // 150 ms later both selections are cleared; the amount stays.
        QVERIFY(TestEnv::waitFor([&] { return w->ListBox1->listIndex() == -1; }));
        QCOMPARE(w->ListBox2->listIndex(), -1);
        QVERIFY(!w->EditField1->isEnabled());
        QCOMPARE(w->EditField1->text(), QStringLiteral("125.50"));
        QCOMPARE(w->ListBox1->cell(1, 1), QStringLiteral("374.50 "));
    }

    // Sales 500.00, Rent -200.00, Cash 300.00: a preview, then a change of
    // the selection or Reset, maybe the amount entered again, then Execute.
    // Whenever Execute can be pressed the lists show exactly what it books,
    // and after it they show what the ledger holds.
    void executeBooksWhatTheListsShow_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("newFrom"); // -2: left as it is
        QTest::addColumn<int>("newTo");
        QTest::addColumn<bool>("reset");
        QTest::addColumn<bool>("retype");
        QTest::addColumn<QString>("bookedFrom"); // empty: nothing booked
        QTest::addColumn<QString>("bookedTo");
        // Only the rows whose selection or amount is final at Execute book anything. Changing a
        // row without retyping disables Execute, retyping books the new pair, and Cash's 300.00
        // cannot give 400.
        QTest::newRow("preview, then Execute") << 1 << 3 << "400" << -2 << -2 << false << false << "Sales" << "Cash";
        QTest::newRow("destination changed") << 1 << 3 << "400" << -2 << 2 << false << false << "" << "";
        QTest::newRow("destination changed, amount entered again")
            << 1 << 3 << "400" << -2 << 2 << false << true << "Sales" << "Rent";
        QTest::newRow("source changed") << 1 << 2 << "250" << 3 << -2 << false << false << "" << "";
        QTest::newRow("source changed, amount entered again")
            << 1 << 2 << "250" << 3 << -2 << false << true << "Cash" << "Rent";
        QTest::newRow("source changed to one without the funds")
            << 1 << 2 << "400" << 3 << -2 << false << true << "" << "";
        QTest::newRow("destination cleared") << 1 << 3 << "400" << -2 << -1 << false << false << "" << "";
        QTest::newRow("Reset") << 1 << 3 << "400" << -2 << -2 << true << false << "" << "";
    }
    void executeBooksWhatTheListsShow()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, amount);
        QFETCH(int, newFrom);
        QFETCH(int, newTo);
        QFETCH(bool, reset);
        QFETCH(bool, retype);
        QFETCH(QString, bookedFrom);
        QFETCH(QString, bookedTo);
        // One stored transaction of 300.00 into Cash gives the balances checked next: Bank 1300.00
        // and Cash 300.00.
        openLedger("@#@Cash@#@6/1/2024@#@In@#@@#@300.00@#@0.00@#@300.00@#@@#@@#@false@#@Never@#@\n");
        const QStringList before = column(main->accountsBox, Acc::Balance);
        QCOMPARE(before, QStringList({"1300.00 ", "500.00 ", "-200.00 ", "300.00 "}));
        transferWindow* w = openWindow();
        select(w, from, to);
        w->EditField1->setText(amount);
        QVERIFY(w->transBtn->isEnabled());

        if (reset)
            QTest::mouseClick(w->resetBtn, Qt::LeftButton);
        if (newFrom != -2)
            w->ListBox1->setListIndex(newFrom);
        if (newTo != -2)
            w->ListBox2->setListIndex(newTo);
        QVERIFY2(showsWhatExecuteBooks(w), "after the change");
        if (retype) {
            w->EditField1->clear();
            w->EditField1->setText(amount);
            QVERIFY2(showsWhatExecuteBooks(w), "after the amount was entered again");
        }
        QTest::mouseClick(w->transBtn, Qt::LeftButton);

        const ListView* t = main->transBox;
        if (bookedFrom.isEmpty()) {
            // With nothing booked, only the loaded transaction remains and every balance is
            // unchanged.
            QCOMPARE(t->rowCount(), 1);
            QCOMPARE(column(main->accountsBox, Acc::Balance), before);
        } else {
            // With a booking, the loaded transaction comes first, then the withdrawal and the
            // deposit. For 400 the withdrawal's total reads "-400.00 ".
            QCOMPARE(t->rowCount(), 3);
            QCOMPARE(t->cell(1, Trans::Account), bookedFrom);
            QCOMPARE(t->cell(1, Trans::Total), "-" + QString::number(amount.toDouble(), 'f', 2) + " ");
            QCOMPARE(t->cell(2, Trans::Account), bookedTo);
        }
        // Both lists show the balances the ledger holds, before and after the
        // selections are cleared.
        const QStringList ledger = column(main->accountsBox, Acc::Balance);
        for (const ListView* l : {w->ListBox1, w->ListBox2})
            QCOMPARE(amounts(column(l, 1)), amounts(ledger));
        if (!bookedFrom.isEmpty()) {
            // Once the selections clear, the texts match the ledger's exactly, trailing space
            // included. So the lists take the ledger's texts again rather than keep preview cells.
            QVERIFY(TestEnv::waitFor([&] { return w->ListBox1->listIndex() == -1; }));
            QCOMPARE(w->ListBox2->listIndex(), -1);
            for (const ListView* l : {w->ListBox1, w->ListBox2})
                QCOMPARE(column(l, 1), ledger);
        }
    }

    void resetShowsTheCapturedBalancesAndClearsEverything()
    {
        transferWindow* w = openWindow();
        select(w, 1, 2);
        w->EditField1->setText("40");
        QVERIFY(w->resetBtn->isEnabled());
        QTest::mouseClick(w->resetBtn, Qt::LeftButton);
        // Reset writes the balances in preview form, without the trailing space, even for Sales,
        // which was never previewed as a destination.
        QCOMPARE(w->ListBox1->cell(1, 1), QStringLiteral("500.00"));
        QCOMPARE(w->ListBox2->cell(2, 1), QStringLiteral("-200.00"));
        QCOMPARE(w->ListBox2->cell(1, 1), QStringLiteral("500.00"));
        QCOMPARE(w->EditField1->text(), QStringLiteral("0.00"));
        QCOMPARE(w->ListBox1->listIndex(), -1);
        QCOMPARE(w->ListBox2->listIndex(), -1);
        QVERIFY(!w->EditField1->isEnabled());
        QVERIFY(!w->resetBtn->isEnabled());
        QVERIFY(!w->transBtn->isEnabled());
        // Reset raises no message and books nothing.
        QVERIFY(TestSeam::seam().messages.isEmpty());
        QCOMPARE(main->transBox->rowCount(), 0);
    }

    void everyWayOfClosingBooksDueRepeatsOnce_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Done") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("close box") << 2;
    }
    void everyWayOfClosingBooksDueRepeatsOnce()
    {
        QFETCH(int, how);
        // One monthly repeating Rent transaction. Opening the ledger already booked one repeat,
        // and closing the window in any way must book exactly one more.
        openLedger("@#@Rent@#@1/10/2024@#@Lease@#@@#@-100.00@#@0.00@#@-100.00@#@@#@@#@false@#@Monthly@#@\n");
        transferWindow* w = openWindow();
        const int before = main->transBox->rowCount(); // opening the ledger booked February
        if (how == 0)
            QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        else if (how == 1)
            QTest::keyClick(w, Qt::Key_Escape);
        else
            w->close();
        // Delivers deferred deletes so the existence check sees the window gone whichever path
        // closed it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!transferWindow::exists());
        // Exactly one row more, dated at the next due repeat, whichever way the window closed.
        QCOMPARE(main->transBox->rowCount(), before + 1);
        QCOMPARE(main->transBox->cell(before, Trans::Date), QStringLiteral("3/10/2024"));
    }

    void returnPressesNoButton()
    {
        transferWindow* w = openWindow();
        // Return triggers no button: the window stays open and visible.
        QTest::keyClick(w, Qt::Key_Return);
        QVERIFY(transferWindow::exists());
        QVERIFY(w->isVisible());
    }

    void noLedgerOpenLeavesBothListsEmpty()
    {
        // With no ledger selected the main window has no accounts to give.
        main->LedgerList->setListIndex(-1);
        main->showTransferWindow();
        transferWindow* w = transferWindow::instance();
        // The timer that fills the lists has fired, and found no accounts.
        QSignalSpy fired(w->Timer1, &QTimer::timeout);
        QVERIFY(TestEnv::waitFor([&] { return !fired.isEmpty(); }));
        QCOMPARE(w->ListBox1->rowCount(), 0);
        QCOMPARE(w->ListBox2->rowCount(), 0);
    }
};

CW_TEST_MAIN(TestTransferWindow)
#include "tst_transferwindow.moc"
