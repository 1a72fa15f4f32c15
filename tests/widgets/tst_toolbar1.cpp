#include "testsupport.h"
#include "widgets/toolbar1.h"

#include <QMainWindow>
#include <QSignalSpy>
#include <QToolButton>

class TestToolbar1 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void itemsComeInOrderWithTheirNamesCaptionsHelpTagsAndKinds()
    {
        Toolbar1 bar;
        struct Row {
            const char* name;
            const char* kind;
            const char* caption;
            const char* help;
            bool icon;
        };
        const Row rows[] = {
            {"Ledger", "push button", "Summary", "Show Ledger Summary", true},
            {"Graphs", "push button", "Charts", "", true},
            {"Notes", "push button", "Notes", "Toggle notes drawer", true},
            {"ToolItem9", "flexible space", "Untitled", "", false},
            {"Add", "push button", "Add", "Add account", true},
            {"Delete", "push button", "Delete", "Delete selected account", true},
            {"Edit", "push button", "Edit", "Edit selected account", true},
            {"Transfer", "push button", "Transfer", "Tranfer funds between accounts", true},
            {"Transactions", "push button", "Transactions", "Show selected account transactions", true},
            {"ToolItem1", "separator", "Untitled", "", false},
            {"Print", "drop-down button", "Print", "Print Accounts/Transactions", true},
        };
        const QList<QAction*> items = bar.items();
        QCOMPARE(items.size(), 11);
        QCOMPARE(bar.actions(), items); // the toolbar shows them in this order
        for (int i = 0; i < 11; ++i) {
            QAction* a = items[i];
            QCOMPARE(a->objectName(), QString::fromLatin1(rows[i].name));
            QCOMPARE(Toolbar1::kind(a), QString::fromLatin1(rows[i].kind));
            QCOMPARE(a->text(), QString::fromLatin1(rows[i].caption));
            QCOMPARE(Toolbar1::helpTag(a), QString::fromLatin1(rows[i].help));
            QCOMPARE(!a->icon().isNull(), rows[i].icon);
            QVERIFY(a->isEnabled());
        }
        QCOMPARE(bar.Print, items[10]);
        QVERIFY(items[9]->isSeparator());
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
