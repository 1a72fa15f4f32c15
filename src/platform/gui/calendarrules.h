#pragma once
// What every month calendar of the program does, the transaction editor's
// and the date fields' pop-ups alike:
// - its weeks start on Sunday, and a date can be typed into its days (see
//   CalendarTyping);
// - the day marked is the day booked: whatever shows another month or year
//   (the header's arrows, its month menu and its year field, as PageUp and
//   PageDown already do) selects the same day there, or the month's last
//   day when the month is shorter;
// - Return or Enter in the header's year field ends the year's editing, as
//   Escape drops it, and gives the keys back to the days; neither presses a
//   button of the window;
// - the mouse wheel changes nothing in it, neither the month shown nor the
//   year being edited, as a desktop date picker stays put under a scroll;
// - its numbers, the days and the year shown or edited, are in ASCII
//   digits in every locale, as the program writes dates, and the year field
//   reads back what it shows; month and day names stay the locale's.
#include <QObject>

class CalendarTyping;
class QAbstractItemView;
class QCalendarWidget;
class QFont;
class QSpinBox;
class QToolButton;

class CalendarRules : public QObject {
public:
    // Gives `calendar` the rules above; a date typed into it is shown in
    // `typedFont`.
    CalendarRules(QCalendarWidget* calendar, const QFont& typedFont);

    CalendarTyping* typing() const { return m_typing; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void pageShown(int year, int month);
    bool yearKey(int key);

    QCalendarWidget* m_calendar;
    QAbstractItemView* m_days;
    QSpinBox* m_yearEdit;
    QToolButton* m_yearButton;
    CalendarTyping* m_typing;
};
