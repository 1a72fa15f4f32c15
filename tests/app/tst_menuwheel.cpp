// The mouse wheel changes no menu: one notch over every closed menu of
// every window, as when the user scrolls, leaves the item chosen as it was.
#include "everywindow.h"
#include "testsupport.h"

#include <QComboBox>

class TestMenuWheel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ListboxManager::ProgramDataFolder = TestEnv::dataFolder(); }

    void noMenuOfAnyWindowTurnsWithTheWheel()
    {
        QStringList faults, windowsWithMenus;
        EveryWindow::visit([&](const QString& name, QWidget* window) {
            for (QComboBox* menu : window->findChildren<QComboBox*>()) {
                if (!menu->isVisibleTo(window) || menu->count() < 2)
                    continue;
                if (!windowsWithMenus.contains(name))
                    windowsWithMenus << name;
                // Towards an item there is: down from any but the last.
                const int before = menu->currentIndex();
                const int angle = before < menu->count() - 1 ? -120 : 120;
                const bool focused = menu->hasFocus();
                if (!turnWheelOver(menu, angle))
                    faults << QStringLiteral("%1: the menu at \"%2\" lies under another control")
                                  .arg(name, menu->currentText());
                else if (menu->currentIndex() != before)
                    faults << QStringLiteral("%1: the wheel turned \"%2\" to \"%3\"")
                                  .arg(name, menu->itemText(before), menu->currentText());
                else if (!focused && menu->hasFocus())
                    faults << QStringLiteral("%1: the wheel gave the menu at \"%2\" the focus")
                                  .arg(name, menu->currentText());
            }
        });
        for (const QString& f : std::as_const(faults))
            qWarning("%s", qPrintable(f));
        QVERIFY(faults.isEmpty());
        // The sweep met the menus there are.
        QVERIFY(windowsWithMenus.contains(QStringLiteral("transaction editor")));
        QVERIFY(windowsWithMenus.contains(QStringLiteral("ledger summary")));
    }
};

CW_TEST_MAIN(TestMenuWheel)
#include "tst_menuwheel.moc"
