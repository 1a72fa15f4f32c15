// The transaction editor driven as the user drives it: its starting state,
// the account and Deposit/Withdrawal rules, booking (cells, totals,
// balances, files), the calendar (typed dates, its header, the wheel), the
// GST button, refused input, editing a row, the per-account window's list
// and the repeats booked at the end of a booking.
#include "app/globals.h"
#include "editors/transactionwindow.h"
#include "editors/transferwindow.h"
#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "mainwindow/summarywindow.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/gui/calendarcontrol.h"
#include "platform/gui/datecontrol.h"
#include "platform/gui/listview.h"
#include "reports/indaccwindow.h"
#include "store/listboxmanager.h"
#include "calendaruser.h"
#include "testsupport.h"
#include "platform/gui/calendarcontrol.h"
#include "platform/gui/datecontrol.h"

#include <QCalendarWidget>
#include <QComboBox>

#include <QFile>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>

namespace {
// Every case reopens this one ledger; openLedger checks that theLedger equals it.
const QString kLedger = QStringLiteral("  Shop");

// Depends on ProgramDataFolder being set in initTestCase first.
QString dataFile(const QString& name)
{
    return ListboxManager::ProgramDataFolder + QLatin1Char('/') + name;
}

// A missing file gives an empty list. SkipEmptyParts drops the piece after the final newline, so
// "a\n" gives ["a"] and an empty file gives [].
QStringList fileLines(const QString& name)
{
    QFile f(dataFile(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Truncate makes shorter text replace a longer file completely. A failed QVERIFY here returns from
// this helper only, though Qt still records the failure for the test.
void writeFile(const QString& name, const QString& text)
{
    QFile f(dataFile(name));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

} // namespace

class TestTransactionWindow : public QObject {
    Q_OBJECT

    SummaryWindow* main = nullptr;
    ListView* trans() { return main->transBox; }
    ListView* accounts() { return main->accountsBox; }

    // The open ledger: base account, a revenue and an expense account, and
    // an optional set of transaction rows, loaded as the user opens it.
    void openLedger(const QString& transText = QString(),
                    const QString& accountsText = "999@#@Bank@#@Base Account@#@1000.00@#@0.00@#@1000.00@#@@#@\n"
                                                  "999@#@Sales@#@revenue@#@0.00@#@0.00@#@0.00@#@@#@\n"
                                                  "999@#@Rent@#@Expense@#@0.00@#@0.00@#@0.00@#@@#@\n")
    {
        // The ledger is deselected while its files are rewritten, and reselecting it at row 0
        // loads the new contents.
        main->LedgerList->setListIndex(-1);
        writeFile(LedgerFiles::accountFile(kLedger), accountsText);
        writeFile(LedgerFiles::transFile(kLedger), transText);
        main->LedgerList->setListIndex(0);
        QCOMPARE(main->theLedger, kLedger);
    }

    TransactionWindow* openEditor()
    {
        main->showTransactionEditor();
        TransactionWindow* w = TransactionWindow::instance();
        // Moved from the clock's 6/15/2024 to 6/3/2024, so a booked row's Date cell is known to be
        // "6/3/2024".
        w->CalendarControl1->setSelectedDate(QDate(2024, 6, 3));
        return w;
    }

    // Clearing first means the keys typed replace the old text, and each key goes through the
    // field's own key handling, as it would for the user.
    void typeInto(QLineEdit* f, const QString& text)
    {
        f->clear();
        QTest::keyClicks(f, text);
    }

    // The per-account window of an account, as the main window opens it.
    indAccWindow* openAccountWindow(int accountRow)
    {
        accounts()->setListIndex(accountRow);
        main->showAccountTransactions();
        indAccWindow* w = indAccWindow::instance();
        // QCOMPARE returns with no value on failure, which does not compile in a function
        // returning a pointer; the lambda gives it a void function to return from.
        [&] { QCOMPARE(Globals::gfrontIndAccWindow.data(), static_cast<QWidget*>(w)); }();
        return w;
    }
    void closeAccountWindow()
    {
        if (indAccWindow::exists())
            indAccWindow::instance()->close();
        // Runs pending deferred deletions now, so a window destroyed by the event loop is gone
        // before the next exists() check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The editor as the per-account window's add button opens it.
    TransactionWindow* addFrom(indAccWindow* w)
    {
        // Set up as the per-account window's add button does: the editor is opened for w, the
        // account shown in StaticText3 is chosen, the account menu is locked, and whichWindow
        // points at w.
        TransactionWindow* e = TransactionWindow::instance(w);
        e->CalendarControl1->setSelectedDate(QDate(2024, 6, 3));
        e->chooseAccount(w->StaticText3->text());
        e->PopupMenu1->setEnabled(false);
        e->whichWindow = w;
        return e;
    }

private Q_SLOTS:
    void initTestCase()
    {
        ListboxManager::ProgramDataFolder = TestEnv::dataFolder();
        // The book list holds only kLedger, so row 0 of LedgerList is always this ledger.
        LedgerFiles::writeBookList(ListboxManager::ProgramDataFolder, {kLedger});
        // Fixed at noon on 6/15/2024. A fresh sheet shows this day, and monthly repeats up to
        // 6/1/2024 fall due against it.
        Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(12, 0)));
        main = SummaryWindow::instance();
        QCOMPARE(main->LedgerList->rowCount(), 1);
    }

    void init()
    {
        TestSeam::seam().messages.clear();
        // Every case starts with Bank, Sales and Rent at rows 0 to 2 and no transactions, unless
        // it calls openLedger again itself.
        openLedger();
    }

    void cleanup()
    {
        if (TransactionWindow::exists())
            TransactionWindow::instance()->PushButton2->click();
        closeAccountWindow();
        QVERIFY(!TransactionWindow::exists());
    }

    void freshSheetStartsEmptyWithAccountsAfterTheBase()
    {
        main->showTransactionEditor();
        TransactionWindow* w = TransactionWindow::instance();
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("Transaction"));
        QCOMPARE(w->size(), QSize(520, 305));
        // Three entries: the placeholder, then Sales and Rent. The base account Bank is not
        // offered.
        QCOMPARE(w->PopupMenu1->count(), 3);
        QCOMPARE(w->PopupMenu1->itemText(0), QStringLiteral("Select account"));
        QCOMPARE(w->PopupMenu1->itemText(2), QStringLiteral("Rent"));
        QCOMPARE(w->PopupMenu1->currentIndex(), 0);
        for (QLineEdit* f : {w->EditField1, w->EditField3, w->EditField4, w->EditField5, w->EditField6})
            QVERIFY(f->text().isEmpty());
        // A new sheet starts as a withdrawal, with OK off until an account and an amount are
        // given.
        QVERIFY(w->RadioButton2->isChecked());
        QVERIFY(!w->RadioButton1->isChecked());
        QCOMPARE(w->PopupMenu2->currentText(), QStringLiteral("Never"));
        QVERIFY(!w->PushButton1->isEnabled());
        QVERIFY(w->Canvas1->isEnabled());
        QVERIFY(!w->editingOn);
        QCOMPARE(w->whichWindow.data(), static_cast<QWidget*>(main));
        // The day comes from the fixed clock, since this case does not go through openEditor.
        QCOMPARE(w->CalendarControl1->SelectedDate(), QDate(2024, 6, 15));
        // A second reference is the same sheet; its state stays.
        w->EditField3->setText("kept");
        QCOMPARE(TransactionWindow::instance(), w);
        QCOMPARE(w->EditField3->text(), QStringLiteral("kept"));
    }

    void closedSheetNeverLendsItsStateToTheNext()
    {
        TransactionWindow* w = openEditor();
        // Row -1 is enough to switch editingOn; the case checks that this flag does not survive
        // into the next sheet.
        w->fillFromRow(*trans()->list(), -1);
        QVERIFY(w->editingOn);
        w->PushButton2->click();
        // The cancelled sheet is deleted here, so the instance() below must build a new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!TransactionWindow::exists());
        TransactionWindow* fresh = TransactionWindow::instance();
        QVERIFY(!fresh->editingOn);
        // A new sheet points whichWindow at itself, not at main; opening through
        // showTransactionEditor is what sets main.
        QCOMPARE(fresh->whichWindow.data(), static_cast<QWidget*>(fresh));
    }

    void fileNewTransactionSetsNothingOnTheEditor()
    {
        // Unlike the add button, File > New Transaction leaves whichWindow as
        // the editor's opening set it; booking from it still adds a row.
        main->_FileNewTransaction_Action();
        TransactionWindow* w = TransactionWindow::instance();
        QCOMPARE(w->whichWindow.data(), static_cast<QWidget*>(w));
        QVERIFY(!w->editingOn);
        // Index 2 is Rent, an expense, so the default withdrawal turns 5 into "-5.00 ". Total
        // cells carry a trailing blank.
        w->PopupMenu1->setCurrentIndex(2);
        typeInto(w->EditField1, "5");
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        QVERIFY(!TransactionWindow::exists());
        QCOMPARE(trans()->rowCount(), 1);
        QCOMPARE(trans()->cell(0, Trans::Total), QStringLiteral("-5.00 "));
    }

    void accountTypeChoosesDepositOrWithdrawalAndOkNeedsAccountAndAmount()
    {
        TransactionWindow* w = openEditor();
        typeInto(w->EditField1, "-40");
        QVERIFY(!w->PushButton1->isEnabled()); // no account yet
        // The account type decides the radio button: Sales makes a deposit and Rent a withdrawal.
        // The type's case does not matter, since Sales's type is "revenue" in lower case.
        w->PopupMenu1->setCurrentIndex(1);      // Sales, "revenue" in lower case
        QVERIFY(w->RadioButton1->isChecked());
        QCOMPARE(w->EditField1->text(), QStringLiteral("40")); // Deposit drops the "-"
        QVERIFY(w->PushButton1->isEnabled());
        w->PopupMenu1->setCurrentIndex(2); // Rent, Expense
        QVERIFY(w->RadioButton2->isChecked());
        QCOMPARE(w->accountboxrow, 2);
        // The placeholder turns OK off but leaves accountboxrow at the last real account, 2.
        w->PopupMenu1->setCurrentIndex(0);
        QVERIFY(!w->PushButton1->isEnabled());
        QCOMPARE(w->accountboxrow, 2);
        w->PopupMenu1->setCurrentIndex(2);
        w->EditField1->clear();
        QVERIFY(!w->PushButton1->isEnabled());
    }

    void keysReturnDoesNothingWhileOkIsOffAndEscapeCancels()
    {
        TransactionWindow* w = openEditor();
        w->PopupMenu1->setCurrentIndex(2);
        // Return with OK off books nothing and leaves the sheet open.
        QTest::keyClick(w->EditField3, Qt::Key_Return);
        QVERIFY(TransactionWindow::exists());
        QCOMPARE(trans()->rowCount(), 0);
        typeInto(w->EditField1, "12");
        // Escape closes the sheet without booking, even though account and amount are both valid.
        QTest::keyClick(w->EditField3, Qt::Key_Escape);
        QVERIFY(!TransactionWindow::exists());
        QCOMPARE(trans()->rowCount(), 0);
        QVERIFY(fileLines(LedgerFiles::transFile(kLedger)).isEmpty());
    }

    void okBooksTheRowRecomputesAndSaves()
    {
        TransactionWindow* w = openEditor();
        w->PopupMenu1->setCurrentIndex(2);
        typeInto(w->EditField1, "100");
        typeInto(w->EditField5, "10");
        typeInto(w->EditField3, "June rent");
        typeInto(w->EditField4, "A-17");
        typeInto(w->EditField6, "paid by card");
        // Index 0 of the repeat menu is "Never", the rule that appears in the stored row.
        w->PopupMenu2->setCurrentIndex(0);
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        QVERIFY(!TransactionWindow::exists());
        QCOMPARE(trans()->rowCount(), 1);
        // After booking, the accounts list selects the booked account, Rent at row 2.
        QCOMPARE(accounts()->listIndex(), 2);
        // 100 withdrawn plus a 10 adjustment makes -110.00 on Rent. Bank, the base, goes 1000 -
        // 110 = 890.00.
        QCOMPARE(accounts()->cell(2, Acc::Balance), QStringLiteral("-110.00 "));
        QCOMPARE(accounts()->cell(0, Acc::Balance), QStringLiteral("890.00 "));
        // The stored row holds the cells in Trans order, with the DateKey cell after the total and
        // the memo after that.
        QCOMPARE(fileLines(LedgerFiles::transFile(kLedger)),
                 QStringList({"@#@Rent@#@6/3/2024@#@June rent@#@A-17@#@-100.00@#@10.00@#@-110.00@#@3800217600@#@"
                              "paid by card@#@@#@Never@#@"}));
        QCOMPARE(fileLines(LedgerFiles::accountFile(kLedger)).value(2),
                 QStringLiteral("999@#@Rent@#@Expense@#@0.00@#@-110.00@#@-110.00@#@@#@"));

        // A deposit on the revenue account, through Return.
        w = openEditor();
        w->PopupMenu1->setCurrentIndex(1);
        // 250.5 deposited on Sales is stored as 250.50, and Bank goes 890 + 250.50 = 1140.50.
        typeInto(w->EditField1, "250.5");
        QTest::keyClick(w->EditField1, Qt::Key_Return);
        QCOMPARE(trans()->rowCount(), 2);
        QCOMPARE(trans()->cell(1, Trans::Total), QStringLiteral("250.50 "));
        QCOMPARE(accounts()->cell(0, Acc::Balance), QStringLiteral("1140.50 "));
    }

    // Return where the focus is in the calendar presses OK, as in any field;
    // the calendar's weeks start on Sunday, like every date field's pop-up.
    void returnInTheCalendarPressesOk()
    {
        TransactionWindow* w = openEditor();
        w->PopupMenu1->setCurrentIndex(2);
        typeInto(w->EditField1, "12");
        QCalendarWidget* calendar = w->CalendarControl1->calendar();
        QCOMPARE(calendar->firstDayOfWeek(), Qt::Sunday);
        // The same check on a plain DateControl's pop-up, so both calendars agree.
        QCOMPARE(DateControl(QDate(2024, 1, 1)).calendarWidget()->firstDayOfWeek(), Qt::Sunday);
        w->CalendarControl1->setFocus();
        QWidget* days = w->focusWidget();
        QVERIFY(days && calendar->isAncestorOf(days));
        // Right moves the marked day from 6/3 to 6/4, the date then expected in the booked row.
        QTest::keyClick(days, Qt::Key_Right); // the next day
        QTest::keyClick(days, Qt::Key_Return);
        QVERIFY(!TransactionWindow::exists());
        QCOMPARE(trans()->rowCount(), 1);
        QCOMPARE(trans()->cell(0, Trans::Date), QStringLiteral("6/4/2024"));
    }

    // A date typed into the calendar's days, where the keys land, is read as
    // the program writes dates whatever the locale; the typing ends with
    // Return at once, or with a click on OK, at once or after a pause. Text
    // that is no date, or a day that does not exist, is refused with a beep:
    // the calendar keeps its day, and that Return or click books nothing.
    void aDateTypedIntoTheCalendarIsTheDateBooked_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("then"); // "Return", "OK", "pause, OK" or "GST"
        QTest::addColumn<QDate>("booked"); // invalid: refused
        QTest::newRow("en_US M/d/yyyy, Return") << "en_US" << "3/8/2026" << "Return" << QDate(2026, 3, 8);
        QTest::newRow("en_US M/d/yyyy, OK") << "en_US" << "3/8/2026" << "OK" << QDate(2026, 3, 8);
        QTest::newRow("en_US M/d/yy") << "en_US" << "3/8/26" << "OK" << QDate(2026, 3, 8);
        QTest::newRow("the GST button, which takes no focus") << "en_US" << "3/8/26" << "GST" << QDate(2026, 3, 8);
        QTest::newRow("en_US M/d/yy of the 1900s") << "en_US" << "12/31/99" << "Return" << QDate(1999, 12, 31);
        // Rows with an invalid date expect a beep, the day kept at 6/3/2024, and that day booked
        // on the second try.
        QTest::newRow("en_US digits alone") << "en_US" << "03082026" << "Return" << QDate();
        // en_GB still reads month first, so 08/03/2026 is August 3.
        QTest::newRow("en_GB is month first too") << "en_GB" << "08/03/2026" << "pause, OK" << QDate(2026, 8, 3);
        QTest::newRow("en_GB leading zeros") << "en_GB" << "03/08/2026" << "Return" << QDate(2026, 3, 8);
        QTest::newRow("de_DE M/d/yyyy") << "de_DE" << "3/8/2026" << "Return" << QDate(2026, 3, 8);
        QTest::newRow("de_DE its own form") << "de_DE" << "8.3.2026" << "Return" << QDate();
        QTest::newRow("no such day") << "en_US" << "2/30/2026" << "Return" << QDate();
        QTest::newRow("no such day, OK") << "en_GB" << "2/30/2026" << "OK" << QDate();
        QTest::newRow("no such day, GST") << "en_GB" << "2/30/2026" << "GST" << QDate();
        // Year 99 is before the calendar's minimum of 1/1/100, so this date is refused.
        QTest::newRow("before the calendar's range") << "en_US" << "12/31/0099" << "Return" << QDate();
        QTest::newRow("the calendar's last day") << "en_US" << "12/31/9999" << "Return" << QDate(9999, 12, 31);
    }

    void aDateTypedIntoTheCalendarIsTheDateBooked()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QString, then);
        QFETCH(QDate, booked);
        // The default locale is saved, and the scope guard puts it back even if a QCOMPARE returns
        // early.
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
        TransactionWindow* w = openEditor(); // on 6/3/2024
        w->PopupMenu1->setCurrentIndex(2);
        typeInto(w->EditField1, "12");
        // An adjustment of 1 is given so the GST rows have something to book; an empty adjustment
        // makes the GST button do nothing.
        typeInto(w->EditField5, "1");
        QCalendarWidget* calendar = w->CalendarControl1->calendar();
        // The days it offers are those of the date fields.
        QCOMPARE(calendar->minimumDate(), QDate(100, 1, 1));
        QCOMPARE(calendar->maximumDate(), QDate(9999, 12, 31));
        w->CalendarControl1->setFocus();
        QWidget* days = w->focusWidget();
        QVERIFY(days && calendar->isAncestorOf(days));
        QTest::keyClicks(days, typed);
        // What is typed is shown as it is typed.
        const QList<QLabel*> shown = calendar->findChildren<QLabel*>();
        QVERIFY(std::any_of(shown.begin(), shown.end(),
                            [&](const QLabel* l) { return l->isVisible() && l->text() == typed; }));
        // The count before the ending step, so a refusal shows up as exactly one extra beep.
        const int beeps = TestSeam::seam().beeps;
        if (then == QLatin1String("pause, OK"))
            QTest::qWait(2000); // longer than the toolkit's own date entry waits
        // Kept as a lambda so a refused row can end the same way a second time.
        const auto end = [&] {
            if (then == QLatin1String("Return"))
                QTest::keyClick(days, Qt::Key_Return);
            else if (then == QLatin1String("GST"))
                QTest::mouseClick(w->Canvas1, Qt::LeftButton);
            else
                QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        };
        end();
        // A refused date leaves the sheet on its opening day, 6/3/2024.
        const QDate day = booked.isValid() ? booked : QDate(2024, 6, 3);
        if (!booked.isValid()) {
            QCOMPARE(TestSeam::seam().beeps, beeps + 1);
            QVERIFY(TransactionWindow::exists());
            QCOMPARE(w->CalendarControl1->SelectedDate(), day);
            QCOMPARE(trans()->rowCount(), 0);
            end(); // now books the day it kept
        }
        QVERIFY(!TransactionWindow::exists());
        const QStringList lines = fileLines(LedgerFiles::transFile(kLedger));
        // The GST button books the transaction and a GST row, which makes two lines; every other
        // way books one.
        QCOMPARE(lines.size(), then == QLatin1String("GST") ? 2 : 1);
        for (const QString& line : lines) {
            const QStringList row = line.split("@#@");
            // Both date cells, the short date and its DateKey, must match the day on every stored
            // line, the GST row included.
            QCOMPARE(row.value(Trans::Date), Dates::shortDate(day));
            QCOMPARE(row.value(Trans::DateKey), Dates::dateKey(day));
        }
    }

    // The day marked is the day booked. A user clicks day 15 of December
    // 2026, then moves through the calendar's header (its arrows, month menu
    // and year field), types a date, clicks the box that shows it or scrolls
    // over the calendar, and clicks OK: the calendar always marks a day of
    // the month it shows, the same day of the month or its last, and OK books
    // that day. Return or Enter in the year field ends the year's editing
    // and presses nothing; the wheel changes nothing; a lone Caps Lock or
    // Num Lock ends no typing. In every locale, with the program's digits.
    void theCalendarBooksTheDayItShows_data()
    {
        // Each step row runs once per locale listed. Examples: 31 December back one month gives
        // November 30; 15 December forward one month gives January 15, 2027. The fourth value,
        // given only on the refused-date row, is its expected beep count.
        addStepRows({"en_US", "en_GB", "de_DE", "ja_JP", "ar_EG"},
                    {
                        {"year typed, Return", {"click 15", "year", "type 2025", "Return"}, QDate(2025, 12, 15)},
                        {"year typed, Return, editing a row",
                         {"edit the row", "click 15", "year", "type 2025", "Return"},
                         QDate(2025, 12, 15)},
                        {"year typed, Enter", {"click 15", "year", "type 2025", "Enter"}, QDate(2025, 12, 15)},
                        {"year typed, Tab", {"click 15", "year", "type 2025", "Tab"}, QDate(2025, 12, 15)},
                        {"year edited in place",
                         {"click 15", "year", "End", "Backspace", "type 5", "Return"},
                         QDate(2025, 12, 15)},
                        {"year typed, Escape, then a key for the days",
                         {"click 15", "year", "type 2025", "Escape", "Right"},
                         QDate(2026, 12, 16)},
                        {"next-month arrow", {"click 15", "next"}, QDate(2027, 1, 15)},
                        {"previous-month arrow twice", {"click 15", "prev", "prev"}, QDate(2026, 10, 15)},
                        {"previous-month arrow into a shorter month", {"click 31", "prev"}, QDate(2026, 11, 30)},
                        {"month menu", {"click 15", "month 2"}, QDate(2026, 2, 15)},
                        {"month menu into a shorter month", {"click 31", "month 2"}, QDate(2026, 2, 28)},
                        {"typed date, then the next-month arrow",
                         {"click 15", "type 3/8/2026", "next"},
                         QDate(2026, 4, 8)},
                        {"a click on the typed date", {"click 15", "type 3/8/2026", "box"}, QDate(2026, 3, 8)},
                        {"a click on a refused typed date",
                         {"click 15", "type 2/30/2026", "box"},
                         QDate(2026, 12, 15),
                         1},
                        {"Caps Lock and Num Lock mid-typing",
                         {"click 15", "type 3/8/20", "CapsLock", "NumLock", "type 26"},
                         QDate(2026, 3, 8)},
                        {"the wheel over the days", {"click 15", "wheel days"}, QDate(2026, 12, 15)},
                        {"the wheel over the year field",
                         {"click 15", "year", "type 2025", "wheel year", "Return"},
                         QDate(2025, 12, 15)},
                    });
    }

    void theCalendarBooksTheDayItShows()
    {
        QFETCH(QStringList, steps);
        QFETCH(QDate, date);
        QFETCH(int, beeps);
        const RowLocale locale;
        TransactionWindow* w = nullptr;
        // This pseudo-step opens the editor on a stored 12/1/2026 row instead of a new sheet, and
        // is removed so that only real steps reach the CalendarUser.
        if (steps.first() == QLatin1String("edit the row")) {
            steps.removeFirst();
            openLedger("@#@Rent@#@12/1/2026@#@Old@#@1@#@-12.00@#@0.00@#@-12.00@#@@#@@#@false@#@Never@#@\n");
            main->calcAll();
            trans()->setListIndex(0);
            QTest::mouseClick(main->editTransBtn, Qt::LeftButton);
            w = TransactionWindow::instance();
            QCOMPARE(w->CalendarControl1->SelectedDate(), QDate(2026, 12, 1));
        } else {
            w = openEditor();
            // Both branches start on 12/1/2026, so "click 15" and "click 31" land in December
            // 2026.
            w->CalendarControl1->setSelectedDate(QDate(2026, 12, 1));
            w->PopupMenu1->setCurrentIndex(2);
            typeInto(w->EditField1, "12");
        }
        QVERIFY(QTest::qWaitForWindowExposed(w));
        CalendarUser user(w->CalendarControl1->calendar());
        const int beepsBefore = TestSeam::seam().beeps;
        user.steps(steps);
        // A failed check inside steps() returns from that call only, so the test stops here
        // itself.
        if (QTest::currentTestFailed())
            return;
        QVERIFY(TransactionWindow::exists()); // nothing pressed OK
        // Retried until the shown month and the selected day agree, since header changes can
        // settle after the steps.
        QTRY_COMPARE(user.shownUnlikeSelected(), QString());
        QCOMPARE(TestSeam::seam().beeps, beepsBefore + beeps);
        clickThroughWindow(w->PushButton1);
        QVERIFY(!TransactionWindow::exists());
        const QStringList lines = fileLines(LedgerFiles::transFile(kLedger));
        // One line only: the row is new or rewritten in place, and no repeat copy is added.
        QCOMPARE(lines.size(), 1);
        const QStringList row = lines[0].split("@#@");
        QCOMPARE(row.value(Trans::Date), Dates::shortDate(date));
        QCOMPARE(row.value(Trans::DateKey), Dates::dateKey(date));
    }

    void gstButtonBooksTransactionAndGstRow()
    {
        TransactionWindow* w = openEditor();
        w->PopupMenu1->setCurrentIndex(2);
        typeInto(w->EditField1, "100");
        typeInto(w->EditField5, "7.5");
        typeInto(w->EditField3, "Paint");
        typeInto(w->EditField4, "9");
        // Canvas1 is the GST button. 100 plus 7.5 gives a transaction total of -107.50, and a
        // second row carries the 7.50.
        QTest::mouseClick(w->Canvas1, Qt::LeftButton);
        QVERIFY(!TransactionWindow::exists());
        QCOMPARE(trans()->rowCount(), 2);
        QCOMPARE(trans()->cell(0, Trans::Total), QStringLiteral("-107.50 "));
        const QStringList gst = fileLines(LedgerFiles::transFile(kLedger)).value(1).split("@#@");
        // The GST row is keyed "1000", has account GST and copies date, description and invoice;
        // its amount and adjustment are 0.00 and the 7.50 sits in its total.
        QCOMPARE(gst.mid(0, 8), QStringList({"1000", "GST", "6/3/2024", "Paint", "9", "0.00", "0.00", "7.50"}));
        // The GST row has nothing in cell 11, where the row booked through OK holds its repeat
        // rule.
        QCOMPARE(gst.value(11), QString());
        // No account is named GST, so the balances count the transaction only.
        QCOMPARE(accounts()->cell(0, Acc::Balance), QStringLiteral("892.50 "));
    }

    void gstButtonDoesNothingWhenOkCouldNotBook_data()
    {
        QTest::addColumn<int>("account");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("adjustment");
        QTest::addColumn<bool>("deposit");
        QTest::newRow("no account chosen") << 0 << "100" << "7" << false;
        // A deposit counts as a case the GST button refuses, just like a missing account, amount
        // or adjustment.
        QTest::newRow("deposit") << 1 << "100" << "7" << true;
        QTest::newRow("empty amount") << 2 << "" << "7" << false;
        QTest::newRow("empty adjustment") << 2 << "100" << "" << false;
    }
    void gstButtonDoesNothingWhenOkCouldNotBook()
    {
        QFETCH(int, account);
        QFETCH(QString, amount);
        QFETCH(QString, adjustment);
        QFETCH(bool, deposit);
        TransactionWindow* w = openEditor();
        w->PopupMenu1->setCurrentIndex(account);
        w->EditField1->setText(amount);
        w->EditField5->setText(adjustment);
        (deposit ? w->RadioButton1 : w->RadioButton2)->setChecked(true);
        QTest::mouseClick(w->Canvas1, Qt::LeftButton);
        // Nothing happens at all: the sheet stays visible, no row is added and no message is
        // shown.
        QVERIFY(TransactionWindow::exists());
        QVERIFY(w->isVisible());
        QCOMPARE(trans()->rowCount(), 0);
        QVERIFY(TestSeam::seam().messages.isEmpty());
    }

    void inputThatIsNotANumberIsRefusedAndNothingIsWritten_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("adjustment");
        QTest::addColumn<QString>("description");
        // Grouping separators, letters, the cell separator and numbers too long to hold are each
        // refused.
        QTest::newRow("grouped amount") << "1,000" << "" << "x";
        QTest::newRow("amount with letters") << "12abc" << "" << "x";
        QTest::newRow("adjustment with letters") << "12" << "1x" << "x";
        QTest::newRow("cell separator") << "12" << "" << "a@#@b";
        QTest::newRow("amount with more digits than it can hold") << "99999999999999999.99" << "" << "x";
        QTest::newRow("adjustment with more digits than it can hold") << "12" << "99999999999999999" << "x";
    }
    void inputThatIsNotANumberIsRefusedAndNothingIsWritten()
    {
        QFETCH(QString, amount);
        QFETCH(QString, adjustment);
        QFETCH(QString, description);
        TransactionWindow* w = openEditor();
        w->PopupMenu1->setCurrentIndex(2);
        w->EditField1->setText(amount);
        w->EditField5->setText(adjustment);
        w->EditField3->setText(description);
        w->PushButton1->click();
        // Exactly one message per refusal, and nothing is written to the file.
        QCOMPARE(TestSeam::seam().messages.size(), 1);
        QVERIFY(TransactionWindow::exists());
        QCOMPARE(w->EditField1->text(), amount); // what the user typed stays
        QCOMPARE(trans()->rowCount(), 0);
        QVERIFY(fileLines(LedgerFiles::transFile(kLedger)).isEmpty());
    }

    void editingKeepsSignAmountAndAdjustmentAndRewritesOnlyTheSelectedRow()
    {
        // Row 0 is a Rent withdrawal, row 1 a Sales row with a negative total, and row 2 a Sales
        // deposit with the lower-case "annually".
        openLedger("@#@Rent@#@6/1/2024@#@Old@#@1@#@-100.00@#@10.00@#@-110.00@#@@#@m@#@false@#@Monthly@#@\n"
                   "@#@Sales@#@2/2/2024@#@Fee@#@2@#@-5.00@#@0.00@#@-5.00@#@@#@@#@false@#@Never@#@\n"
                   "@#@Sales@#@2/3/2024@#@Sale@#@3@#@25.00@#@1.00@#@26.00@#@@#@@#@false@#@annually@#@\n");
        // The totals are recomputed before rows are read, as the program does when it shows them.
        main->calcAll();
        const QStringList before = fileLines(LedgerFiles::transFile(kLedger));
        for (int row : {0, 1, 2}) {
            trans()->setListIndex(row);
            TransactionWindow* w = TransactionWindow::instance(main);
            w->fillFromRow(*trans()->list(), row);
            QCOMPARE(w->PopupMenu1->currentText(), trans()->cell(row, Trans::Account));
            // Row 1 is on Sales, a revenue account, yet opens as a withdrawal: editing takes the
            // sign from the stored total.
            QCOMPARE(w->RadioButton2->isChecked(), row < 2); // the sign, not the account's type
            QVERIFY(!w->EditField1->text().startsWith('-'));
            w->PushButton1->click();
            QVERIFY(!TransactionWindow::exists());
        }
        // Booking the rows unchanged gives the same rows back (the repeat
        // rule in its menu's spelling).
        const QStringList after = fileLines(LedgerFiles::transFile(kLedger));
        QCOMPARE(after.size(), 3);
        // Rows 0 and 1 come back byte for byte. Row 2 differs only in its repeat rule, rewritten
        // as "Annually".
        QCOMPARE(after.mid(0, 2), before.mid(0, 2));
        QCOMPARE(after[2], QString(before[2]).replace("annually", "Annually"));
        QCOMPARE(trans()->cell(0, Trans::Total), QStringLiteral("-110.00 "));

        trans()->setListIndex(2);
        TransactionWindow* w = TransactionWindow::instance(main);
        w->fillFromRow(*trans()->list(), 2);
        QCOMPARE(w->PopupMenu2->currentText(), QStringLiteral("Annually"));
        QCOMPARE(w->CalendarControl1->SelectedDate(), QDate(2024, 2, 3));
        QCOMPARE(w->EditField1->text(), QStringLiteral("25.00"));
        QCOMPARE(w->EditField5->text(), QStringLiteral("1.00"));
        // 25.00 plus the 1.00 adjustment gives 26.
        QCOMPARE(w->currentAmount, 26);
        typeInto(w->EditField3, "Big sale");
        w->PushButton1->click();
        // Still three rows: the edit replaces row 2 in place and leaves row 1 as it was.
        QCOMPARE(trans()->rowCount(), 3);
        QCOMPARE(trans()->cell(2, Trans::Description), QStringLiteral("Big sale"));
        QCOMPARE(trans()->cell(1, Trans::Description), QStringLiteral("Fee"));
    }

    // A row whose amount lives only in its total (a GST row, an imported
    // one), or a booked row with an adjustment, edited from either window
    // with only its description changed keeps its total and the balance.
    void editingOnlyTheDescriptionKeepsTotalAndBalance_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("recomputed");
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("account");
        QTest::addColumn<QString>("total");
        const struct {
            const char* name;
            const char* row;
            int account;
            const char* total;
        } rows[] = {
            {"GST row", "1000@#@GST@#@6/1/2024@#@Tax@#@7@#@@#@@#@7.50@#@@#@@#@@#@@#@\n", 3, "7.50"},
            {"imported withdrawal", "@#@Rent@#@2/15/2010@#@Imported@#@@#@@#@@#@-12.50@#@@#@@#@@#@@#@\n", 2, "-12.50"},
            {"imported deposit", "@#@Sales@#@2/16/2010@#@Imported@#@@#@@#@@#@40@#@@#@@#@@#@@#@\n", 1, "40.00"},
            {"adjustment", "@#@Rent@#@6/1/2024@#@Old@#@1@#@-100.00@#@10.00@#@-110.00@#@@#@m@#@false@#@Never@#@\n", 2,
             "-110.00"},
        };
        for (const char* window : {"main", "per-account"}) {
            for (bool recomputed : {false, true}) {
                // 4 rows times 2 windows times 2 states makes 16 cases. GST is account row 3,
                // since the accounts below add it fourth.
                for (const auto& r : rows)
                    QTest::addRow("%s, %s, %s", r.name, window, recomputed ? "recomputed" : "as stored")
                        << QString::fromLatin1(window) << recomputed << QString::fromLatin1(r.row) << r.account
                        << QString::fromLatin1(r.total);
            }
        }
    }
    void editingOnlyTheDescriptionKeepsTotalAndBalance()
    {
        QFETCH(QString, window);
        QFETCH(bool, recomputed);
        QFETCH(QString, row);
        QFETCH(int, account);
        QFETCH(QString, total);
        openLedger(row, "999@#@Bank@#@Base Account@#@1000.00@#@0.00@#@1000.00@#@@#@\n"
                        "999@#@Sales@#@revenue@#@0.00@#@0.00@#@0.00@#@@#@\n"
                        "999@#@Rent@#@Expense@#@0.00@#@0.00@#@0.00@#@@#@\n"
                        "999@#@GST@#@Expense@#@0.00@#@0.00@#@0.00@#@@#@\n");
        if (recomputed)
            main->calcAll(); // cells 5 and 6 of a total-only row now read 0.00

        indAccWindow* perAccount = nullptr;
        if (window == QLatin1String("main")) {
            trans()->setListIndex(0);
            QTest::mouseClick(main->editTransBtn, Qt::LeftButton);
        } else {
            perAccount = openAccountWindow(account);
            QCOMPARE(perAccount->ListBox1->rowCount(), 1);
            perAccount->ListBox1->setListIndex(0);
            // Canvas3 of the per-account window opens the editor on its selected row.
            QTest::mouseClick(perAccount->Canvas3, Qt::LeftButton);
        }
        TransactionWindow* e = TransactionWindow::instance();
        QVERIFY(e->isVisible());
        // The editor's Deposit state follows the sign of the stored total, for total-only rows as
        // well.
        QCOMPARE(e->RadioButton1->isChecked(), !total.startsWith('-'));
        typeInto(e->EditField3, "Changed");
        QTest::mouseClick(e->PushButton1, Qt::LeftButton);
        QVERIFY(!TransactionWindow::exists());

        QCOMPARE(trans()->cell(0, Trans::Description), QStringLiteral("Changed"));
        // The shown total keeps its trailing blank; the stored cell is trimmed before it is
        // compared.
        QCOMPARE(trans()->cell(0, Trans::Total), total + ' ');
        QCOMPARE(accounts()->cell(account, Acc::Balance), total + ' ');
        QCOMPARE(fileLines(LedgerFiles::transFile(kLedger)).value(0).split("@#@").value(Trans::Total).trimmed(), total);
        if (perAccount) {
            QCOMPARE(perAccount->ListBox1->cell(0, Trans::Total), total + ' ');
            QCOMPARE(perAccount->Label3->text(), total + ' ');
        }
    }

    // A closed menu of the editor under the pointer, one notch of the wheel
    // as when the user scrolls, then OK: October rent (Rent, withdrawal,
    // never repeated, a year old) is booked as chosen, edited or new. Keys
    // on a focused menu still choose.
    void onlyAClickOrAKeyChangesAMenu_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("menu");  // account or repeat
        QTest::addColumn<QString>("input"); // a notch of the wheel down or up, or a key
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("repeat");
        for (const bool editing : {true, false}) {
            const char* row = editing ? "editing" : "new row";
            QTest::addRow("%s, wheel down over the account", row) << editing << "account" << "wheel down" << "Rent"
                                                                  << "Never";
            QTest::addRow("%s, wheel up over the account, onto a revenue account", row)
                << editing << "account" << "wheel up" << "Rent" << "Never";
            QTest::addRow("%s, wheel down over the repeat", row) << editing << "repeat" << "wheel down" << "Rent"
                                                                 << "Never";
        }
        QTest::newRow("editing, Up on the focused account") << true << "account" << "Up" << "Sales" << "Never";
        // Keys still work on a focused menu: Up moves from Rent to Sales, and "f" jumps to Food &
        // Drink.
        QTest::newRow("editing, a letter on the focused account") << true << "account" << "f" << "Food & Drink"
                                                                 << "Never";
    }
    void onlyAClickOrAKeyChangesAMenu()
    {
        QFETCH(bool, editing);
        QFETCH(QString, menu);
        QFETCH(QString, input);
        QFETCH(QString, account);
        QFETCH(QString, repeat);
        // The new-sheet branch builds the same October rent row that the editing branch loads.
        openLedger(editing ? "@#@Rent@#@10/1/2023@#@October rent@#@@#@-900.00@#@0.00@#@-900.00@#@@#@@#@false@#@Never@#@\n"
                           : QString(),
                   "999@#@Bank@#@Base Account@#@1000.00@#@0.00@#@1000.00@#@@#@\n"
                   "999@#@Sales@#@revenue@#@0.00@#@0.00@#@0.00@#@@#@\n"
                   "999@#@Rent@#@Expense@#@0.00@#@0.00@#@0.00@#@@#@\n"
                   "999@#@Food & Drink@#@Expense@#@0.00@#@0.00@#@0.00@#@@#@\n");
        TransactionWindow* w = nullptr;
        if (editing) {
            trans()->setListIndex(0);
            QTest::mouseClick(main->editTransBtn, Qt::LeftButton);
            w = TransactionWindow::instance();
        } else {
            w = openEditor();
            w->CalendarControl1->setSelectedDate(QDate(2023, 10, 1));
            w->PopupMenu1->setCurrentIndex(2);
            typeInto(w->EditField1, "900");
            typeInto(w->EditField3, "October rent");
        }
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->PopupMenu1->currentText(), QStringLiteral("Rent"));
        QComboBox* target = menu == "account" ? w->PopupMenu1 : w->PopupMenu2;
        if (input.startsWith("wheel")) {
            // A delta of 120 is one standard wheel notch; negative values scroll down.
            QVERIFY(turnWheelOver(target, input == "wheel down" ? -120 : 120));
        } else {
            // Focused with a tab reason, so the keys below go to the menu as they would for the
            // user.
            target->setFocus(Qt::TabFocusReason);
            if (input == "Up")
                QTest::keyClick(target, Qt::Key_Up);
            else
                QTest::keyClick(target, input.at(0).toLatin1());
        }
        QCOMPARE(w->PopupMenu1->currentText(), account);
        // Choosing Sales with a key also switches to Deposit, so its total is stored as +900.00.
        QCOMPARE(w->RadioButton1->isChecked(), account == "Sales"); // a revenue account is a deposit
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        QVERIFY(!TransactionWindow::exists());

        const QStringList rows = fileLines(LedgerFiles::transFile(kLedger));
        QCOMPARE(rows.size(), 1); // no copy of a repeat
        const QStringList cells = rows.first().split("@#@");
        QCOMPARE(cells.value(Trans::Account), account);
        QCOMPARE(cells.value(Trans::Repeat), repeat);
        QCOMPARE(cells.value(Trans::Date), QStringLiteral("10/1/2023"));
        QCOMPARE(cells.value(Trans::Total), account == "Sales" ? QStringLiteral("900.00") : QStringLiteral("-900.00"));
    }

    void bookingADueMonthlyTransactionAppendsItsNextOccurrence()
    {
        TransactionWindow* w = openEditor();
        // Booked on 3/31/2024 with a monthly rule: the next occurrence is 4/30/2024, the last day
        // of the shorter month.
        w->CalendarControl1->setSelectedDate(QDate(2024, 3, 31));
        w->PopupMenu1->setCurrentIndex(2);
        typeInto(w->EditField1, "500");
        w->PopupMenu2->setCurrentIndex(1);
        w->PushButton1->click();
        // Exactly two rows, so one next occurrence is appended, even though the fixed clock is
        // later than 4/30.
        QCOMPARE(trans()->rowCount(), 2);
        // The booked row's rule becomes "never" and the appended row carries "Monthly".
        QCOMPARE(trans()->cell(0, Trans::Repeat), QStringLiteral("never"));
        QCOMPARE(trans()->cell(1, Trans::Date), QStringLiteral("4/30/2024"));
        QCOMPARE(trans()->cell(1, Trans::Repeat), QStringLiteral("Monthly"));
        QCOMPARE(fileLines(LedgerFiles::transFile(kLedger)).size(), 2);
    }

    // A monthly deposit of 3000.00 on Sales whose next occurrence falls due
    // (today is 6/15/2024), booked each way the program books repeats.
    void bookedRepeatsCountInTheShownAndStoredTotals_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("booking in the editor") << "editor";
        QTest::newRow("opening the ledger") << "open";
        QTest::newRow("closing the transfer window") << "transfer";
    }
    void bookedRepeatsCountInTheShownAndStoredTotals()
    {
        QFETCH(QString, way);
        const QString monthly = QStringLiteral("@#@Sales@#@%1@#@Pay@#@@#@3000.00@#@0.00@#@3000.00@#@@#@@#@false@#@Monthly@#@\n");
        int rows = 2;
        if (way == QLatin1String("editor")) {
            TransactionWindow* w = openEditor();
            w->CalendarControl1->setSelectedDate(QDate(2024, 5, 1));
            w->PopupMenu1->setCurrentIndex(1);
            w->RadioButton1->setChecked(true);
            typeInto(w->EditField1, "3000.00");
            w->PopupMenu2->setCurrentIndex(1);
            w->PushButton1->click();
            QVERIFY(!TransactionWindow::exists());
        } else if (way == QLatin1String("open")) {
            // A 5/1/2024 row is stored; opening the ledger books the 6/1/2024 occurrence, making 2
            // rows.
            openLedger(monthly.arg("5/1/2024"));
        } else {
            // Two months behind: opening books May, closing the transfer window June.
            openLedger(monthly.arg("4/1/2024"));
            QCOMPARE(trans()->rowCount(), 2);
            main->calcAll();
            main->showTransferWindow();
            transferWindow::instance()->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!transferWindow::exists());
            // 4/1 stored, 5/1 added on opening, 6/1 added when the transfer window closes: 3 rows,
            // and a total of 9000.00.
            rows = 3;
        }
        QCOMPARE(trans()->rowCount(), rows);
        QCOMPARE(trans()->cell(rows - 1, Trans::Date), QStringLiteral("6/1/2024"));
        const QString total = QString::number(3000 * rows) + QStringLiteral(".00");
        // Shown: the account's total and balance, the base account's roll-up.
        QCOMPARE(accounts()->cell(1, Acc::Total), total);
        QCOMPARE(accounts()->cell(1, Acc::Balance), total + ' ');
        QCOMPARE(accounts()->cell(0, Acc::Total), total);
        QCOMPARE(main->balText->text(), total);
        // Stored: every row and the totals over them.
        QCOMPARE(fileLines(LedgerFiles::transFile(kLedger)).size(), rows);
        const QStringList stored = fileLines(LedgerFiles::accountFile(kLedger)).value(1).split("@#@");
        QCOMPARE(stored.value(Acc::Total), total);
        QCOMPARE(stored.value(Acc::Balance), total);
    }

    void perAccountWindowFollowsAddAndEdit()
    {
        indAccWindow* rent = openAccountWindow(2);
        TransactionWindow* e = addFrom(rent);
        typeInto(e->EditField1, "80");
        typeInto(e->EditField5, "4");
        typeInto(e->EditField3, "Water");
        // 80 plus 4 gives -84.00 on Rent. The GST button also adds a GST row to the main list,
        // making two rows.
        QTest::mouseClick(e->Canvas1, Qt::LeftButton);
        QVERIFY(!TransactionWindow::exists());
        // The transaction reaches the per-account list as the window lists
        // any of the account's transactions; its GST row does not, as the
        // window shows Rent.
        QCOMPARE(trans()->rowCount(), 2);
        QCOMPARE(rent->ListBox1->rowCount(), 1);
        QCOMPARE(rent->ListBox1->cell(0, Trans::Amount), QStringLiteral("-80.00"));
        QCOMPARE(rent->ListBox1->cell(0, Trans::Total), QStringLiteral("-84.00 "));
        // kTransIndex holds the row's index in the main transactions list, here 0.
        QCOMPARE(rent->ListBox1->cell(0, IndAcc::kTransIndex), QStringLiteral("0"));
        QCOMPARE(rent->Label3->text(), QStringLiteral("-84.00 "));

        // Edited at once there: the same transactions row, whatever the
        // main list's selection.
        trans()->setListIndex(1);
        rent->ListBox1->setListIndex(0);
        e = TransactionWindow::instance(rent);
        e->whichWindow = rent;
        e->fillFromRow(*trans()->list(), 0);
        typeInto(e->EditField1, "90");
        e->PushButton1->click();
        QCOMPARE(trans()->rowCount(), 2);
        // 90 plus the kept 4 gives -94.00. The GST row at index 1 is still GST and unchanged.
        QCOMPARE(trans()->cell(0, Trans::Total), QStringLiteral("-94.00 "));
        QCOMPARE(trans()->cell(1, Trans::Account), QStringLiteral("GST"));
        QCOMPARE(rent->ListBox1->rowCount(), 1);
        QCOMPARE(rent->ListBox1->cell(0, Trans::Total), QStringLiteral("-94.00 "));
        QCOMPARE(rent->Label3->text(), QStringLiteral("-94.00 "));
        closeAccountWindow();
    }

    void gstRowReachesOnlyAPerAccountWindowShowingGst()
    {
        // A ledger whose accounts include GST, at row 2, and which has no transactions.
        main->LedgerList->setListIndex(-1);
        writeFile(LedgerFiles::accountFile(kLedger),
                  "999@#@Bank@#@Base Account@#@0.00@#@0.00@#@0.00@#@@#@\n"
                  "999@#@Rent@#@Expense@#@0.00@#@0.00@#@0.00@#@@#@\n"
                  "999@#@GST@#@Expense@#@0.00@#@0.00@#@0.00@#@@#@\n");
        writeFile(LedgerFiles::transFile(kLedger), "");
        main->LedgerList->setListIndex(0);
        indAccWindow* gst = openAccountWindow(2);
        TransactionWindow* e = addFrom(gst);
        QCOMPARE(e->PopupMenu1->currentText(), QStringLiteral("GST"));
        e->EditField1->setText("10");
        e->EditField5->setText("1");
        // Runs the GST button's action directly instead of clicking it.
        e->Canvas1_Action();
        // The GST window lists both the transaction and its GST row. The row keyed "1000" has a
        // 1.00 total and main index 1.
        QCOMPARE(gst->ListBox1->rowCount(), 2);
        QCOMPARE(gst->ListBox1->cell(1, 0), QStringLiteral("1000"));
        QCOMPARE(gst->ListBox1->cell(1, Trans::Total), QStringLiteral("1.00 "));
        QCOMPARE(gst->ListBox1->cell(1, IndAcc::kTransIndex), QStringLiteral("1"));
        // The GST account now holds the transaction and the GST row.
        QCOMPARE(accounts()->cell(2, Acc::Total), QStringLiteral("-10.00"));
        closeAccountWindow();
    }

    void perAccountEditWithAnIndexThatNamesNoTransactionIsRefused()
    {
        indAccWindow* rent = openAccountWindow(2);
        // The added row's kTransIndex is 7 while the transactions list is empty, so it names no
        // transaction.
        rent->ListBox1->list()->addRowCells({"999", "Rent", "1/1/2024", "", "", "-1", "", "-1", "7"});
        rent->ListBox1->setListIndex(0);
        TransactionWindow* e = TransactionWindow::instance(rent);
        e->whichWindow = rent;
        e->fillFromRow(*rent->ListBox1->list(), 0);
        e->PushButton1->click();
        // One message; no row is added and the editor stays open until it is cancelled below.
        QCOMPARE(TestSeam::seam().messages.size(), 1);
        QCOMPARE(trans()->rowCount(), 0);
        QVERIFY(TransactionWindow::exists());
        e->PushButton2->click();
        closeAccountWindow();
    }

    void noLedgerOpenRefusesTheEditor()
    {
        main->LedgerList->setListIndex(-1);
        main->showTransactionEditor();
        // With no ledger selected no editor is created, and the only message is "No ledger
        // selected."
        QVERIFY(!TransactionWindow::exists());
        QCOMPARE(TestSeam::seam().messages, QStringList({"No ledger selected."}));
    }
};

CW_TEST_MAIN(TestTransactionWindow)
#include "tst_transactionwindow.moc"
