/*
 * Drives a QCalendarWidget as a user would, for table-driven tests. addStepRows builds a row for
 * each locale and case, RowLocale makes the row's locale the default while the calendar is made,
 * and CalendarUser::step turns each written step into a click, a wheel turn or a key given through
 * the window, finding the header's parts by the toolkit's object names. steps stops at the first
 * step that fails, and shownUnlikeSelected reports how the shown month, the marked and framed day
 * and the numbers differ from the selected date.
 */
#include "calendaruser.h"

#include "testsupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

// Each locale is crossed with each case: two locales and three cases give six rows.
void addStepRows(std::initializer_list<const char*> locales, const QList<StepCase>& cases)
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("beeps");
    for (const char* locale : locales) {
        for (const StepCase& c : cases)
            QTest::addRow("%s, %s", locale, c.name) << QString::fromLatin1(locale) << c.steps << c.date << c.beeps;
    }
}

// m_before is built before this body runs, so it holds the old default. QFETCH reads the current
// row, so a RowLocale must be made inside a data-driven test function.
RowLocale::RowLocale()
{
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
}

RowLocale::~RowLocale()
{
    // Restoring the old default keeps it from leaking into later rows and tests.
    QLocale::setDefault(m_before);
}

bool keysWhereTheFocusIs(const QString& step)
{
    QWidget* focus = QApplication::focusWidget();
    if (step.startsWith(QLatin1String("type "))) {
        // "type 12" types the text after the five characters "type ".
        QTest::keyClicks(focus, step.mid(5));
        return true;
    }
    const QKeySequence key = QKeySequence::fromString(step, QKeySequence::PortableText);
    // A name that parses to no key, or to a sequence of several keys, is not a step; the false
    // lets step() fail and name it.
    if (key.count() != 1 || key[0].key() == Qt::Key_unknown)
        return false;
    QTest::keyClick(focus, key[0].key());
    return true;
}

void clickThroughWindow(QWidget* widget, QPoint at)
{
    // (-1, -1) is the default and stands for the widget's centre.
    if (at == QPoint(-1, -1))
        at = widget->rect().center();
    QWidget* top = widget->window();
    // The click is given to the top-level window at the point mapped into its coordinates, so
    // whichever widget lies there takes it, as with a real pointer.
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, widget->mapTo(top, at));
}

CalendarUser::CalendarUser(QCalendarWidget* calendar)
    : m_calendar(calendar)
{
}

QAbstractItemView* CalendarUser::days() const
{
    return m_calendar->findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview"));
}

QToolButton* CalendarUser::headerButton(const char* name) const
{
    return m_calendar->findChild<QToolButton*>(QLatin1String(name));
}

QSpinBox* CalendarUser::yearField() const
{
    return m_calendar->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"));
}

namespace {
// The cell of day `day` of the month shown: the days of the month run from
// its first "1" to the next one.
QModelIndex dayCell(const QCalendarWidget* calendar, const QAbstractItemView* days, int day)
{
    const QAbstractItemModel* model = days->model();
    // The header row and column are present unless their format is "none", so the scan starts past
    // them.
    const int firstRow = calendar->horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1;
    const int firstColumn = calendar->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
    // Cells before the first "1" belong to the month before; counting ones limits the match to
    // between the first and second "1". In a month that begins midweek and shows the previous
    // month's 29, 30 and 31, "click 30" skips those and finds this month's 30.
    int ones = 0;
    for (int row = firstRow; row < model->rowCount(); ++row) {
        for (int column = firstColumn; column < model->columnCount(); ++column) {
            const QModelIndex cell = model->index(row, column);
            const int number = cell.data().toInt();
            ones += number == 1;
            if (ones == 1 && number == day)
                return cell;
        }
    }
    // No cell matches a day past the month's end, such as 31 in a 30-day month.
    return {};
}
} // namespace

void CalendarUser::step(const QString& step)
{
    // "month 3" gives "month" and "3"; a one-word step gives an empty argument.
    const QString what = step.section(QLatin1Char(' '), 0, 0);
    const QString arg = step.section(QLatin1Char(' '), 1);
    QAbstractItemView* view = days();
    // The parts are checked on every step; on failure QVERIFY2 returns from step at once.
    QVERIFY2(view && headerButton("qt_calendar_yearbutton") && yearField(), "the calendar's parts are not found");
    if (what == QLatin1String("click")) {
        const QModelIndex cell = dayCell(m_calendar, view, arg.toInt());
        QVERIFY2(cell.isValid(), qPrintable(QStringLiteral("no day ") + arg));
        // visualRect is in viewport coordinates, so the click goes through the viewport.
        clickThroughWindow(view->viewport(), view->visualRect(cell).center());
    } else if (what == QLatin1String("next") || what == QLatin1String("prev")) {
        clickThroughWindow(headerButton(what == QLatin1String("next") ? "qt_calendar_nextmonth" : "qt_calendar_prevmonth"));
    } else if (what == QLatin1String("month")) {
        // The menu opens under the press and waits for its answer in a loop
        // of its own, where the button is let go and the month clicked.
        QToolButton* button = headerButton("qt_calendar_monthbutton");
        QWindow* window = button->window()->windowHandle();
        // The point is taken before the press so the release in the timer lands on the same spot.
        const QPoint at = button->mapTo(button->window(), button->rect().center());
        bool chosen = false;
        QTimer answer;
        // The timer fires inside the menu's loop, every 10 ms, until the popup is visible. If no
        // action's data equals the month, it closes the menu so the press can return and chosen
        // stays false.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible())
                return;
            answer.stop();
            QTest::mouseRelease(window, Qt::LeftButton, {}, at);
            for (QAction* action : menu->actions()) {
                if (action->data().toInt() == arg.toInt()) {
                    clickThroughWindow(menu, menu->actionGeometry(action).center());
                    chosen = true;
                    return;
                }
            }
            menu->close();
        });
        answer.start(10);
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        QVERIFY2(chosen, qPrintable(QStringLiteral("no month ") + arg + QStringLiteral(" in the menu")));
    } else if (what == QLatin1String("year")) {
        clickThroughWindow(headerButton("qt_calendar_yearbutton"));
        // The year field must take the focus, so that keys given by the following steps land in
        // it.
        QVERIFY(yearField()->hasFocus());
    } else if (what == QLatin1String("box")) {
        QLabel* box = nullptr;
        // The last visible label found is taken as the box.
        for (QLabel* label : m_calendar->findChildren<QLabel*>())
            box = label->isVisible() ? label : box;
        QVERIFY2(box, "no typed date is shown");
        clickThroughWindow(box);
    } else if (what == QLatin1String("wheel")) {
        // "wheel year" turns over the year field; any other argument turns over the days.
        QWidget* over = arg == QLatin1String("year") ? static_cast<QWidget*>(yearField()) : view->viewport();
        QVERIFY(over->isVisible());
        turnWheelOver(over);
    } else {
        // Every other step must be a key; if it is not, the test fails with the step's text.
        QVERIFY2(keysWhereTheFocusIs(step), qPrintable(QStringLiteral("no such step: ") + step));
    }
}

void CalendarUser::steps(const QStringList& steps)
{
    for (const QString& s : steps) {
        step(s);
        // A failure inside step only returns from step, so the test's state is checked to stop the
        // remaining steps.
        if (QTest::currentTestFailed())
            return;
    }
}

QString CalendarUser::shownUnlikeSelected() const
{
    const QDate selected = m_calendar->selectedDate();
    QStringList unlike;
    if (m_calendar->yearShown() != selected.year() || m_calendar->monthShown() != selected.month())
        unlike << QStringLiteral("shows %1/%2").arg(m_calendar->monthShown()).arg(m_calendar->yearShown());
    const QAbstractItemView* view = days();
    const QModelIndexList marked = view->selectionModel()->selectedIndexes();
    // Exactly one day must be marked, and it must be the selected one.
    if (marked.size() != 1 || marked[0].data().toInt() != selected.day())
        unlike << QStringLiteral("marks %1 days, the first %2").arg(marked.size()).arg(marked.value(0).data().toInt());
    if (view->currentIndex().data().toInt() != selected.day())
        unlike << QStringLiteral("frames %1").arg(view->currentIndex().data().toInt());
    // The locale's own digits are compared with plain numbers, so a locale that writes numbers
    // with other digits is reported.
    const QString day = view->locale().toString(selected.day());
    if (day != QString::number(selected.day()))
        unlike << QStringLiteral("the days read %1").arg(day);
    const QString year = headerButton("qt_calendar_yearbutton")->text();
    if (year != QString::number(m_calendar->yearShown()))
        unlike << QStringLiteral("the year reads %1").arg(year);
    if (unlike.isEmpty())
        return {};
    // Each difference found is joined with commas, followed by the selected date in ISO form.
    return unlike.join(QStringLiteral(", ")) + QStringLiteral(" with %1 selected").arg(selected.toString(Qt::ISODate));
}
