#include "app/filetypes1.h"
#include "app/menubar1.h"
#include "testsupport.h"

#include <QLineEdit>
#include <QMainWindow>

class TestMenuBar1 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyItemHasItsNameTextShortcutAndPlace()
    {
        MenuBar1& bar = MenuBar1::instance();
        struct Row {
            const char* name;
            const char* text;
            const char* shortcut;
            bool autoEnable;
        };
        const QList<QPair<QString, QList<Row>>> menus = {
            {"&File",
             {{"FileQuit", "&Quit", "Ctrl+Q", true},
              {"FileNewAccount", "New Account...", "Ctrl+1", false},
              {"FileNewTransaction", "New Transaction...", "Ctrl+2", false},
              {"UntitledSeparator0", "-", "", true},
              {"FileImportData", "Import Transactions...", "", false},
              {"FileExportData", "Export Transactions (CSV)...", "", false},
              {"UntitledSeparator1", "-", "", true},
              {"FilePageSetup", "Page Setup...", "Ctrl+Shift+P", true},
              {"FilePrint", "Print...", "Ctrl+P", false},
              {"FileAboutCoinwheel", "About Coinwheel", "", true}}},
            {"&Edit",
             {{"EditUndo", "&Undo", "Ctrl+Z", true},
              {"UntitledMenu1", "-", "", true},
              {"EditCut", "Cu&t", "Ctrl+X", true},
              {"EditCopy", "&Copy", "Ctrl+C", true},
              {"EditPaste", "&Paste", "Ctrl+V", true},
              {"EditClear", "&Delete", "", true},
              {"UntitledMenu0", "-", "", true},
              {"EditSelectAll", "Select &All", "Ctrl+A", true},
              {"filePreferences", "Preferences...", "", true}}},
            {"Help", {{"HelpUsersGuide", "User's Guide", "", true}, {"HelpSupport", "Support", "", true}}},
        };
        QScopedPointer<QMenuBar> shown(bar.createMenuBar());
        QCOMPARE(shown->actions().size(), 3);
        for (int m = 0; m < menus.size(); ++m) {
            QMenu* menu = shown->actions()[m]->menu();
            QCOMPARE(menu->title(), menus[m].first);
            const QList<QAction*> actions = menu->actions();
            QCOMPARE(actions.size(), menus[m].second.size());
            for (int i = 0; i < actions.size(); ++i) {
                const Row& r = menus[m].second[i];
                QAction* a = actions[i];
                QCOMPARE(a->objectName(), QString::fromLatin1(r.name));
                QCOMPARE(bar.action(r.name), a);
                QCOMPARE(bar.autoEnable(r.name), r.autoEnable);
                if (QByteArray(r.text) == "-") {
                    QVERIFY(a->isSeparator());
                    continue;
                }
                QCOMPARE(a->text(), QString::fromUtf8(r.text));
                QCOMPARE(a->shortcut(), QKeySequence(QString::fromLatin1(r.shortcut)));
            }
        }
        QCOMPARE(MenuBar1::FilePrint(), bar.action("FilePrint"));
    }

    void enablingFollowsTheFrontWindow()
    {
        MenuBar1& bar = MenuBar1::instance();
        QMainWindow main;
        QWidget other;
        bool ledgerOpen = false;
        bar.setEnabler(&main, [&] {
            for (const char* n : {"FilePrint", "FileNewAccount", "FileNewTransaction"})
                bar.action(n)->setEnabled(true);
            if (ledgerOpen) {
                bar.action("FileImportData")->setEnabled(true);
                bar.action("FileExportData")->setEnabled(true);
            }
        });
        auto enabled = [&](const char* n) { return bar.action(n)->isEnabled(); };

        bar.refreshEnabling(&main);
        QVERIFY(enabled("FilePrint") && enabled("FileNewAccount") && enabled("FileNewTransaction"));
        QVERIFY(!enabled("FileImportData") && !enabled("FileExportData"));
        QVERIFY(enabled("FilePageSetup") && enabled("EditCopy") && enabled("HelpSupport"));
        ledgerOpen = true;
        bar.refreshEnabling(&main);
        QVERIFY(enabled("FileImportData") && enabled("FileExportData"));
        // Another window in front enables none of the five.
        bar.refreshEnabling(&other);
        for (const char* n : {"FilePrint", "FileNewAccount", "FileNewTransaction", "FileImportData", "FileExportData"})
            QVERIFY2(!enabled(n), n);
        QVERIFY(enabled("FileQuit") && enabled("FileAboutCoinwheel"));
    }

    void enablingIsRefreshedWhenAnotherWindowComesToTheFront()
    {
        MenuBar1& bar = MenuBar1::instance();
        QWidget summary;
        QWidget other;
        bar.setEnabler(&summary, [&] { bar.action("FilePrint")->setEnabled(true); });
        summary.show();
        other.show();
        summary.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&summary));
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
        QVERIFY(bar.choose(QStringLiteral("FilePrint"), &summary));
        QVERIFY(bar.choose(QStringLiteral("FilePrint"), &other));
        QCOMPARE(ran, (QStringList{"window", "app"}));
        QVERIFY(!bar.choose(QStringLiteral("FileImportData"), &other)); // nobody handles it there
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
        w.setMenuBar(bar.createMenuBar());
        QString ran;
        for (const char* n : {"FilePageSetup", "FilePrint", "FileNewAccount", "FileNewTransaction"}) {
            const QString name = QString::fromLatin1(n);
            bar.addWindowHandler(&w, name, [&ran, name] { ran = name; return true; });
        }
        bar.setEnabler(&w, [&] {
            for (const char* n : {"FilePrint", "FileNewAccount", "FileNewTransaction"})
                bar.action(n)->setEnabled(true);
        });
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        bar.refreshEnabling(&w);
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
        bar.choose(QStringLiteral("EditSelectAll"), &w);
        QCOMPARE(field->selectedText(), QStringLiteral("1234"));
        bar.choose(QStringLiteral("EditClear"), &w);
        QCOMPARE(field->text(), QString());
        bar.choose(QStringLiteral("EditUndo"), &w);
        QCOMPARE(field->text(), QStringLiteral("1234"));
    }

    void importFilterOffersCsvAndTxt()
    {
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
