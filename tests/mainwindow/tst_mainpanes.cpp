// The accounts pane and the transactions pane of the main window.
#include "editors/transactionwindow.h"
#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "ledger/search.h"
#include "mainwindow/summarywindow.h"
#include "platform/dates.h"
#include "reports/indaccwindow.h"
#include "store/listboxmanager.h"
#include "datafiles.h"
#include "testsupport.h"

#include <QScrollBar>
#include <QSignalSpy>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeySequence>
#include <QMenu>
#include <QTimer>

namespace {
// "  Home": base account, Car-Fuel (expense), Rent (expense), Sales (revenue)
// and ten transactions; rows 1, 4 and 7 are reconciled.
void makeHome()
{
    ListModel acc(Acc::kColumns);
    acc.addRowCells({"999", "Initial Balance", "Initial Balance", "1000.00", "", "", ""});
    acc.addRowCells({"21", "Car-Fuel", "Expense", "0.00", "", "", ""});
    acc.addRowCells({"22", "Rent", "Expense", "0.00", "", "", ""});
    acc.addRowCells({"23", "Sales", "Revenue", "0.00", "", "", ""});
    QVERIFY(ListboxManager::saveListBox(acc, LedgerFiles::accountFile("  Home")));
    ListModel trans(Trans::kColumns);
    const char* accounts[] = {"Rent", "Sales", "Car-Fuel", "Rent", "Sales", "Car-Fuel", "Rent", "Sales", "Rent", "Sales"};
    for (int i = 0; i < 10; ++i) {
        const bool reconciled = i == 1 || i == 4 || i == 7;
        const QString amount = QString(accounts[i]) == "Sales" ? QStringLiteral("100.00") : QStringLiteral("-10.00");
        trans.addRowCells({"", accounts[i], QStringLiteral("%1/%2/2024").arg(1 + (i * 7) % 12).arg(1 + i), QStringLiteral("t%1").arg(i),
                           "", amount, "", amount, "", "", reconciled ? "true" : "false", "Never"});
    }
    QVERIFY(ListboxManager::saveListBox(trans, LedgerFiles::transFile("  Home")));
    QVERIFY(LedgerFiles::writeBookList(ListboxManager::ProgramDataFolder, {"  Home"}));
}

// "  Home" with more rows than its lists show at once: 12 accounts and 60
// transactions, listed first of 30 ledgers (the others have no files).
void makeLongLists()
{
    ListModel acc(Acc::kColumns);
    acc.addRowCells({"999", "Initial Balance", "Initial Balance", "1000.00", "", "", ""});
    for (int i = 1; i < 12; ++i)
        acc.addRowCells({QString::number(20 + i), QStringLiteral("A%1").arg(i), "Expense", "0.00", "", "", ""});
    QVERIFY(ListboxManager::saveListBox(acc, LedgerFiles::accountFile("  Home")));
    ListModel trans(Trans::kColumns);
    for (int i = 0; i < 60; ++i)
        trans.addRowCells({"", QStringLiteral("A%1").arg(1 + i % 11), QStringLiteral("1/%1/2024").arg(1 + i % 28),
                           QStringLiteral("t%1").arg(i), "", "-1.00", "", "-1.00", "", "", "false", "Never"});
    QVERIFY(ListboxManager::saveListBox(trans, LedgerFiles::transFile("  Home")));
    QStringList ledgers{"  Home"};
    for (int i = 1; i < 30; ++i)
        ledgers << QStringLiteral("  L%1").arg(i, 2, 10, QLatin1Char('0'));
    QVERIFY(LedgerFiles::writeBookList(ListboxManager::ProgramDataFolder, ledgers));
}

// The reconciled flag of every row of the transactions file.
QStringList fileMarks()
{
    QStringList out;
    for (const QByteArray& line : readFile("  HomeTransData").split('\n'))
        if (!line.isEmpty())
            out << QString::fromUtf8(line).split(QStringLiteral("@#@")).value(Trans::Reconciled);
    return out;
}

QStringList fileDescriptions()
{
    QStringList out;
    for (const QByteArray& line : readFile("  HomeTransData").split('\n'))
        if (!line.isEmpty())
            out << QString::fromUtf8(line).split(QStringLiteral("@#@")).value(Trans::Description);
    return out;
}

QStringList descriptions(SummaryWindow* w)
{
    QStringList out;
    for (int r = 0; r < w->transBox->rowCount(); ++r)
        out << w->transBox->cell(r, Trans::Description);
    return out;
}
} // namespace

class TestMainPanes : public QObject {
    Q_OBJECT
    SummaryWindow* w = nullptr;

    // Two presses of the Date heading: each turns the direction, so one
    // shows the rows ascending and the other descending, in the list and
    // in the file alike.
    void pressDateTwice(const QStringList& ascending, const QStringList& descending)
    {
        QStringList shown[2];
        for (QStringList& now : shown) {
            w->transBox_HeaderPressed(Trans::Date);
            now = descriptions(w);
            QVERIFY2(now == ascending || now == descending, qPrintable(now.join(", ")));
            QCOMPARE(fileDescriptions(), now);
        }
        QVERIFY(shown[0] != shown[1]);
    }

private slots:
    void initTestCase()
    {
        ListboxManager::ProgramDataFolder = TestEnv::dataFolder();
    }

    void init()
    {
        QDir d(ListboxManager::ProgramDataFolder);
        for (const QString& f : d.entryList(QDir::Files))
            d.remove(f);
        makeHome();
        TestSeam::seam() = ScriptedDialogs();
        w = SummaryWindow::instance();
        w->LedgerList->setListIndex(0);
    }

    void cleanup()
    {
        if (SummaryWindow::exists())
            SummaryWindow::instance()->close();
        QCoreApplication::processEvents();
    }

    // --- accounts pane ---

    void accountTextColoursFollowBalanceTypeAndSelection_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("expense below zero is red") << 2 << "Expense" << "-5.00 " << false << QColor(255, 0, 0);
        QTest::newRow("revenue below zero is not") << 3 << "REVENUE" << "-5.00 " << false << QColor();
        QTest::newRow("expense above zero") << 2 << "Expense" << "5.00 " << false << QColor();
        QTest::newRow("base account is green when negative") << 0 << "Initial Balance" << "-5.00 " << false
                                                              << QColor(0, 128, 64);
        QTest::newRow("selected row is white") << 2 << "Expense" << "-5.00 " << true << QColor(255, 255, 255);
    }

    void accountTextColoursFollowBalanceTypeAndSelection()
    {
        QFETCH(int, row);
        QFETCH(QString, type);
        QFETCH(QString, balance);
        QFETCH(bool, selected);
        QFETCH(QColor, colour);
        w->accountsBox->setCell(row, Acc::Type, type);
        w->accountsBox->setCell(row, Acc::Balance, balance);
        QCOMPARE(w->accountsBox_TextColor(row, selected), colour);
    }

    // The ledger and accounts lists paint their selected row themselves: the
    // gradient stays inside the row and the style adds nothing when the list
    // has the keyboard focus.
    void selectedRowGradientStaysInItsRowWithOrWithoutFocus_data()
    {
        QTest::addColumn<QString>("list");
        QTest::newRow("ledgers") << "LedgerList";
        QTest::newRow("accounts") << "accountsBox";
    }

    void selectedRowGradientStaysInItsRowWithOrWithoutFocus()
    {
        QFETCH(QString, list);
        ListView* l = list == "LedgerList" ? w->LedgerList : w->accountsBox;
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        if (l == w->accountsBox)
            l->setListIndex(1);
        const int row = l->listIndex();
        QVERIFY(row >= 0);
        const QRect r = l->visualRect(l->list()->index(row, l->pictureColumn()));
        const auto shot = [l] { return l->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); };

        w->EditField1->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(!l->hasFocus());
        const QImage unfocused = shot();
        l->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(l->hasFocus());
        const QImage focused = shot();

        // The top line, the row's last line and the first line below it, right of any text.
        const int x = r.right() - 3;
        QCOMPARE(unfocused.pixelColor(x, r.top()), QColor(153, 163, 176));
        const QColor last = unfocused.pixelColor(x, r.bottom());
        QVERIFY2(last.red() >= 130 && last.red() < 140, qPrintable(last.name()));
        const bool rowBelow = row + 1 < l->rowCount();
        const QColor unselected = rowBelow && l == w->LedgerList ? QColor(223, 228, 234) : QColor(Qt::white);
        QCOMPARE(unfocused.pixelColor(x, r.bottom() + 1), unselected);
        // The whole row is painted the same with or without the focus.
        const QRect rowRect(0, r.top(), l->viewport()->width(), r.height());
        QCOMPARE(focused.copy(rowRect), unfocused.copy(rowRect));
    }

    void baseAccountStaysInRowZeroAndAMoveIsSavedAtOnce()
    {
        const QByteArray before = readFile("  HomeAccountData");
        QVERIFY(!w->accountsBox_DragReorderRows(2, 0));
        QVERIFY(!w->accountsBox_DragReorderRows(0, 3));
        QCOMPARE(TestSeam::seam().beeps, 2);
        QCOMPARE(readFile("  HomeAccountData"), before);

        // A real drop between rows 2 and 3: Car-Fuel lands after Rent.
        w->accountsBox->setCurrentIndex(w->accountsBox->list()->index(1, 1));
        QVERIFY(w->accountsBox_DragReorderRows(1, 3));
        w->accountsBox->list()->moveRow(1, 3);
        Q_EMIT w->accountsBox->rowDropped(1, 2);
        QCOMPARE(w->accountsBox->cell(2, Acc::Name), QStringLiteral("Car-Fuel"));
        const QByteArray after = readFile("  HomeAccountData");
        QVERIFY(after.indexOf("Rent") < after.indexOf("Car-Fuel"));
        QVERIFY(after.indexOf("Car-Fuel") < after.indexOf("Sales"));
    }

    void doubleClickOpensAnAccountsTransactionsButNotTheBaseAccounts()
    {
        w->accountsBox->setListIndex(0);
        w->accountsBox_DoubleClick();
        QVERIFY(!indAccWindow::exists());
        w->accountsBox->setCell(2, Acc::Name, QStringLiteral("RENT"));
        w->accountsBox->setListIndex(2);
        w->accountsBox_DoubleClick();
        QVERIFY(indAccWindow::exists());
        QCOMPARE(indAccWindow::instance()->ListBox1->rowCount(), 4);
        indAccWindow::instance()->close();
        QCoreApplication::processEvents();
    }

    void reconcileCountsCheckedTransactionsOnly()
    {
        w->RadioButton2->setChecked(true);
        QCOMPARE(w->accountsBox->cell(3, Acc::Total).trimmed(), QStringLiteral("300.00"));
        QCOMPARE(w->accountsBox->cell(2, Acc::Total).trimmed(), QStringLiteral("0.00"));
        w->RadioButton1->setChecked(true);
        QCOMPARE(w->accountsBox->cell(3, Acc::Total).trimmed(), QStringLiteral("400.00"));
        QCOMPARE(w->accountsBox->cell(2, Acc::Total).trimmed(), QStringLiteral("-40.00"));
    }

    // --- transactions pane ---

    void deleteRemovesEverySelectedRowAfterConfirmation()
    {
        const QStringList all = descriptions(w);
        w->deltransbtn_Action();
        QCOMPARE(TestSeam::seam().messages, QStringList{"No transaction selected."});

        for (int r : {2, 5, 9})
            w->transBox->setSelected(r, true);
        TestSeam::seam().askAnswers.enqueue("Cancel");
        w->deltransbtn_Action();
        QCOMPARE(descriptions(w), all);

        TestSeam::seam().askAnswers.enqueue("Delete");
        QSignalSpy removed(w->transBox->list(), &QAbstractItemModel::rowsRemoved);
        QSignalSpy relaid(w->transBox->list(), &QAbstractItemModel::layoutChanged);
        QTest::mouseClick(w->deltransbtn, Qt::LeftButton);
        QCOMPARE(TestSeam::seam().shown.last(), QStringLiteral("Are you sure you want to delete the 3 selected transactions?"));
        QCOMPARE(descriptions(w), (QStringList{"t0", "t1", "t3", "t4", "t6", "t7", "t8"}));
        // The scattered rows went in one batch, not one notice per row.
        QCOMPARE(removed.size() + relaid.size(), 1);
        QCOMPARE(w->transBox->selectedRows(), QList<int>());
        const QByteArray file = readFile("  HomeTransData");
        QVERIFY(!file.contains("t2") && !file.contains("t5") && !file.contains("t9") && file.contains("t8"));
        // Saved after the recomputation's display spaces, as a save outside it does
        // (split at every "@", cell 7 is piece 14).
        for (const QByteArray& line : file.split('\n')) {
            if (!line.isEmpty())
                QVERIFY2(line.split('@').value(7 * 2).endsWith(' '), line.constData());
        }
        QVERIFY(readFile("  HomeAccountData").contains("Sales@#@Revenue@#@0.00@#@300.00@#@")); // lost t9
    }

    // A search selects rows out of view: the question before deleting says
    // how many go. Sixty rows, fifty of them bought at Shell.
    void deleteQuestionCountsTheSelectedTransactions_data()
    {
        QTest::addColumn<QString>("search"); // empty: a click on one row
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("left");
        QTest::newRow("fifty found") << "Shell" << "Are you sure you want to delete the 50 selected transactions?" << 10;
        QTest::newRow("one clicked") << "" << "Are you sure you want to delete the selected transaction(s)?" << 59;
    }
    void deleteQuestionCountsTheSelectedTransactions()
    {
        QFETCH(QString, search);
        QFETCH(QString, question);
        QFETCH(int, left);
        ListModel trans(Trans::kColumns);
        for (int i = 0; i < 60; ++i) {
            const QString what = i % 6 == 5 ? QStringLiteral("Bakery") : QStringLiteral("Shell fuel");
            trans.addRowCells({"", "Car-Fuel", QStringLiteral("1/%1/2024").arg(1 + i % 28), what, "", "-10.00", "",
                               "-10.00", "", "", "false", "Never"});
        }
        w->LedgerList->setListIndex(-1); // leaving the ledger saves it
        QVERIFY(ListboxManager::saveListBox(trans, LedgerFiles::transFile("  Home")));
        w->LedgerList->setListIndex(0);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        ListView* list = w->transBox;
        if (search.isEmpty()) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->list()->index(2, 3)).center());
        } else {
            QTest::keyClicks(w->EditField1, search);
            QTest::keyClick(w->EditField1, Qt::Key_Return);
        }
        TestSeam::seam().askAnswers.enqueue("Delete");
        QTest::mouseClick(w->deltransbtn, Qt::LeftButton);
        QCOMPARE(TestSeam::seam().shown, QStringList{question});
        QCOMPARE(list->rowCount(), left);
        QCOMPARE(Search::matchingRows(*list->list(), u"Shell").size(), search.isEmpty() ? 49 : 0);
    }

    void dateHeadingSortsBothWaysAndSavesEachTime()
    {
        w->calcAll(); // writes the date keys
        QStringList keys;
        for (int r = 0; r < w->transBox->rowCount(); ++r)
            keys << w->transBox->cell(r, Trans::DateKey);
        std::sort(keys.begin(), keys.end());
        for (int press = 0; press < 2; ++press) {
            // A real press on the Date heading.
            QHeaderView* header = w->transBox->header();
            QTest::mousePress(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(Trans::Date) + 5, header->height() / 2));
            QTest::mouseRelease(header->viewport(), Qt::LeftButton, {},
                                QPoint(header->sectionViewportPosition(Trans::Date) + 5, header->height() / 2));
            QStringList now;
            for (int r = 0; r < w->transBox->rowCount(); ++r)
                now << w->transBox->cell(r, Trans::DateKey);
            QStringList expected = keys;
            if (press == 1)
                std::reverse(expected.begin(), expected.end());
            QCOMPARE(now, expected);
            QCOMPARE(fileDescriptions(), descriptions(w));
        }
        // Another heading sorts on its own text and leaves the file for the next save.
        const QStringList saved = fileDescriptions();
        w->transBox_HeaderPressed(Trans::Description);
        QCOMPARE(descriptions(w), (QStringList{"t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8", "t9"}));
        w->transBox_HeaderPressed(Trans::Description);
        QCOMPARE(descriptions(w).first(), QStringLiteral("t9"));
        QCOMPARE(fileDescriptions(), saved);
    }

    // The key in the file is seconds from 1904 as text: negative before
    // 1904, eleven digits after about 2220. The heading orders by date.
    void dateHeadingSortsEveryYearTheCalendarOffers_data()
    {
        QTest::addColumn<QStringList>("dates"); // in date order
        QTest::newRow("before 1904") << QStringList{"12/22/1903", "12/31/1903", "1/15/1900"};
        QTest::newRow("across 1904") << QStringList{"12/31/1903", "1/1/1904", "1/2/1904"};
        QTest::newRow("after 2220") << QStringList{"1/1/2026", "12/31/2220", "1/1/2221"};
        QTest::newRow("the calendar's ends") << QStringList{"1/1/0100", "1/1/2026", "12/31/9999"};
        // A date that does not read leaves the row's key empty: such a row
        // comes first.
        QTest::newRow("a key that is no number") << QStringList{"1/1/2026", "no date", "12/31/1903"};
    }
    void dateHeadingSortsEveryYearTheCalendarOffers()
    {
        QFETCH(QStringList, dates);
        std::sort(dates.begin(), dates.end(), [](const QString& a, const QString& b) {
            const auto da = Dates::parse(a), db = Dates::parse(b);
            return da && db ? *da < *db : !da && db;
        });
        // Stored in an order the text of their keys would keep wrong.
        const QStringList stored{dates[2], dates[0], dates[1]};
        ListModel* m = w->transBox->list();
        m->deleteAllRows();
        for (const QString& d : stored)
            m->addRowCells({"", "Rent", d, d, "", "-1.00", "", "-1.00", "", "", "false", "Never"});
        w->calcAll(); // writes the date keys
        pressDateTwice(dates, {dates[2], dates[1], dates[0]});
    }

    // Rows of one date keep their order, whichever way the heading sorts:
    // more of them than a sort orders by simple insertion.
    void dateHeadingKeepsTheOrderOfRowsOfOneDate()
    {
        ListModel* m = w->transBox->list();
        m->deleteAllRows();
        QStringList early, late; // in the order stored
        for (int i = 0; i < 24; ++i) {
            late << QStringLiteral("late%1").arg(i);
            early << QStringLiteral("early%1").arg(i);
            m->addRowCells({"", "Rent", "3/1/2024", late.last(), "", "-1.00", "", "-1.00", "", "", "false", "Never"});
            m->addRowCells({"", "Rent", "2/1/2024", early.last(), "", "-1.00", "", "-1.00", "", "", "false", "Never"});
        }
        w->calcAll(); // writes the date keys
        pressDateTwice(early + late, late + early);
    }

    void noLedgerFileIsWrittenWithoutAnOpenLedger()
    {
        w->LedgerList->setListIndex(-1);
        w->transBox_HeaderPressed(Trans::Date);
        w->RadioButton2->setChecked(true);
        QVERIFY(!QFile::exists(dataPath("TransData")));
        QVERIFY(!QFile::exists(dataPath("AccountData")));
    }

    void tickingAReconciledBoxStoresItAndCountsInReconcileOnly()
    {
        ListModel* m = w->transBox->list();
        w->accountsBox->setCell(2, Acc::Total, QString()); // a recomputation would fill it
        m->setData(m->index(0, Trans::Account), Qt::Checked, Qt::CheckStateRole);
        QCOMPARE(w->transBox->cell(0, Trans::Reconciled), QStringLiteral("true"));
        QVERIFY(readFile("  HomeTransData").split('\n').first().contains("@#@true@#@"));
        QCOMPARE(w->accountsBox->cell(2, Acc::Total), QStringLiteral("")); // Regular: nothing recomputed

        w->RadioButton2->setChecked(true);
        m->setData(m->index(3, Trans::Account), Qt::Checked, Qt::CheckStateRole);
        QCOMPARE(w->accountsBox->cell(2, Acc::Total).trimmed(), QStringLiteral("-20.00"));
        m->setData(m->index(3, Trans::Account), Qt::Unchecked, Qt::CheckStateRole);
        QCOMPARE(w->transBox->cell(3, Trans::Reconciled), QStringLiteral("false"));
        QCOMPARE(w->accountsBox->cell(2, Acc::Total).trimmed(), QStringLiteral("-10.00"));
    }

    void contextMenuMovesTheCurrentTransactionToTheChosenAccount()
    {
        QMenu menu;
        w->transBox_ConstructContextualMenu(&menu);
        QStringList items;
        for (QAction* a : menu.actions())
            items << a->text();
        QCOMPARE(items, (QStringList{"21-Car-Fuel", "22-Rent", "23-Sales"}));

        // Nothing selected: the choice does nothing.
        w->transBox_ContextualMenuAction(menu.actions().at(0));
        QCOMPARE(w->transBox->cell(0, Trans::Account), QStringLiteral("Rent"));

        // With two rows selected only the first moves; a right click changes no selection.
        w->transBox->setSelected(0, true);
        w->transBox->setSelected(3, true);
        QTest::mouseClick(w->transBox->viewport(), Qt::RightButton, {},
                          w->transBox->visualRect(w->transBox->list()->index(5, 3)).center());
        QCOMPARE(w->transBox->selectedRows(), (QList<int>{0, 3}));
        w->transBox_ContextualMenuAction(menu.actions().at(0));
        QCOMPARE(w->transBox->cell(0, Trans::Account), QStringLiteral("Car-Fuel"));
        QCOMPARE(w->transBox->cell(0, Trans::Number), QStringLiteral("21"));
        QCOMPARE(w->transBox->cell(3, Trans::Account), QStringLiteral("Rent"));
        QCOMPARE(w->accountsBox->cell(1, Acc::Total).trimmed(), QStringLiteral("-30.00"));
        QVERIFY(readFile("  HomeTransData").startsWith("21@#@Car-Fuel@#@"));
    }

    // A menu reads a single "&" as the marker of its shortcut letter and
    // "&&" as one "&"; what it shows of an item's text is this.
    static QString shownInMenu(const QString& itemText)
    {
        QString shown;
        for (qsizetype i = 0; i < itemText.size(); ++i) {
            if (itemText[i] == QLatin1Char('&')) {
                if (++i >= itemText.size())
                    break;
            }
            shown += itemText[i];
        }
        return shown;
    }

    void moveMenuShowsAccountNamesAsTyped_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("ampersand between words") << "Food & Drink";
        QTest::newRow("two ampersands") << "&&";
        QTest::newRow("ampersand at the end") << "a&";
        QTest::newRow("ampersand alone") << "&";
        QTest::newRow("ampersand before a letter") << "&Rent";
    }
    void moveMenuShowsAccountNamesAsTyped()
    {
        QFETCH(QString, name);
        w->accountsBox->setCell(2, Acc::Name, name);
        w->accountsBox->setCell(2, Acc::Number, "2&2");
        QMenu menu;
        w->transBox_ConstructContextualMenu(&menu);
        QCOMPARE(menu.actions().size(), 3);
        QAction* item = menu.actions().at(1);
        QCOMPARE(shownInMenu(item->text()), "2&2-" + name);
        QVERIFY(QKeySequence::mnemonic(item->text()).isEmpty()); // no shortcut letter taken from the name

        // Chosen, it moves the transaction to the account as named.
        w->transBox->setListIndex(1);
        w->transBox_ContextualMenuAction(item);
        QCOMPARE(w->transBox->cell(1, Trans::Account), name);
        QCOMPARE(w->transBox->cell(1, Trans::Number), QStringLiteral("2&2"));

        // The transaction editor's account menu shows it as typed too.
        w->showTransactionEditor();
        TransactionWindow* editor = TransactionWindow::instance();
        QCOMPARE(editor->PopupMenu1->itemText(2), name);
        editor->close();
    }

    void rightClickOpensTheMoveMenu()
    {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QStringList offered;
        QTimer::singleShot(200, [&offered] {
            if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* a : m->actions())
                    offered << a->text();
                m->close();
            }
        });
        const QPoint at = w->transBox->visualRect(w->transBox->list()->index(2, 3)).center();
        QTest::mouseClick(w->windowHandle(), Qt::RightButton, {}, w->transBox->viewport()->mapTo(w, at));
        QTRY_COMPARE(offered, (QStringList{"21-Car-Fuel", "22-Rent", "23-Sales"}));
        QCOMPARE(w->transBox->selectedRows(), QList<int>{});
    }

    void searchRunsOnReturnAndTheGoButtonOnlyWithText()
    {
        w->show();
        // The go button with an empty field does nothing.
        QTest::mouseClick(w->Canvas7, Qt::LeftButton);
        QVERIFY(w->endSearch->isHidden());
        // Return runs the search even in an empty field.
        QTest::keyClick(w->EditField1, Qt::Key_Return);
        QVERIFY(!w->endSearch->isHidden());
        w->endSearch_Action();
        QVERIFY(w->endSearch->isHidden());
        // The hidden reconciled flag is searched too.
        QTest::keyClicks(w->EditField1, "true");
        QTest::mouseClick(w->Canvas7, Qt::LeftButton);
        QCOMPARE(w->transBox->selectedRows(), (QList<int>{1, 4, 7}));
        QTest::mouseClick(w->endSearch, Qt::LeftButton);
        QCOMPARE(w->transBox->selectedRows(), QList<int>{});
        QCOMPARE(w->EditField1->text(), QString());
    }

    // The search text is taken as typed, spaces included: a space alone
    // finds every row, since after a recomputation every total is shown
    // with a space after it; a space after a word finds only the word
    // followed by one.
    void aSpaceTypedInTheSearchFieldIsSearchedFor_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("found");
        QTest::newRow("a space") << " " << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        QTest::newRow("a space between words") << "rent d" << QList<int>{3};
        QTest::newRow("a space after a word") << "t1 " << QList<int>{};
        QTest::newRow("a space before a word") << " t1" << QList<int>{};
    }
    void aSpaceTypedInTheSearchFieldIsSearchedFor()
    {
        QFETCH(QString, typed);
        QFETCH(QList<int>, found);
        w->transBox->setCell(3, Trans::Description, QStringLiteral("Rent due"));
        w->calcAll();
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        const QByteArray stored = readFile("  HomeTransData");
        w->EditField1->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(w->EditField1, typed);
        QCOMPARE(w->EditField1->text(), typed);
        QTest::keyClick(w->EditField1, Qt::Key_Return);
        QCOMPARE(w->transBox->selectedRows(), found);
        QCOMPARE(readFile("  HomeTransData"), stored); // a search ticks nothing
        w->endSearch_Action();
    }

    // Search, Return, Space from the keyboard alone: Space ticks the first
    // row found, never a row the search did not find.
    void spaceAfterASearchTicksOnlyAFoundRow_data()
    {
        QTest::addColumn<QString>("before"); // where the keyboard was: none, or a clicked row
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("ticked"); // -1: none
        QTest::newRow("no current row, one found") << "none" << "t8" << 8;
        QTest::newRow("a current row elsewhere, one found") << "row 2" << "t8" << 8;
        QTest::newRow("a current row elsewhere, several found") << "row 2" << "rent" << 0;
        QTest::newRow("no current row, nothing found") << "none" << "nowhere" << -1;
        QTest::newRow("a current row elsewhere, nothing found") << "row 2" << "nowhere" << -1;
    }
    void spaceAfterASearchTicksOnlyAFoundRow()
    {
        QFETCH(QString, before);
        QFETCH(QString, text);
        QFETCH(int, ticked);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        ListView* list = w->transBox;
        if (before == "none")
            list->selectionModel()->clearCurrentIndex();
        else {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->list()->index(2, 3)).center());
            QCOMPARE(list->currentIndex().row(), 2);
        }
        QStringList marks, fileMarks;
        for (int r = 0; r < list->rowCount(); ++r)
            marks << list->cell(r, Trans::Reconciled);
        const int scrolled = list->verticalScrollBar()->value();

        w->EditField1->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(w->EditField1, text);
        QTest::keyClick(w->EditField1, Qt::Key_Return);
        QTRY_VERIFY(list->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);

        if (ticked >= 0)
            marks[ticked] = "true";
        QStringList now;
        for (int r = 0; r < list->rowCount(); ++r)
            now << list->cell(r, Trans::Reconciled);
        QCOMPARE(now, marks);
        for (const QByteArray& line : readFile("  HomeTransData").split('\n'))
            if (!line.isEmpty())
                fileMarks << QString::fromUtf8(line).split(QStringLiteral("@#@")).value(Trans::Reconciled);
        QCOMPARE(fileMarks, marks);
        QCOMPARE(list->verticalScrollBar()->value(), scrolled);
        w->endSearch_Action();
    }

    // The search leaves the list where it is scrolled, with the row found
    // above or below what it shows; Space ticks that row all the same.
    void searchLeavesTheListWhereItIsScrolled_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("found");
        QTest::newRow("below") << "t55" << 55;
        QTest::newRow("above") << "t12" << 12;
    }
    void searchLeavesTheListWhereItIsScrolled()
    {
        QFETCH(QString, text);
        QFETCH(int, found);
        w->close();
        QCoreApplication::processEvents();
        makeLongLists();
        w = SummaryWindow::instance();
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->LedgerList->setListIndex(0);
        ListView* list = w->transBox;
        list->verticalScrollBar()->setValue(20);
        const int scrolled = list->verticalScrollBar()->value();
        QCOMPARE(scrolled, 20);
        const QModelIndex row = list->list()->index(found, Trans::Description);
        QVERIFY(!list->viewport()->rect().intersects(list->visualRect(row)));
        QStringList marks = fileMarks();

        w->EditField1->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(w->EditField1, text);
        QTest::keyClick(w->EditField1, Qt::Key_Return);
        QTRY_VERIFY(list->hasFocus());
        QCOMPARE(list->selectedRows(), QList<int>{found});
        QCOMPARE(list->verticalScrollBar()->value(), scrolled);
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(list->verticalScrollBar()->value(), scrolled);
        marks[found] = "true";
        QCOMPARE(fileMarks(), marks);
        QCOMPARE(list->cell(found, Trans::Reconciled), QStringLiteral("true"));
    }

    // Tabbing into the list picks no row: Space ticks nothing until an
    // arrow key moves to a row, and then ticks that row.
    void spaceTicksNothingUntilTheKeyboardMovesToARow()
    {
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        ListView* list = w->transBox;
        w->EditField1->setFocus(Qt::MouseFocusReason);
        const QByteArray stored = readFile("  HomeTransData");
        list->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(list->hasFocus());
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(list->cell(0, Trans::Reconciled), QStringLiteral("false"));
        QCOMPARE(readFile("  HomeTransData"), stored);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->selectedRows(), QList<int>{0});
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(list->cell(0, Trans::Reconciled), QStringLiteral("true"));
        QVERIFY(readFile("  HomeTransData").startsWith("@#@Rent@#@1/1/2024@#@t0@#@"));
        QVERIFY(readFile("  HomeTransData").split('\n').first().contains("@#@true@#@"));
    }

    // A click on any cell picks its row: Space ticks it, and after an
    // arrow key the row below.
    void spaceTicksTheRowAClickPicked_data()
    {
        QTest::addColumn<int>("column");
        QTest::newRow("date") << int(Trans::Date);
        QTest::newRow("description") << int(Trans::Description);
        QTest::newRow("amount") << int(Trans::Total);
    }
    void spaceTicksTheRowAClickPicked()
    {
        QFETCH(int, column);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        ListView* list = w->transBox;
        QStringList marks = fileMarks();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->list()->index(2, column)).center());
        QTest::keyClick(list, Qt::Key_Space);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Space);
        marks[2] = marks[3] = "true";
        QStringList shown;
        for (int r = 0; r < list->rowCount(); ++r)
            shown << list->cell(r, Trans::Reconciled);
        QCOMPARE(shown, marks);
        QCOMPARE(fileMarks(), marks);
    }

    // Tab into a list with no current row, then one key: Space ticks
    // nothing before the key, and the row the key went to after it. The
    // lists hold more than a page, or (Home's ten transactions and four
    // accounts) less.
    void keysInAListWithNoCurrentRowGoWhereTheySay_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("longer"); // than a page
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("to"); // first, last, or page: a page below the first row
        for (const char* list : {"transactions", "accounts", "ledgers"}) {
            QTest::addRow("%s, Home", list) << list << true << int(Qt::Key_Home) << int(Qt::NoModifier) << "first";
            QTest::addRow("%s, End", list) << list << true << int(Qt::Key_End) << int(Qt::NoModifier) << "last";
            QTest::addRow("%s, Shift+End", list) << list << true << int(Qt::Key_End) << int(Qt::ShiftModifier) << "last";
            QTest::addRow("%s, Down", list) << list << true << int(Qt::Key_Down) << int(Qt::NoModifier) << "first";
            QTest::addRow("%s, Up", list) << list << true << int(Qt::Key_Up) << int(Qt::NoModifier) << "first";
            QTest::addRow("%s, PageDown", list) << list << true << int(Qt::Key_PageDown) << int(Qt::NoModifier) << "page";
        }
        for (const char* list : {"transactions", "accounts"}) {
            QTest::addRow("%s shorter than a page, PageDown", list)
                << list << false << int(Qt::Key_PageDown) << int(Qt::NoModifier) << "last";
        }
    }
    void keysInAListWithNoCurrentRowGoWhereTheySay()
    {
        QFETCH(QString, list);
        QFETCH(bool, longer);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, to);
        w->close();
        QCoreApplication::processEvents();
        if (longer)
            makeLongLists();
        w = SummaryWindow::instance();
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // The ledger list before any ledger is opened; the others once
        // "  Home" is open.
        ListView* view = list == "ledgers" ? w->LedgerList : list == "accounts" ? w->accountsBox : w->transBox;
        if (view != w->LedgerList)
            w->LedgerList->setListIndex(0);
        const int last = view->rowCount() - 1;
        const int page = view->viewport()->height() / view->rowHeight();
        QVERIFY2(page > 0 && (page < last) == longer, longer ? "the list holds more than a page" : "it holds less");
        const int expected = to == "first" ? 0 : to == "last" ? last : page;
        QStringList marks = fileMarks();
        const QByteArray stored = readFile("  HomeTransData");

        w->EditField1->setFocus(Qt::MouseFocusReason);
        view->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(view->hasFocus());
        QTest::keyClick(view, Qt::Key_Space);
        QVERIFY(!view->currentIndex().isValid());
        QCOMPARE(view->selectedRows(), QList<int>{});
        QCOMPARE(w->theLedger, view == w->LedgerList ? QString() : QStringLiteral("  Home"));
        QCOMPARE(readFile("  HomeTransData"), stored);

        QTest::keyClick(view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTest::keyClick(view, Qt::Key_Space);
        QCOMPARE(view->currentIndex().row(), expected);
        QCOMPARE(view->selectedRows(), QList<int>{expected});
        QVERIFY(view->viewport()->rect().contains(view->visualRect(view->currentIndex()).center()));
        if (view == w->transBox) {
            marks[expected] = "true";
            QStringList shown;
            for (int r = 0; r < view->rowCount(); ++r)
                shown << view->cell(r, Trans::Reconciled);
            QCOMPARE(shown, marks);
            QCOMPARE(fileMarks(), marks);
        } else if (view == w->LedgerList) {
            QCOMPARE(w->theLedger, view->cell(expected, 0));
        } else {
            QCOMPARE(readFile("  HomeTransData"), stored);
        }
    }

    // Typing in a list goes by the text as shown: a ledger by its name
    // without the spaces it is stored with (a space typed within it
    // counts), a transaction by its account; with no row current, from the
    // first row.
    void typingGoesToTheRowShownWithWhatIsTyped_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("found");
        QTest::newRow("ledgers, a letter") << "ledgers" << "b" << 1;
        QTest::newRow("ledgers, two letters") << "ledgers" << "bo" << 2;
        QTest::newRow("ledgers, the same letter again") << "ledgers" << "bb" << 2;
        QTest::newRow("ledgers, a capital") << "ledgers" << "H" << 0;
        QTest::newRow("ledgers, two words") << "ledgers" << "big s" << 3;
        QTest::newRow("transactions, a letter") << "transactions" << "s" << 1;
        QTest::newRow("transactions, the same letter again") << "transactions" << "cc" << 5;
    }
    void typingGoesToTheRowShownWithWhatIsTyped()
    {
        QFETCH(QString, list);
        QFETCH(QString, typed);
        QFETCH(int, found);
        w->close();
        QCoreApplication::processEvents();
        QVERIFY(LedgerFiles::writeBookList(ListboxManager::ProgramDataFolder, {"  Home", "  Big", "  Boat", "  Big Spend"}));
        w = SummaryWindow::instance();
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        ListView* view = list == "ledgers" ? w->LedgerList : w->transBox;
        if (view == w->transBox)
            w->LedgerList->setListIndex(0);
        QVERIFY(!view->currentIndex().isValid());
        w->EditField1->setFocus(Qt::MouseFocusReason);
        view->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(view->hasFocus());
        QTest::keyClicks(view, typed);
        QCOMPARE(view->currentIndex().row(), found);
        QCOMPARE(view->selectedRows(), QList<int>{found});
        if (view == w->LedgerList)
            QCOMPARE(w->theLedger, view->cell(found, 0));
    }

    // A heading's edge dragged far past the list's right edge: the column
    // stops where the columns after it still fit, so every column stays in
    // view, the date and the amount whole.
    void aHeadingDraggedPastTheEdgeHidesNoColumn_data()
    {
        QTest::addColumn<int>("column");
        QTest::newRow("Account") << int(Trans::Account);
        QTest::newRow("Description") << int(Trans::Description);
        QTest::newRow("the last one") << int(Trans::Total);
    }
    void aHeadingDraggedPastTheEdgeHidesNoColumn()
    {
        QFETCH(int, column);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        ListView* list = w->transBox;
        QHeaderView* header = list->header();
        QTRY_VERIFY(header->sectionSize(Trans::Total) > 0);
        const int date = header->sectionSize(Trans::Date);
        const int total = header->sectionSize(Trans::Total);
        const int y = header->height() / 2;
        int x = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(x, y));
        for (const int end = x + 2 * list->width(); x < end; x += 25)
            QTest::mouseMove(header->viewport(), QPoint(x, y));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(x, y));
        QCoreApplication::processEvents();

        QStringList shown;
        for (int c = 0; c < list->columnCount(); ++c) {
            if (list->isColumnHidden(c))
                continue;
            shown << list->heading(c);
            QVERIFY2(header->sectionViewportPosition(c) + header->sectionSize(c) <= list->viewport()->width(),
                     qPrintable(list->heading(c)));
            QVERIFY2(header->sectionSize(c) > 0, qPrintable(list->heading(c)));
        }
        QCOMPARE(shown.size(), 5);
        QVERIFY(header->sectionSize(Trans::Date) >= date);
        QVERIFY(header->sectionSize(Trans::Total) >= total);
        // Nothing was sorted by the drag.
        QCOMPARE(descriptions(w).first(), QStringLiteral("t0"));
    }

    void addButtonDoesNothingWithoutALedger()
    {
        w->LedgerList->setListIndex(-1);
        QTest::mouseClick(w->addtransbtn, Qt::LeftButton);
        QVERIFY(!TransactionWindow::exists());
        QVERIFY(TestSeam::seam().shown.isEmpty());
    }
};

CW_TEST_MAIN(TestMainPanes)
#include "tst_mainpanes.moc"
