// Every control answers a click on the whole of its visible area: no label
// lies on top of a control in any window.
#include "everywindow.h"
#include "testsupport.h"
#include "platform/gui/datecontrol.h"
#include "widgets/autobutton.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
bool takesClicks(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w)
        || qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QPlainTextEdit*>(w)
        || qobject_cast<const AutoButton*>(w);
}
} // namespace

class TestControlReach : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ListboxManager::ProgramDataFolder = TestEnv::dataFolder(); }

    void noLabelLiesOverAControl()
    {
        QStringList faults;
        EveryWindow::visit([&](const QString& name, QWidget* window) {
            for (QWidget* control : window->findChildren<QWidget*>()) {
                if (!takesClicks(control) || !control->isVisibleTo(window))
                    continue;
                for (int y = 0; y < control->height(); y += 2) {
                    for (int x = 0; x < control->width(); x += 2) {
                        const QPoint at = control->mapTo(window, QPoint(x, y));
                        QWidget* hit = window->childAt(at);
                        for (QWidget* up = hit; up && up != window; up = up->parentWidget()) {
                            if (up == control)
                                hit = nullptr; // the control itself or a part of it
                        }
                        if (auto* label = qobject_cast<QLabel*>(hit)) {
                            faults << QStringLiteral("%1: \"%2\" over a %3 at %4,%5")
                                          .arg(name, label->text(), QString::fromLatin1(control->metaObject()->className()))
                                          .arg(at.x())
                                          .arg(at.y());
                            y = control->height(); // one report per control
                            break;
                        }
                    }
                }
            }
        });
        for (const QString& f : std::as_const(faults))
            qWarning("covered: %s", qPrintable(f));
        QVERIFY(faults.isEmpty());
    }

    // The From date field's arrow, right of which the "To" label begins.
    void theFromDateArrowOpensItsCalendar()
    {
        SummaryWindow* m = EveryWindow::openLedger();
        m->accountsBox->setListIndex(1);
        m->showAccountTransactions();
        indAccWindow* w = indAccWindow::instance();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        DateControl* from = w->DateControl1;
        const QPoint arrow(from->width() - 4, from->height() / 2);
        // Through the window, so the click goes to whatever lies on top there.
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, from->mapTo(w, arrow));
        QTRY_VERIFY(from->calendarWidget()->isVisible());
        from->calendarWidget()->window()->close();
        w->close();
    }
};

CW_TEST_MAIN(TestControlReach)
#include "tst_controlreach.moc"
