// The menu bar as the user sees it in the main window: the menus, their
// items in order with their shortcuts, and which items are enabled as
// ledgers are opened and items selected, or another window comes to the
// front; and how a chosen item reaches its handler.
#include "app/filetypes1.h"
#include "app/menubar1.h"
#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "ledgerfixture.h"
#include "mainwindow/summarywindow.h"
#include "reports/ledgerwindow.h"
#include "store/listboxmanager.h"
#include "testsupport.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>

namespace {
// The ledger's name as the tests list it, with its two leading spaces; initTestCase lists it once
// for every test.
const QString kLedger = QStringLiteral("  Home");

// Every test shares this one summary window, so a selection or front window left by one test is
// what the next one starts from.
SummaryWindow* sw()
{
    return SummaryWindow::instance();
}

// A caption as the menu shows it: "&" marks the underlined letter.
QString shown(QString text)
{
    // Every '&' goes, so "&File" compares as "File".
    return text.remove(QLatin1Char('&'));
}

// A menu's items as it shows them: "caption\tshortcut", or "-" for a separator.
QStringList itemsOf(const QMenu* menu)
{
    QStringList items;
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator())
            items << QStringLiteral("-");
        else if (a->shortcut().isEmpty())
            items << shown(a->text());
        else
            items << shown(a->text()) + QLatin1Char('\t') + a->shortcut().toString(QKeySequence::NativeText);
    }
    return items;
}

// The items of the File menu that are enabled when the user opens it in the
// window in front (an item that does not reach that window is greyed out).
QStringList enabledFileItems(QWidget* front)
{
    // The File menu is taken as the first action of the front window's own menu bar, so `front`
    // must own a QMenuBar.
    QMenu* file = front->findChild<QMenuBar*>()->actions().value(0)->menu();
    // The menu is popped up, as the user would open it, before the states are read, so they are
    // whatever opening it leaves.
    file->popup(front->mapToGlobal(QPoint(20, 20)));
    QStringList enabled;
    for (const QAction* a : file->actions()) {
        if (!a->isSeparator() && a->isEnabled())
            enabled << shown(a->text());
    }
    // Hidden again so the open menu does not stay up over the next row or test.
    file->hide();
    return enabled;
}
} // namespace

class TestMenuBar1 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The data folder is set before the ledger is listed, and the window is shown and exposed once
    // here for every test.
    void initTestCase()
    {
        ListboxManager::ProgramDataFolder = TestEnv::dataFolder();
        QVERIFY(listSmallLedger(sw(), kLedger));
        sw()->show();
        QVERIFY(QTest::qWaitForWindowExposed(sw()));
    }

    // The last row opens the ledger summary; closing it here puts the summary window back in front
    // for the next test.
    void cleanup()
    {
        if (ledgerWindow::exists())
            ledgerWindow::instance()->close();
    }

    void theMainWindowShowsItsMenusAndItemsInOrder()
    {
        // The bar's actions are its menus, in the order they appear.
        const QList<QAction*> menus = sw()->menuBar()->actions();
        QStringList titles;
        for (const QAction* m : menus)
            titles << shown(m->text());
        QCOMPARE(titles, QStringList({"File", "Edit", "Help"}));
        QCOMPARE(itemsOf(menus[0]->menu()),
                 QStringList({"Quit\tCtrl+Q", "New Account...\tCtrl+1", "New Transaction...\tCtrl+2", "-",
                              "Import Transactions...", "Export Transactions (CSV)...", "-",
                              "Page Setup...\tCtrl+Shift+P", "Print...\tCtrl+P", "About Coinwheel"}));
        QCOMPARE(itemsOf(menus[1]->menu()),
                 QStringList({"Undo\tCtrl+Z", "-", "Cut\tCtrl+X", "Copy\tCtrl+C", "Paste\tCtrl+V", "Delete", "-",
                              "Select All\tCtrl+A", "Preferences..."}));
        QCOMPARE(itemsOf(menus[2]->menu()), QStringList({"User's Guide", "Support"}));
    }

    // Import and export need an open ledger; the other File items work
    // whatever is open or selected. With the ledger summary in front, only
    // its own Print and the program's items work there. Edit and Help are
    // always enabled.
    void fileItemsAreEnabledByWhatIsOpenSelectedOrInFront_data()
    {
        // Each index is set on its list as given; -1 leaves nothing chosen there, 0 picks the
        // first row.
        QTest::addColumn<int>("ledger");
        QTest::addColumn<int>("account");
        QTest::addColumn<int>("transaction");
        QTest::addColumn<bool>("summaryInFront");
        QTest::addColumn<QStringList>("enabled");
        const QStringList noLedger{"Quit", "New Account...", "New Transaction...", "Page Setup...", "Print...",
                                   "About Coinwheel"};
        const QStringList all{"Quit",          "New Account...", "New Transaction...", "Import Transactions...",
                              "Export Transactions (CSV)...", "Page Setup...", "Print...", "About Coinwheel"};
        QTest::newRow("no ledger open") << -1 << -1 << -1 << false << noLedger;
        QTest::newRow("a ledger open") << 0 << -1 << -1 << false << all;
        QTest::newRow("an account selected") << 0 << 1 << -1 << false << all;
        QTest::newRow("a transaction selected") << 0 << -1 << 0 << false << all;
        QTest::newRow("the ledger summary in front")
            << 0 << -1 << -1 << true << QStringList({"Quit", "Page Setup...", "Print...", "About Coinwheel"});
    }
    void fileItemsAreEnabledByWhatIsOpenSelectedOrInFront()
    {
        QFETCH(int, ledger);
        QFETCH(int, account);
        QFETCH(int, transaction);
        QFETCH(bool, summaryInFront);
        QFETCH(QStringList, enabled);
        sw()->activateWindow();
        // Activation arrives through the event loop, so it is awaited before anything that depends
        // on the window in front.
        QVERIFY(TestEnv::waitFor([] { return QApplication::activeWindow() == sw(); }));
        // The ledger is set first, so the account and transaction indexes are set in the lists
        // that ledger fills.
        sw()->LedgerList->setListIndex(ledger);
        sw()->accountsBox->setListIndex(account);
        sw()->transBox->setListIndex(transaction);
        QWidget* front = sw();
        if (summaryInFront) {
            // showLedgerSummary opens the ledger window; from here on the File menu is read from
            // that window's own bar.
            sw()->showLedgerSummary();
            front = ledgerWindow::instance();
            front->activateWindow();
            QVERIFY(TestEnv::waitFor([&] { return QApplication::activeWindow() == front; }));
        }
        QCOMPARE(enabledFileItems(front), enabled);
        // mid(1) skips File: every item of Edit and Help must be enabled in every row.
        for (const QAction* m : front->findChild<QMenuBar*>()->actions().mid(1)) {
            for (const QAction* a : m->menu()->actions())
                QVERIFY2(a->isEnabled(), qPrintable(a->text()));
        }
    }

    void enablingIsRefreshedWhenAnotherWindowComesToTheFront()
    {
        // The menu bar is one shared instance, so any handler or enabler set here stays for later
        // tests unless it is set back.
        MenuBar1& bar = MenuBar1::instance();
        QWidget summary;
        QWidget other;
        // Only the summary gets an enabler, and it enables FilePrint; when `other` comes to the
        // front the test expects FilePrint to be greyed out again.
        bar.setEnabler(&summary, [&] { bar.action("FilePrint")->setEnabled(true); });
        summary.show();
        other.show();
        summary.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&summary));
        // Enabling is refreshed by the activation, which may land after the wait, so the check is
        // retried.
        QTRY_VERIFY(bar.action("FilePrint")->isEnabled());
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QTRY_VERIFY(!bar.action("FilePrint")->isEnabled());
    }

    void frontWindowHandlerWinsOverTheApplicationHandler()
    {
        MenuBar1& bar = MenuBar1::instance();
        QStringList ran;
        bar.addHandler(QStringLiteral("FilePrint"), [&] { ran << QStringLiteral("app"); return true; });
        QWidget summary;
        bar.addWindowHandler(&summary, QStringLiteral("FilePrint"), [&] { ran << QStringLiteral("window"); return true; });
        QWidget other;
        // The window handler runs for `summary`; `other` has none, so its choice falls to the
        // application handler, giving the order {"window", "app"}.
        QVERIFY(bar.choose(QStringLiteral("FilePrint"), &summary));
        QVERIFY(bar.choose(QStringLiteral("FilePrint"), &other));
        QCOMPARE(ran, (QStringList{"window", "app"}));
        // Nothing in this test handles FileImportData for `other`, so choose reports false.
        QVERIFY(!bar.choose(QStringLiteral("FileImportData"), &other)); // nobody handles it there
        // Sets the application handler back to null, since its lambda writes to `ran`, a local of
        // this test.
        bar.addHandler(QStringLiteral("FilePrint"), nullptr);
    }

    void shortcutsReachTheItemsHandlers_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("item");
        QTest::newRow("Ctrl+Shift+P") << int(Qt::Key_P) << int(Qt::ControlModifier | Qt::ShiftModifier) << "FilePageSetup";
        QTest::newRow("Ctrl+P") << int(Qt::Key_P) << int(Qt::ControlModifier) << "FilePrint";
        QTest::newRow("Ctrl+1") << int(Qt::Key_1) << int(Qt::ControlModifier) << "FileNewAccount";
        QTest::newRow("Ctrl+2") << int(Qt::Key_2) << int(Qt::ControlModifier) << "FileNewTransaction";
    }
    void shortcutsReachTheItemsHandlers()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, item);
        MenuBar1& bar = MenuBar1::instance();
        QMainWindow w;
        // A fresh bar from createMenuBar is put on `w`, so its shortcuts act on keys sent to `w`.
        w.setMenuBar(bar.createMenuBar());
        QString ran;
        for (const char* n : {"FilePageSetup", "FilePrint", "FileNewAccount", "FileNewTransaction"}) {
            const QString name = QString::fromLatin1(n);
            // `name` is captured by value because `n` changes each pass; `ran` is by reference so
            // the test reads which handler fired.
            bar.addWindowHandler(&w, name, [&ran, name] { ran = name; return true; });
        }
        bar.setEnabler(&w, [&] {
            for (const char* n : {"FilePrint", "FileNewAccount", "FileNewTransaction"})
                bar.action(n)->setEnabled(true);
        });
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Refreshed here so the enabler has already run when the key arrives, whatever the timing
        // of activation.
        bar.refreshEnabling(&w);
        // Ctrl+P and Ctrl+Shift+P differ only by Shift; their two rows check that each reaches its
        // own item.
        QTest::keyClick(&w, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(ran, item);
    }

    void editCommandsActOnTheFocusedField()
    {
        MenuBar1& bar = MenuBar1::instance();
        QWidget w;
        auto* field = new QLineEdit(QStringLiteral("1234"), &w);
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        // These items act on the field with focus in `w`: all of "1234" is selected, then cleared,
        // then Undo brings back "1234".
        bar.choose(QStringLiteral("EditSelectAll"), &w);
        QCOMPARE(field->selectedText(), QStringLiteral("1234"));
        bar.choose(QStringLiteral("EditClear"), &w);
        QCOMPARE(field->text(), QString());
        bar.choose(QStringLiteral("EditUndo"), &w);
        QCOMPARE(field->text(), QStringLiteral("1234"));
    }

    void importFilterOffersCsvAndTxt()
    {
        // "bank.CSV" passing shows the extension match ignores case; the filter is built from the
        // name and the extensions, csv first here and txt first for Text.
        const FileType& csv = FileTypes1::CommaSeparatedValues();
        QCOMPARE(csv.name, QStringLiteral("comma-separated-values"));
        QCOMPARE(csv.extensionText(), QStringLiteral("csv, txt"));
        QCOMPARE(csv.filter(), QStringLiteral("comma-separated-values (*.csv *.txt)"));
        QVERIFY(csv.matches(QStringLiteral("bank.CSV")) && csv.matches(QStringLiteral("a.txt")));
        QVERIFY(!csv.matches(QStringLiteral("a.pdf")));
        QCOMPARE(FileTypes1::Text().extensionText(), QStringLiteral("txt, csv"));
        QCOMPARE(FileTypes1::Text().macType, QStringLiteral("TEXT"));
    }
};

CW_TEST_MAIN(TestMenuBar1)
#include "tst_menubar1.moc"
