#pragma once
// A user's hands on a month calendar: clicks land on whatever lies under
// the pointer in the calendar's window, keys where the focus is, the wheel
// as the window system delivers it. The header's controls are found by the
// toolkit's names for them.
#include <QDate>
#include <QList>
#include <QLocale>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <initializer_list>

class QAbstractItemView;
class QCalendarWidget;
class QSpinBox;
class QToolButton;
class QWidget;

// A case of a table of a user's steps: the date they give, and the beeps
// they cost.
struct StepCase {
    const char* name;
    QStringList steps;
    QDate date;
    int beeps = 0;
};
// Adds the columns "locale", "steps", "date" and "beeps" and a row for each
// locale and case, named "<locale>, <case>".
void addStepRows(std::initializer_list<const char*> locales, const QList<StepCase>& cases);

// The test row's "locale" made the default locale while it lives, so that
// the windows made meanwhile take it.
class RowLocale {
public:
    RowLocale();
    ~RowLocale();

private:
    QLocale m_before;
};


// Types "type TEXT", or presses the key named by `step` ("Return", "Tab",
// "CapsLock", ...), where the focus is, as a user's keys land; false for
// any other step.
bool keysWhereTheFocusIs(const QString& step);

// A click of the left button on `widget` at `at` (its centre by default),
// given to its window: the widget under the pointer there takes it.
void clickThroughWindow(QWidget* widget, QPoint at = QPoint(-1, -1));

class CalendarUser {
public:
    explicit CalendarUser(QCalendarWidget* calendar);

    QAbstractItemView* days() const;
    QToolButton* headerButton(const char* name) const; // "qt_calendar_nextmonth", ...
    QSpinBox* yearField() const;

    // Does one step written as in the tests' tables:
    //   "click N"   clicks day N of the month shown
    //   "next", "prev"  the header's arrows
    //   "month N"   picks month N from the header's month menu
    //   "year"      clicks the header's year, which opens its field
    //   "box"       clicks the box that shows a typed date
    //   "wheel days", "wheel year"  one notch over the days or the year field
    //   "type TEXT" or a key's name, as keysWhereTheFocusIs
    // Fails the test on a step it cannot do.
    void step(const QString& step);
    void steps(const QStringList& steps);

    // What the calendar shows against its selected day: empty when the month
    // shown is the selected day's, that day is the one marked and framed, and
    // the days and the header's year read as the program writes numbers;
    // otherwise what differs.
    QString shownUnlikeSelected() const;

private:
    QCalendarWidget* m_calendar;
};
