// The main window's toolbar as the user sees it: its buttons from left to
// right with their captions, pictures and help tags, the space and the
// separator between them, and every button enabled whatever is open or
// selected; and what pressing an item reports.
#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "ledgerfixture.h"
#include "mainwindow/summarywindow.h"
#include "store/listboxmanager.h"
#include "testsupport.h"
#include "widgets/toolbar1.h"

#include <QHelpEvent>
#include <QMainWindow>
#include <QSignalSpy>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>

namespace {
const QString kLedger = QStringLiteral("  Home");

SummaryWindow* sw()
{
    return SummaryWindow::instance();
}

// The toolbar's visible widgets of one kind, from left to right.
template <typename W>
QList<W*> leftToRight(QToolBar* bar, const char* className = nullptr)
{
    QList<W*> shown;
    for (W* w : bar->findChildren<W*>()) {
        if (w->isVisible() && w->parentWidget() == bar && (!className || w->inherits(className)))
            shown.append(w);
    }
    std::sort(shown.begin(), shown.end(), [](W* a, W* b) { return a->x() < b->x(); });
    return shown;
}

QList<QToolButton*> buttons(QToolBar* bar)
{
    QList<QToolButton*> items = leftToRight<QToolButton>(bar);
    items.removeIf([](QToolButton* b) { return !b->defaultAction(); }); // the overflow arrow
    return items;
}

// The help tag the user sees when the mouse rests on a button; empty when none shows.
QString tipShown(QToolButton* b)
{
    QToolTip::hideText();
    if (!TestEnv::waitFor([] { return !QToolTip::isVisible(); }))
        return QStringLiteral("<a tip that does not go>");
    const QPoint at = b->rect().center();
    QHelpEvent e(QEvent::ToolTip, at, b->mapToGlobal(at));
    QApplication::sendEvent(b, &e);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}
} // namespace

class TestToolbar1 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        ListboxManager::ProgramDataFolder = TestEnv::dataFolder();
        QVERIFY(listSmallLedger(sw(), kLedger));
        sw()->show();
        QVERIFY(QTest::qWaitForWindowExposed(sw()));
    }

    void theMainWindowShowsItsItemsInOrder()
    {
        QToolBar* bar = sw()->Toolbar11;
        const QList<QToolButton*> items = buttons(bar);
        QStringList captions, tips;
        for (QToolButton* b : items) {
            captions << b->text();
            tips << tipShown(b);
            QVERIFY2(!b->icon().isNull(), qPrintable(b->text()));
            QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        }
        QCOMPARE(captions, QStringList({"Summary", "Charts", "Notes", "Add", "Delete", "Edit", "Transfer",
                                        "Transactions", "Print"}));
        QCOMPARE(tips, QStringList({"Show Ledger Summary", "", "Toggle notes drawer", "Add account",
                                    "Delete selected account", "Edit selected account", "Tranfer funds between accounts",
                                    "Show selected account transactions", "Print Accounts/Transactions"}));
        // The space pushes the account items to the right, where the
        // separator stands before Print.
        const int notesEnd = items[2]->geometry().right();
        const int addStart = items[3]->x();
        for (int i = 1; i < items.size(); ++i) {
            if (i != 3)
                QVERIFY(items[i]->x() - items[i - 1]->geometry().right() < addStart - notesEnd);
        }
        const QList<QWidget*> separators = leftToRight<QWidget>(bar, "QToolBarSeparator");
        QCOMPARE(separators.size(), 1);
        QVERIFY(separators[0]->x() > items[7]->geometry().right() && separators[0]->geometry().right() < items[8]->x());
        // Print has its menu beside it.
        QCOMPARE(items[8]->popupMode(), QToolButton::MenuButtonPopup);
        QStringList entries;
        for (QAction* e : items[8]->menu()->actions())
            entries << e->text();
        QCOMPARE(entries, QStringList({"Print/Save Accounts", "Print/Save Transactions", "Print/Save Both"}));
    }

    // Nothing open or selected greys an item out: an item that needs a
    // ledger or an account says so when pressed.
    void everyItemIsEnabledWhateverIsOpenOrSelected_data()
    {
        QTest::addColumn<int>("ledger");
        QTest::addColumn<int>("account");
        QTest::addColumn<int>("transaction");
        QTest::newRow("no ledger open") << -1 << -1 << -1;
        QTest::newRow("a ledger open") << 0 << -1 << -1;
        QTest::newRow("an account selected") << 0 << 1 << -1;
        QTest::newRow("a transaction selected") << 0 << -1 << 0;
    }
    void everyItemIsEnabledWhateverIsOpenOrSelected()
    {
        QFETCH(int, ledger);
        QFETCH(int, account);
        QFETCH(int, transaction);
        sw()->LedgerList->setListIndex(ledger);
        sw()->accountsBox->setListIndex(account);
        sw()->transBox->setListIndex(transaction);
        QCOMPARE(sw()->ledgerSelected(), ledger >= 0);
        const QList<QToolButton*> items = buttons(sw()->Toolbar11);
        QCOMPARE(items.size(), 9);
        for (QToolButton* b : items)
            QVERIFY2(b->isEnabled(), qPrintable(b->text()));
    }

    void pressingAnItemReportsItsNameNotItsCaption()
    {
        QMainWindow w;
        auto* bar = new Toolbar1(&w);
        w.addToolBar(bar);
        w.show();
        QSignalSpy spy(bar, &Toolbar1::action);
        QTest::mouseClick(bar->widgetForAction(bar->Ledger), Qt::LeftButton);
        bar->Graphs->trigger();
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy[0][0].toString(), QStringLiteral("Ledger"));
        QCOMPARE(spy[1][0].toString(), QStringLiteral("Graphs"));
    }

    void printMenuChoiceReportsTheEntryText()
    {
        Toolbar1 bar;
        QMenu menu(QStringLiteral("Print"));
        menu.addAction(QStringLiteral("Print/Save Accounts"));
        QAction* both = menu.addAction(QStringLiteral("Print/Save Both"));
        bar.setDropDownMenu(bar.Print, &menu);
        QCOMPARE(bar.dropDownMenu(bar.Print), &menu);
        QCOMPARE(qobject_cast<QToolButton*>(bar.widgetForAction(bar.Print))->popupMode(), QToolButton::MenuButtonPopup);
        QSignalSpy choice(&bar, &Toolbar1::dropDownMenuAction);
        QSignalSpy pressed(&bar, &Toolbar1::action);
        both->trigger();
        QCOMPARE(choice.count(), 1);
        QCOMPARE(choice[0][0].toString(), QStringLiteral("Print/Save Both"));
        QCOMPARE(pressed.count(), 0);
    }
};

CW_TEST_MAIN(TestToolbar1)
#include "tst_toolbar1.moc"
